/*
 * Tests HarmonicMode's layout and its window-level behaviour. It covers how the visible sliders
 * split the width into columns inside a scrolling viewport, how odd symmetry changes that, the
 * shaded edges, scrolling on keyboard focus, and the label naming the hovered slider. show sets
 * the symmetry, then the size, then activates from a fresh snapshot. showOnDesktop also puts the
 * mode into a real window so that focus and mouse input can arrive, and tests that need this skip
 * when no display is available.
 */
#include "editor/modes/HarmonicMode.h"

#include "../EditorTestSupport.h"
#include "toolkit/ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class HarmonicModeLayout : public ::testing::Test
{
protected:
    void SetUp() override { mode = std::make_unique<HarmonicMode> (harness.controller); }

    // A mode still on the desktop is removed from it before being destroyed.
    void TearDown() override
    {
        if (mode->isOnDesktop())
            mode->removeFromDesktop();
        mode.reset();
    }

    void show (int width, int height, bool oddSymmetry)
    {
        harness.controller.setOddSymmetryEnabled (oddSymmetry);
        mode->setSize (width, height);
        // Activation comes after symmetry and size, so the first layout already uses both.
        mode->activate (harness.controller.captureSnapshot());
    }

    // Opens the mode in its own window under Xvfb, so that focus and the pointer reach it.
    bool showOnDesktop (int width, int height)
    {
        show (width, height, false);
        mode->setTopLeftPosition (100, 100);
        mode->addToDesktop (0);
        mode->setVisible (true);
        // Returns whether the window became visible within 2000 ms; callers skip their test when
        // it did not.
        return test_support::pumpMessagesUntil ([this] { return mode->isShowing(); }, 2000);
    }

    juce::Slider& slider (int index) { return mode->getSlider (index); }
    juce::Component& container() { return mode->getSliderContainer(); }
    juce::Viewport& viewport() { return mode->getViewport(); }

    editor_test::ControllerHarness harness;
    std::unique_ptr<HarmonicMode> mode;
};

struct LayoutCase
{
    int width;
    bool oddSymmetry;
    int columnWidth;
    int contentWidth;
    bool scrolls;
};

class HarmonicModeColumns : public HarmonicModeLayout, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (HarmonicModeColumns, VisibleSlidersShareTheWidthAndScrollWhenNarrow)
{
    const auto& c = GetParam();
    const auto height = 200;
    show (c.width, height, c.oddSymmetry);

    // The viewport sits one pixel inside the mode on every side.
    EXPECT_EQ (viewport().getBounds(), juce::Rectangle<int> (1, 1, c.width - 2, height - 2));
    EXPECT_EQ (container().getWidth(), c.contentWidth);
    EXPECT_EQ (viewport().getHorizontalScrollBar().isVisible(), c.scrolls);
    // Clear of the scroll bar (8 pixels) and a 4-pixel gap when it shows.
    EXPECT_EQ (container().getHeight(), c.scrolls ? height - 2 - 12 : height - 2);

    auto x = 0;
    // Hidden sliders have empty bounds. Visible ones sit edge to edge from x 0, each one column
    // wide and as tall as the container, so their widths must add up to the content width.
    for (int i = 0; i < HarmonicMode::numSliders; ++i)
    {
        if (!slider (i).isVisible())
        {
            EXPECT_TRUE (slider (i).getBounds().isEmpty()) << i;
            continue;
        }
        EXPECT_EQ (slider (i).getBounds(), juce::Rectangle<int> (x, 0, c.columnWidth, container().getHeight())) << i;
        x += c.columnWidth;
    }
    EXPECT_EQ (x, c.contentWidth);
}

// The column width is the view width (mode width minus 2) divided by the number of visible
// sliders, rounded down and held at 24 or more. For 1600 pixels: 1598 / 41 = 38.97, giving 38 and
// 38 × 41 = 1558. At 24, 41 sliders need 984 pixels and 21 odd ones need 504.
INSTANTIATE_TEST_SUITE_P (Widths, HarmonicModeColumns,
                          ::testing::Values (LayoutCase{500, false, 24, 984, true},    // held at 24 pixels
                                             LayoutCase{1200, false, 29, 1189, false}, // 1198 / 41
                                             LayoutCase{1600, false, 38, 1558, false},
                                             LayoutCase{518, true, 24, 504, false}, // 21 odd sliders fit
                                             LayoutCase{300, true, 24, 504, true},
                                             LayoutCase{2, false, 24, 984, false})); // too small for a scroll bar

