/*
 * Fills itself with one DynamicLabel and maps a harmonic index to that label's text and highlight.
 */
#include "toolkit/labels/HarmonicBalanceDisplay.h"

#include "toolkit/theme/ThemeTokens.h"

namespace ui_components
{
HarmonicBalanceDisplay::HarmonicBalanceDisplay()
{
    ui_core::DynamicLabel::Style style;
    style.textColour = ui_core::theme::palette()[8];
    style.highlightColour = ui_core::theme::palette()[7];
    style.font = juce::Font (14.0f);
    style.justification = juce::Justification::centred;
    label.setStyle (style);
    // Starts on the text shown for an index below 0.
    label.setText ("Harmonic Balance");
    addAndMakeVisible (label);
}

HarmonicBalanceDisplay::~HarmonicBalanceDisplay() = default;

void HarmonicBalanceDisplay::showHarmonic (int index)
{
    // Highlight and text are set together. Index 3 highlights and shows "Harmonic 3 Mix"; -1
    // returns to the unhighlighted title.
    label.setHighlighted (index >= 0);

    if (index < 0)
        label.setText ("Harmonic Balance");
    else if (index == 0)
        label.setText ("Wavetable Mix");
    else
        label.setText ("Harmonic " + juce::String (index) + " Mix");
}

void HarmonicBalanceDisplay::resized()
{
    label.setBounds (getLocalBounds());
}
} // namespace ui_components
