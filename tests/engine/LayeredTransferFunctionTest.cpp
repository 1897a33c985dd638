#include "engine/LayeredTransferFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using dsp_core::LayeredTransferFunction;
using dsp_core::SplineAnchor;
using RenderMode = LayeredTransferFunction::RenderMode;
using ExtrapolationMode = LayeredTransferFunction::ExtrapolationMode;

constexpr int liveTableSize = 16384;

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
    EXPECT_EQ (b.getInstanceId(), a.getInstanceId() + 1);
}

//==============================================================================
struct SetterCase
{
    std::string name;
    std::function<void (LayeredTransferFunction&)> change;
    int64_t expectedIncrement;
};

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
TEST (LayeredTransferFunction, ValueTreeRoundTripReproducesTheStoredState)
{
    LayeredTransferFunction source (256, -1.0, 1.0);
    for (int i = 0; i < 256; ++i)
        source.setBaseLayerValue (i, std::sin (0.1 * i));
    for (int n = 0; n < LayeredTransferFunction::numCoefficients; ++n)
        source.setCoefficient (n, 0.01 * n - 0.2);
    source.getHarmonicLayer().setAlgorithm (dsp_core::HarmonicLayer::Algorithm::Polynomial);
    const std::vector<SplineAnchor> anchors{{-1.0, -0.5, false, 0.25}, {0.1, 0.3, true, -2.0}, {1.0, 0.9, false, 1.0}};
    source.setSplineAnchors (anchors);
    source.setNormalizationEnabled (false);
    source.setExtrapolationMode (ExtrapolationMode::Linear);
    source.setNormalizationEnabled (true);
    source.updateNormalizationScalar();
    source.setNormalizationEnabled (false);

    LayeredTransferFunction restored (256, -1.0, 1.0);
    restored.setRenderMode (RenderMode::BaseLayer);
    const auto versionBefore = restored.getVersion();
    restored.fromValueTree (source.toValueTree());

    EXPECT_EQ (restored.getVersion(), versionBefore + 1);
    EXPECT_EQ (restored.getBaseLayer(), source.getBaseLayer());
    EXPECT_EQ (restored.getCoefficients(), source.getCoefficients());
    EXPECT_EQ (restored.getHarmonicLayer().getAlgorithm(), dsp_core::HarmonicLayer::Algorithm::Polynomial);
    EXPECT_TRUE (restored.getHarmonicLayer().isBasisValid());
    EXPECT_EQ (restored.getSplineLayer().getAnchors(), anchors);
    EXPECT_EQ (restored.getNormalizationScalar(), source.getNormalizationScalar());
    EXPECT_NE (restored.getNormalizationScalar(), 1.0);
    EXPECT_FALSE (restored.isNormalizationEnabled());
    EXPECT_EQ (restored.getExtrapolationMode(), ExtrapolationMode::Linear);
    EXPECT_EQ (restored.getRenderMode(), RenderMode::BaseLayer);
}
} // namespace
