/*
 * Checks the panel's geometry and painting without putting it on the desktop: the clamp on the
 * harmonic area's height, the bounds of the toolbar, mode component, resize grip and curve view
 * for given panel sizes, and pixels of the background and shadow painted into offscreen images.
 * Each test builds its own PanelHarness, so a mode switch goes through the button's posted click
 * and a message pump. Bounds are read back with getBounds after the harness constructor, a setSize
 * or a grip drag has laid the children out.
 */
#include "PanelTestSupport.h"

#include "editor/modes/spline/SplineMode.h"
#include "editor/panel/ResizeHandle.h"
#include "toolkit/theme/ColourAlpha.h"

namespace
{
using namespace panel_test;
using transfer_function_editor::limitHarmonicAreaHeight;

// Looks only at direct children, unlike the harness's recursive button search, and returns the
// first match or nullptr.
juce::Component* findChild (juce::Component& parent, const std::function<bool (juce::Component&)>& matches)
{
    for (auto* child : parent.getChildren())
        if (matches (*child))
            return child;
    return nullptr;
}

// Null when the panel has no ResizeHandle among its direct children.
transfer_function_editor::ResizeHandle* resizeHandleOf (TransferFunctionPanel& panel)
{
    return dynamic_cast<transfer_function_editor::ResizeHandle*> (
        findChild (panel, [] (juce::Component& c)
                   { return dynamic_cast<transfer_function_editor::ResizeHandle*> (&c) != nullptr; }));
}

// Worked cases: 5000 clamps down to 437 and -1000 or 50 clamp up to 96, while 200 and 437 pass
// unchanged; on a 100-pixel panel the upper limit falls below 96, so 300 still becomes 96.
TEST (HarmonicAreaLimit, StaysBetweenTheMinimumAndThreeQuartersOfTheRoomAboveIt)
{
    // On a 600-pixel panel with the editor's style: t = 562, A = 550, upper = 550 - 113 = 437.
    struct Case
    {
        int proposed, panelHeight, expected;
    };
    const Case cases[] = {
        {500, 600, 437},  {437, 600, 437},  {200, 600, 200}, {96, 600, 96}, {50, 600, 96},
        {-1000, 600, 96}, {5000, 600, 437}, {300, 100, 96}, // no room above the minimum: the minimum wins over the
                                                            // upper limit
    };
    for (const auto& c : cases)
        EXPECT_EQ (limitHarmonicAreaHeight (c.proposed, c.panelHeight, editorLayoutStyle()), c.expected)
            << c.proposed << " on " << c.panelHeight;
}

// The toolbar sits at the 2-pixel margin and is 518 - 2 * 2 = 514 wide; the curve view starts at
// 36 and, at heights 100 and 543, ends 4 pixels above the bottom, while at 30 the toolbar shrinks
// to 26 and the view gets zero height at 28.
TEST (PanelLayout, PaintModeStacksToolbarAndCurveView)
{
    struct Case
    {
        int height;
        juce::Rectangle<int> toolbar, visualizer;
    };
    const Case cases[] = {
        {100, {2, 2, 514, 32}, {0, 36, 518, 60}},
        {30, {2, 2, 514, 26}, {0, 28, 518, 0}},
        {543, {2, 2, 514, 32}, {0, 36, 518, 503}},
    };

    PanelHarness harness;
    // The panel starts in Harmonic mode, so this switch must happen before Paint's layout can be
    // checked.
    harness.switchTo (transfer_function_editor::Paint);
    ASSERT_EQ (harness.mode(), transfer_function_editor::Paint);

    for (const auto& c : cases)
    {
        harness.panel->setSize (518, c.height);
        // The toolbar is found as the parent of a mode button.
        auto* toolbar = harness.button ("drawEditor").getParentComponent();
        EXPECT_EQ (toolbar->getBounds(), c.toolbar) << c.height;
        EXPECT_EQ (harness.visualizer().getBounds(), c.visualizer) << c.height;
        // The grip only belongs to the Harmonic layout.
        EXPECT_FALSE (resizeHandleOf (*harness.panel)->isVisible());
    }
}

TEST (PanelLayout, HarmonicModeAreaGripAndCurveViewFollowTheStoredHeight)
{
    // A 600-pixel panel, so the drag limits match the 437 and 96 of the limit test.
    PanelHarness harness (518, 600);
    auto* harmonic = harness.coordinator().getMode (transfer_function_editor::Harmonic);
    auto* grip = resizeHandleOf (*harness.panel);
    ASSERT_NE (harmonic, nullptr);
    ASSERT_NE (grip, nullptr);

    // The stored height starts at the style's minimum of construction time (100), inside the limits.
    EXPECT_EQ (harmonic->getBounds(), juce::Rectangle<int> (2, 36, 514, 100));
    // The grip is 6 pixels tall and starts where the harmonic area ends, at 36 + 100 = 136.
    EXPECT_EQ (grip->getBounds(), juce::Rectangle<int> (2, 136, 514, 6));
    EXPECT_TRUE (grip->isVisible());
    // The curve view starts 2 pixels below the grip, at 136 + 6 + 2 = 144, and its 452 pixels end
    // at 596.
    EXPECT_EQ (harness.visualizer().getBounds(), juce::Rectangle<int> (0, 144, 518, 452));
}

TEST (PanelLayout, DraggingTheGripStopsAtBothLimits)
{
    PanelHarness harness (518, 600);
    auto* grip = resizeHandleOf (*harness.panel);
    auto* harmonic = harness.coordinator().getMode (transfer_function_editor::Harmonic);
    ASSERT_NE (harmonic, nullptr);
    ASSERT_NE (grip, nullptr);

    // Each call presses anew at y = 3 inside the grip and drags from that press, so the distance
    // adds to whatever height is stored at that moment.
    const auto drag = [grip] (int distance)
    {
        const juce::Point<float> start (50.0f, 3.0f);
        grip->mouseDown (mouseEventFor (*grip, start));
        const auto now = juce::Time::getCurrentTime();
        const auto end = start.translated (0.0f, (float)distance);
        grip->mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), end, {}, 0.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, grip, grip, now, start, now, 1, false));
    };

    // 1000 pixels down clamps at the upper limit.
    drag (1000);
    EXPECT_EQ (harness.panel->getHarmonicAreaHeight(), 437);
    EXPECT_EQ (harmonic->getHeight(), 437);

    // From 437, 1000 pixels up clamps at the minimum.
    drag (-1000);
    EXPECT_EQ (harness.panel->getHarmonicAreaHeight(), 96);
    EXPECT_EQ (harmonic->getHeight(), 96);

    // From 96, 54 pixels down gives 150, and the grip moves to the area's new bottom.
    drag (54);
    EXPECT_EQ (harmonic->getHeight(), 150);
    EXPECT_EQ (grip->getY(), 36 + 150);
}

