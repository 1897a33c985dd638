/*
 * Pins down how HarmonicLayer sums weighted harmonics of x. The trigonometric algorithm reads the
 * nearest point of a precomputed basis table and clamps x to it, or computes the clamped functions
 * directly when no basis exists for the requested size. The polynomial algorithm evaluates
 * Chebyshev polynomials without clamping. The two agree except for a sign flip on harmonics with n
 * mod 4 equal to 3. The tests also fix when the basis is rebuilt, how many coefficients are
 * needed, and how the layer writes and reads its ValueTree.
 */
#include "engine/HarmonicLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using dsp_core::HarmonicLayer;
using Algorithm = HarmonicLayer::Algorithm;

// Holds 41 entries, indices 0 to 40, which is the count evaluate needs; n must lie in 0..40.
std::vector<double> onlyHarmonic (int n, double amplitude = 1.0)
{
    std::vector<double> c (41, 0.0);
    c[(size_t)n] = amplitude;
    return c;
}

// Uses the recurrence T(k+1) = 2x T(k) - T(k-1) from T0 = 1 and T1 = x; for n = 1 the loop does
// not run. Example: n = 2, x = 0.5 gives 2 * 0.5 * 0.5 - 1 = -0.5.
double chebyshev (int n, double x)
{
    double previous = 1.0, current = x;
    if (n == 0)
        return previous;
    for (int k = 1; k < n; ++k)
    {
        const double next = 2.0 * x * current - previous;
        previous = current;
        current = next;
    }
    return current;
}

TEST (HarmonicLayer, TrigSumReadsTheNearestTablePointRoundingHalvesAwayFromZero)
{
    HarmonicLayer layer;
    layer.precomputeBasis (5, -1.0, 1.0); // table x: -1, -0.5, 0, 0.5, 1
    const auto c = onlyHarmonic (1);

    struct Case
    {
        double x;
        double expected;
    };
    // With five points over [-1, 1] the index is 2 (x + 1): -0.7 gives 0.6, which rounds to 1 and
    // reads -0.5; 0.2 gives 2.4 and reads point 2 (x = 0); 0.3 gives 2.6 and reads point 3 (0.5).
    const Case cases[] = {
        {-0.75, -0.5}, // index 0.5 -> 1 (half to even would give 0)
        {0.25, 0.5},   // index 2.5 -> 3 (half to even would give 2)
        {-0.7, -0.5},
        {0.2, 0.0},
        {0.3, 0.5},
        {1.0, 1.0},
        {5.0, 1.0},
        {-5.0, -1.0}, // clamped to the table
        {std::numeric_limits<double>::infinity(), 1.0},
        {-std::numeric_limits<double>::infinity(), -1.0},
        {1.0e300, 1.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0}, // NaN reads as x = 0
    };
    // Exact equality: the result must be a stored table value itself, not something between two
    // points.
    for (const auto& k : cases)
        EXPECT_EQ (layer.evaluate (k.x, c, 5), k.expected) << "x = " << k.x;
}

TEST (HarmonicLayer, TrigHarmonicThreeIsMinusChebyshevAndPolynomialIsChebyshev)
{
    // A step of 257 samples visits 64 points, j = 0 to 16191, and each x lands on a table point,
    // so reading the nearest point adds no error.
    constexpr int size = 16384;
    HarmonicLayer trig;
    trig.precomputeBasis (size, -1.0, 1.0);
    HarmonicLayer polynomial;
    polynomial.setAlgorithm (Algorithm::Polynomial);
    const auto c = onlyHarmonic (3);

    for (int j = 0; j < size; j += 257)
    {
        const double x = -1.0 + 2.0 * j / (size - 1);
        // With the trigonometric basis, harmonic 3 is 3x - 4x^3, the negative of T3.
        EXPECT_NEAR (trig.evaluate (x, c, size), 3.0 * x - 4.0 * x * x * x, 1e-12) << "x = " << x;
        EXPECT_NEAR (polynomial.evaluate (x, c, size), 4.0 * x * x * x - 3.0 * x, 1e-12) << "x = " << x;
    }
}

