/*
 * Builds the pop-up's three knobs and their captions, places them in a centred row under the
 * captions, and paints a surface with rounded top corners plus two connector lines from the link
 * button to the gain knobs. The knobs and labels are owned here. The link button stays the
 * caller's and is tracked through a safe pointer, so resized() and paint() both skip it once it is
 * gone. Its current width is used as its side length, so the caller sizes it before handing it
 * over. setLinked() only switches the connector colour.
 */
#include "toolkit/panels/MixerControlsPanel.h"

#include "toolkit/panels/PanelSurface.h"
#include "toolkit/theme/ColourAlpha.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/theme/Typography.h"

namespace ui_panels
{
// Each call builds a fresh style from the theme palette. All three knobs of the panel are made
// from it, so they share one look.
ui_core::Rotary3DKnob::Style makeKnobStyle()
{
    const auto& p = ui_core::theme::palette();

    ui_core::Rotary3DKnob::Style style;
    style.reservedColour1 = p[3];
    style.reservedColour2 = p[4];
    style.reservedColour3 = p[7];
    style.reservedColour4 = p[5];
    style.reservedAmount1 = 0.14f;
    style.reservedColour5 = p[7];
    style.reservedAmount2 = 0.22f;
    style.ringColour = ui_core::withFloatAlpha (p[11], ui_core::theme::opacity()[13]);
    style.valueArcColour = p[41];
    style.arcThickness = 3.0f;
    style.reservedColour6 = p[7];
    style.reservedLength = 8.0f;
    style.pointerWidth = 2.0f;
    style.reservedColour7 = p[16];
    style.reservedAmount4 = 1.0f;
    style.showFocusRing = false;
    style.reservedColour8 = p[19];
    style.reservedColour9 = p[0];
    style.bodyColour = p[3];
    style.accentColour = p[41];
    style.reservedColour10 = p[11];
    style.reservedPadding = 1;
    style.reservedMinimumRadius = 18.0f;
    return style;
}

std::unique_ptr<ui_core::Rotary3DKnob> createKnob (const ui_core::Rotary3DKnob::Style& style)
{
    auto knob = std::make_unique<ui_core::Rotary3DKnob>();
    knob->setStyle (style);
    return knob;
}

std::unique_ptr<ui_core::Rotary3DKnob> createGainKnob()
{
    auto knob = createKnob (makeKnobStyle());
    // With 0.01 steps a drag settles on values such as 3.27, and a double-click sets exactly 0 dB.
    knob->setRange (-24.0, 24.0, 0.01);
    knob->setDoubleClickReturnValue (true, 0.0); // Alt-click, the framework's default modifier, too
    knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    return knob;
}

ui_core::TextLabel::Style makeLabelStyle()
{
    const auto fontStyle = ui_core::theme::makeFontStyle (ui_core::theme::typography::label);
    const auto& p = ui_core::theme::palette();

    ui_core::TextLabel::Style style;
    style.font = fontStyle.font;
    style.upperCase = fontStyle.uppercase;
    style.text = p[8];
    style.textDisabled = p[12];
    style.justification = juce::Justification::centred;
    style.paddingX = 0;
    style.paddingY = 0;
    // The font's line height is a float, so it is rounded to whole pixels for the label: 14.6
    // becomes 15.
    style.minimumHeight = juce::roundToInt (fontStyle.lineHeight);
    return style;
}

MixerControlsPanel::MixerControlsPanel()
{
    inputGainKnob = createGainKnob();
    outputGainKnob = createGainKnob();
    mixKnob = createKnob (makeKnobStyle());
    // The mix knob moves in whole percent, and a double-click sends it back to 100, the fully wet
    // end described in its tooltip.
    mixKnob->setRange (0.0, 100.0, 1.0);
    mixKnob->setDoubleClickReturnValue (true, 100.0);
    mixKnob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    inputGainKnob->setTooltip ("Input gain applied before the transfer function.\n"
                               "Use to drive the distortion harder or softer.");
    outputGainKnob->setTooltip ("Output gain applied after the transfer function.\n"
                                "Use to compensate for volume changes from distortion.");
    mixKnob->setTooltip ("Dry/wet mix balance.\n0% = fully dry (original signal)\n100% = fully wet (processed signal)");

    addAndMakeVisible (*inputGainKnob);
    addAndMakeVisible (*outputGainKnob);
    addAndMakeVisible (*mixKnob);

    inputGainLabel = std::make_unique<ui_core::TextLabel> ("Gain In");
    outputGainLabel = std::make_unique<ui_core::TextLabel> ("Gain Out");
    mixLabel = std::make_unique<ui_core::TextLabel> ("Mix");
    for (auto* label : {inputGainLabel.get(), outputGainLabel.get(), mixLabel.get()})
    {
        label->setStyle (makeLabelStyle());
        addAndMakeVisible (*label);
    }

    // setSize() comes last because the size change triggers resized(), which dereferences every
    // knob and label, so all of them must exist first.
    setSize (270, 100);
}

MixerControlsPanel::~MixerControlsPanel() = default;

void MixerControlsPanel::setStyle (const Style& newStyle)
{
    style = newStyle;
    repaint();
}

void MixerControlsPanel::setLinkButton (juce::Component* button)
{
    // Passing the button already held does nothing, and passing nullptr just detaches the old one.
    if (button == linkButton.getComponent())
        return;

    // The old button is only taken out of the child list, not deleted, because its caller owns it.
    if (auto* previous = linkButton.getComponent())
        removeChildComponent (previous);

    linkButton = button;
    if (button != nullptr)
    {
        addAndMakeVisible (button);
        // The new button is laid out at once, so it lands between the gain knobs at its current
        // width.
        resized();
    }
}

void MixerControlsPanel::setLinked (bool shouldBeLinked)
{
    // An unchanged state skips the repaint. Otherwise the repaint redraws the connectors in the
    // linked or unlinked colour.
    if (shouldBeLinked == linked)
        return;

    linked = shouldBeLinked;
    repaint();
}

void MixerControlsPanel::resized()
{
    const auto P = style.padding;
    const auto K = style.knobGap;
    const auto labelGap = style.labelGap;
    // Both insets stop at zero, so a panel smaller than its padding gives an empty inner area
    // rather than a negative one.
    const auto innerWidth = juce::jmax (getWidth() - 2 * P, 0);
    const auto innerHeight = juce::jmax (getHeight() - 2 * P, 0);
    const auto labelHeight = inputGainLabel->getPreferredHeight();

    // The knob side is the smaller of a third of the width left after the two gaps and the height
    // left under the caption, but at least 40. Example with the default 270 by 100 and a 14-pixel
    // caption: inner area 246 by 76, so min((246 - 16) / 3 = 76, 76 - 3 - 14 = 59) gives s = 59.
    const auto s = juce::jmax (40, juce::jmin ((innerWidth - 2 * K) / 3, innerHeight - labelGap - labelHeight));
    const auto y0 = P + (innerHeight - s - labelGap - labelHeight) / 2;
    // These centre the caption-plus-knob block in the inner area. In the example, y0 = 12 + 0 = 12
    // and x0 = 12 + (246 - 16 - 177) / 2 = 38.
    const auto x0 = P + (innerWidth - 2 * K - 3 * s) / 2;

    // Each caption is s + K wide and starts K/2 left of its knob. It spans half a gap on each
    // side, so its centre lines up with the knob's centre.
    inputGainLabel->setBounds (x0 - K / 2, y0, s + K, labelHeight);
    outputGainLabel->setBounds (x0 + s + K - K / 2, y0, s + K, labelHeight);
    mixLabel->setBounds (x0 + 2 * (s + K) - K / 2, y0, s + K, labelHeight);

    const auto knobY = y0 + labelGap + labelHeight;
    inputGainKnob->setBounds (x0, knobY, s, s);
    outputGainKnob->setBounds (x0 + s + K, knobY, s, s);
    mixKnob->setBounds (x0 + 2 * (s + K), knobY, s, s);

    if (auto* button = linkButton.getComponent())
    {
        // Centred in the gap between the gain knobs, its top 4 pixels above their bottom edge.
        const auto w = button->getWidth();
        const auto centreX = (inputGainKnob->getRight() + outputGainKnob->getX()) / 2;
        // The button is a w by w square, centred horizontally on the middle of the gap between the
        // two gain knobs.
        button->setBounds (centreX - w / 2, inputGainKnob->getBottom() - 4, w, w);
    }
}

void MixerControlsPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Each radius is capped at half the side, so a small panel never gets corners larger than
    // itself. The true, true, false, false flags round only the top-left and top-right corners.
    const auto radiusX = juce::jmin (style.cornerRadius, bounds.getWidth() / 2.0f);
    const auto radiusY = juce::jmin (style.cornerRadius, bounds.getHeight() / 2.0f);
    juce::Path surface;
    surface.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), radiusX, radiusY,
                                 true, true, false, false);

    // The surface is drawn first, so the connectors sit on top of it.
    paintPanelSurface (g, surface, style);

    const auto* button = linkButton.getComponent();
    if (button == nullptr)
        return;

    g.setColour (linked ? ui_core::withFloatAlpha (style.linkedColour, style.linkedAlpha)
                        : ui_core::withFloatAlpha (style.unlinkedColour, style.unlinkedAlpha));

    const auto buttonBounds = button->getBounds().toFloat();
    // A is the button's vertical centre, where the horizontal runs are drawn. C is the gain knobs'
    // centre height, where the vertical runs end.
    const auto A = buttonBounds.getCentreY();
    const auto C = inputGainKnob->getBounds().toFloat().getCentreY();
    const auto r = style.linkCornerRadius;
    const auto gap = style.linkGap;
    const auto inputX = inputGainKnob->getBounds().toFloat().getCentreX();
    const auto outputX = outputGainKnob->getBounds().toFloat().getCentreX();

    juce::Path connectors;
    // The left connector starts gap pixels left of the button and runs at height A to r short of
    // the input knob's centre. It then turns upward through a quadratic curve and climbs to height
    // C. Example with r = 6, inputX = 67.5 and A = 95: line to (73.5, 95), curve to (67.5, 89),
    // then up.
    connectors.startNewSubPath (buttonBounds.getX() - gap, A);
    connectors.lineTo (inputX + r, A);
    connectors.quadraticTo (inputX, A, inputX, A - r);
    connectors.lineTo (inputX, C);

    // This is the mirror image of the left connector, starting right of the button and ending at
    // the output knob's centre.
    connectors.startNewSubPath (buttonBounds.getRight() + gap, A);
    connectors.lineTo (outputX - r, A);
    connectors.quadraticTo (outputX, A, outputX, A - r);
    connectors.lineTo (outputX, C);

    g.strokePath (connectors, juce::PathStrokeType (style.linkLineThickness, juce::PathStrokeType::curved,
                                                    juce::PathStrokeType::rounded));
}
} // namespace ui_panels