TEST_F (HarmonicModeLayout, TogglingOddSymmetryLaysTheSlidersOutAgain)
{
    // The view is 516 pixels wide, and 516 ≥ 504, so the 21 odd columns fit without a scroll bar.
    show (518, 200, true);
    EXPECT_FALSE (viewport().getHorizontalScrollBar().isVisible());
    EXPECT_EQ (container().getWidth(), 504);

    // Showing all 41 columns needs 984 pixels, so the bar appears and the container loses 12
    // pixels of height.
    harness.controller.setOddSymmetryEnabled (false);
    EXPECT_TRUE (viewport().getHorizontalScrollBar().isVisible());
    EXPECT_EQ (container().getWidth(), 984);
    EXPECT_EQ (container().getHeight(), 198 - 12);
    // With every slider visible, slider 2 is the third column, at x = 2 × 24 = 48.
    EXPECT_EQ (slider (2).getBounds(), juce::Rectangle<int> (48, 0, 24, 198 - 12));

    harness.controller.setOddSymmetryEnabled (true);
    EXPECT_FALSE (viewport().getHorizontalScrollBar().isVisible());
    EXPECT_EQ (container().getBounds(), juce::Rectangle<int> (0, 0, 504, 198));
    // With odd symmetry slider 2 is hidden, so slider 3 takes the third column at 48.
    EXPECT_EQ (slider (3).getBounds(), juce::Rectangle<int> (48, 0, 24, 198));
}

TEST_F (HarmonicModeLayout, RefreshKeepsTheScrollPosition)
{
    show (300, 200, false);
    // Scroll to 240, then change coefficient 12 and refresh. The position must survive while the
    // slider picks up the new value.
    viewport().setViewPosition (240, 0);
    harness.function.setCoefficient (12, 0.5);
    mode->refreshSliders();
    EXPECT_EQ (viewport().getViewPositionX(), 240);
    EXPECT_EQ (slider (12).getValue(), 0.5);
}