TEST (PanelLayout, EquationRowSitsAboveTheCurveView)
{
    PanelHarness harness (518, 543);
    harness.switchTo (transfer_function_editor::Equation);
    ASSERT_EQ (harness.mode(), transfer_function_editor::Equation);

    auto* equation = harness.coordinator().getMode (transfer_function_editor::Equation);
    ASSERT_NE (equation, nullptr);
    EXPECT_EQ (equation->getParentComponent(), harness.panel.get());
    // The equation row is a direct child of the panel, 28 pixels tall below the toolbar; the curve
    // view follows at 36 + 28 + 2 = 66 and ends at 539.
    EXPECT_EQ (equation->getBounds(), juce::Rectangle<int> (2, 36, 514, 28));
    EXPECT_EQ (harness.visualizer().getBounds(), juce::Rectangle<int> (0, 66, 518, 473));
}

TEST (PanelLayout, SplineModeLiesExactlyOverTheCurveView)
{
    PanelHarness harness (518, 543);
    harness.switchTo (transfer_function_editor::Spline);
    ASSERT_EQ (harness.mode(), transfer_function_editor::Spline);

    auto* spline = harness.coordinator().getMode (transfer_function_editor::Spline);
    ASSERT_NE (spline, nullptr);
    EXPECT_EQ (spline->getParentComponent(), harness.panel.get());
    // The spline component takes the curve view's exact rectangle, which is the same as in Paint
    // mode at this size.
    EXPECT_EQ (spline->getBounds(), harness.visualizer().getBounds());
    EXPECT_EQ (harness.visualizer().getBounds(), juce::Rectangle<int> (0, 36, 518, 503));

    // Only the active mode's component is a child of the panel; Paint mode never is.
    for (const auto mode :
         {transfer_function_editor::Paint, transfer_function_editor::Harmonic, transfer_function_editor::Equation})
    {
        // getMode can return null for a mode, so only the components that exist are checked.
        if (auto* other = harness.coordinator().getMode (mode))
        {
            EXPECT_NE (other->getParentComponent(), harness.panel.get()) << mode;
        }
    }
}

