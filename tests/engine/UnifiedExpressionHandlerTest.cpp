/*
 * Tests that a unified expression is split at its first ';' into a base part in x and a harmonic
 * part in n, and that a one-part text is classed by whether it holds an x. They also check that
 * each failure is reported in a set order and leaves the function untouched, and that a successful
 * apply bakes everything into the base table with base-only coefficients. Each Fixture pairs a
 * LayeredTransferFunction with a handler that reads the fixture's odd-symmetry flag through a
 * lambda, so a test can flip the flag between calls.
 */
#include "engine/UnifiedExpressionHandler.h"
#include "engine/ExpressionEvaluator.h"
#include "engine/LayeredTransferFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dsp_core::LayeredTransferFunction;
using transfer_function_editor::Handlers::UnifiedExpressionHandler;

constexpr int fullSize = 16384;

// A live function with a handler whose odd-symmetry answer the test sets.
struct Fixture
{
    // Members are built in declaration order, so `function` exists before `handler` takes a
    // reference to it. The lambda captures `this` and reads `isOddSymmetry` only when the handler
    // calls it.
    explicit Fixture (int size = fullSize)
        : function (size, -1.0, 1.0), handler (function, [this] { return isOddSymmetry; })
    {
    }

    LayeredTransferFunction function;
    bool isOddSymmetry = false;
    // Must stay declared after `function` and `isOddSymmetry`, or it would be built from members
    // not yet constructed.
    UnifiedExpressionHandler handler;
};

// True only when coefficient 0 is exactly 1 and every other one is exactly 0. The vector must not
// be empty, since element 0 is read unchecked.
bool isBaseOnly (const std::vector<double>& coefficients)
{
    if (coefficients[0] != 1.0)
        return false;
    for (size_t k = 1; k < coefficients.size(); ++k)
        if (coefficients[k] != 0.0)
            return false;
    return true;
}

// The Trig harmonic basis at x, as the harmonic layer defines it.
double harmonic (int n, double x)
{
    if (n == 1)
        return x;
    // Returns x itself for n = 1 rather than sin(asin(x)), which can round. Odd n uses sin(n·asin
    // x) and even n uses cos(n·acos x). For example, n = 3 gives 3x - 4x^3.
    return n % 2 != 0 ? std::sin (n * std::asin (x)) : std::cos (n * std::acos (x));
}

// Scales the values so that the largest magnitude becomes 1. For example, [-2, 1] becomes [-1,
// 0.5]. At least one value must be non-zero.
std::vector<double> normalised (std::vector<double> values)
{
    double peak = 0.0;
    for (auto v : values)
        peak = std::max (peak, std::abs (v));
    for (auto& v : values)
        v /= peak;
    return values;
}

// ASSERT inside a helper returns only from the helper, so a failure stops the comparison at the
// first bad entry, but the calling test carries on.
void expectTableNear (const LayeredTransferFunction& function, const std::vector<double>& expected, double tolerance)
{
    const auto& table = function.getBaseLayer();
    ASSERT_EQ (table.size(), expected.size());
    for (size_t i = 0; i < table.size(); ++i)
        ASSERT_NEAR (table[i], expected[i], tolerance) << "entry " << i;
}

// Samples the curve on the function's own grid through indexToX, so the expected values line up
// entry by entry with the table. Captureless lambdas convert to the function pointer.
std::vector<double> tableOf (const LayeredTransferFunction& function, double (*curve) (double))
{
    std::vector<double> values;
    for (int i = 0; i < function.getTableSize(); ++i)
        values.push_back (curve (function.indexToX (i)));
    return values;
}

//==============================================================================
struct ParseCase
{
    const char* text;
    const char* base;
    const char* harmonic;
    // Expected flags: whether a non-empty base part and a non-empty harmonic part were found.
    bool hasBase;
    bool hasHarmonic;
};

class ParseUnifiedExpression : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P (ParseUnifiedExpression, SplitsAndClassifiesTheText)
{
    const auto& c = GetParam();
    const auto parsed = UnifiedExpressionHandler::parseUnifiedExpression (c.text);
    EXPECT_EQ (parsed.baseExpression, juce::String (c.base));
    EXPECT_EQ (parsed.harmonicExpression, juce::String (c.harmonic));
    EXPECT_EQ (parsed.hasBase, c.hasBase);
    EXPECT_EQ (parsed.hasHarmonic, c.hasHarmonic);
}

