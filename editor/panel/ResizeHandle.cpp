/*
 * The grip shows a vertical resize cursor and repaints on enter and exit, so its centred bar
 * brightens while hovered. It fires onDragStart on press, and while dragging it reports the
 * rounded vertical offset from the press point to onDrag.
 */
#include "editor/panel/ResizeHandle.h"

namespace transfer_function_editor
{
ResizeHandle::ResizeHandle()
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

ResizeHandle::~ResizeHandle()
{
    onDragStart = nullptr;
    onDrag = nullptr;
}

void ResizeHandle::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ResizeHandle::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ResizeHandle::mouseDown (const juce::MouseEvent&)
{
    if (onDragStart)
        onDragStart();
}

void ResizeHandle::mouseDrag (const juce::MouseEvent& event)
{
    if (onDrag)
        onDrag (juce::roundToInt (event.position.y - event.mouseDownPosition.y));
}

void ResizeHandle::paint (juce::Graphics& g)
{
    const auto width = (float)getWidth();
    // The bar is 15% of the width and 2 px tall, centred; for example, a 200 px wide handle gives
    // a 30 px bar.
    const auto barWidth = width * 0.15f;
    const juce::Rectangle<float> bar (width / 2.0f - barWidth / 2.0f, (float)getHeight() / 2.0f - 1.0f, barWidth, 2.0f);

    g.setColour (juce::Colours::white.withAlpha (isMouseOver() ? 0.4f : 0.15f));
    g.fillRoundedRectangle (bar, 1.0f);
}
} // namespace transfer_function_editor
