/*
 * Wraps the framework text editor. applyStyle writes each applied Style field onto it, from the
 * constructor and from every setStyle that changes the style. keyPressed takes unmodified Return
 * and Escape for their callbacks when those are set and passes every other key on. focusLost runs
 * the base handling before onFocusLost.
 */
#include "toolkit/inputs/TextEditor.h"

#include "toolkit/theme/ColourAlpha.h"

namespace ui_core
{
// The 0 is the password character: none, so characters are shown as typed.
TextEditor::TextEditor (const juce::String& name) : juce::TextEditor (name, 0)
{
    applyStyle();
}

TextEditor::~TextEditor() = default;

void TextEditor::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    applyStyle();
}

void TextEditor::applyStyle()
{
    // The font applies to text entered from now on; juce::TextEditor relayouts only on changes.
    setFont (style.font);
    setJustification (juce::Justification (style.justification));
    setColour (textColourId, style.text);
    setColour (backgroundColourId, withFloatAlpha (style.background, style.backgroundAlpha));
    setColour (highlightColourId, withFloatAlpha (style.highlight, style.highlightAlpha));
    setColour (outlineColourId, withFloatAlpha (style.outline, style.outlineAlpha));
    setColour (focusedOutlineColourId, withFloatAlpha (style.focusedOutline, style.focusedOutlineAlpha));
    setColour (shadowColourId, withFloatAlpha (style.shadow, style.shadowAlpha));
    // Both arguments take multiLine, so a multi-line style also wraps words.
    setMultiLine (style.multiLine, style.multiLine);
    setReadOnly (style.readOnly);
    setIndents (style.leftIndent, style.topIndent);
    repaint();
}

bool TextEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Holding Shift, Ctrl or Alt makes a key not plain, so Shift+Return, for example, goes to the
    // base editor.
    const auto plain = !(mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());

    if (plain && key.getKeyCode() == juce::KeyPress::returnKey && onReturn)
    {
        onReturn();
        // Returning true consumes the key, so the base editor never sees this Return.
        return true;
    }
    if (plain && key.getKeyCode() == juce::KeyPress::escapeKey && onEscape)
    {
        onEscape();
        return true;
    }
    return juce::TextEditor::keyPressed (key);
}

void TextEditor::focusLost (FocusChangeType cause)
{
    // The base runs first, so the editor has finished its own lost-focus handling when the
    // callback runs.
    juce::TextEditor::focusLost (cause);
    if (onFocusLost)
        onFocusLost();
}
} // namespace ui_core