// Parts are trimmed. A lone part is base if it contains an x or X anywhere, so "exp(-n)" counts as
// base. With a ';' present, the first part is base and the second harmonic, and anything after a
// second ';' is dropped.
INSTANTIATE_TEST_SUITE_P (
    Texts, ParseUnifiedExpression,
    ::testing::Values (ParseCase{"tanh(2x)", "tanh(2x)", "", true, false}, ParseCase{"  1/n ", "", "1/n", false, true},
                       ParseCase{"exp(-n)", "exp(-n)", "", true, false}, // "exp" holds an x
                       ParseCase{"2*X", "2*X", "", true, false}, ParseCase{"", "", "", false, false},
                       ParseCase{"  ", "", "", false, false}, ParseCase{";", "", "", false, false},
                       ParseCase{"x;", "x", "", true, false}, ParseCase{";1/n", "", "1/n", false, true},
                       ParseCase{" x ; 1/n ; 2", "x", "1/n", true, true},
                       ParseCase{"n ; x", "n", "x", true, true})); // position decides, not letters

//==============================================================================
struct FailureCase
{
    const char* text;
    const char* message;
};

class UnifiedExpressionFailure : public ::testing::TestWithParam<FailureCase>
{
};

// Every failure is reported in the result and leaves the table, the coefficients and the version
// exactly as they were.
TEST_P (UnifiedExpressionFailure, ReportsTheFirstFailingCheckAndChangesNothing)
{
    const auto& c = GetParam();
    // Odd symmetry is on, so the mirroring path is also shown to leave the table alone when a
    // check fails.
    Fixture fixture (1025);
    fixture.isOddSymmetry = true;
    auto& function = fixture.function;

    const auto tableBefore = function.getBaseLayer();
    const auto coefficientsBefore = function.getCoefficients();
    // The version must not move either, so a failed apply gives listeners nothing to react to.
    const auto versionBefore = function.getVersion();

    const auto result = fixture.handler.apply (juce::String::fromUTF8 (c.text));

    EXPECT_FALSE (result.success);
    EXPECT_EQ (result.errorMessage, juce::String::fromUTF8 (c.message));
    EXPECT_EQ (function.getBaseLayer(), tableBefore);
    EXPECT_EQ (function.getCoefficients(), coefficientsBefore);
    EXPECT_EQ (function.getVersion(), versionBefore);
}

// The messages are compared verbatim with the handler's text.
constexpr const char* baseInvalidValues =
    "Base expression produces invalid values (NaN or infinity) in the input range [-1, 1]";
constexpr const char* harmonicInvalidValues = "Harmonic expression produces invalid values (NaN or infinity)";

// A failing compile reports the trimmed part itself after the prefix. The harmonic part may not
// use constants such as pi.
INSTANTIATE_TEST_SUITE_P (
    Messages, UnifiedExpressionFailure,
    ::testing::Values (FailureCase{"  ", "Expression cannot be empty"}, FailureCase{";", "Expression cannot be empty"},
                       FailureCase{"exp(-n)", "Invalid base expression: exp(-n)"},
                       FailureCase{" x + y ", "Invalid base expression: x + y"}, // unknown symbol
                       FailureCase{"pi/n", "Invalid harmonic expression: pi/n"}, // n has no constants
                       FailureCase{"log(x)", baseInvalidValues}, FailureCase{"x + inf", baseInvalidValues},
                       FailureCase{"1/(n-3)", harmonicInvalidValues},
                       // The checks run in order: base compile, harmonic compile, base values, harmonic values.
                       FailureCase{"x + ( ; pi/n", "Invalid base expression: x + ("},
                       FailureCase{"log(x) ; pi/n", "Invalid harmonic expression: pi/n"},
                       FailureCase{"log(x) ; 1/(n-3)", baseInvalidValues},
                       FailureCase{"x ; 1/(n-3)", harmonicInvalidValues}));

