/*
 * Checks that the mixer pop-up builds its two gain knobs and its mix knob with fixed ranges,
 * double-click resets, tooltips and captions. It also checks that it adopts, replaces and drops an
 * outside link button as a child placed in the gap between the gain knobs. The picture tests check
 * that the connector lines it paints towards that button follow the linked flag. They use a style
 * with an opaque surface and no border or shadow, so any pixel not covered by a connector or a
 * child reads as the plain surface.
 */
#include "toolkit/panels/MixerControlsPanel.h"

#include "ToolkitTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using ui_panels::MixerControlsPanel;
using widget_test::mouseEventFor;
using widget_test::snapshot;

TEST (MixerControlsPanel, BuildsThreeLabelledKnobs)
{
    MixerControlsPanel popup;
    EXPECT_EQ (popup.getWidth(), 270);
    EXPECT_EQ (popup.getHeight(), 100);

    // Both gain knobs share one range of plus or minus 24 dB in 0.01 steps and reset to 0 on
    // double-click; the mix knob differs in range, step and its reset to 100.
    for (auto* knob : {&popup.getInputGainKnob(), &popup.getOutputGainKnob()})
    {
        EXPECT_EQ (knob->getMinimum(), -24.0);
        EXPECT_EQ (knob->getMaximum(), 24.0);
        EXPECT_EQ (knob->getInterval(), 0.01);
        EXPECT_TRUE (knob->isDoubleClickReturnEnabled());
        EXPECT_EQ (knob->getDoubleClickReturnValue(), 0.0);
    }
    auto& mix = popup.getMixKnob();
    EXPECT_EQ (mix.getMinimum(), 0.0);
    EXPECT_EQ (mix.getMaximum(), 100.0);
    EXPECT_EQ (mix.getInterval(), 1.0);
    EXPECT_EQ (mix.getDoubleClickReturnValue(), 100.0);

    for (auto* knob : {&popup.getInputGainKnob(), &popup.getOutputGainKnob(), &popup.getMixKnob()})
    {
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_TRUE (knob->getStyle() == ui_panels::makeKnobStyle());
        EXPECT_EQ (knob->getParentComponent(), &popup);
        EXPECT_TRUE (knob->isVisible());
    }

    EXPECT_EQ (popup.getInputGainKnob().getTooltip(),
               "Input gain applied before the transfer function.\nUse to drive the distortion harder or softer.");
    EXPECT_EQ (popup.getOutputGainKnob().getTooltip(), "Output gain applied after the transfer function.\nUse to "
                                                       "compensate for volume changes from distortion.");
    EXPECT_EQ (mix.getTooltip(),
               "Dry/wet mix balance.\n0% = fully dry (original signal)\n100% = fully wet (processed signal)");

    EXPECT_EQ (popup.getInputGainLabel().getText(), "Gain In");
    EXPECT_EQ (popup.getOutputGainLabel().getText(), "Gain Out");
    EXPECT_EQ (popup.getMixLabel().getText(), "Mix");
    // 19 is the caption height the pop-up's layout reserves above each knob, so the layout
    // rectangles elsewhere depend on it.
    EXPECT_EQ (popup.getInputGainLabel().getPreferredHeight(), 19);
    EXPECT_TRUE (popup.getMixLabel().isVisible());
}

TEST (MixerControlsPanel, DoubleClickReturnsGainsToZeroAndMixToFull)
{
    MixerControlsPanel popup;
    // Lays the knobs out first so the synthetic double-clicks land on knobs with real bounds.
    popup.resized();
    auto& gain = popup.getInputGainKnob();
    auto& mix = popup.getMixKnob();
    gain.setValue (12.5);
    mix.setValue (30.0);

    gain.mouseDoubleClick (mouseEventFor (gain));
    mix.mouseDoubleClick (mouseEventFor (mix));
    EXPECT_EQ (gain.getValue(), 0.0);
    EXPECT_EQ (mix.getValue(), 100.0);
}

