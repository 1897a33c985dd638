/*
 * Implements the anchor dot. setStyle sizes the dot from its hit radius. The mouse handlers record
 * the pointer, update the hover and pressed flags, and pass the dot's stored position to the drag
 * callbacks. hitTest accepts only points within the hit radius of the centre. paint draws a glow
 * when the dot is highlighted, then the fill, then the outline.
 */
#include "toolkit/visualizer/SplineAnchor.h"

#include "toolkit/theme/ColourAlpha.h"

namespace ui_core
{
namespace
{
int sideForHitRadius (float hitRadius)
{
    // For the default hit radius of 8 this gives 18. A radius of 2.75 gives 2 + 5 = 7, because the
    // product is truncated.
    return 2 + (int)(2.0f * hitRadius);
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}
} // namespace

SplineAnchor::SplineAnchor() = default;
SplineAnchor::~SplineAnchor() = default;

void SplineAnchor::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    const auto side = sideForHitRadius (style.hitRadius);
    setSize (side, side);
    repaint();
}

void SplineAnchor::mouseEnter (const juce::MouseEvent& event)
{
    lastMousePosition = event.position;
    hovered = true;
    repaint();
}

void SplineAnchor::mouseExit (const juce::MouseEvent& event)
{
    lastMousePosition = event.position;
    hovered = false;
    repaint();
}

void SplineAnchor::mouseDown (const juce::MouseEvent& event)
{
    lastMousePosition = event.position;
    primary = true;
    repaint();

    // The callback gets the stored normalised position, not the mouse position; the listener works
    // out where the mouse went.
    if (interactive && onDragStart)
        onDragStart (this, position);
}

void SplineAnchor::mouseDrag (const juce::MouseEvent& event)
{
    lastMousePosition = event.position;

    if (interactive && onDrag)
        onDrag (this, position);
}

void SplineAnchor::mouseUp (const juce::MouseEvent& event)
{
    lastMousePosition = event.position;
    primary = false;
    repaint();

    if (interactive && onDragEnd)
        onDragEnd (this, position);
}

bool SplineAnchor::hitTest (int x, int y)
{
    // The centre uses integer halving, so an 18-pixel square has its centre at (9, 9) and a
    // 7-pixel one at (3, 3).
    const auto dx = (float)(x - getWidth() / 2);
    const auto dy = (float)(y - getHeight() / 2);
    return std::hypot (dx, dy) <= style.hitRadius;
}

void SplineAnchor::paint (juce::Graphics& g)
{
    const juce::Point<float> centre ((float)getWidth() / 2.0f, (float)getHeight() / 2.0f);

    // The glow is filled first so the dot's fill and outline are drawn over it; any one of the
    // three flags turns it on.
    if (primary || hovered || selected)
    {
        g.setColour (withFloatAlpha (style.glow, style.glowAlpha));
        fillCircle (g, centre, style.glowRadius);
    }

    g.setColour (style.fill);
    fillCircle (g, centre, style.radius);

    if (style.borderThickness > 0.0f)
    {
        g.setColour (style.border);
        g.drawEllipse (centre.x - style.radius, centre.y - style.radius, 2.0f * style.radius, 2.0f * style.radius,
                       style.borderThickness);
    }
}
} // namespace ui_core
