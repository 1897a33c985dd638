/*
 * Tests a transfer function built from a base table, a coefficient vector (index 0 weights the
 * base table, and higher indices are harmonic amplitudes) and a list of spline anchors. The render
 * mode picks which layer evaluateForRendering reads. Most setters raise a version counter by one,
 * and a ScopedBatchUpdate folds several changes into a single step. The bake methods write the
 * composite or the spline into the base table, reset the coefficients to base-only, and update the
 * normalisation scalar, which is one over the peak absolute composite.
 */
#include "engine/LayeredTransferFunction.h"
#include "engine/SplineEvaluator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using dsp_core::LayeredTransferFunction;
using dsp_core::SplineAnchor;
using RenderMode = LayeredTransferFunction::RenderMode;
using ExtrapolationMode = LayeredTransferFunction::ExtrapolationMode;

// Size used where a dense table matters, such as checking the default curve to 1e-4.
constexpr int liveTableSize = 16384;

// After any bake the coefficients are expected to be base weight 1 and every harmonic 0.
std::vector<double> baseOnlyCoefficients()
{
    std::vector<double> c (LayeredTransferFunction::numCoefficients, 0.0);
    c[0] = 1.0;
    return c;
}

//==============================================================================
TEST (LayeredTransferFunction, NewFunctionIsTheIdentityCurveOverATanhBaseTable)
{
    LayeredTransferFunction f (liveTableSize, -1.0, 1.0);

    EXPECT_EQ (f.getTableSize(), liveTableSize);
    EXPECT_EQ (f.getMinX(), -1.0);
    EXPECT_EQ (f.getMaxX(), 1.0);
    EXPECT_EQ (f.getVersion(), 0);
    EXPECT_EQ (f.getRenderMode(), RenderMode::Harmonics);
    EXPECT_EQ (f.getExtrapolationMode(), ExtrapolationMode::Clamp);
    EXPECT_TRUE (f.isNormalizationEnabled());
    EXPECT_FALSE (f.isPaintStrokeActive());
    EXPECT_EQ (f.getNormalizationScalar(), 1.0);
    EXPECT_TRUE (f.getHarmonicLayer().isBasisValid());
    EXPECT_EQ (f.getHarmonicLayer().getAlgorithm(), dsp_core::HarmonicLayer::Algorithm::Trig);
    EXPECT_TRUE (f.getSplineLayer().getAnchors().empty());

    std::vector<double> expectedCoefficients (LayeredTransferFunction::numCoefficients, 0.0);
    expectedCoefficients[1] = 1.0;
    EXPECT_EQ (f.getCoefficients(), expectedCoefficients);

    ASSERT_EQ ((int)f.getBaseLayer().size(), liveTableSize);
    for (int i = 0; i < liveTableSize; i += 97)
        EXPECT_DOUBLE_EQ (f.getBaseLayer()[(size_t)i], std::tanh (2.0 * f.indexToX (i))) << "index " << i;

    for (const double x : {-1.0, -0.75, -0.3, 0.0, 0.123, 0.5, 1.0})
    {
        EXPECT_NEAR (f.evaluateForRendering (x, 1.0), x, 1e-4) << "x = " << x;
        EXPECT_NEAR (f.evaluate (x), x, 1e-4) << "x = " << x;
    }

    f.setRenderMode (RenderMode::BaseLayer);
    for (const double x : {-1.0, -0.75, -0.3, 0.0, 0.123, 0.5, 1.0})
        EXPECT_NEAR (f.evaluateForRendering (x, 1.0), std::tanh (2.0 * x), 1e-6) << "x = " << x;
}

