/*
 * Shows the three mixer parameters as a three-column read-out and drives the showing and hiding of
 * its pop-up. Values arrive through the parameter listener, possibly off the message thread. They
 * are stored in atomics and drawn by paint() through getValueTexts() and getLayout(). The first
 * mouseEnter starts a 100 ms timer; that timer and mouseEnter both run updateHoverState(). It
 * combines the mouse position with the owner's hover and activity questions and calls
 * onShowControls or onHideControls only when controlsShown changes. The destructor stops the
 * timer, removes the listeners and cancels any queued repaint, in that order.
 */
#include "toolkit/readouts/MixerDisplay.h"

#include "toolkit/theme/ColourAlpha.h"

namespace ui_core
{
namespace
{
constexpr int hoverPollIntervalMs = 100;

// getRawParameterValue gives the plain, not normalised, value, or null for an unknown id. A null
// leaves the atomic at its default: 0 dB, or 100%.
void readPlainValue (juce::AudioProcessorValueTreeState& state, const char* id, std::atomic<float>& target)
{
    if (const auto* value = state.getRawParameterValue (id))
        target.store (value->load());
}

juce::String formatGain (float decibels)
{
    // One decimal place: 6 becomes "6.0 dB", and 50 becomes "50.0%" below.
    return juce::String (decibels, 1) + " dB";
}

juce::String formatPercent (float percent)
{
    return juce::String (percent, 1) + "%";
}
} // namespace

MixerDisplay::MixerDisplay (juce::AudioProcessorValueTreeState& parameterState) : parameters (parameterState)
{
    // The atomics are seeded before listening starts, so the first paint shows the current values
    // rather than the defaults.
    readPlainValue (parameters, inputGainId, inputGainDb);
    readPlainValue (parameters, outputGainId, outputGainDb);
    readPlainValue (parameters, mixId, mixPercent);

    for (const auto* id : {inputGainId, outputGainId, mixId})
        parameters.addParameterListener (id, this);

    setSize (200, 40);
}

MixerDisplay::~MixerDisplay()
{
    // The timer is stopped first so that no hover tick calls the owner's callbacks while the
    // display is being torn down.
    stopTimer();
    // Once removed, no parameter thread can be inside parameterChanged (the parameter state calls its
    // listeners under the lock that removal takes), so nothing posts a repaint after this.
    for (const auto* id : {inputGainId, outputGainId, mixId})
        parameters.removeParameterListener (id, this);
    // This discards a repaint message still queued from a change that arrived before the listeners
    // were removed.
    cancelPendingUpdate();
}

void MixerDisplay::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    repaint();
}

void MixerDisplay::clearControlsShown()
{
    if (!controlsShown)
        return;

    controlsShown = false;
    repaint();
}

void MixerDisplay::parameterChanged (const juce::String& parameterID, float newValue)
{
    // An id matching none of the three stores nothing, but still leads to a repaint.
    if (parameterID == inputGainId)
        inputGainDb.store (newValue);
    else if (parameterID == outputGainId)
        outputGainDb.store (newValue);
    else if (parameterID == mixId)
        mixPercent.store (newValue);

    // On the message thread the repaint happens directly. From any other thread it is handed over
    // through the async updater and arrives in handleAsyncUpdate().
    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
    else
        triggerAsyncUpdate(); // at most one repaint message is pending at a time
}

void MixerDisplay::handleAsyncUpdate()
{
    repaint();
}

void MixerDisplay::timerCallback()
{
    updateHoverState();
}

void MixerDisplay::updateHoverState()
{
    const auto mouse = getMouseXYRelative();
    // The test is half-open, so at width 200 a mouse at x = 200 counts as outside.
    const auto inside = mouse.x >= 0 && mouse.y >= 0 && mouse.x < getWidth() && mouse.y < getHeight();
    const auto overPopup = isControlsHovered ? isControlsHovered() : false;
    const auto busy = isControlsActive ? isControlsActive() : false;

    // Any one of the three keeps the pop-up shown. Moving from the read-out onto the pop-up does
    // not hide it, nor does leaving both while isControlsActive answers true.
    if (inside || overPopup || busy)
    {
        // Only a change reaches the owner, so repeated ticks with the same state just re-run the
        // queries.
        if (controlsShown)
            return;
        controlsShown = true;
        if (onShowControls)
            onShowControls();
        repaint();
    }
    else
    {
        if (!controlsShown)
            return;
        controlsShown = false;
        if (onHideControls)
            onHideControls();
        repaint();
    }
}