// Texts that would run without end or claim unbounded memory are refused at compile time, quickly.
// (";" always splits the text, so each part is a single statement.)
INSTANTIATE_TEST_SUITE_P (
    HostileTexts, UnifiedExpressionFailure,
    ::testing::Values (
        FailureCase{"while (true) { x }", "Invalid base expression: while (true) { x }"},
        FailureCase{"while (x < 1e300) { x := x + 1e-300 }",
                    "Invalid base expression: while (x < 1e300) { x := x + 1e-300 }"},
        FailureCase{"repeat x := x + 0 until (false)", "Invalid base expression: repeat x := x + 0 until (false)"},
        FailureCase{"x ; while (true) { n }", "Invalid harmonic expression: while (true) { n }"},
        FailureCase{"x ; repeat n until (false)", "Invalid harmonic expression: repeat n until (false)"},
        FailureCase{"var vx[2000000000] := [x]", "Invalid base expression: var vx[2000000000] := [x]"},
        FailureCase{"x ; var v[2000000000] := [n]", "Invalid harmonic expression: var v[2000000000] := [n]"}));

TEST (UnifiedExpressionHostile, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    Fixture fixture (257);
    // 100000 nested parentheses around x. Only the prefix is checked, because the message echoes
    // the whole text.
    const auto text = juce::String::repeatedString ("(", 100000) + "x" + juce::String::repeatedString (")", 100000);

    const auto result = fixture.handler.apply (text);

    EXPECT_FALSE (result.success);
    EXPECT_TRUE (result.errorMessage.startsWith ("Invalid base expression: ((("));
}

TEST (UnifiedExpressionHostile, ConditionalsStillWork)
{
    Fixture fixture (257);

    // With 257 points the ends are x = -1 and x = 1, giving -0.5 and 1. The peak magnitude is
    // already 1, so normalisation changes nothing.
    const auto result = fixture.handler.apply ("if (x < 0, 0.5x, x^3)");

    ASSERT_TRUE (result.success) << result.errorMessage;
    EXPECT_DOUBLE_EQ (fixture.function.getBaseLayer().front(), -0.5);
    EXPECT_DOUBLE_EQ (fixture.function.getBaseLayer().back(), 1.0);
}

//==============================================================================
TEST (ExpressionEvaluator, BindsXAndTheConstantsCaseInsensitively)
{
    struct Case
    {
        const char* text;
        double x;
        double expected;
    };
    // The cases cover implicit multiplication ("2x"), upper-case X and PI, and the constants
    // epsilon and inf. "x < inf" shows that a true comparison yields 1.
    const Case cases[] = {{"2x", 0.25, 0.5},
                          {"X + 1", 2.0, 3.0},
                          {"PI * x", 1.0, juce::MathConstants<double>::pi},
                          {"x + epsilon - epsilon", 0.75, 0.75},
                          {"x < inf", 5.0, 1.0}};

    for (const auto& c : cases)
    {
        auto evaluator = std::make_shared<dsp_core::ExpressionEvaluator>();
        ASSERT_TRUE (evaluator->compile (c.text)) << c.text;
        EXPECT_DOUBLE_EQ (evaluator->evaluate (c.x), c.expected) << c.text;
    }
}

TEST (ExpressionEvaluator, HarmonicExpressionsSeeOnlyN)
{
    std::vector<double> values;
    // n runs from 1 to 40 into values[0..39]. Neither x nor the constants are bound for harmonic
    // text, so those texts fail to compile.
    EXPECT_EQ (dsp_core::evaluateHarmonicExpression ("1/n", 40, values), dsp_core::HarmonicExpressionStatus::evaluated);
    ASSERT_EQ (values.size(), 40u);
    EXPECT_DOUBLE_EQ (values[0], 1.0);
    EXPECT_DOUBLE_EQ (values[39], 1.0 / 40.0);

    EXPECT_EQ (dsp_core::evaluateHarmonicExpression ("x/n", 40, values),
               dsp_core::HarmonicExpressionStatus::notCompiled);
    EXPECT_EQ (dsp_core::evaluateHarmonicExpression ("epsilon", 40, values),
               dsp_core::HarmonicExpressionStatus::notCompiled);
}

//==============================================================================
TEST (UnifiedExpressionApply, BaseExpressionAloneIsNormalisedWithBaseOnlyCoefficients)
{
    Fixture fixture;
    auto& function = fixture.function;
    const auto versionBefore = function.getVersion();

    // tanh(2x) peaks in magnitude at the table ends, so every entry is divided by tanh(2).
    const auto result = fixture.handler.apply ("tanh(2x)");

    ASSERT_TRUE (result.success);
    EXPECT_TRUE (result.errorMessage.isEmpty());
    EXPECT_TRUE (isBaseOnly (function.getCoefficients()));
    // A successful apply must raise the version.
    EXPECT_GT (function.getVersion(), versionBefore);
    expectTableNear (function, normalised (tableOf (function, [] (double x) { return std::tanh (2.0 * x); })), 1e-12);
}

