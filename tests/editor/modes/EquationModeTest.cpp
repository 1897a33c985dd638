/*
 * Tests the equation mode's expression field through the shared coordinator fixture. The tests
 * cover what the field shows when the mode is entered, how Return applies or rejects an
 * expression, how the field follows equation-text events, and how it is laid out. Modes change
 * through switchTo, and enter both types into the field and presses Return, so the mode's own key
 * handling runs. Warnings the mode raises are collected in the fixture, not shown.
 */
#include "ModeCoordinatorTestSupport.h"

using namespace mode_test;
using transfer_function_editor::Equation;
using transfer_function_editor::Paint;

namespace
{
struct Warning
{
    juce::String title, message;
};

class EquationModeTest : public CoordinatorTest
{
protected:
    EquationModeTest()
    {
        // Every warning is appended in order, so a test can check that none came, or check the
        // exact title and message of one that did.
        equationMode().showWarning = [this] (const juce::String& title, const juce::String& message) {
            warnings.push_back ({title, message});
        };
    }

    ui_core::TextEditor& field() { return equationMode().getExpressionEditor(); }

    // The user types a text and presses Return.
    void enter (const juce::String& text)
    {
        // The true argument sends the text-change notification, as typing would, before Return is
        // handled.
        field().setText (text, true);
        field().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    std::vector<Warning> warnings;
};

TEST_F (EquationModeTest, enteringShowsTheStoredEquationOrKeepsTheField)
{
    EXPECT_EQ (field().getTextToShowWhenEmpty(), "Enter f(x), f(n), or f(x) ; f(n)");
    switchTo (Equation);
    EXPECT_EQ (field().getText(), "tanh(2x)");
    EXPECT_TRUE (field().isEnabled());
    EXPECT_TRUE (equationMode().isVisible());

    // Text the user typed and never applied stays while no equation is stored.
    field().setText ("sin(x)", true);
    // While another mode is active the field is disabled and the equation mode is hidden.
    switchTo (Paint);
    EXPECT_FALSE (field().isEnabled());
    EXPECT_FALSE (equationMode().isVisible());
    // No equation has been applied yet, so re-entering keeps the typed sin(x).
    switchTo (Equation);
    EXPECT_EQ (field().getText(), "sin(x)");

    // A stored equation replaces whatever the field holds.
    enter ("x^3");
    switchTo (Paint);
    // An equation is now stored, so on re-entry this unapplied text is overwritten by the stored
    // x^3.
    field().setText ("unapplied", true);
    switchTo (Equation);
    EXPECT_EQ (field().getText(), "x^3");
}

TEST_F (EquationModeTest, returnAppliesTheExpressionAsOneStep)
{
    switchTo (Equation);
    // The snapshots are taken after the switch, so a single undo of the apply should land exactly
    // on them.
    const auto before = base();
    const auto curveBefore = displayCurve (function);

    enter ("x^3");

    EXPECT_TRUE (warnings.empty());
    EXPECT_EQ (undoManager.getUndoDescription(), "Apply Unified Expression");
    EXPECT_EQ (controller.equationText, "x^3");
    EXPECT_TRUE (field().getTooltip().isEmpty());
    // The curve must move by more than 0.1 somewhere, which shows the expression reached the
    // function.
    EXPECT_GT (maxDifference (displayCurve (function), curveBefore), 0.1);

    // One undo reverts the whole expression: the base table returns bit for bit, and the mode
    // switch is again the top step.
    undoManager.undo();
    EXPECT_TRUE (sameBits (base(), before));
    EXPECT_EQ (undoManager.getUndoDescription(), "Switch to Equation Mode");
}

TEST_F (EquationModeTest, invalidExpressionWarnsAndChangesNothing)
{
    switchTo (Equation);
    const juce::String bad = "x +* (";
    // Calling the controller directly yields the exact error text the mode should report. The call
    // fails and changes nothing, so the snapshots taken below still describe the start.
    const auto expected = controller.applyUnifiedExpression (bad);
    ASSERT_FALSE (expected.success);
    ASSERT_TRUE (expected.errorMessage.isNotEmpty());
    const auto before = base();
    const auto coefficients = function.getCoefficients();

    enter (bad);

    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, "Invalid Expression");
    EXPECT_EQ (warnings[0].message, expected.errorMessage);
    EXPECT_EQ (field().getTooltip(), expected.errorMessage);
    // The rejected text stays in the field so it can be corrected.
    EXPECT_EQ (field().getText(), bad);
    EXPECT_TRUE (sameBits (base(), before));
    EXPECT_EQ (function.getCoefficients(), coefficients);
    EXPECT_EQ (undoManager.getUndoDescription(), "Switch to Equation Mode");
    EXPECT_TRUE (controller.equationText.isEmpty());

    // A good expression afterwards clears the error tooltip.
    enter ("x");
    EXPECT_TRUE (field().getTooltip().isEmpty());
    EXPECT_EQ (warnings.size(), 1u);
}

TEST_F (EquationModeTest, followsEquationTextEventsOnlyWhileActive)
{
    switchTo (Equation);
    // While the mode is active, the field takes each emitted text.
    controller.equationTextChangedEmitter.emit ({"x^5"});
    EXPECT_EQ (field().getText(), "x^5");

    // An empty text event leaves the field as it was.
    controller.equationTextChangedEmitter.emit ({juce::String()});
    EXPECT_EQ (field().getText(), "x^5");

    switchTo (Paint);
    // Once the mode is inactive, events are ignored and the field keeps x^5.
    controller.equationTextChangedEmitter.emit ({"sin(x)"});
    EXPECT_EQ (field().getText(), "x^5");
}

TEST_F (EquationModeTest, fieldIsInsetFourPixelsAtFullHeight)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> expected;
    };

    // A 200-pixel width gives x 4 and width 200 - 8 = 192. A 6-pixel width would give -2, which is
    // held at width 0.
    for (const auto& c : {Case{200, 28, {4, 0, 192, 28}}, Case{6, 20, {4, 0, 0, 20}}})
    {
        equationMode().setSize (c.width, c.height);
        EXPECT_EQ (field().getBounds(), c.expected) << c.width;
    }
}
} // namespace