void MixerDisplay::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
    // Keeps polling from now on: the pop-up is hidden by a later tick once the mouse has left both.
    startTimer (hoverPollIntervalMs);
    updateHoverState();
}

void MixerDisplay::mouseExit (const juce::MouseEvent&)
{
    // Leaving clears only the hover look. The pop-up stays until a timer tick finds the mouse
    // outside both and nothing active.
    hovered = false;
    repaint();
}

void MixerDisplay::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void MixerDisplay::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

MixerDisplay::Layout MixerDisplay::getLayout() const
{
    // Default 200 by 40 with 5-pixel padding gives a 190 by 30 inner area. That is a 15-pixel
    // label row, a 2-pixel gap, and values at y = 22 with height 13.
    const auto innerWidth = juce::jmax (0, getWidth() - 2 * style.paddingX);
    const auto innerHeight = juce::jmax (0, getHeight() - 2 * style.paddingY);
    const auto labelHeight = innerHeight / 2;
    const auto gap = juce::jmin (2, innerHeight - labelHeight);
    const auto valueTop = style.paddingY + labelHeight + gap;
    const auto valueHeight = innerHeight - labelHeight - gap;

    std::array<int, 3> widths{};
    widths[0] = juce::jmin (innerWidth, innerWidth / 3);
    widths[1] = juce::jmin (innerWidth - widths[0], innerWidth / 3);
    // The last column takes the remainder, so the columns fill the inner width exactly: 63, 63 and
    // 64 for 190.
    widths[2] = innerWidth - widths[0] - widths[1];

    Layout layout;
    auto x = style.paddingX;
    for (std::size_t i = 0; i < 3; ++i)
    {
        layout.labels[i] = {x, style.paddingY, widths[i], labelHeight};
        layout.values[i] = {x, valueTop, widths[i], valueHeight};
        x += widths[i];
    }
    return layout;
}

std::array<juce::String, 3> MixerDisplay::getValueTexts() const
{
    return {formatGain (inputGainDb.load()), formatGain (outputGainDb.load()), formatPercent (mixPercent.load())};
}

void MixerDisplay::paint (juce::Graphics& g)
{
    auto colour = withFloatAlpha (style.background, style.backgroundAlpha);
    // The pressed colour wins over the hover colour, and the hover colour also applies while the
    // pop-up is shown without the mouse over the read-out.
    if (pressed)
        colour = withFloatAlpha (style.backgroundPressed, style.backgroundPressedAlpha);
    else if (hovered || controlsShown)
        colour = withFloatAlpha (style.backgroundHover, style.backgroundHoverAlpha);

    const auto bounds = getLocalBounds().toFloat();
    const auto radiusX = juce::jmin (style.cornerRadius, bounds.getWidth() / 2.0f);
    const auto radiusY = juce::jmin (style.cornerRadius, bounds.getHeight() / 2.0f);
    juce::Path shape;
    // The false, false, true, true flags round only the two bottom corners.
    shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), radiusX, radiusY,
                               false, false, true, true);
    g.setColour (colour);
    g.fillPath (shape);

    if (hovered || controlsShown)
    {
        g.setColour (withFloatAlpha (style.activeBorder, style.activeBorderAlpha));
        g.strokePath (shape, juce::PathStrokeType (style.borderThickness, juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));
    }

    static constexpr const char* labels[] = {"In:", "Out:", "Mix:"};
    const auto layout = getLayout();
    const auto values = getValueTexts();
    for (std::size_t i = 0; i < 3; ++i)
    {
        g.setFont (style.labelFont);
        g.setColour (style.labelColour);
        g.drawText (labels[i], layout.labels[i], juce::Justification::centred, true);

        g.setFont (style.valueFont);
        g.setColour (style.valueColour);
        g.drawText (values[i], layout.values[i], juce::Justification::centred, true);
    }
}
} // namespace ui_core