TEST (PanelPainting, RoundedTopCornersSquareBottomCornersInTheBackgroundColour)
{
    PanelHarness harness (200, 120);
    harness.panel->layoutStyle.background = juce::Colour (0xff204060);
    // No shadow, so the corner pixels show only the fill or nothing.
    harness.panel->layoutStyle.shadowAlpha = 0.0f;

    // Drawn on its own, without the children.
    juce::Image image (juce::Image::ARGB, 200, 120, true);
    {
        juce::Graphics g (image);
        // paint alone draws just the panel's own background, not its children.
        harness.panel->paint (g);
    }

    EXPECT_EQ (image.getPixelAt (100, 60), juce::Colour (0xff204060));
    // A rounded corner leaves its corner pixel empty; a square one covers it (the path's edge pixels
    // come out a few steps short of opaque).
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "top-left";
    EXPECT_EQ (image.getPixelAt (199, 0).getAlpha(), 0) << "top-right";
    EXPECT_GE (image.getPixelAt (0, 119).getAlpha(), 250) << "bottom-left";
    EXPECT_GE (image.getPixelAt (199, 119).getAlpha(), 250) << "bottom-right";
}

// The shadow is blurred only where an opaque panel lets it show; the picture must look the same as
// with the whole shadow drawn under the fill.
TEST (PanelPainting, OpaquePanelShowsTheSameShadowAsTheFullDrawing)
{
    PanelHarness harness (200, 120);
    auto& style = harness.panel->layoutStyle;
    style.background = juce::Colour (0xff204060);
    style.shadowAlpha = 0.8f; // strong enough to show in every corner pixel it reaches
    style.shadowRadius = 5;
    style.cornerRadius = 12.0f;

    // Draws into an image with a 10-pixel border and clips to the panel's 200 x 120 area, so only
    // the part of the shadow that falls inside the panel shows, such as under the rounded top
    // corners.
    const auto render = [] (const std::function<void (juce::Graphics&)>& draw)
    {
        juce::Image image (juce::Image::ARGB, 220, 140, true);
        juce::Graphics g (image);
        g.setOrigin ({10, 10});
        g.reduceClipRegion (0, 0, 200, 120);
        draw (g);
        return image;
    };

    const auto panelImage = render ([&] (juce::Graphics& g) { harness.panel->paint (g); });
    // The reference draws the shadow of the whole surface (top corners rounded by 12, bottom
    // square, offset one pixel down) and then the fill over it.
    const auto reference = render (
        [&] (juce::Graphics& g)
        {
            juce::Path surface;
            surface.addRoundedRectangle (0.0f, 0.0f, 200.0f, 120.0f, 12.0f, 12.0f, true, true, false, false);
            juce::DropShadow (juce::Colours::black.withAlpha (ui_core::alphaToByte (0.8f)), 5, {0, 1})
                .drawForPath (g, surface);
            g.setColour (juce::Colour (0xff204060));
            g.fillPath (surface);
        });

    // Blurring smaller images rounds a few pixels one step differently.
    const auto close = [] (juce::Colour a, juce::Colour b)
    {
        const auto near = [] (int p, int q) { return std::abs (p - q) <= 2; };
        return near (a.getAlpha(), b.getAlpha()) && near (a.getRed(), b.getRed()) &&
               near (a.getGreen(), b.getGreen()) && near (a.getBlue(), b.getBlue());
    };
    // Counts pixels where any channel differs by more than 2.
    int differing = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 220; ++x)
            if (!close (panelImage.getPixelAt (x, y), reference.getPixelAt (x, y)))
                ++differing;
    EXPECT_EQ (differing, 0);
    // Image pixel (11, 11) is panel pixel (1, 1), cut away by the rounded corner, so only the
    // partly transparent shadow shows there.
    EXPECT_GT (reference.getPixelAt (11, 11).getAlpha(), 0) << "the corner shows the shadow";
    EXPECT_LT (reference.getPixelAt (11, 11).getAlpha(), 255);
}
} // namespace
