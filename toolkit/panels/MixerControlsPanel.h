#pragma once

#include "toolkit/labels/TextLabel.h"
#include "toolkit/sliders/Rotary3DKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui_panels
{
// The gain and mix pop-up: three labelled knobs (input gain, output gain, dry/wet mix), an optional
// gain-link button between the two gain knobs, and the connector lines that show whether the gains
// are linked.
class MixerControlsPanel : public juce::Component
{
public:
    struct Style
    {
        juce::Colour background{0xff000000};
        float backgroundAlpha = 0.85f;
        juce::Colour border{0xffffffff};
        float borderAlpha = 1.0f;
        float borderThickness = 1.0f;
        float cornerRadius = 12.0f; // the two top corners only
        float shadowAlpha = 0.2f;   // no shadow at 0 or less
        int shadowOffsetY = 4;
        int shadowRadius = 8;
        int knobGap = 8;  // horizontal gap between knobs
        int labelGap = 3; // vertical gap between labels and knobs
        int padding = 12; // inset on all sides
        float linkLineThickness = 1.5f;
        float linkCornerRadius = 6.0f; // radius of the connector's bend
        float linkGap = 3.0f;          // gap between the link button and the connector
        juce::Colour linkedColour{0xffffffff};
        float linkedAlpha = 1.0f;
        juce::Colour unlinkedColour{0xffffffff};
        float unlinkedAlpha = 0.15f;

        bool operator== (const Style&) const = default;
    };

    MixerControlsPanel();
    ~MixerControlsPanel() override;

    // Stores the style and repaints; the sizes take effect at the next resized().
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    ui_core::Rotary3DKnob& getInputGainKnob() noexcept { return *inputGainKnob; }
    ui_core::Rotary3DKnob& getOutputGainKnob() noexcept { return *outputGainKnob; }
    ui_core::Rotary3DKnob& getMixKnob() noexcept { return *mixKnob; }
    ui_core::TextLabel& getInputGainLabel() noexcept { return *inputGainLabel; }
    ui_core::TextLabel& getOutputGainLabel() noexcept { return *outputGainLabel; }
    ui_core::TextLabel& getMixLabel() noexcept { return *mixLabel; }

    // The button stays owned by the caller. It is held as a safe pointer: once deleted, the panel
    // neither places it nor draws the connector lines.
    void setLinkButton (juce::Component* button);
    juce::Component* getLinkButton() const noexcept { return linkButton.getComponent(); }

    void setLinked (bool shouldBeLinked);
    bool isLinked() const noexcept { return linked; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    Style style;
    std::unique_ptr<ui_core::Rotary3DKnob> inputGainKnob, outputGainKnob, mixKnob;
    std::unique_ptr<ui_core::TextLabel> inputGainLabel, outputGainLabel, mixLabel;
    juce::Component::SafePointer<juce::Component> linkButton;
    bool linked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerControlsPanel)
};

// The knob look of the pop-up, from the theme's palette.
ui_core::Rotary3DKnob::Style makeKnobStyle();

// A new knob with the given style, owned by the caller.
std::unique_ptr<ui_core::Rotary3DKnob> createKnob (const ui_core::Rotary3DKnob::Style& style);

// A -24..24 dB knob (0.01 steps) with the knob look; double-click or Alt-click returns it to 0 dB.
std::unique_ptr<ui_core::Rotary3DKnob> createGainKnob();

// The look of the knob captions.
ui_core::TextLabel::Style makeLabelStyle();
} // namespace ui_panels