TEST (MixerControlsPanel, LinkButtonBecomesAChildAndIsReplacedCleanly)
{
    MixerControlsPanel popup;
    juce::Component first, second;
    first.setSize (18, 18);
    second.setSize (20, 20);

    popup.setLinkButton (&first);
    EXPECT_EQ (first.getParentComponent(), &popup);
    EXPECT_TRUE (first.isVisible());
    // At the default 270 x 100 the gap between the gain knobs spans x 100 to 108, so the 18-pixel
    // button centres on 104 at 104 - 9 = 95, and its top sits 4 pixels above the knobs' bottom at
    // 88.
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (95, 84, 18, 18));

    // Replacing removes the previous button from the panel; the 20-pixel button centres on the
    // same x = 104, so it starts at 94.
    popup.setLinkButton (&second);
    EXPECT_EQ (first.getParentComponent(), nullptr);
    EXPECT_EQ (second.getParentComponent(), &popup);
    EXPECT_EQ (second.getBounds(), juce::Rectangle<int> (94, 84, 20, 20));

    // Passing null detaches the current button and leaves none set.
    popup.setLinkButton (nullptr);
    EXPECT_EQ (second.getParentComponent(), nullptr);
    EXPECT_EQ (popup.getLinkButton(), nullptr);
}

// A pop-up whose surface is plain black and whose connector colours are easy to tell apart.
class ConnectorPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MixerControlsPanel::Style style;
        style.backgroundAlpha = 1.0f;
        style.borderAlpha = 0.0f;
        style.shadowAlpha = 0.0f;
        style.linkedColour = juce::Colour (0xffff0000);
        style.unlinkedColour = juce::Colour (0xff00ff00);
        style.unlinkedAlpha = 1.0f;
        style.linkLineThickness = 2.0f;
        // The style is set and then laid out, so every picture uses this style's geometry.
        popup.setStyle (style);
        popup.resized();
        link.setSize (18, 18);
    }

    // On the left connector's straight part: the link button is at (95, 84, 18, 18), so the line
    // runs at y = 93 from x = 92 to the bend at 73 + 6; and on its vertical part at x = 73.
    juce::Colour connectorPixel() { return snapshot (popup).getPixelAt (85, 93); }
    juce::Colour risingPixel() { return snapshot (popup).getPixelAt (73, 70); }

    MixerControlsPanel popup;
    juce::Component link;
};

TEST_F (ConnectorPicture, NoLinkButtonDrawsNoConnector)
{
    // With no link button, nothing is drawn where the connector would run, so the pixel keeps the
    // opaque surface colour.
    EXPECT_EQ (connectorPixel().getARGB(), 0xff000000);
}

TEST_F (ConnectorPicture, ConnectorsFollowTheLinkedFlag)
{
    // The panel starts unlinked, so a freshly set button gets connectors in the unlinked colour.
    popup.setLinkButton (&link);
    EXPECT_EQ (connectorPixel().getARGB(), 0xff00ff00);

    popup.setLinked (true);
    EXPECT_TRUE (popup.isLinked());
    EXPECT_EQ (connectorPixel().getARGB(), 0xffff0000);
    // The rising part is covered by the input knob, drawn above the surface.
    EXPECT_NE (risingPixel().getARGB(), 0xffff0000);
    // Detaches the fixture's link component before the fixture is torn down.
    popup.setLinkButton (nullptr);
}

TEST_F (ConnectorPicture, ALinkButtonDeletedWhileSetIsForgotten)
{
    auto transient = std::make_unique<juce::Component>();
    transient->setSize (18, 18);
    popup.setLinkButton (transient.get());
    // The panel is not told about the deletion; it has to notice on its own that the button has
    // gone.
    transient.reset();

    EXPECT_EQ (popup.getLinkButton(), nullptr);
    EXPECT_EQ (connectorPixel().getARGB(), 0xff000000);
    // Laying out again after the deletion must not touch the destroyed component.
    popup.resized();
}
} // namespace
