#pragma once

#include "toolkit/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>

namespace ui_core
{
// The compact "In: / Out: / Mix:" read-out of the three host parameters. While the mouse is over it
// or over the pop-up it belongs to (or a pop-up control is in use) it asks its owner to show the
// pop-up, and to hide it once none of those holds.
//
// The parameter state reports changes on whatever thread changed the parameter (host automation may
// use its own thread): the values are kept in atomics and the repaint is posted to the message thread.
class MixerDisplay : public juce::Component,
                     public juce::SettableTooltipClient,
                     private juce::AudioProcessorValueTreeState::Listener,
                     private juce::Timer,
                     private juce::AsyncUpdater
{
public:
    struct Style
    {
        juce::Font valueFont{14.0f};
        juce::Font labelFont{14.0f};
        int justification = juce::Justification::centred; // not read: the texts are always centred
        juce::Colour labelColour{0xff808080};
        juce::Colour valueColour{0xffffffff};
        juce::Colour background{0xff555555};
        juce::Colour backgroundHover{0xff555555};   // while hovered or while the pop-up is shown
        juce::Colour backgroundPressed{0xff555555}; // while the mouse button is down on it
        float backgroundAlpha = 1.0f;
        float backgroundHoverAlpha = 1.0f;
        float backgroundPressedAlpha = 1.0f;
        juce::Colour border{0xffd3d3d3}; // not read
        juce::Colour activeBorder{0xffd3d3d3};
        float activeBorderAlpha = 0.3f;
        float borderThickness = 1.0f;
        float cornerRadius = 4.0f; // the two bottom corners only
        int paddingX = 5;
        int paddingY = 5;

        bool operator== (const Style&) const = default;
    };

    // Label and value cells of the three columns (input, output, mix).
    struct Layout
    {
        std::array<juce::Rectangle<int>, 3> labels;
        std::array<juce::Rectangle<int>, 3> values;
    };

    // Owner callbacks; each may stay empty (an empty question counts as false). The owner clears
    // them, or has them check their targets, before anything they refer to goes away: the timer
    // keeps asking them every 100 ms.
    std::function<void()> onShowControls;
    std::function<void()> onHideControls;
    std::function<bool()> isControlsHovered;
    std::function<bool()> isControlsActive;

    explicit MixerDisplay (juce::AudioProcessorValueTreeState& parameterState);
    ~MixerDisplay() override;

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    float getInputGainDb() const noexcept { return inputGainDb.load(); }
    float getOutputGainDb() const noexcept { return outputGainDb.load(); }
    float getMixPercent() const noexcept { return mixPercent.load(); }

    bool isControlsShown() const noexcept { return controlsShown; }
    // Hides the pop-up state without telling the owner (the owner hid the pop-up itself).
    void clearControlsShown();

    bool isHovered() const noexcept { return hovered; }
    bool isPressed() const noexcept { return pressed; }

    Layout getLayout() const;
    // The three value texts as drawn: "-3.5 dB", "0.0 dB", "100.0%".
    std::array<juce::String, 3> getValueTexts() const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    static constexpr const char* inputGainId = ParameterIds::inputGain;
    static constexpr const char* outputGainId = ParameterIds::outputGain;
    static constexpr const char* mixId = ParameterIds::dryWetMix;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void updateHoverState();

    juce::AudioProcessorValueTreeState& parameters;
    Style style;
    std::atomic<float> inputGainDb{0.0f};
    std::atomic<float> outputGainDb{0.0f};
    std::atomic<float> mixPercent{100.0f};
    bool controlsShown = false;
    bool hovered = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerDisplay)
};
} // namespace ui_core