TEST (HarmonicLayer, AlgorithmsAgreeExceptForHarmonicsThreeSevenElevenWhichFlipSign)
{
    HarmonicLayer trig; // no basis: evaluated exactly
    HarmonicLayer polynomial;
    polynomial.setAlgorithm (Algorithm::Polynomial);

    for (int n = 1; n <= 40; ++n)
    {
        // True for n = 3, 7, 11, ..., 39, ten of the 40 harmonics; for example, at n = 3 the trig
        // result is -T3.
        const double sign = (n % 4 == 3) ? -1.0 : 1.0;
        for (const double x : {-0.9, -0.37, 0.0, 0.42, 1.0})
        {
            const auto c = onlyHarmonic (n);
            EXPECT_NEAR (trig.evaluate (x, c, 0), sign * polynomial.evaluate (x, c, 0), 1e-9)
                << "n " << n << ", x " << x;
            // The polynomial algorithm matches the independent recurrence above for every n.
            EXPECT_NEAR (polynomial.evaluate (x, c, 0), chebyshev (n, x), 1e-9) << "n " << n << ", x " << x;
        }
    }
}

TEST (HarmonicLayer, TrigWithoutABasisForThatSizeComputesTheClampedFunctions)
{
    HarmonicLayer layer;
    layer.precomputeBasis (5, -1.0, 1.0);

    struct Case
    {
        int n;
        double x;
        double expected;
    };
    // Size 7 has no precomputed basis, so values are computed: x = 2 clamps to 1, giving T1 = 1; x
    // = -3 clamps to -1, giving T2 = 1; NaN reads as 0, giving T1 = 0.
    const Case cases[] = {
        {1, 0.3, 0.3}, {2, 0.3, 2 * 0.09 - 1}, {3, 0.3, 3 * 0.3 - 4 * 0.027},
        {1, 2.0, 1.0}, {2, -3.0, 1.0},         {1, std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const auto& k : cases) // table size 7 has no basis here
        EXPECT_NEAR (layer.evaluate (k.x, onlyHarmonic (k.n), 7), k.expected, 1e-12) << "n " << k.n << ", x " << k.x;
}

TEST (HarmonicLayer, PolynomialIsNotClamped)
{
    HarmonicLayer layer;
    layer.setAlgorithm (Algorithm::Polynomial);
    // No clamping: T3(1.5) = 4 * 3.375 - 4.5 = 9 and T2(-2) = 2 * 4 - 1 = 7, both beyond the [-1,
    // 1] range of the clamped forms.
    EXPECT_DOUBLE_EQ (layer.evaluate (1.5, onlyHarmonic (3), 0), 9.0);  // T3(1.5)
    EXPECT_DOUBLE_EQ (layer.evaluate (-2.0, onlyHarmonic (2), 0), 7.0); // T2(-2)
}

TEST (HarmonicLayer, SumWeightsEveryHarmonic)
{
    HarmonicLayer layer;
    layer.precomputeBasis (9, -1.0, 1.0);
    std::vector<double> c (41, 0.0);
    c[1] = 0.5;
    c[2] = -0.25;
    c[4] = 2.0;
    // The 9-point table has a spacing of 0.25, so x = 0.25 is index (0.25 + 1) / 0.25 = 5.
    const double x = 0.25; // a table point of the 9-point table
    // Equals 0.125 - 0.25 * (-0.875) + 2 * 0.53125 = 1.40625; none of the harmonics used flips
    // sign between the algorithms.
    const double expected = 0.5 * x - 0.25 * chebyshev (2, x) + 2.0 * chebyshev (4, x);
    EXPECT_NEAR (layer.evaluate (x, c, 9), expected, 1e-12);
}

TEST (HarmonicLayer, TooFewCoefficientsGiveZero)
{
    for (const auto algorithm : {Algorithm::Trig, Algorithm::Polynomial})
    {
        HarmonicLayer layer;
        layer.setAlgorithm (algorithm);
        layer.precomputeBasis (5, -1.0, 1.0);
        // 40 entries is one short of the 41 that indices 0 to 40 need, so it reads like an empty
        // vector.
        EXPECT_EQ (layer.evaluate (0.5, std::vector<double> (40, 1.0), 5), 0.0);
        EXPECT_EQ (layer.evaluate (0.5, {}, 5), 0.0);
    }
}

TEST (HarmonicLayer, BasisIsBuiltOncePerTableSize)
{
    HarmonicLayer layer;
    EXPECT_FALSE (layer.isBasisValid());
    layer.precomputeBasis (5, -1.0, 1.0);
    EXPECT_TRUE (layer.isBasisValid());

    // Same size, other range: the basis is kept, so harmonic 1 still reads the [-1, 1] table.
    layer.precomputeBasis (5, -1.0, 0.0);
    EXPECT_EQ (layer.evaluate (1.0, onlyHarmonic (1), 5), 1.0);

    // A new size rebuilds it; over [-1, 0] the last point holds x = 0.
    layer.precomputeBasis (3, -1.0, 0.0);
    // x = 1 lies past the new range and clamps to the last point, where harmonic 1 is 0.
    EXPECT_EQ (layer.evaluate (1.0, onlyHarmonic (1), 3), 0.0);
}

TEST (HarmonicLayer, ValueTreeHoldsTheCountAndTheAlgorithmName)
{
    HarmonicLayer layer;
    // A default layer writes 40 harmonics and the trig algorithm.
    auto tree = layer.toValueTree();
    EXPECT_EQ (tree.getType().toString(), "HarmonicLayer");
    // Exactly two properties, in this order, and no children.
    ASSERT_EQ (tree.getNumProperties(), 2);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "numHarmonics");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "algorithm");
    EXPECT_TRUE (tree["numHarmonics"].isInt());
    EXPECT_EQ ((int)tree["numHarmonics"], 40);
    EXPECT_EQ (tree["algorithm"].toString(), "trig");
    EXPECT_EQ (tree.getNumChildren(), 0);

    layer.setAlgorithm (Algorithm::Polynomial);
    EXPECT_EQ (layer.toValueTree()["algorithm"].toString(), "polynomial");
}

