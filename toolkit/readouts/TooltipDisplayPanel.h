#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui_core
{
// The one-line status and tooltip line. Every 100 ms it asks textProvider for a status text; when
// that is empty it shows the tooltip of the component under the mouse inside tooltipSource.
class TooltipDisplayPanel : public juce::Component, private juce::Timer
{
public:
    TooltipDisplayPanel();
    ~TooltipDisplayPanel() override;

    std::function<juce::String()> textProvider;
    juce::Colour background{0xff1a1a1a};
    juce::Colour textColour{0xff888888};
    juce::Font font{14.0f};
    int horizontalPadding = 16; // pixels left and right of the text
    // Not owned; read on every tick, so it forgets a component that has been deleted.
    juce::Component::SafePointer<juce::Component> tooltipSource;

    const juce::String& getCurrentText() const noexcept { return currentText; }

    // One tick of the 100 ms refresh.
    void refresh();

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;
    juce::String findTooltipUnderMouse() const;

    juce::String currentText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipDisplayPanel)
};
} // namespace ui_core