TEST (LayeredTransferFunction, TableCoordinatesSpanTheRangeAndAreZeroOutsideIt)
{
    // indexToX spaces points evenly from min to max: five points over [-1, 0] have a step of 0.25.
    // Indices outside the table give 0.
    LayeredTransferFunction f (5, -1.0, 0.0);
    const double expected[] = {-1.0, -0.75, -0.5, -0.25, 0.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ (f.indexToX (i), expected[i]);

    EXPECT_EQ (f.indexToX (-1), 0.0);
    EXPECT_EQ (f.indexToX (5), 0.0);
    EXPECT_EQ (f.getCompositeValue (-1), 0.0);
    EXPECT_EQ (f.getCompositeValue (5), 0.0);
}

TEST (LayeredTransferFunction, InstanceIdsAreDistinctAndRising)
{
    LayeredTransferFunction a (4, -1.0, 1.0);
    LayeredTransferFunction b (4, -1.0, 1.0);
    // Two consecutive constructions get consecutive ids.
    EXPECT_EQ (b.getInstanceId(), a.getInstanceId() + 1);
}

//==============================================================================
struct SetterCase
{
    std::string name;
    std::function<void (LayeredTransferFunction&)> change;
    int64_t expectedIncrement;
};

// Out-of-range indices are ignored and leave the version alone. Coefficient indices 0 to 40 are
// accepted. Setting coefficient 1 to its current 1.0 still counts as a change. The paint-stroke
// flag, the scalar update and calls made straight on a layer do not change the version.
TEST (LayeredTransferFunction, EachSetterRaisesTheVersionByOneAndIgnoredCallsDoNot)
{
    const SetterCase cases[] = {
        {"base value", [] (auto& f) { f.setBaseLayerValue (3, 0.5); }, 1},
        {"base value at the last index", [] (auto& f) { f.setBaseLayerValue (15, 0.5); }, 1},
        {"base value below the table", [] (auto& f) { f.setBaseLayerValue (-1, 0.5); }, 0},
        {"base value past the table", [] (auto& f) { f.setBaseLayerValue (16, 0.5); }, 0},
        {"coefficient 0", [] (auto& f) { f.setCoefficient (0, 0.5); }, 1},
        {"coefficient 40", [] (auto& f) { f.setCoefficient (40, 0.5); }, 1},
        {"coefficient 41", [] (auto& f) { f.setCoefficient (41, 0.5); }, 0},
        {"coefficient -1", [] (auto& f) { f.setCoefficient (-1, 0.5); }, 0},
        {"same coefficient again", [] (auto& f) { f.setCoefficient (1, 1.0); }, 1},
        {"anchors",
         [] (auto& f) {
             f.setSplineAnchors ({{0.0, 0.5, false, 0.0}});
         },
         1},
        {"empty anchors", [] (auto& f) { f.setSplineAnchors ({}); }, 1},
        {"render mode", [] (auto& f) { f.setRenderMode (RenderMode::Spline); }, 1},
        {"normalisation", [] (auto& f) { f.setNormalizationEnabled (false); }, 1},
        {"extrapolation", [] (auto& f) { f.setExtrapolationMode (ExtrapolationMode::Linear); }, 1},
        {"paint stroke", [] (auto& f) { f.setPaintStrokeActive (true); }, 0},
        {"scalar update", [] (auto& f) { f.updateNormalizationScalar(); }, 0},
        {"direct layer call",
         [] (auto& f) {
             f.getSplineLayer().setAnchors ({{0.0, 0.5, false, 0.0}});
         },
         0},
    };

    for (const auto& c : cases)
    {
        LayeredTransferFunction f (16, -1.0, 1.0);
        c.change (f);
        EXPECT_EQ (f.getVersion(), c.expectedIncrement) << c.name;
    }
}

TEST (LayeredTransferFunction, SettersChangeTheirField)
{
    LayeredTransferFunction f (16, -1.0, 1.0);
    f.setBaseLayerValue (3, 0.25);
    f.setBaseLayerValue (-1, 9.0);
    f.setBaseLayerValue (16, 9.0);
    f.setCoefficient (7, -0.5);
    f.setCoefficient (41, 9.0);
    f.setNormalizationEnabled (false);
    f.setExtrapolationMode (ExtrapolationMode::Linear);
    f.setRenderMode (RenderMode::Spline);
    f.setPaintStrokeActive (true);
    const std::vector<SplineAnchor> anchors{{-0.5, 0.1, true, 2.0}, {0.5, 0.2, false, 0.0}};
    f.setSplineAnchors (anchors);

    EXPECT_EQ (f.getBaseLayer()[3], 0.25);
    EXPECT_EQ (f.getCoefficients()[7], -0.5);
    EXPECT_EQ ((int)f.getCoefficients().size(), LayeredTransferFunction::numCoefficients);
    EXPECT_FALSE (f.isNormalizationEnabled());
    EXPECT_EQ (f.getExtrapolationMode(), ExtrapolationMode::Linear);
    EXPECT_EQ (f.getRenderMode(), RenderMode::Spline);
    EXPECT_TRUE (f.isPaintStrokeActive());
    EXPECT_EQ (f.getSplineLayer().getAnchors(), anchors);

    f.setSplineAnchors ({});
    EXPECT_TRUE (f.getSplineLayer().getAnchors().empty());
}

// Inside the batch the version stays at 0 for all seventeen changes. The batch's end adds exactly
// one.
TEST (LayeredTransferFunction, ABatchCountsAsOneChange)
{
    LayeredTransferFunction f (16, -1.0, 1.0);
    {
        LayeredTransferFunction::ScopedBatchUpdate batch (f);
        for (int i = 0; i < 16; ++i)
            f.setBaseLayerValue (i, 0.0);
        f.setCoefficient (2, 0.3);
        EXPECT_EQ (f.getVersion(), 0);
    }
    EXPECT_EQ (f.getVersion(), 1);

    f.setCoefficient (2, 0.4);
    EXPECT_EQ (f.getVersion(), 2);
}

// The inner batch's end already closes the batch and bumps once, so the change after it bumps on
// its own. The outer end adds nothing more.
TEST (LayeredTransferFunction, BatchesDoNotNestTheFirstToEndEndsIt)
{
    LayeredTransferFunction f (16, -1.0, 1.0);
    {
        LayeredTransferFunction::ScopedBatchUpdate outer (f);
        {
            LayeredTransferFunction::ScopedBatchUpdate inner (f);
            f.setCoefficient (2, 0.3);
        }
        EXPECT_EQ (f.getVersion(), 1);
        f.setCoefficient (3, 0.3); // no batch active any more
        EXPECT_EQ (f.getVersion(), 2);
    }
    EXPECT_EQ (f.getVersion(), 2);
}

// The batch object is destroyed while the exception unwinds, and that still records the one
// change.
TEST (LayeredTransferFunction, ABatchEndedByAnExceptionStillCountsOnce)
{
    LayeredTransferFunction f (16, -1.0, 1.0);
    try
    {
        LayeredTransferFunction::ScopedBatchUpdate batch (f);
        f.setCoefficient (2, 0.3);
        throw std::runtime_error ("interrupted");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ (f.getVersion(), 1);
    f.setCoefficient (2, 0.4);
    EXPECT_EQ (f.getVersion(), 2);
}

//==============================================================================
TEST (LayeredTransferFunction, BakeIfNeededLeavesABaseOnlyFunctionAlone)
{
    // Base weight 1, harmonic 1 at 0 and a harmonic of 1e-7 are all within the threshold, so
    // nothing is baked: neither the version nor the table changes.
    LayeredTransferFunction f (64, -1.0, 1.0);
    f.setCoefficient (0, 1.0);
    f.setCoefficient (1, 0.0);
    f.setCoefficient (5, 1e-7);
    const auto versionBefore = f.getVersion();
    const auto tableBefore = f.getBaseLayer();

    EXPECT_FALSE (f.bakeCompositeIfNeeded());
    EXPECT_EQ (f.getVersion(), versionBefore);
    EXPECT_EQ (f.getBaseLayer(), tableBefore);
}

TEST (LayeredTransferFunction, BakeIfNeededWritesTheNormalisedIdentityIntoTheTable)
{
    // The default identity composite needs a bake. Its peak is 1, so the written table is x itself
    // and the scalar stays 1.
    LayeredTransferFunction f (liveTableSize, -1.0, 1.0);
    EXPECT_TRUE (f.bakeCompositeIfNeeded());

    EXPECT_EQ (f.getVersion(), 1);
    EXPECT_EQ (f.getCoefficients(), baseOnlyCoefficients());
    EXPECT_NEAR (f.getNormalizationScalar(), 1.0, 1e-12);
    for (int i = 0; i < liveTableSize; i += 131)
        EXPECT_NEAR (f.getBaseLayer()[(size_t)i], f.indexToX (i), 1e-12) << "index " << i;
    EXPECT_DOUBLE_EQ (f.getBaseLayer().front(), -1.0);
    EXPECT_DOUBLE_EQ (f.getBaseLayer().back(), 1.0);
}

TEST (LayeredTransferFunction, SplineBakeWithoutAnchorsOnlyRaisesTheVersion)
{
    // With no anchors the bake changes nothing but the version. Even the harmonic set here stays
    // in place.
    LayeredTransferFunction f (64, -1.0, 1.0);
    f.setCoefficient (3, 0.5);
    const auto tableBefore = f.getBaseLayer();
    const auto coefficientsBefore = f.getCoefficients();
    const auto scalarBefore = f.getNormalizationScalar();
    const auto versionBefore = f.getVersion();

    f.bakeSplineToBaseLayer();

    EXPECT_EQ (f.getVersion(), versionBefore + 1);
    EXPECT_EQ (f.getBaseLayer(), tableBefore);
    EXPECT_EQ (f.getCoefficients(), coefficientsBefore);
    EXPECT_EQ (f.getNormalizationScalar(), scalarBefore);
}

TEST (LayeredTransferFunction, SplineBakeWithOneAnchorFillsTheTableWithItsY)
{
    LayeredTransferFunction f (64, -1.0, 1.0);
    // A single anchor gives a flat spline at its y whatever its x and tangent. The table is
    // written unscaled, and the scalar becomes 1 / |−0.4| = 2.5.
    f.setSplineAnchors ({{0.3, -0.4, false, 5.0}});
    const auto versionBefore = f.getVersion();

    f.bakeSplineToBaseLayer();

    EXPECT_EQ (f.getVersion(), versionBefore + 1);
    for (const double value : f.getBaseLayer())
        EXPECT_EQ (value, -0.4);
    EXPECT_EQ (f.getCoefficients(), baseOnlyCoefficients());
    EXPECT_DOUBLE_EQ (f.getNormalizationScalar(), 1.0 / 0.4);
}

//==============================================================================
// A five-point table over [-1, 1] (x = -1, -0.5, 0, 0.5, 1) whose composite is the base table
// itself: base weight 1, no harmonics, normalisation off.
struct SmallTable
{
    // Base weight 1, no harmonics and normalisation off make the composite equal to these values,
    // so every case below can be traced by hand.
    static constexpr double values[5] = {0.0, 1.0, 0.0, 2.0, 4.0};

    static std::unique_ptr<LayeredTransferFunction> make (ExtrapolationMode mode)
    {
        auto f = std::make_unique<LayeredTransferFunction> (5, -1.0, 1.0);
        for (int i = 0; i < 5; ++i)
            f->setBaseLayerValue (i, values[i]);
        f->setCoefficient (0, 1.0);
        f->setCoefficient (1, 0.0);
        f->setNormalizationEnabled (false);
        f->setExtrapolationMode (mode);
        return f;
    }
};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct EvaluationCase
{
    ExtrapolationMode mode;
    double x;
    double expected;
};

// The interpolation is Catmull-Rom between table points at x = -1, -0.5, 0, 0.5 and 1. For
// example, x = -0.25 is halfway between points 1 and 2 with p0..p3 = 0, 1, 0, 2 and t = 0.5:
// 0.5·(2 + 0 − 7·0.25 + 5·0.125) = 0.4375.
TEST (LayeredTransferFunction, CatmullRomEvaluationHitsTheEndsAndExtrapolatesByMode)
{
    const auto clamp = ExtrapolationMode::Clamp;
    const auto linear = ExtrapolationMode::Linear;
    const auto otherNonZero = static_cast<ExtrapolationMode> (5); // acts as Linear

    const EvaluationCase cases[] = {
        // table points, including both ends
        {clamp, -1.0, 0.0},
        {clamp, -0.5, 1.0},
        {clamp, 1.0, 4.0},
        {linear, -1.0, 0.0},
        {linear, 1.0, 4.0},
        // between points: 0.5 (2 p1 + (p2 - p0) t + (2 p0 - 5 p1 + 4 p2 - p3) t^2 + (3 p1 - p0 - 3 p2 + p3) t^3)
        {clamp, -0.25, 0.4375},
        // Clamp: between -1 and 0 the index is 0 and t negative; far outside the end values hold
        {clamp, -1.25, 0.4375},
        {clamp, -7.0, 0.0},
        {clamp, 5.0, 4.0},
        {clamp, 1.0e300, 4.0},
        {clamp, -1.0e300, 0.0},
        {clamp, inf, 4.0},
        {clamp, -inf, 0.0},
        // Linear: the end segments' slopes continue (left 1 per point, right 2 per point)
        {linear, -2.0, -2.0},
        {linear, -2.25, -2.5},
        {linear, 2.0, 8.0},
        {linear, 1.75, 7.0},
        {otherNonZero, 2.0, 8.0},
        {otherNonZero, -2.0, -2.0},
        // NaN reads as x = 0, a table point
        {clamp, nan, 0.0},
        {linear, nan, 0.0},
    };
    for (const auto& c : cases)
    {
        const auto f = SmallTable::make (c.mode);
        EXPECT_DOUBLE_EQ (f->evaluate (c.x), c.expected) << "mode " << (int)c.mode << ", x = " << c.x;
    }

    // The right slope is 4 per unit x, so 1e300 maps to about 4e300. That is larger than the input
    // but still finite.
    const auto f = SmallTable::make (linear);
    EXPECT_TRUE (std::isfinite (f->evaluate (1.0e300)));
    EXPECT_GT (f->evaluate (1.0e300), 1.0e300);
}

// Straight-line interpolation: -0.75 lies halfway between 0 and 1, so it gives 0.5, and 0.75 lies
// halfway between 2 and 4, so it gives 3. Linear mode continues at 2 per unit on the left and 4
// per unit on the right. Mode -3, like any non-zero mode, acts as Linear.
TEST (LayeredTransferFunction, BaseLayerEvaluationInterpolatesLinearlyAndExtrapolatesByMode)
{
    const auto clamp = ExtrapolationMode::Clamp;
    const auto linear = ExtrapolationMode::Linear;
    const EvaluationCase cases[] = {
        {clamp, -1.0, 0.0},    {clamp, -0.75, 0.5},
        {clamp, 0.75, 3.0},    {clamp, 1.0, 4.0},
        {clamp, -1.5, 0.0},    {clamp, 1.5, 4.0},
        {clamp, inf, 4.0},     {clamp, -inf, 0.0},
        {clamp, nan, 0.0},     {linear, -1.5, -1.0},
        {linear, -1.25, -0.5}, {linear, 1.0, 4.0},
        {linear, 1.5, 6.0},    {linear, 0.75, 3.0},
        {linear, nan, 0.0},    {static_cast<ExtrapolationMode> (-3), 1.5, 6.0},
    };
    for (const auto& c : cases)
    {
        const auto f = SmallTable::make (c.mode);
        EXPECT_DOUBLE_EQ (f->evaluateBaseLayer (c.x), c.expected) << "mode " << (int)c.mode << ", x = " << c.x;
    }
}

// The peak is |4|, so the scalar is 0.25, and it is applied even after normalisation is turned
// off. Past x = -1, a quarter-step out still follows the first segment, while -3 gives 0 in both
// modes.
TEST (LayeredTransferFunction, LinearCompositeIgnoresExtrapolationAndAlwaysAppliesTheStoredScalar)
{
    for (const auto mode : {ExtrapolationMode::Clamp, ExtrapolationMode::Linear})
    {
        const auto f = SmallTable::make (mode);
        f->setNormalizationEnabled (true);
        EXPECT_DOUBLE_EQ (f->updateNormalizationScalar(), 0.25);
        f->setNormalizationEnabled (false); // the stored scalar stays

        const EvaluationCase cases[] = {
            {mode, -0.75, 0.5 * 0.25}, {mode, 1.0, 1.0}, {mode, 1.5, 1.0},           {mode, inf, 1.0},
            {mode, -3.0, 0.0},         {mode, nan, 0.0}, {mode, -1.25, -0.5 * 0.25}, // between index -1 and 0 the first
                                                                                     // segment continues
        };
        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ (f->evaluateCompositeLinear (c.x), c.expected) << "mode " << (int)mode << ", x = " << c.x;

        EXPECT_EQ (f->getCompositeValue (4), 4.0); // normalisation off: no scalar here
    }
}

// Base weight 0.5 halves the table. In Harmonics mode at x = 1 the result is (0.5·4 + 0.5·1)·2 =
// 5. A harmonic of 1e-6 is dropped, giving 2·2. Unknown modes 7 and -1 act as Harmonics. BaseLayer
// and Spline apply no factor.
TEST (LayeredTransferFunction, RenderingEvaluatesTheLayerTheModeSelects)
{
    const auto f = SmallTable::make (ExtrapolationMode::Clamp);
    f->setCoefficient (0, 0.5);
    f->setSplineAnchors ({{-1.0, -1.0, false, 1.0}, {1.0, 1.0, false, 1.0}});

    struct Case
    {
        RenderMode mode;
        double harmonic1;
        double x;
        double expected;
    };
    const Case cases[] = {
        {RenderMode::BaseLayer, 0.5, 0.75, 3.0}, // scalar not applied
        {RenderMode::Spline, 0.5, 0.3, 0.3},     // scalar not applied
        {RenderMode::Harmonics, 0.5, 1.0, (2.0 + 0.5) * 2.0},
        {RenderMode::Harmonics, 1.0e-6, 1.0, 2.0 * 2.0}, // harmonics this small are skipped
        {static_cast<RenderMode> (7), 0.5, 1.0, (2.0 + 0.5) * 2.0},
        {static_cast<RenderMode> (-1), 0.0, 0.75, 1.5 * 2.0},
        {RenderMode::Harmonics, 0.0, nan, 0.0},
        {RenderMode::BaseLayer, 0.0, nan, 0.0},
        {RenderMode::Spline, 0.0, nan, 0.0},
    };
    for (const auto& c : cases)
    {
        f->setRenderMode (c.mode);
        f->setCoefficient (1, c.harmonic1);
        EXPECT_NEAR (f->evaluateForRendering (c.x, 2.0), c.expected, 1e-12)
            << "mode " << (int)c.mode << ", x = " << c.x;
    }
}

TEST (LayeredTransferFunction, CompositeAppliesTheScalarOnlyWhileNormalisationIsOn)
{
    const auto f = SmallTable::make (ExtrapolationMode::Clamp);
    // Harmonic 1 adds x/2, so the peak is 4 + 0.5 = 4.5 at x = 1. At index 3 the composite is 2 +
    // 0.25.
    f->setCoefficient (1, 0.5); // harmonic 1 adds x / 2
    f->setNormalizationEnabled (true);
    const double scalar = f->updateNormalizationScalar();
    EXPECT_DOUBLE_EQ (scalar, 1.0 / 4.5);

    EXPECT_DOUBLE_EQ (f->getCompositeValue (3), (2.0 + 0.25) * scalar);
    f->setNormalizationEnabled (false);
    EXPECT_DOUBLE_EQ (f->getCompositeValue (3), 2.0 + 0.25);
}

// The peak is the largest absolute composite value. A harmonic of 2 alone peaks at 2, giving 0.5.
// An all-zero composite, a 1e-13 peak under the threshold, or normalisation off each leave the
// scalar at 1. The update never changes the version.
TEST (LayeredTransferFunction, NormalisationScalarIsOneOverThePeakAndNeverInfinite)
{
    struct Case
    {
        std::string name;
        std::vector<double> table;
        double base;
        double harmonic1;
        bool enabled;
        double expected;
    };
    const Case cases[] = {
        {"peak 4 from a negative point", {0.0, 1.0, -4.0, 2.0, 0.5}, 1.0, 0.0, true, 0.25},
        {"harmonics count", {0.0, 0.0, 0.0, 0.0, 0.0}, 0.0, 2.0, true, 0.5},
        {"all-zero composite", {0.0, 0.0, 0.0, 0.0, 0.0}, 1.0, 0.0, true, 1.0},
        {"below the threshold", {0.0, 1e-13, 0.0, 0.0, 0.0}, 1.0, 0.0, true, 1.0},
        {"normalisation off", {0.0, 1.0, -4.0, 2.0, 0.5}, 1.0, 3.0, false, 1.0},
    };
    for (const auto& c : cases)
    {
        LayeredTransferFunction f (5, -1.0, 1.0);
        for (int i = 0; i < 5; ++i)
            f.setBaseLayerValue (i, c.table[(size_t)i]);
        f.setCoefficient (0, c.base);
        f.setCoefficient (1, c.harmonic1);
        f.setNormalizationEnabled (c.enabled);
        f.setSplineAnchors ({{0.0, 100.0, false, 0.0}}); // plays no part
        const auto version = f.getVersion();

        EXPECT_DOUBLE_EQ (f.updateNormalizationScalar(), c.expected) << c.name;
        EXPECT_DOUBLE_EQ (f.getNormalizationScalar(), c.expected) << c.name;
        EXPECT_EQ (f.getVersion(), version) << c.name;
    }
}

//==============================================================================
TEST (LayeredTransferFunction, BakeIfNeededDecidesByTheOneMillionthThreshold)
{
    // Baking happens only when the base weight or some harmonic is more than 1e-6 away from the
    // base-only set. ±5e-7 stays put, while 2e-6 on the base or on harmonic 40 bakes.
    struct Case
    {
        std::string name;
        double base;
        int harmonic;
        double amplitude;
        bool expectBake;
    };
    const Case cases[] = {
        {"base only", 1.0, 1, 0.0, false},
        {"within threshold", 1.0 + 5e-7, 7, -5e-7, false},
        {"base weight off", 1.0 + 2e-6, 1, 0.0, true},
        {"one harmonic", 1.0, 40, 2e-6, true},
    };
    for (const auto& c : cases)
    {
        LayeredTransferFunction f (32, -1.0, 1.0);
        f.setCoefficient (1, 0.0);
        f.setCoefficient (0, c.base);
        f.setCoefficient (c.harmonic, c.amplitude);
        const auto version = f.getVersion();
        const auto coefficients = f.getCoefficients();

        EXPECT_EQ (f.bakeCompositeIfNeeded(), c.expectBake) << c.name;
        EXPECT_EQ (f.getVersion(), version + (c.expectBake ? 1 : 0)) << c.name;
        EXPECT_EQ (f.getCoefficients(), c.expectBake ? baseOnlyCoefficients() : coefficients) << c.name;
    }
}

TEST (LayeredTransferFunction, BakeCompositeWritesTheCompositeWithOrWithoutNormalisation)
{
    const double x[5] = {-1.0, -0.5, 0.0, 0.5, 1.0};
    const double table[5] = {0.0, 1.0, 0.0, 2.0, -4.0};

    for (const bool normalise : {true, false})
    {
        LayeredTransferFunction f (5, -1.0, 1.0);
        for (int i = 0; i < 5; ++i)
            f.setBaseLayerValue (i, table[i]);
        f.setCoefficient (0, 1.0);
        f.setCoefficient (1, 0.5);
        f.setNormalizationEnabled (normalise);
        f.setRenderMode (RenderMode::Spline);
        const auto version = f.getVersion();

        // The composite at x = 1 is -4 + 0.5·1 = -3.5, the largest in size among -0.5, 0.75, 0,
        // 2.25 and -3.5.
        const double peak = 3.5; // |-4 + 0.5 * 1|
        // The table is written already divided by the peak, so the returned scalar is 1. The
        // render mode stays as it was.
        const double scalar = f.bakeComposite();

        EXPECT_EQ (f.getVersion(), version + 1);
        EXPECT_EQ (f.getCoefficients(), baseOnlyCoefficients());
        EXPECT_EQ (f.getRenderMode(), RenderMode::Spline);
        EXPECT_NEAR (scalar, 1.0, 1e-12); // the normalised table's peak is 1; without normalisation it is 1 anyway
        EXPECT_EQ (f.getNormalizationScalar(), scalar);
        for (int i = 0; i < 5; ++i)
        {
            const double composite = table[i] + 0.5 * x[i];
            EXPECT_NEAR (f.getBaseLayer()[(size_t)i], normalise ? composite / peak : composite, 1e-12) << "index " << i;
        }
    }
}

TEST (LayeredTransferFunction, SplineBakeMatchesTheSplineAtEveryTablePoint)
{
    // With 257 points the step is 2/256, so indices 64 and 192 sit exactly at the anchors x = -0.5
    // and 0.5.
    constexpr int size = 257; // x = -0.5 and 0.5 are table points
    LayeredTransferFunction f (size, -1.0, 1.0);
    const std::vector<SplineAnchor> anchors{
        {-0.8, -0.5, false, 0.3}, {-0.5, 0.4, true, 2.0}, {0.5, 0.2, false, -1.0}, {0.9, 0.95, false, 0.0}};
    f.setSplineAnchors (anchors);
    f.setCoefficient (3, 0.7);
    const auto version = f.getVersion();

    f.bakeSplineToBaseLayer();

    EXPECT_EQ (f.getVersion(), version + 1);
    EXPECT_EQ (f.getCoefficients(), baseOnlyCoefficients());
    EXPECT_EQ (f.getSplineLayer().getAnchors(), anchors);

    double peak = 0.0;
    for (int i = 0; i < size; ++i)
    {
        const double x = f.indexToX (i);
        // Each entry must equal SplineEvaluator::evaluate exactly, so the bake samples the spline
        // directly at indexToX. Outside the anchors the table holds the first and last anchor's y,
        // and the harmonic set before the bake is cleared.
        EXPECT_DOUBLE_EQ (f.getBaseLayer()[(size_t)i], dsp_core::SplineEvaluator::evaluate (anchors, x)) << "x = " << x;
        peak = std::max (peak, std::abs (f.getBaseLayer()[(size_t)i]));
    }
    EXPECT_EQ (f.getBaseLayer().front(), -0.5);
    EXPECT_EQ (f.getBaseLayer().back(), 0.95);
    EXPECT_DOUBLE_EQ (f.getNormalizationScalar(), 1.0 / peak);
}

TEST (LayeredTransferFunction, SplineBakeWithNormalisationOffLeavesTheScalarAtOne)
{
    // With normalisation off the spline is written unscaled (3.0 at x = 1) and the scalar stays at
    // 1.
    LayeredTransferFunction f (33, -1.0, 1.0);
    f.setNormalizationEnabled (false);
    f.setSplineAnchors ({{-1.0, 0.0, false, 0.0}, {1.0, 3.0, false, 0.0}});
    f.bakeSplineToBaseLayer();
    EXPECT_EQ (f.getNormalizationScalar(), 1.0);
    EXPECT_DOUBLE_EQ (f.getBaseLayer().back(), 3.0);
}
} // namespace