TEST (UnifiedExpressionApply, LinearExpressionFollowsTheNormalisationSwitch)
{
    Fixture fixture (4097);
    auto& function = fixture.function;

    // With normalisation on, 2x is rescaled by its peak of 2 back to x. Switching it off keeps the
    // raw 2x.
    ASSERT_TRUE (fixture.handler.apply ("2*x").success);
    expectTableNear (function, tableOf (function, [] (double x) { return x; }), 1e-12);

    function.setNormalizationEnabled (false);
    ASSERT_TRUE (fixture.handler.apply ("2*x").success);
    expectTableNear (function, tableOf (function, [] (double x) { return 2.0 * x; }), 1e-12);
}

TEST (UnifiedExpressionApply, ReciprocalSucceedsBecauseNoTablePointIsZero)
{
    Fixture fixture;
    auto& function = fixture.function;

    // With 16384 points spread evenly over [-1, 1], the x values are odd multiples of 1/16383, so
    // x = 0 never occurs.
    const auto result = fixture.handler.apply ("1/x");

    ASSERT_TRUE (result.success) << result.errorMessage;
    // The peak |1/x| lies at x = +-1/16383, so the table is scaled by 1/16383.
    expectTableNear (function, normalised (tableOf (function, [] (double x) { return 1.0 / x; })), 1e-12);
    // After scaling, the two entries nearest the centre become exactly +1 and -1.
    EXPECT_NEAR (function.getBaseLayer()[8192], 1.0, 1e-9);
    EXPECT_NEAR (function.getBaseLayer()[8191], -1.0, 1e-9);
}

TEST (UnifiedExpressionApply, ReciprocalFailsOnATableThatHoldsZero)
{
    Fixture fixture (5); // x = -1, -0.5, 0, 0.5, 1
    const auto tableBefore = fixture.function.getBaseLayer();

    // At x = 0 the result is infinite, so the base-values check fails before anything is written.
    const auto result = fixture.handler.apply ("1/x");

    EXPECT_FALSE (result.success);
    EXPECT_EQ (result.errorMessage, juce::String (baseInvalidValues));
    EXPECT_EQ (fixture.function.getBaseLayer(), tableBefore);
}

TEST (UnifiedExpressionApply, HarmonicExpressionAloneBakesTheHarmonicSum)
{
    Fixture fixture (2049);
    auto& function = fixture.function;

    // "n==3" is 1 for n = 3 and 0 otherwise, so only harmonic 3 is weighted. The sum is baked into
    // the base table, not kept as coefficients.
    const auto result = fixture.handler.apply ("n==3");

    ASSERT_TRUE (result.success);
    EXPECT_TRUE (isBaseOnly (function.getCoefficients()));
    // Harmonic 3 of the Trig basis is 3x - 4x^3, whose peak magnitude on [-1, 1] is 1.
    expectTableNear (function, tableOf (function, [] (double x) { return 3.0 * x - 4.0 * x * x * x; }), 1e-9);
}

TEST (UnifiedExpressionApply, CombinedExpressionAddsTheHarmonicsToTheCurve)
{
    Fixture fixture (2049);
    auto& function = fixture.function;

    // Base plus 0.5 of harmonic 2 plus 0.25 of harmonic 5, normalised as one curve.
    const auto result = fixture.handler.apply ("tanh(2x) ; 0.5 * (n == 2) + 0.25 * (n == 5)");

    ASSERT_TRUE (result.success);
    EXPECT_TRUE (isBaseOnly (function.getCoefficients()));
    expectTableNear (
        function,
        normalised (tableOf (function, [] (double x)
                             { return std::tanh (2.0 * x) + 0.5 * harmonic (2, x) + 0.25 * harmonic (5, x); })),
        1e-9);
}

