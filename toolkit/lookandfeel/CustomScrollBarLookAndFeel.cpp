/*
 * Draws scroll bars from its Style: first the track, filled only when the chosen colour has some
 * alpha, then a rounded thumb placed along the bar's axis. It also reports the style's width as
 * the default bar width.
 */
#include "toolkit/lookandfeel/CustomScrollBarLookAndFeel.h"

namespace ui_core
{
CustomScrollBarLookAndFeel::CustomScrollBarLookAndFeel() = default;

CustomScrollBarLookAndFeel::~CustomScrollBarLookAndFeel() = default;

void CustomScrollBarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width,
                                                int height, bool isScrollbarVertical, int thumbStartPosition,
                                                int thumbSize, bool isMouseOver, bool isMouseDown)
{
    const auto track = isMouseOver ? style.trackHover : style.track;
    if (track.getAlpha() != 0)
    {
        g.setColour (track);
        g.fillRect (x, y, width, height);
    }

    // Press wins over hover: a thumb being dragged under the mouse takes thumbDragging.
    g.setColour (isMouseDown ? style.thumbDragging : isMouseOver ? style.thumbHover : style.thumb);
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, y + thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (x + thumbStartPosition, y, thumbSize, height);
    g.fillRoundedRectangle (thumb.toFloat(), style.cornerRadius);
}

int CustomScrollBarLookAndFeel::getDefaultScrollbarWidth()
{
    // The float width is truncated, so 8.5 gives 8.
    return (int)style.width;
}
} // namespace ui_core
