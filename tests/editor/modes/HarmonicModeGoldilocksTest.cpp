/*
 * Tests the Goldilocks mapping between a harmonic coefficient and a 0..1 slider position. It
 * covers the sweet spot of each index, the forward map, its inverse, and how out-of-range or
 * non-finite values are held at the ends. Both maps take the index's sweet spot as their second
 * argument, and a coefficient equal to that sweet spot maps to position 0.5.
 */
#include "editor/modes/GoldilocksScaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using transfer_function_editor::goldilocksFromPosition;
using transfer_function_editor::goldilocksSweetSpot;
using transfer_function_editor::goldilocksToPosition;

// The expected sweet spot of index 3, from which the other expectations are derived.
constexpr double thirdSweetSpot = 0.12549929;

TEST (GoldilocksScaling, SweetSpotFallsFromTheFirstHarmonic)
{
    EXPECT_EQ (goldilocksSweetSpot (0), 0.5);
    EXPECT_EQ (goldilocksSweetSpot (1), 0.5);
    // Index 2 sits at the geometric mean of index 1's 0.5 and index 3's value.
    EXPECT_NEAR (goldilocksSweetSpot (2), std::sqrt (0.5 * thirdSweetSpot), 1e-12);
    EXPECT_NEAR (goldilocksSweetSpot (3), thirdSweetSpot, 1e-15);
    // From index 3 on, the expected sweet spot is thirdSweetSpot times (3 / index) raised to
    // 1.2131. For index 40 that is thirdSweetSpot times (3 / 40)^1.2131.
    EXPECT_NEAR (goldilocksSweetSpot (40), thirdSweetSpot * std::pow (3.0 / 40.0, 1.2131), 1e-15);

    // The sweet spot falls strictly from index 2 to index 40, while indices 0 and 1 share 0.5.
    for (int i = 2; i <= 40; ++i)
        EXPECT_LT (goldilocksSweetSpot (i), goldilocksSweetSpot (i - 1)) << i;
}

struct PositionCase
{
    int index;
    double coefficient;
    double position;
    double tolerance;
};

class GoldilocksPositions : public ::testing::TestWithParam<PositionCase>
{
};

TEST_P (GoldilocksPositions, CoefficientMapsToItsSliderPosition)
{
    const auto& c = GetParam();
    // Each coefficient is mapped with the sweet spot of its own index.
    EXPECT_NEAR (goldilocksToPosition (c.coefficient, goldilocksSweetSpot (c.index)), c.position, c.tolerance);
}

constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
constexpr auto inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P (Cases, GoldilocksPositions,
                          ::testing::Values (PositionCase{1, 1.0, 1.0, 0.0}, // the top
                                             PositionCase{1, 0.5, 0.5, 0.0}, // the sweet spot sits in the middle
                                             PositionCase{1, 0.25, 0.1210709, 1e-7}, // a little above 0.12
                                             PositionCase{3, 0.1, 0.2356832, 1e-7},  // a little below 0.24
                                             PositionCase{3, thirdSweetSpot, 0.5, 1e-12},
                                             PositionCase{40, 0.0, 0.0, 0.0}, PositionCase{40, 1.0, 1.0, 0.0},
                                             // Outside 0..1 and non-finite: held at the ends, NaN at the bottom.
                                             PositionCase{3, 1.7, 1.0, 0.0}, PositionCase{3, -0.4, 0.0, 0.0},
                                             PositionCase{3, inf, 1.0, 0.0}, PositionCase{3, -inf, 0.0, 0.0},
                                             PositionCase{3, nan, 0.0, 0.0}));

TEST (GoldilocksScaling, PositionsMapBackToTheirCoefficients)
{
    EXPECT_NEAR (goldilocksFromPosition (0.5, goldilocksSweetSpot (3)), thirdSweetSpot, 1e-15);
    // A NaN position maps to coefficient 0, and a position above 1 maps to 1.
    EXPECT_EQ (goldilocksFromPosition (nan, 0.5), 0.0);
    EXPECT_EQ (goldilocksFromPosition (2.0, 0.5), 1.0);

    // The round trip over this grid of indices and coefficients in 0..1 must return each
    // coefficient within 1e-12, including 0 and 1.
    for (int index : {0, 1, 2, 3, 7, 20, 40})
        for (double coefficient : {0.0, 0.001, 0.05, 0.1, 0.3, 0.5, 0.77, 1.0})
        {
            const auto s = goldilocksSweetSpot (index);
            EXPECT_NEAR (goldilocksFromPosition (goldilocksToPosition (coefficient, s), s), coefficient, 1e-12)
                << "index " << index << ", coefficient " << coefficient;
        }
}

// With a sweet spot of 0, the position is the square root of the coefficient, so 0.25 and 0.5 map
// onto each other.
TEST (GoldilocksScaling, ZeroSweetSpotIsAPlainSquareLaw)
{
    EXPECT_DOUBLE_EQ (goldilocksToPosition (0.25, 0.0), 0.5);
    EXPECT_DOUBLE_EQ (goldilocksFromPosition (0.5, 0.0), 0.25);
}
} // namespace
