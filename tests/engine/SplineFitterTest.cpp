/*
 * Tests the spline fitter, which turns a LayeredTransferFunction's curve into a list of spline
 * anchors sorted by x. The fit samples the curve at table points and midpoints. It may average
 * descents and merge near-equal x values, then seeds anchors at extrema. It then inserts anchors
 * at the worst-fitting sample (as mirrored pairs when the curve scores as odd) until the error
 * drops under a tolerance that grows with the anchor count, recomputing tangents with one of four
 * algorithms. A slow reference fit checks the incremental greedy fit, and the last group checks
 * snapToGrid.
 */
#include "engine/SplineFitter.h"
#include "engine/LayeredTransferFunction.h"
#include "engine/SplineEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using dsp_core::LayeredTransferFunction;
using dsp_core::SplineAnchor;
namespace fitter = dsp_core::SplineFitter;

// A function whose curve is its base table alone (coefficients [1, 0, ...], scalar 1).
void setCurve (LayeredTransferFunction& function, const std::function<double (double)>& curve)
{
    // Coefficient 0 at 1 with every higher one at 0 leaves only the base table in the curve, so
    // each table entry written below is the curve's value at that index's x.
    function.setCoefficient (0, 1.0);
    for (int k = 1; k < LayeredTransferFunction::numCoefficients; ++k)
        function.setCoefficient (k, 0.0);
    for (int i = 0; i < function.getTableSize(); ++i)
        function.setBaseLayerValue (i, curve (function.indexToX (i)));
}

// Every anchor gets hasCustomTangent false and the same tangent, so expected lists can be written
// as bare points.
std::vector<SplineAnchor> anchorsAt (std::initializer_list<std::pair<double, double>> points, double tangent = 0.0)
{
    std::vector<SplineAnchor> anchors;
    for (auto [x, y] : points)
        anchors.push_back ({x, y, false, tangent});
    return anchors;
}

std::vector<double> tangentsOf (const std::vector<SplineAnchor>& anchors)
{
    std::vector<double> tangents;
    for (const auto& a : anchors)
        tangents.push_back (a.tangent);
    return tangents;
}

// Only the tangent algorithm changes; every other field keeps the FitConfig default.
fitter::FitConfig configWith (int algorithm)
{
    fitter::FitConfig config;
    config.tangentAlgorithm = algorithm;
    return config;
}

//==============================================================================
TEST (SplineFit, IdentityCurveNeedsTwoAnchors)
{
    // A fresh function's table already holds y = x, so the curve needs no setup.
    LayeredTransferFunction function (16384, -1.0, 1.0); // y = x

    // Passing {} fits with a default FitConfig.
    const auto result = fitter::fit (function, {});

    ASSERT_TRUE (result.success);
    ASSERT_EQ (result.numAnchors, 2);
    ASSERT_EQ (result.anchors.size(), 2u);
    // A straight line is met by its two end anchors with tangent 1, so the greedy stage adds
    // nothing.
    EXPECT_EQ (result.anchors[0], (SplineAnchor{-1.0, -1.0, false, 1.0}));
    EXPECT_EQ (result.anchors[1], (SplineAnchor{1.0, 1.0, false, 1.0}));

    // The harmonic sum is read at the nearest table point, so each midpoint sample lies half a step
    // (1/16383) off the straight line: the fit reports that, not zero.
    EXPECT_NEAR (result.maxError, 1.0 / 16383.0, 1e-12);
    EXPECT_GT (result.meanError, 0.0);
    EXPECT_LT (result.meanError, result.maxError);
    // The error, about 6.1e-5, is printed with four decimals, so it reads 0.0001.
    EXPECT_EQ (result.message, "Fitted 2 anchors, max error: 0.0001");
}

TEST (SplineFit, ReportsItsErrorsOverEverySample)
{
    LayeredTransferFunction function (4097, -1.0, 1.0);
    setCurve (function, [] (double x) { return 0.8 * std::sin (5.0 * x) + 0.1 * x * x; });

    const auto result = fitter::fit (function, {});
    ASSERT_TRUE (result.success);

    const auto samples = fitter::sampleCurve (function, {});
    double maxError = 0.0;
    double sum = 0.0;
    for (const auto& s : samples)
    {
        const double e = std::abs (s.y - dsp_core::SplineEvaluator::evaluate (result.anchors, s.x));
        maxError = std::max (maxError, e);
        sum += e;
    }

    EXPECT_EQ (result.numAnchors, (int)result.anchors.size());
    EXPECT_DOUBLE_EQ (result.maxError, maxError);
    EXPECT_NEAR (result.meanError, sum / (double)samples.size(), 1e-15);
    EXPECT_EQ (result.message,
               "Fitted " + juce::String (result.numAnchors) + " anchors, max error: " + juce::String (maxError, 4));
    EXPECT_TRUE (std::is_sorted (result.anchors.begin(), result.anchors.end(),
                                 [] (const auto& a, const auto& b) { return a.x < b.x; }));

    // The final tolerance of a fit that stopped early is at most 9 % of the y range (about 1.6 here).
    EXPECT_LT (result.numAnchors, 128);
    // The tolerance is 0.01 × range × (1 + 8 × min(anchors / maxAnchors, 1)). At the full budget
    // that factor is 9, so a fit that ends early has its max error under 9 % of the range.
    EXPECT_LE (result.maxError, 0.09 * 1.7);
}

