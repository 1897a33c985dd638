#pragma once

#include "WidgetTestSupport.h"
#include "support/MessagePump.h"
#include "support/RealPointer.h"
#include "toolkit/ParameterIds.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Helpers for the slider, read-out and panel tests (beside widget_test's pictures and mouse events):
// colour counts in pictures, the real pointer under Xvfb, and a parameter state holding the
// processor's three mixer parameters.
namespace toolkit_test
{
inline int countPixelsNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 8)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() > 200 && std::abs (c.getRed() - colour.getRed()) <= tolerance &&
                std::abs (c.getGreen() - colour.getGreen()) <= tolerance &&
                std::abs (c.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}

inline int countPixelsNear (const juce::Image& image, juce::Colour colour, int tolerance = 8)
{
    return countPixelsNear (image, colour, image.getBounds(), tolerance);
}

using test_support::movePointerTo;

// Leaves the pointer where no test window is (inside even a 640 x 480 Xvfb screen), so that it does
// not hover over the windows of later tests.
inline void parkPointer()
{
    movePointerTo ({600, 450});
}

// The smallest processor that can own a parameter state.
class ParameterHost : public juce::AudioProcessor
{
public:
    ParameterHost() = default;
    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// The processor's gain and mix parameters (ids, ranges and defaults as the plug-in declares them);
// withOutputGain = false leaves "outputGain" out.
struct MixerParameters
{
    explicit MixerParameters (float inputGainDefault = 0.0f, bool withOutputGain = true)
        : state (host, nullptr, "PARAMETERS", makeLayout (inputGainDefault, withOutputGain))
    {
    }

    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    ParameterHost host;
    juce::AudioProcessorValueTreeState state;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (float inputGainDefault, bool withOutputGain)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        const juce::NormalisableRange<float> gainRange (-36.0f, 36.0f, 0.01f);
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ui_core::ParameterIds::inputGain, 0},
                                                                 "Input Gain", gainRange, inputGainDefault));
        if (withOutputGain)
            layout.add (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID{ui_core::ParameterIds::outputGain, 0}, "Output Gain", gainRange, 0.0f));
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{ui_core::ParameterIds::dryWetMix, 0}, "Dry/Wet Mix",
            juce::NormalisableRange<float> (0.0f, 100.0f, 0.01f), 100.0f));
        return layout;
    }
};
} // namespace toolkit_test

namespace juce
{
// Readable failure messages for rectangles and points.
template <typename T> void PrintTo (const Rectangle<T>& rectangle, std::ostream* stream)
{
    *stream << "(" << rectangle.toString() << ")";
}

template <typename T> void PrintTo (const Point<T>& point, std::ostream* stream)
{
    *stream << "(" << point.toString() << ")";
}
} // namespace juce