TEST (HarmonicLayer, ReadingTakesOnlyAnExactPolynomialAndNeverTheCount)
{
    struct Case
    {
        juce::var algorithm; // void: property absent
        Algorithm expected;
    };
    // Only the exact lowercase string selects Polynomial; a change of case, a trailing space,
    // another name or an absent property each give Trig.
    const Case cases[] = {
        {"polynomial", Algorithm::Polynomial}, {"Polynomial", Algorithm::Trig}, {"POLYNOMIAL", Algorithm::Trig},
        {"polynomial ", Algorithm::Trig},      {"trig", Algorithm::Trig},       {"chebyshev", Algorithm::Trig},
        {juce::var(), Algorithm::Trig},
    };
    for (const auto& k : cases)
    {
        HarmonicLayer layer;
        // Starts from the other algorithm, so each case proves that reading set the expected one
        // rather than leaving it as it was.
        layer.setAlgorithm (k.expected == Algorithm::Trig ? Algorithm::Polynomial : Algorithm::Trig);
        layer.precomputeBasis (5, -1.0, 1.0);

        juce::ValueTree tree ("HarmonicLayer");
        // Writes 12, but 40 is read back: reading never takes the count.
        tree.setProperty ("numHarmonics", 12, nullptr);
        if (!k.algorithm.isVoid())
            tree.setProperty ("algorithm", k.algorithm, nullptr);
        layer.fromValueTree (tree);

        EXPECT_EQ (layer.getAlgorithm(), k.expected) << k.algorithm.toString();
        EXPECT_EQ (layer.getNumHarmonics(), 40);
        // Every case here changes the algorithm, and each one leaves the basis invalid.
        EXPECT_FALSE (layer.isBasisValid());
    }
}

TEST (HarmonicLayer, ReadingAnotherTypeChangesNothing)
{
    HarmonicLayer layer;
    layer.precomputeBasis (5, -1.0, 1.0);
    // The type differs from "HarmonicLayer" only in case, yet it is ignored just like the invalid
    // empty tree after it.
    juce::ValueTree tree ("harmonicLayer");
    tree.setProperty ("algorithm", "polynomial", nullptr);
    layer.fromValueTree (tree);
    layer.fromValueTree (juce::ValueTree());

    EXPECT_EQ (layer.getAlgorithm(), Algorithm::Trig);
    EXPECT_TRUE (layer.isBasisValid());
}
} // namespace