TEST (SplineFit, FailsWithoutEnoughSamples)
{
    LayeredTransferFunction empty (0, -1.0, 1.0);
    LayeredTransferFunction single (1, -1.0, 1.0);

    const auto none = fitter::fit (empty, {});
    const auto one = fitter::fit (single, {});

    EXPECT_FALSE (none.success);
    EXPECT_EQ (none.message, "No samples to fit");
    EXPECT_FALSE (one.success);
    EXPECT_EQ (one.message, "Need at least 2 samples");
    for (const auto& r : {none, one})
    {
        EXPECT_TRUE (r.anchors.empty());
        EXPECT_EQ (r.numAnchors, 0);
        EXPECT_EQ (r.maxError, 0.0);
        EXPECT_EQ (r.meanError, 0.0);
    }
}

TEST (SplineFit, NeverWritesTheFunction)
{
    LayeredTransferFunction function (2049, -1.0, 1.0);
    setCurve (function, [] (double x) { return std::tanh (4.0 * x); });
    const auto version = function.getVersion();
    const auto table = function.getBaseLayer();

    fitter::fit (function, {});

    EXPECT_EQ (function.getVersion(), version);
    EXPECT_EQ (function.getBaseLayer(), table);
    EXPECT_TRUE (function.getSplineLayer().getAnchors().empty());
}

// A base table full of extrema, a composite of y = x: the fit keeps the selected features and adds
// nothing, so the anchor count shows how many features the fit allowed.
TEST (SplineFit, CapsTheFeatureCountAtSeventyPercentOfTheAnchorBudget)
{
    // sin (0.3 i) turns about every ten table points, giving far more extrema than any feature cap
    // allows.
    LayeredTransferFunction function (16384, -1.0, 1.0);
    for (int i = 0; i < function.getTableSize(); ++i)
        function.setBaseLayerValue (i, std::sin (0.3 * i));

    struct Case
    {
        int maxFeatures;
        int expectedAnchors;
    };
    // maxFeatures counts the two end points too (see the FeatureTable tests). 0 and 100 both give
    // the default cap of 89, 89 equals it, and 10 sets a lower cap.
    for (const auto c : {Case{0, 89}, Case{100, 89}, Case{89, 89}, Case{10, 10}})
    {
        fitter::FitConfig config;
        config.maxFeatures = c.maxFeatures;
        EXPECT_EQ (fitter::fit (function, config).numAnchors, c.expectedAnchors) << "maxFeatures " << c.maxFeatures;
    }
}

