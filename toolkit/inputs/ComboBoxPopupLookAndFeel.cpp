/*
 * Keeps a popup-menu style and writes four of its colours into the look-and-feel's colour table on
 * each real change. The menu font is not stored in that table: it is read from the stored style
 * each time the framework asks for it.
 */
#include "toolkit/inputs/ComboBoxPopupLookAndFeel.h"

namespace ui_core
{
ComboBoxPopupLookAndFeel::ComboBoxPopupLookAndFeel() = default;

ComboBoxPopupLookAndFeel::~ComboBoxPopupLookAndFeel() = default;

void ComboBoxPopupLookAndFeel::setStyle (const Style& newStyle)
{
    // An equal style returns early, so the colour table is not rewritten.
    if (newStyle == style)
        return;

    style = newStyle;
    setColour (juce::PopupMenu::backgroundColourId, style.background);
    setColour (juce::PopupMenu::textColourId, style.text);
    setColour (juce::PopupMenu::highlightedTextColourId, style.highlightedText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, style.highlightedBackground);
}

juce::Font ComboBoxPopupLookAndFeel::getPopupMenuFont()
{
    return style.font;
}
} // namespace ui_core