TEST (UnifiedExpressionApply, ExpressionsReplaceEveryEarlierLayer)
{
    Fixture fixture (513);
    auto& function = fixture.function;
    // Sets a harmonic coefficient beforehand. The following applies must clear it, or harmonic 7
    // would show in the table.
    function.setCoefficient (7, 0.3);

    // A harmonic-only text: "n == 1" bakes harmonic 1, which is x itself.
    ASSERT_TRUE (fixture.handler.apply ("; n == 1").success);
    expectTableNear (function, tableOf (function, [] (double x) { return x; }), 1e-12);

    // 0.5x normalises back to x, and no trace of the earlier layers may remain.
    ASSERT_TRUE (fixture.handler.apply ("0.5x").success);
    expectTableNear (function, tableOf (function, [] (double x) { return x; }), 1e-12);
}

//==============================================================================
// With odd symmetry the table's right half is the negated mirror of its left half; on an even table
// the middle pair is mirrored like every other pair.
TEST (UnifiedExpressionOddSymmetry, HarmonicSumIsMirroredIncludingTheMiddlePair)
{
    Fixture fixture;
    fixture.isOddSymmetry = true;
    auto& function = fixture.function;

    // The expected sum below weights harmonics 1 to 40 by 1/n.
    ASSERT_TRUE (fixture.handler.apply ("1/n").success);

    const auto& table = function.getBaseLayer();
    std::vector<double> sum;
    for (int i = 0; i < fullSize; ++i)
    {
        double value = 0.0;
        for (int n = 1; n <= 40; ++n)
            value += harmonic (n, function.indexToX (i)) / n;
        sum.push_back (value);
    }
    const auto expected = normalised (sum);

    for (int i = 0; i < fullSize / 2; ++i)
    {
        ASSERT_NEAR (table[(size_t)i], expected[(size_t)i], 1e-9) << "entry " << i;
        // Exact equality is required, because the right half is copied negated from the left
        // rather than computed again.
        ASSERT_EQ (table[(size_t)(fullSize - 1 - i)], -table[(size_t)i]) << "entry " << fullSize - 1 - i;
    }
    // An even table has no centre point, so nothing is zeroed. Entries 8191 and 8192 form a
    // mirrored pair.
    EXPECT_NE (table[8192], 0.0);
    EXPECT_EQ (table[8192], -table[8191]);
}

TEST (UnifiedExpressionOddSymmetry, OddTableGetsZeroInItsCentre)
{
    // Nine points, x = -1, -0.75, …, 1. Entry 4 is x = 0.
    Fixture fixture (9);
    fixture.isOddSymmetry = true;
    auto& function = fixture.function;

    ASSERT_TRUE (fixture.handler.apply ("x + 0.5").success);

    const auto& table = function.getBaseLayer();
    // x + 0.5 peaks at 1.5 (x = 1): the left half is (x + 0.5) / 1.5, the right half its negated mirror.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (table[(size_t)i], (function.indexToX (i) + 0.5) / 1.5, 1e-12);
        EXPECT_EQ (table[(size_t)(8 - i)], -table[(size_t)i]);
    }
    EXPECT_EQ (table[4], 0.0);
}

TEST (UnifiedExpressionOddSymmetry, EvenTableKeepsTheMirroredMiddlePair)
{
    // Four points: x = -1, -1/3, 1/3, 1.
    Fixture fixture (4);
    fixture.isOddSymmetry = true;

    ASSERT_TRUE (fixture.handler.apply ("x + 2").success);

    // x + 2 at x = -1, -1/3 gives 1 and 5/3, normalised by the peak 3 (at x = 1): [a, b, -b, -a].
    const auto& table = fixture.function.getBaseLayer();
    EXPECT_NEAR (table[0], 1.0 / 3.0, 1e-12);
    EXPECT_NEAR (table[1], 5.0 / 9.0, 1e-12);
    EXPECT_EQ (table[2], -table[1]);
    EXPECT_EQ (table[3], -table[0]);
}

TEST (UnifiedExpressionOddSymmetry, IsAskedAtTheMomentOfEachCall)
{
    // The flag starts false. With it off, the centre entry is (0 + 0.5) / 1.5, which is not zero.
    Fixture fixture (9);

    ASSERT_TRUE (fixture.handler.apply ("x + 0.5").success);
    EXPECT_NE (fixture.function.getBaseLayer()[4], 0.0);

    fixture.isOddSymmetry = true;
    // The same text and the same handler now give a zero centre, because the lambda is asked again
    // on each apply.
    ASSERT_TRUE (fixture.handler.apply ("x + 0.5").success);
    EXPECT_EQ (fixture.function.getBaseLayer()[4], 0.0);
}
} // namespace
