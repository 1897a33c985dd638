/*
 * A 100 ms timer calls refresh(). refresh() takes the status text from textProvider and, when that
 * is empty, the tooltip of the component under the mouse inside tooltipSource. It repaints only
 * when the chosen text differs from the last one shown.
 */
#include "toolkit/readouts/TooltipDisplayPanel.h"

namespace ui_core
{
namespace
{
constexpr int refreshIntervalMs = 100;
} // namespace

TooltipDisplayPanel::TooltipDisplayPanel()
{
    // Clicks and hovers pass through the line to whatever lies beneath it.
    setInterceptsMouseClicks (false, false);
    startTimer (refreshIntervalMs);
}

TooltipDisplayPanel::~TooltipDisplayPanel()
{
    stopTimer();
}

void TooltipDisplayPanel::paint (juce::Graphics& g)
{
    g.fillAll (background);

    if (currentText.isEmpty())
        return;

    g.setColour (textColour);
    g.setFont (font);
    // The text is inset by the padding on both sides, centred vertically, and cut short with an
    // ellipsis when it does not fit.
    g.drawText (currentText,
                juce::Rectangle<int> (horizontalPadding, 0, juce::jmax (0, getWidth() - 2 * horizontalPadding),
                                      juce::jmax (0, getHeight())),
                juce::Justification::centredLeft, true);
}

void TooltipDisplayPanel::timerCallback()
{
    refresh();
}

void TooltipDisplayPanel::refresh()
{
    auto text = textProvider ? textProvider() : juce::String();

    // The status text always wins; the hovered component's tooltip only fills an empty line.
    if (text.isEmpty() && tooltipSource != nullptr)
        text = findTooltipUnderMouse();

    if (text == currentText)
        return;

    currentText = text;
    repaint();
}

juce::String TooltipDisplayPanel::findTooltipUnderMouse() const
{
    auto* source = tooltipSource.getComponent();
    const auto screenPosition = juce::Desktop::getMousePosition();
    // The screen position is converted into tooltipSource's coordinates. getComponentAt then gives
    // the deepest component there, or nullptr when the mouse is outside the source.
    const auto local = source->getLocalPoint (nullptr, screenPosition);

    // The walk stops at the first TooltipClient, even if its tooltip is empty, and may climb past
    // tooltipSource into its parents.
    for (auto* component = source->getComponentAt (local); component != nullptr;
         component = component->getParentComponent())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (component))
            return client->getTooltip();

    return {};
}
} // namespace ui_core
