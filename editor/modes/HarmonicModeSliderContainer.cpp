/*
 * Lays HarmonicMode's visible sliders out in equal columns inside a viewport, shades the edge
 * where columns lie scrolled out of view, scrolls a newly focused slider into view and reports the
 * hovered slider to the balance display. SliderContainer holds a reference to the mode's slider
 * array, so the visibility the mode sets decides the layout on the next resize. The focus listener
 * and the mouse trackers keep raw pointers to the viewport, the container and the mode, which must
 * outlive them.
 */
#include "editor/modes/HarmonicMode.h"

// The three helpers nested in HarmonicMode: the scrolled slider columns, the focus follower and the
// per-slider mouse tracker.

HarmonicMode::SliderContainer::SliderContainer (
    std::array<std::unique_ptr<ui_core::VerticalSlider>, numSliders>& slidersToLayOut)
    : sliders (slidersToLayOut)
{
}

// Works in two passes. If the width does not already equal visibleCount × columnWidth, setSize
// changes it and makes this run again; that second run passes the check and places the columns.
// Example: 800 px with 21 visible sliders gives 800 / 21 = 38 and a width of 798; the next pass
// finds 798 / 21 = 38 and lays the sliders out. With 41 visible sliders, 800 / 41 = 19 is raised
// to 24, and the width becomes 984, wider than the view.
void HarmonicMode::SliderContainer::resized()
{
    const auto visibleCount =
        (int)std::count_if (sliders.begin(), sliders.end(), [] (const auto& slider) { return slider->isVisible(); });

    if (visibleCount == 0)
    {
        // With every slider hidden, the content collapses to zero width, and no slider is moved.
        setSize (0, getHeight());
        return;
    }

    // Wider than the view when the columns are held at their minimum: the viewport then scrolls.
    const auto columnWidth = juce::jmax (minimumColumnWidth, getWidth() / visibleCount);
    if (getWidth() != visibleCount * columnWidth)
    {
        setSize (visibleCount * columnWidth, getHeight()); // lays out again from the new width
        return;
    }

    auto x = 0;
    for (auto& slider : sliders)
    {
        if (slider->isVisible())
        {
            slider->setBounds (x, 0, columnWidth, getHeight());
            x += columnWidth;
        }
        else
        {
            // Hidden sliders get empty bounds, so none keeps a stale column.
            slider->setBounds ({});
        }
    }
}

void HarmonicMode::SliderContainer::paint (juce::Graphics& g)
{
    const auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    // Shades the visible edge behind which columns are scrolled out of view.
    const auto visibleWidth = parent->getWidth();
    // x is the content's offset in the view and is negative once it is scrolled right. Example:
    // view 300, content 984, x = -100: the left shade starts at 100, and the right shade ends at
    // 400 < 984.
    const auto x = getX();
    if (visibleWidth >= getWidth())
        return;

    constexpr float hintWidth = 20.0f;
    const auto shade = juce::Colour (0xff000000).withAlpha ((juce::uint8)0x4c);
    const auto height = (float)getHeight();

    if (x < 0)
    {
        const auto edge = (float)-x;
        g.setGradientFill (
            juce::ColourGradient (shade, edge, 0.0f, shade.withAlpha ((juce::uint8)0), edge + hintWidth, 0.0f, false));
        g.fillRect (edge, 0.0f, hintWidth, height);
    }

    if (visibleWidth - x < getWidth())
    {
        const auto edge = (float)(visibleWidth - x);
        g.setGradientFill (
            juce::ColourGradient (shade, edge, 0.0f, shade.withAlpha ((juce::uint8)0), edge - hintWidth, 0.0f, false));
        g.fillRect (edge - hintWidth, 0.0f, hintWidth, height);
    }
}

//==================================================================================================

HarmonicMode::SliderFocusListener::SliderFocusListener (juce::Viewport& viewportToScroll,
                                                        juce::Component& containerToWatch)
    : viewport (&viewportToScroll), container (&containerToWatch)
{
}

// Ignores focus outside the container. Otherwise it scrolls the least distance that shows the
// focused slider's full width, with the vertical position kept at 0. Example: view at 0 and 300
// wide, slider at 480..504: the view moves to 204.
void HarmonicMode::SliderFocusListener::globalFocusChanged (juce::Component* focusedComponent)
{
    if (focusedComponent == nullptr || !container->isParentOf (focusedComponent))
        return;

    const auto area = container->getLocalArea (focusedComponent, focusedComponent->getLocalBounds());
    const auto viewX = viewport->getViewPositionX();
    const auto viewWidth = viewport->getViewWidth();

    if (area.getX() < viewX)
        viewport->setViewPosition (area.getX(), 0);
    else if (area.getRight() > viewX + viewWidth)
        viewport->setViewPosition (area.getRight() - viewWidth, 0);
}

//==================================================================================================

HarmonicMode::SliderMouseTracker::SliderMouseTracker (HarmonicMode& modeToTell, int sliderIndex)
    : mode (&modeToTell), index (sliderIndex)
{
}

void HarmonicMode::SliderMouseTracker::mouseEnter (const juce::MouseEvent&)
{
    // balanceDisplay exists only while the mode is active, so hovering while the mode is inactive
    // reports nothing.
    if (mode->balanceDisplay != nullptr)
        mode->balanceDisplay->showHarmonic (index);
}

void HarmonicMode::SliderMouseTracker::mouseExit (const juce::MouseEvent&)
{
    if (mode->balanceDisplay != nullptr)
        mode->balanceDisplay->showHarmonic (-1);
}
