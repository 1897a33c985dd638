/*
 * Exercises ui_core::TextEditor's key routing, focus callback and styling. A table of key presses
 * checks three things: plain Return and Escape reach the owner's onReturn and onEscape handlers
 * instead of the framework's onReturnKey and onEscapeKey, modified presses reach neither owner
 * handler, and without owner handlers the framework's own handling runs. Other keys must type
 * text, and focus loss must call onFocusLost. The style must hold fixed defaults after
 * construction and apply every field, with alphas clamped, through setStyle.
 */
#include "toolkit/inputs/TextEditor.h"
#include "support/MessagePump.h"
#include "toolkit/theme/Fonts.h"

#include <gtest/gtest.h>

namespace
{
using ui_core::TextEditor;

// One row of the key table: handlersSet says whether onReturn and onEscape get assigned, and the
// expected counts are checked only after the message pump has run.
struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    bool handlersSet;
    int expectedReturns, expectedEscapes;
    int expectedFrameworkReturns, expectedFrameworkEscapes; // -1: whatever the framework does
};

TEST (TextEditor, ReturnAndEscapeWithoutModifiersGoToTheOwner)
{
    const auto shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier,
               alt = juce::ModifierKeys::altModifier;
    const auto ret = juce::KeyPress::returnKey, esc = juce::KeyPress::escapeKey;

    const KeyCase cases[] = {
        {"Return", juce::KeyPress (ret), true, 1, 0, 0, 0},
        {"Escape", juce::KeyPress (esc), true, 0, 1, 0, 0},
        {"Shift+Return", juce::KeyPress (ret, shift, 0), true, 0, 0, -1, -1},
        {"Ctrl+Return", juce::KeyPress (ret, ctrl, 0), true, 0, 0, -1, -1},
        {"Alt+Return", juce::KeyPress (ret, alt, 0), true, 0, 0, -1, -1},
        {"Shift+Escape", juce::KeyPress (esc, shift, 0), true, 0, 0, -1, -1},
        {"Alt+Escape", juce::KeyPress (esc, alt, 0), true, 0, 0, -1, -1},
        // With no handler the framework's own Return and Escape handling runs.
        {"Return, no handler", juce::KeyPress (ret), false, 0, 0, 1, 0},
        {"Escape, no handler", juce::KeyPress (esc), false, 0, 0, 0, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh editor per row keeps the counts and handlers of one row out of the next.
        TextEditor editor ("expression");
        int returns = 0, escapes = 0, frameworkReturns = 0, frameworkEscapes = 0;
        if (c.handlersSet)
        {
            editor.onReturn = [&] { ++returns; };
            editor.onEscape = [&] { ++escapes; };
        }
        // The framework callbacks are installed in every row, so the first two rows can require
        // that they stay at zero while the owner handler fires.
        editor.onReturnKey = [&] { ++frameworkReturns; };
        editor.onEscapeKey = [&] { ++frameworkEscapes; };

        const auto used = editor.keyPressed (c.key);
        test_support::pumpMessages (20); // the framework reports Return and Escape asynchronously
        EXPECT_EQ (returns, c.expectedReturns);
        EXPECT_EQ (escapes, c.expectedEscapes);
        // A -1 skips this check, as for the modified keys, where the test does not pin down what
        // the framework does.
        if (c.expectedFrameworkReturns >= 0)
        {
            EXPECT_EQ (frameworkReturns, c.expectedFrameworkReturns);
        }
        if (c.expectedFrameworkEscapes >= 0)
        {
            EXPECT_EQ (frameworkEscapes, c.expectedFrameworkEscapes);
        }
        // Only rows where an owner handler must fire require keyPressed to report the key as used;
        // the return value goes unchecked in the other rows.
        if (c.expectedReturns + c.expectedEscapes > 0)
        {
            EXPECT_TRUE (used);
        }
    }
}

TEST (TextEditor, OtherKeysTypeText)
{
    TextEditor editor ("expression");
    int calls = 0;
    editor.onReturn = [&] { ++calls; };
    editor.onEscape = [&] { ++calls; };
    editor.setSize (200, 28);
    // Each press gives a key code, no modifiers and the typed character; the two presses insert in
    // order, giving "x2".
    editor.keyPressed (juce::KeyPress ('x', {}, 'x'));
    editor.keyPressed (juce::KeyPress ('2', {}, '2'));
    EXPECT_EQ (editor.getText(), "x2");
    // Both handlers bump one shared counter, so zero shows that neither fired for ordinary
    // characters.
    EXPECT_EQ (calls, 0);
}

TEST (TextEditor, FocusLossCallsTheOwner)
{
    TextEditor editor ("expression");
    int lost = 0;
    editor.onFocusLost = [&] { ++lost; };
    editor.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (lost, 1);

    TextEditor silent ("silent"); // an empty callback is skipped
    silent.focusLost (juce::Component::focusChangedDirectly);
    // There is no expectation here: the test passes as long as losing focus with no onFocusLost
    // set, and any message that posts, does not crash.
    test_support::pumpMessages (20);
}

TEST (TextEditor, DefaultStyleIsAppliedAtConstruction)
{
    TextEditor editor ("expression");
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xcc555555u);
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId).getARGB(), 0x4cadd8e6u);
    // 0.7 x 255 = 178.5, which rounds to the even 178.
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId).getARGB(), 0xb2808080u);
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0xccadd8e6u);
    EXPECT_EQ (editor.findColour (juce::TextEditor::shadowColourId).getARGB(), 0x80000000u);
    EXPECT_EQ (editor.getFont(), juce::Font (14.0f));
    EXPECT_EQ (editor.getJustificationType().getFlags(), juce::Justification::centredLeft);
    EXPECT_EQ (editor.getLeftIndent(), 8);
    EXPECT_EQ (editor.getTopIndent(), 4);
    EXPECT_FALSE (editor.isMultiLine());
    EXPECT_FALSE (editor.isReadOnly());
    // Zero means no password masking character is set.
    EXPECT_EQ (editor.getPasswordCharacter(), 0);
    EXPECT_EQ (editor.getName(), "expression");
}

TEST (TextEditor, NewStyleIsApplied)
{
    TextEditor editor ("artist");
    // Starts from the current style so that only the fields assigned below change.
    auto style = editor.getStyle();
    style.font = ui_core::fonts::makeMonoMediumFont (13.0f);
    style.justification = juce::Justification::centred;
    style.text = juce::Colour (0xff123456);
    style.background = juce::Colour (0xff000000);
    style.backgroundAlpha = 2.0f; // clamped
    // Below zero, so the shadow colour's alpha must come out as 0, as checked further down.
    style.shadowAlpha = -1.0f;
    style.leftIndent = 3;
    style.topIndent = 1;
    style.multiLine = true;
    style.readOnly = true;
    editor.setStyle (style);

    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId).getARGB(), 0xff123456u);
    // The background alpha of 2.0 is clamped to 1, which gives a full 0xff alpha byte.
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (editor.findColour (juce::TextEditor::shadowColourId).getAlpha(), 0);
    EXPECT_EQ (editor.getFont(), style.font);
    EXPECT_EQ (editor.getJustificationType().getFlags(), juce::Justification::centred);
    EXPECT_EQ (editor.getLeftIndent(), 3);
    EXPECT_EQ (editor.getTopIndent(), 1);
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_TRUE (editor.isReadOnly());
}
} // namespace