// Columns scrolled out of view are hinted by a shade at that edge of the view. Pictures on white:
// each edge pixel is compared with the pixel at the same place in a column in the middle.
TEST_F (HarmonicModeLayout, ShadedEdgesShowWhereColumnsAreHidden)
{
    show (300, 200, false);
    const auto viewWidth = viewport().getViewWidth(); // 298: the view starts at x = 1 in the mode
    const auto y = 100;

    // Each call renders the whole mode onto a fresh white image and reads row 100. The view x is
    // shifted by 1 into mode coordinates.
    const auto brightnessAt = [&] (int viewX)
    {
        juce::Image image (juce::Image::RGB, mode->getWidth(), mode->getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        mode->paintEntireComponent (g, true);
        return image.getPixelAt (1 + viewX, y).getBrightness();
    };

    struct Case
    {
        int scroll;
        bool leftShaded, rightShaded;
    };
    // Three scroll positions: the left end shades only the right edge, 300 shades both, and the
    // right end (984 minus the view width) shades only the left.
    for (const auto& c : {Case{0, false, true}, Case{300, true, true}, Case{984 - viewWidth, true, false}})
    {
        viewport().setViewPosition (c.scroll, 0);

        // A spot inside a column's track (clear of its outline), nearest to the given edge, and
        // the same spot in a column near the middle of the view.
        const auto insideTrack = [&] (int viewX) { return juce::isPositiveAndBelow ((viewX + c.scroll) % 24 - 4, 16); };
        auto leftX = 0;
        while (!insideTrack (leftX))
            ++leftX;
        auto rightX = viewWidth - 1;
        while (!insideTrack (rightX))
            --rightX;
        // Moves a point by a whole number of columns toward the view centre, so it lands on the
        // same offset in an uncut column. With a view width of 298 and viewX 0: round(149 / 24) =
        // 6, giving 144.
        const auto inMiddle = [&] (int viewX)
        { return viewX + 24 * juce::roundToInt ((viewWidth / 2 - viewX) / 24.0); };

        // An edge counts as shaded when it is darker than its middle twin by more than 0.05
        // brightness.
        EXPECT_EQ (brightnessAt (leftX) < brightnessAt (inMiddle (leftX)) - 0.05f, c.leftShaded)
            << "scroll " << c.scroll;
        EXPECT_EQ (brightnessAt (rightX) < brightnessAt (inMiddle (rightX)) - 0.05f, c.rightShaded)
            << "scroll " << c.scroll;
    }
}

TEST_F (HarmonicModeLayout, KeyboardFocusScrollsItsSliderIntoView)
{
    if (!showOnDesktop (300, 200))
        GTEST_SKIP() << "no display";

    const auto viewWidth = viewport().getViewWidth();
    // In a 298-pixel view, 298 / 24 = 12 whole columns fit, so slider 11 is the last fully visible
    // one.
    const auto lastFullyVisible = viewWidth / 24 - 1;

    slider (lastFullyVisible).grabKeyboardFocus();
    test_support::pumpMessagesUntil ([&] { return slider (lastFullyVisible).hasKeyboardFocus (false); }, 2000);
    if (!slider (lastFullyVisible).hasKeyboardFocus (false))
        GTEST_SKIP() << "this display gives no keyboard focus";
    test_support::pumpMessages (20);
    // Focusing a slider that is already in view must not scroll.
    EXPECT_EQ (viewport().getViewPositionX(), 0);

    // Tab moves on to the next column, which lies beyond the right edge.
    slider (lastFullyVisible).moveKeyboardFocusToSibling (true);
    const auto next = lastFullyVisible + 1;
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return slider (next).hasKeyboardFocus (false); }, 2000));
    test_support::pumpMessagesUntil ([&] { return viewport().getViewPositionX() != 0; }, 2000);
    // Slider 12 ends at 13 × 24 = 312. Scrolling just far enough to show its right edge gives 312
    // - 298 = 14.
    EXPECT_EQ (viewport().getViewPositionX(), slider (next).getRight() - viewWidth);

    slider (40).grabKeyboardFocus();
    // Focusing the last slider scrolls the view to its end, 984 minus the view width.
    test_support::pumpMessagesUntil ([&] { return viewport().getViewPositionX() == 984 - viewWidth; }, 2000);
    EXPECT_EQ (viewport().getViewPositionX(), 984 - viewWidth);

    slider (1).grabKeyboardFocus();
    test_support::pumpMessagesUntil ([&] { return viewport().getViewPositionX() == 24; }, 2000);
    // Slider 1 starts at x 24, so scrolling back to show it sets the view position to exactly its
    // left edge.
    EXPECT_EQ (viewport().getViewPositionX(), 24);
}

TEST_F (HarmonicModeLayout, BalanceDisplayNamesTheHoveredSlider)
{
    if (!showOnDesktop (518, 200))
        GTEST_SKIP() << "no display";

    // The display is found among the mode's children by type; if several match, the last one wins.
    const ui_components::HarmonicBalanceDisplay* display = nullptr;
    for (auto* child : mode->getChildren())
        if (auto* found = dynamic_cast<ui_components::HarmonicBalanceDisplay*> (child))
            display = found;
    ASSERT_NE (display, nullptr);

    // Mouse moves as the window system delivers them, so that enter and exit reach the sliders'
    // listeners.
    const auto moveMouseTo = [&] (juce::Point<int> inMode)
    {
        // This goes through the window's peer, which exists only because showOnDesktop succeeded.
        mode->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inMode.toFloat(),
                                           juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };
    const auto centreOf = [&] (int index)
    { return mode->getLocalArea (&slider (index), slider (index).getLocalBounds()).getCentre(); };

    moveMouseTo (centreOf (3));
    // Slider 0 is named as the wavetable mix, the others by harmonic number. Away from every
    // slider, the display falls back to its general title.
    EXPECT_EQ (display->getLabel().getText(), "Harmonic 3 Mix");
    moveMouseTo (centreOf (0));
    EXPECT_EQ (display->getLabel().getText(), "Wavetable Mix");
    moveMouseTo ({mode->getWidth() - 1, mode->getHeight() - 1}); // the frame, outside every slider
    EXPECT_EQ (display->getLabel().getText(), "Harmonic Balance");
}
} // namespace