TEST (SplineFit, SeedsAnAnchorAtEachExtremum)
{
    LayeredTransferFunction function (4097, -1.0, 1.0);
    const double pi = juce::MathConstants<double>::pi;
    setCurve (function, [pi] (double x) { return 0.9 * std::sin (pi * x + 0.1); });

    const fitter::FitConfig config;
    const auto features = fitter::findFeaturePoints (function, fitter::featureSettingsOf (config));
    // The extrema of 0.9 sin (π x + 0.1) lie where π x + 0.1 = ±π/2, that is x = ±0.5 − 0.1/π.
    ASSERT_EQ (features.candidates.size(), 2u); // the minimum near x = -0.53, the maximum near 0.47
    EXPECT_NEAR (function.indexToX (features.candidates[0]), -0.5 - 0.1 / pi, 1e-3);
    EXPECT_NEAR (function.indexToX (features.candidates[1]), 0.5 - 0.1 / pi, 1e-3);

    // With no budget left after the features, the fit is exactly the seeded anchors.
    fitter::FitConfig noBudget = config;
    // Two extrema plus both ends fill all four anchors, so greedyFit has no insertions left and
    // returns the seeds as given.
    noBudget.maxAnchors = 4;
    const auto samples = fitter::sampleCurve (function, noBudget);
    const auto seeded = fitter::greedyFit (samples, noBudget, &function, features.selected);
    ASSERT_EQ (seeded.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (seeded[k].x, function.indexToX (features.selected[k]));

    // Seeded anchors keep the exact x of their table index, so the full fit is checked with ==,
    // not a tolerance.
    const auto result = fitter::fit (function, config);
    for (const auto index : features.selected)
    {
        const double x = function.indexToX (index);
        EXPECT_TRUE (
            std::any_of (result.anchors.begin(), result.anchors.end(), [x] (const auto& a) { return a.x == x; }))
            << "no anchor at x = " << x;
    }
}

//==============================================================================
TEST (SplineSampling, SamplesEveryTablePointAndMidpoint)
{
    // Five points on [-1, 1] are 0.5 apart; adding the midpoints gives nine samples 0.25 apart.
    LayeredTransferFunction function (5, -1.0, 1.0);
    setCurve (function, [] (double x) { return 0.5 * x; });

    const auto samples = fitter::sampleCurve (function, {});

    ASSERT_EQ (samples.size(), 9u);
    for (size_t k = 0; k < samples.size(); ++k)
    {
        EXPECT_DOUBLE_EQ (samples[k].x, -1.0 + 0.25 * (double)k);
        EXPECT_DOUBLE_EQ (samples[k].y, 0.5 * samples[k].x);
    }
}

TEST (SplineSampling, MonotonePassAveragesDescentsOnce)
{
    LayeredTransferFunction function (2, -1.0, 1.0);
    setCurve (function, [] (double x) { return x < 0.0 ? 0.3 : 0.1; }); // samples 0.3, 0.2, 0.1

    // With the default config the descents are averaged: 0.3 and 0.2 become 0.25 and 0.25, then
    // 0.25 and 0.1 become 0.175 and 0.175. One left-to-right pass leaves the first sample above
    // the rest, so the result need not be monotone.
    const auto monotone = fitter::sampleCurve (function, {});
    fitter::FitConfig raw;
    raw.enforceMonotoneSamples = false;
    const auto unchanged = fitter::sampleCurve (function, raw);

    ASSERT_EQ (monotone.size(), 3u);
    EXPECT_DOUBLE_EQ (monotone[0].y, 0.25);
    EXPECT_DOUBLE_EQ (monotone[1].y, 0.175);
    EXPECT_DOUBLE_EQ (monotone[2].y, 0.175);
    ASSERT_EQ (unchanged.size(), 3u);
    EXPECT_DOUBLE_EQ (unchanged[0].y, 0.3);
    EXPECT_DOUBLE_EQ (unchanged[1].y, 0.2);
    EXPECT_DOUBLE_EQ (unchanged[2].y, 0.1);
}

TEST (SplineSampling, ClampsToTheUnitSquare)
{
    // Both the x range [-2, 2] and the values 3x go past ±1, and each sample must still fall
    // inside the unit square.
    LayeredTransferFunction function (5, -2.0, 2.0);
    setCurve (function, [] (double x) { return 3.0 * x; });

    for (const auto& s : fitter::sampleCurve (function, {}))
    {
        EXPECT_GE (s.x, -1.0);
        EXPECT_LE (s.x, 1.0);
        EXPECT_GE (s.y, -1.0);
        EXPECT_LE (s.y, 1.0);
    }
}

TEST (SplineSampling, MergesRunsMeasuredFromTheirFirstSample)
{
    std::vector<fitter::Sample> samples{{0.0, 1.0}, {0.9e-6, 3.0}, {1.8e-6, 5.0}, {0.5, 7.0}};

    // A run is measured from its first sample. 0.9e-6 is close enough to 0 to join it, but 1.8e-6
    // is not, so it starts a new run, even though it is only 0.9e-6 from its neighbour.
    fitter::mergeDuplicateSamples (samples);

    ASSERT_EQ (samples.size(), 3u);
    // The merged sample takes the mean x and mean y of its run: (0 + 0.9e-6) / 2 and (1 + 3) / 2.
    EXPECT_DOUBLE_EQ (samples[0].x, 0.45e-6);
    EXPECT_DOUBLE_EQ (samples[0].y, 2.0);
    EXPECT_DOUBLE_EQ (samples[1].x, 1.8e-6);
    EXPECT_DOUBLE_EQ (samples[2].y, 7.0);
}

//==============================================================================
// A table of zeros with an asymmetric peak at 400, a dip at 800 and a tiny bump at 1200.
struct FeatureTable
{
    FeatureTable()
    {
        // Every entry starts at zero, so the only extrema are the three hand-set bumps, each one
        // point wide with unequal sides.
        setCurve (function, [] (double) { return 0.0; });
        const std::pair<int, double> points[] = {{399, 0.5},  {400, 1.0},     {401, 0.4},   {799, -0.25},  {800, -0.5},
                                                 {801, -0.2}, {1199, 0.5e-4}, {1200, 1e-4}, {1201, 0.4e-4}};
        for (auto [i, v] : points)
            function.setBaseLayerValue (i, v);
    }

    // 1601 points on [-1, 1] put index 800 at x = 0 and the ends at 0 and 1600.
    LayeredTransferFunction function{1601, -1.0, 1.0};
};

TEST (SplineFeatures, FindsExtremaAndRanksThemByScore)
{
    const FeatureTable table;
    const auto& function = table.function;

    fitter::FeatureSettings settings;
    const auto all = fitter::findFeaturePoints (function, settings);
    // Candidates are the interior extrema; selected adds both table ends.
    EXPECT_EQ (all.candidates, (std::vector<int32_t>{400, 800, 1200}));
    EXPECT_EQ (all.selected, (std::vector<int32_t>{0, 400, 800, 1200, 1600}));

    // Distance from the mid level: the bump (about 0.25) ranks below the peak and the dip (0.75).
    settings.maxFeatures = 4;
    // The y range is -0.5 to 1, so the mid level is 0.25. The peak and the dip both lie 0.75 from
    // it, the bump about 0.25, so with a cap of four (two ends plus two features) the bump is
    // dropped.
    EXPECT_EQ (fitter::findFeaturePoints (function, settings).selected, (std::vector<int32_t>{0, 400, 800, 1600}));

    settings.maxFeatures = 5; // not fewer than the candidates and both ends: all are kept
    EXPECT_EQ (fitter::findFeaturePoints (function, settings).selected.size(), 5u);
}

TEST (SplineFeatures, ProminenceDropsExtremaThatBarelyStandOut)
{
    const FeatureTable table;
    const auto& function = table.function;

    fitter::FeatureSettings settings;
    // With prominence on, an extremum is judged by how far it stands above its surroundings. The
    // bump's 1e-4 rise then removes it from the candidates, not only from the selection.
    settings.useFeatureProminence = true;
    const auto points = fitter::findFeaturePoints (function, settings);

    EXPECT_EQ (points.candidates, (std::vector<int32_t>{400, 800}));
    EXPECT_EQ (points.selected, (std::vector<int32_t>{0, 400, 800, 1600}));
}

TEST (SplineFeatures, SlopesAreCentralInsideAndOneSidedAtTheEnds)
{
    LayeredTransferFunction function (5, -1.0, 1.0);
    setCurve (function, [] (double x) { return x * x; }); // 1, 0.25, 0, 0.25, 1

    // Points are 0.5 apart with values 1, 0.25, 0, 0.25, 1. Index 0 uses (0.25 − 1) / 0.5 = -1.5,
    // index 1 uses (0 − 1) / 1.0 = -1.0, index 4 uses (1 − 0.25) / 0.5 = 1.5.
    EXPECT_DOUBLE_EQ (fitter::slopeAtIndex (function, 0), -1.5);
    EXPECT_DOUBLE_EQ (fitter::slopeAtIndex (function, 1), -1.0);
    EXPECT_DOUBLE_EQ (fitter::slopeAtIndex (function, 2), 0.0);
    EXPECT_DOUBLE_EQ (fitter::slopeAtIndex (function, 4), 1.5);
}

//==============================================================================
struct SymmetryCase
{
    const char* name;
    double minX;
    double maxX;
    std::function<double (double)> curve;
    double expected;
};

TEST (SplineSymmetry, ScoresOddnessAboutTheMiddleIndex)
{
    // Odd curves score 1 and even curves 0. So does a curve whose value at x = 0 exceeds 0.1, even
    // if odd about the middle index, as in the last case. All-zero output counts as odd.
    const SymmetryCase cases[] = {
        {"tanh", -1.0, 1.0, [] (double x) { return std::tanh (3.0 * x); }, 1.0},
        {"even", -1.0, 1.0, [] (double x) { return x * x; }, 0.0},
        {"offset at 0", -1.0, 1.0, [] (double x) { return x + 0.2; }, 0.0},
        {"silence", -1.0, 1.0, [] (double) { return 0.0; }, 1.0},
        // The half-range fit: pairs about x = -0.5, while the 0.1 test still reads x = 0.
        {"half range, odd about -0.5", -1.0, 0.0,
         [] (double x) { return std::sin (2.0 * juce::MathConstants<double>::pi * (x + 0.5)); }, 1.0},
        {"half range, large at 0", -1.0, 0.0, [] (double x) { return x + 0.5; }, 0.0},
    };

    for (const auto& c : cases)
    {
        LayeredTransferFunction function (16384, c.minX, c.maxX);
        setCurve (function, c.curve);
        // The second argument is passed as 128 here and in the reference fit.
        EXPECT_NEAR (fitter::detectSymmetry (function, 128), c.expected, 1e-3) << c.name;
    }
}

TEST (SplineSymmetry, CorrelationEdgeCases)
{
    // Empty input and lists of different lengths both give 0.
    EXPECT_EQ (fitter::correlation ({}, {}), 0.0);
    EXPECT_EQ (fitter::correlation ({1.0, 2.0}, {1.0}), 0.0);
    // Two all-zero lists give 1, while two constant non-zero lists give 0.
    EXPECT_EQ (fitter::correlation ({0.0, 0.0}, {0.0, 0.0}), 1.0);
    EXPECT_EQ (fitter::correlation ({0.5, 0.5}, {0.5, 0.5}), 0.0);
    // An exact negation scores 1, which matches the oddness test where a value is compared with
    // its mirror's negation.
    EXPECT_DOUBLE_EQ (fitter::correlation ({1.0, 2.0, 3.0}, {-1.0, -2.0, -3.0}), 1.0);
}

//==============================================================================
// Five samples on [-1, 1]; anchors at both ends with tangent 1 give the line y = x.
std::vector<fitter::Sample> fiveSamples (double yAtMinusHalf, double yAtZero, double yAtHalf)
{
    // Sample 2 sits at x = 0, so samples 1 and 3 mirror each other about the centre.
    return {{-1.0, -1.0}, {-0.5, yAtMinusHalf}, {0.0, yAtZero}, {0.5, yAtHalf}, {1.0, 1.0}};
}

TEST (SplineSymmetricInsertion, InsertsAnOddPairAroundTheWorstSample)
{
    auto anchors = anchorsAt ({{-1.0, -1.0}, {1.0, 1.0}}, 1.0);

    // Sample 3 (x = 0.5, y = 0.6) is off the line y = x. Its mirror, sample 1 (x = -0.5, y =
    // -0.2), is also off the line, so both get anchors. The return value counts the anchors
    // inserted.
    EXPECT_EQ (fitter::insertAnchorSymmetric (anchors, fiveSamples (-0.2, 0.0, 0.6), 3, 0.1), 2);

    ASSERT_EQ (anchors.size(), 4u);
    EXPECT_EQ (anchors[1].x, -0.5);
    // The pair takes g = (y − mirror y) / 2 = 0.4. The anchor at 0.5 gets +g and the one at -0.5
    // gets −g, so the pair is exactly odd.
    EXPECT_DOUBLE_EQ (anchors[1].y, -0.4); // g = (0.6 - -0.2) / 2
    EXPECT_EQ (anchors[2].x, 0.5);
    EXPECT_EQ (anchors[2].y, -anchors[1].y);
}

TEST (SplineSymmetricInsertion, SampleAtTheCentreGivesTwoZeroAnchors)
{
    auto anchors = anchorsAt ({{-1.0, -1.0}, {1.0, 1.0}}, 1.0);

    // A worst sample at x = 0 is its own mirror. Its odd value is 0, and two anchors are still
    // inserted there.
    EXPECT_EQ (fitter::insertAnchorSymmetric (anchors, fiveSamples (-0.5, 0.5, 0.5), 2, 0.1), 2);

    ASSERT_EQ (anchors.size(), 4u);
    EXPECT_EQ (anchors[1].x, 0.0);
    EXPECT_EQ (anchors[1].y, 0.0);
    EXPECT_EQ (anchors[2].x, 0.0);
    EXPECT_EQ (anchors[2].y, 0.0);
}

TEST (SplineSymmetricInsertion, FallsBackToASingleAnchor)
{
    // The mirror sample already lies on the curve (within half the tolerance).
    auto fitsMirror = anchorsAt ({{-1.0, -1.0}, {1.0, 1.0}}, 1.0);
    // The mirror sample (-0.5, -0.5) lies on y = x with error 0, under half the tolerance (0.05).
    // Only the worst sample is inserted, with its own y and a tangent of 0.
    EXPECT_EQ (fitter::insertAnchorSymmetric (fitsMirror, fiveSamples (-0.5, 0.0, 0.6), 3, 0.1), 1);
    ASSERT_EQ (fitsMirror.size(), 3u);
    EXPECT_EQ (fitsMirror[1], (SplineAnchor{0.5, 0.6, false, 0.0}));

    // The mirror sample is already an anchor.
    auto mirrorIsAnchor = anchorsAt ({{-1.0, -1.0}, {-0.5, 0.3}, {1.0, 1.0}}, 1.0);
    // The anchor at -0.5 already stands for the mirror, so only the sample at 0.5 is added and the
    // list grows from three to four.
    EXPECT_EQ (fitter::insertAnchorSymmetric (mirrorIsAnchor, fiveSamples (0.3, 0.0, 0.6), 3, 0.1), 1);
    EXPECT_EQ (mirrorIsAnchor.size(), 4u);

    // The sample itself is already an anchor: nothing.
    auto sampleIsAnchor = anchorsAt ({{-1.0, -1.0}, {0.5, 0.6}, {1.0, 1.0}}, 1.0);
    // A return of 0 means nothing was inserted; the greedy loops stop on it.
    EXPECT_EQ (fitter::insertAnchorSymmetric (sampleIsAnchor, fiveSamples (-0.2, 0.0, 0.6), 3, 0.1), 0);
    EXPECT_EQ (sampleIsAnchor.size(), 3u);
}

// An odd curve is fitted with mirrored pairs; a curve whose value at 0 exceeds 0.1 never is: every
// anchor then lies on a sample.
TEST (SplineSymmetricInsertion, PairsOnlyForOddCurves)
{
    // tanh (6x) · 0.8 + 0.1x is odd and 0 at x = 0, so it should be fitted with pairs. The +0.15
    // copy has 0.15 at x = 0, over the 0.1 limit.
    LayeredTransferFunction odd (2049, -1.0, 1.0);
    setCurve (odd, [] (double x) { return std::tanh (6.0 * x) * 0.8 + 0.1 * x; });
    LayeredTransferFunction offset (2049, -1.0, 1.0);
    setCurve (offset, [] (double x) { return std::tanh (6.0 * x) * 0.8 + 0.1 * x + 0.15; });

    fitter::FitConfig config;
    // Without feature seeding, every anchor comes from the greedy loop, so the pairing shows on
    // its own.
    config.detectFeatures = false;
    const auto oddFit = fitter::fit (odd, config);
    const auto offsetFit = fitter::fit (offset, config);
    ASSERT_GT (oddFit.numAnchors, 4);
    ASSERT_GT (offsetFit.numAnchors, 4);

    // Anchor k and anchor n − 1 − k must be mirror images, which holds only if each insertion was
    // a symmetric pair.
    for (size_t k = 0; k < oddFit.anchors.size(); ++k)
    {
        const auto& a = oddFit.anchors[k];
        const auto& mirror = oddFit.anchors[oddFit.anchors.size() - 1 - k];
        EXPECT_NEAR (mirror.x, -a.x, 1e-12);
        EXPECT_NEAR (mirror.y, -a.y, 1e-12);
    }

    // With no pairs, each anchor is a sample copied unchanged, so exact equality is expected.
    const auto samples = fitter::sampleCurve (offset, config);
    for (const auto& a : offsetFit.anchors)
        EXPECT_TRUE (
            std::any_of (samples.begin(), samples.end(), [&] (const auto& s) { return s.x == a.x && s.y == a.y; }));
}

//==============================================================================
// The greedy fit keeps its error measure up to date incrementally; it must pick exactly the anchors
// that measuring every sample after every insertion picks.
std::vector<SplineAnchor> referenceGreedyFit (const std::vector<fitter::Sample>& samples,
                                              const fitter::FitConfig& config, const LayeredTransferFunction& function)
{
    // The fit starts from the first and last samples, so the end anchors are always samples.
    std::vector<SplineAnchor> anchors{{samples.front().x, samples.front().y, false, 0.0},
                                      {samples.back().x, samples.back().y, false, 0.0}};
    // Samples within 1e-9 of an anchor are skipped, so the worst sample is never one already
    // inserted.
    const auto nearAnchor = [&] (double x)
    { return std::any_of (anchors.begin(), anchors.end(), [x] (const auto& a) { return std::abs (a.x - x) < 1e-9; }); };

    // hi − lo is the sample y range that scales the tolerance.
    double lo = samples[0].y, hi = samples[0].y;
    for (const auto& s : samples)
    {
        lo = std::min (lo, s.y);
        hi = std::max (hi, s.y);
    }
    // The odd/even choice is made once per fit from the function, not from the samples.
    const bool symmetric = fitter::detectSymmetry (function, 128) >= config.symmetryThreshold;
    // The two end anchors count against maxAnchors, so only maxAnchors − 2 insertions remain.
    const int budget = config.maxAnchors - 2;

    for (int i = 0; i < budget; ++i)
    {
        // Tangents are recomputed before measuring, so each error is taken against the spline as
        // it will be evaluated.
        fitter::computeTangents (anchors, config);
        double worstError = 0.0;
        int worst = -1;
        for (size_t s = 0; s < samples.size(); ++s)
        {
            if (nearAnchor (samples[s].x))
                continue;
            const double e = std::abs (samples[s].y - dsp_core::SplineEvaluator::evaluate (anchors, samples[s].x));
            // The first unskipped sample is taken even at error 0, and the strict > keeps the
            // lowest index on ties. greedyFit must break ties the same way to match anchor for
            // anchor.
            if (worst < 0 || e > worstError)
            {
                worstError = e;
                worst = (int)s;
            }
        }
        // Example with maxAnchors 40: at 2 anchors the factor is 1 + 8 × 0.05 = 1.4, giving 1.4 %
        // of the range. At 40 anchors it reaches 9 %. The more anchors there are, the looser the
        // stopping test.
        const double tolerance =
            0.01 * (hi - lo) * (1.0 + 8.0 * std::min ((double)anchors.size() / config.maxAnchors, 1.0));
        if (worst < 0 || worstError <= tolerance)
            break;

        if (symmetric)
        {
            const int r = fitter::insertAnchorSymmetric (anchors, samples, worst, tolerance);
            if (r == 0)
                break;
            // A symmetric insertion can add two anchors; the loop's own ++i covers one and this
            // adds the rest, so pairs use up the budget twice as fast.
            i += r - 1;
        }
        else
        {
            const auto& s = samples[(size_t)worst];
            auto at = std::lower_bound (anchors.begin(), anchors.end(), s.x,
                                        [] (const auto& a, double x) { return a.x < x; });
            // lower_bound keeps the list sorted by x. The tangent 0 is a placeholder that the next
            // computeTangents overwrites.
            anchors.insert (at, {s.x, s.y, false, 0.0});
        }
    }
    // The last insertion still needs tangents, since the loop only computes them before measuring.
    fitter::computeTangents (anchors, config);
    return anchors;
}

TEST (SplineGreedyFit, MatchesAFullMeasurementAfterEveryInsertion)
{
    const std::function<double (double)> curves[] = {
        [] (double x) { return 0.9 * std::sin (7.0 * x) * std::exp (-x * x); },                  // odd
        [] (double x) { return std::tanh (8.0 * (x - 0.3)) * 0.7 + 0.2 * std::cos (13.0 * x); }, // not odd
        [] (double x) { return x < 0.1 ? -0.5 : 0.6 + 0.1 * x; },                                // a step
    };

    // Algorithms 0 to 3 cover the four tangent methods, each run on an odd curve, a non-odd curve
    // and a step.
    for (int algorithm = 0; algorithm <= 3; ++algorithm)
    {
        for (size_t c = 0; c < std::size (curves); ++c)
        {
            LayeredTransferFunction function (513, -1.0, 1.0);
            setCurve (function, curves[c]);
            auto config = configWith (algorithm);
            config.maxAnchors = 40;
            // Monotone averaging is off, so both fits see the raw samples and the step stays a
            // step.
            config.enforceMonotoneSamples = false;
            const auto samples = fitter::sampleCurve (function, config);

            const auto anchors = fitter::greedyFit (samples, config, &function, {});
            const auto expected = referenceGreedyFit (samples, config, function);

            EXPECT_EQ (anchors, expected) << "algorithm " << algorithm << ", curve " << c;
            // More than four anchors shows the greedy loop actually inserted, so the equality
            // compares real work.
            EXPECT_GT (anchors.size(), 4u);
        }
    }
}

TEST (SplineGreedyFit, FewerThanTwoSamplesGiveNoAnchors)
{
    // With fewer than two samples there are no end anchors to start from, and a null function is
    // allowed.
    EXPECT_TRUE (fitter::greedyFit ({}, {}, nullptr, {}).empty());
    EXPECT_TRUE (fitter::greedyFit ({{0.0, 0.0}}, {}, nullptr, {}).empty());
}

//==============================================================================
struct TangentCase
{
    const char* name;
    int algorithm;
    std::vector<SplineAnchor> anchors;
    std::vector<double> expected;
};

class SplineTangents : public ::testing::TestWithParam<TangentCase>
{
};

TEST_P (SplineTangents, ComputesEveryTangent)
{
    const auto& c = GetParam();
    auto anchors = c.anchors;

    // Only tangents may change; x and y are checked below as left as they were.
    fitter::computeTangents (anchors, configWith (c.algorithm));

    const auto tangents = tangentsOf (anchors);
    ASSERT_EQ (tangents.size(), c.expected.size());
    for (size_t k = 0; k < tangents.size(); ++k)
        EXPECT_NEAR (tangents[k], c.expected[k], 1e-12) << "tangent " << k;
    for (size_t k = 0; k < anchors.size(); ++k)
    {
        EXPECT_EQ (anchors[k].x, c.anchors[k].x);
        EXPECT_EQ (anchors[k].y, c.anchors[k].y);
    }
}

// Rising: h = 0.1, 0.2 and secants 1, 0.5. Peak: secants 1, -1. Steep: secants 10, 0.1.
const auto rising = anchorsAt ({{0.0, 0.0}, {0.1, 0.1}, {0.3, 0.2}});
const auto peak = anchorsAt ({{0.0, 0.0}, {0.1, 0.1}, {0.2, 0.0}});
// Secants 10 and 0.1: a steep rise followed by an almost flat segment.
const auto steep = anchorsAt ({{0.0, 0.0}, {0.1, 1.0}, {0.2, 1.01}});
// Secant (0.4 − 0) / 0.2 = 2. The preset tangent 5 checks that computed tangents replace existing
// ones.
const auto shortPair = anchorsAt ({{0.0, 0.0}, {0.2, 0.4}}, 5.0); // secant 2; old tangents ignored
// h = 2 is past the 0.3 length that triggers HarmonicMean's scaling, while the secant is 1.
const auto longPair = anchorsAt ({{-1.0, -1.0}, {1.0, 1.0}});
// Secant 1 / 0.05 = 20, over the clamp of 8 seen in these cases.
const auto steepPair = anchorsAt ({{0.0, 0.0}, {0.05, 1.0}}); // secant 20
// One anchor has no segment, so every algorithm leaves its tangent 3 as is.
const auto single = anchorsAt ({{0.3, 0.1}}, 3.0);

// Catmull-Rom's rising middle is the chord between neighbours, (0.2 − 0) / (0.3 − 0) = 2/3.
// HarmonicMean's is 0.9 / (0.5 / 1 + 0.4 / 0.5) = 9/13, with weights 2 × 0.2 + 0.1 and 0.2 + 2 ×
// 0.1. At the peak the secants differ in sign, so the middle tangent is 0 for all four. An
// algorithm number outside 0 to 3 gives HarmonicMean's results.
INSTANTIATE_TEST_SUITE_P (
    SmallAnchorSets, SplineTangents,
    ::testing::Values (TangentCase{"HarmonicMeanRising", fitter::HarmonicMean, rising, {1.0, 9.0 / 13.0, 0.5}},
                       TangentCase{"FritschCarlsonRising", fitter::FritschCarlson, rising, {1.0, 7.0 / 9.0, 0.5}},
                       TangentCase{"AkimaRising", fitter::Akima, rising, {1.5, 0.75, 0.0}},
                       TangentCase{"CatmullRomRising", fitter::CatmullRom, rising, {1.0, 2.0 / 3.0, 0.5}},
                       TangentCase{"HarmonicMeanPeak", fitter::HarmonicMean, peak, {1.0, 0.0, -1.0}},
                       TangentCase{"FritschCarlsonPeak", fitter::FritschCarlson, peak, {1.0, 0.0, -1.0}},
                       TangentCase{"AkimaPeak", fitter::Akima, peak, {3.0, 0.0, -3.0}},
                       TangentCase{"CatmullRomPeak", fitter::CatmullRom, peak, {1.0, 0.0, -1.0}},
                       // The limiter brings the middle tangent down to 3 secants of the flat segment; the first end
                       // tangent (10) is clamped to 8.
                       TangentCase{"FritschCarlsonSteep", fitter::FritschCarlson, steep, {8.0, 0.3, 0.1}},
                       TangentCase{"HarmonicMeanShortPair", fitter::HarmonicMean, shortPair, {2.0, 2.0}},
                       TangentCase{"FritschCarlsonShortPair", fitter::FritschCarlson, shortPair, {2.0, 2.0}},
                       TangentCase{"CatmullRomShortPair", fitter::CatmullRom, shortPair, {2.0, 2.0}},
                       TangentCase{"AkimaShortPair", fitter::Akima, shortPair, {4.0, 0.0}},
                       // A segment longer than 0.3 scales its tangents by 0.3 / h (0.15 here).
                       TangentCase{"HarmonicMeanLongPair", fitter::HarmonicMean, longPair, {0.15, 0.15}},
                       TangentCase{"FritschCarlsonLongPair", fitter::FritschCarlson, longPair, {1.0, 1.0}},
                       TangentCase{"FritschCarlsonClamp", fitter::FritschCarlson, steepPair, {8.0, 8.0}},
                       TangentCase{"CatmullRomClamp", fitter::CatmullRom, steepPair, {8.0, 8.0}},
                       TangentCase{"AkimaClamp", fitter::Akima, steepPair, {8.0, 0.0}},
                       TangentCase{"HarmonicMeanSingle", fitter::HarmonicMean, single, {3.0}},
                       TangentCase{"FritschCarlsonSingle", fitter::FritschCarlson, single, {3.0}},
                       TangentCase{"AkimaSingle", fitter::Akima, single, {3.0}},
                       TangentCase{"CatmullRomSingle", fitter::CatmullRom, single, {3.0}},
                       TangentCase{"UnknownAlgorithmActsAsHarmonicMean", 7, longPair, {0.15, 0.15}}),
    [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

TEST (SplineTangentsDamping, HarmonicMeanDampsOvershootingSegmentsForAtMostThreePasses)
{
    // On a flat line a minimum tangent of 5 makes both segments overshoot in every pass; each pass
    // multiplies the tangents of an overshooting segment by 0.7, the middle anchor's twice.
    auto anchors = anchorsAt ({{0.0, 0.0}, {0.1, 0.0}, {0.2, 0.0}});
    auto config = configWith (fitter::HarmonicMean);
    config.minTangent = 5.0;

    // With all y equal, a minimum tangent of 5 makes both segments overshoot in each of the three
    // passes.
    fitter::computeTangents (anchors, config);

    EXPECT_NEAR (anchors[0].tangent, 5.0 * std::pow (0.7, 3), 1e-12);
    // The middle anchor ends both segments, so it is scaled twice per pass: 0.7 to the power 6.
    EXPECT_NEAR (anchors[1].tangent, 5.0 * std::pow (0.7, 6), 1e-12);
    EXPECT_NEAR (anchors[2].tangent, 5.0 * std::pow (0.7, 3), 1e-12);
}

TEST (SplineTangents, EmptyListIsLeftAlone)
{
    std::vector<SplineAnchor> none;
    for (int algorithm = 0; algorithm <= 3; ++algorithm)
    {
        fitter::computeTangents (none, configWith (algorithm));
        EXPECT_TRUE (none.empty());
    }
}

//==============================================================================
TEST (SnapToGrid, RoundsToTheNearestGridPoint)
{
    struct Case
    {
        juce::Point<double> point;
        double step;
        juce::Point<double> expected;
    };
    // 0.13 / 0.25 = 0.52 rounds to 1 and -0.37 / 0.25 = -1.48 rounds to -1. An exact half, ±0.5,
    // goes away from zero, and a step of zero or below leaves the point as it is.
    const Case cases[] = {
        {{0.13, -0.37}, 0.25, {0.25, -0.25}},
        {{0.125, -0.125}, 0.25, {0.25, -0.25}}, // halves away from zero
        {{0.13, -0.37}, 0.0, {0.13, -0.37}},
        {{0.13, -0.37}, -0.1, {0.13, -0.37}},
    };
    for (const auto& c : cases)
    {
        const auto snapped = dsp_core::snapToGrid (c.point, c.step);
        EXPECT_DOUBLE_EQ (snapped.x, c.expected.x);
        EXPECT_DOUBLE_EQ (snapped.y, c.expected.y);
    }
}
} // namespace
