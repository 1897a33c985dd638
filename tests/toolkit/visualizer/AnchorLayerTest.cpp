/*
 * Exercises the anchor layer that a WaveformVisualizer creates on demand: the mode switch that
 * creates, reconfigures or deletes it, where dots are placed over the plot, how ids map to dots
 * across setAnchors calls, selection and highlight by id, and the drag callbacks the view raises.
 * Each test starts from the fixture's 220 x 120 view with 10-pixel margins, so the plot is (10,
 * 10, 200, 100) and a point (x01, y01) lands at (10 + 200 x01, 110 - 100 y01), with y01 = 1 at the
 * top. Only setAnchorLayerMode creates the layer, so each test that reads layer() or anchor()
 * first sets a nonzero mode.
 */
#include "VisualizerTestSupport.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <gtest/gtest.h>

using ui_core::SplineAnchor;
using ui_core::SplineAnchorDisplay;
using ui_core::WaveformVisualizer;
using namespace visualizer_test;

namespace
{
// A 220 x 120 view with a 200 x 100 plot at (10, 10).
struct AnchorLayerFixture : ::testing::Test
{
    AnchorLayerFixture()
    {
        auto style = view.getStyle();
        // Equal 10-pixel margins on the 220 x 120 view leave the plot (10, 10, 200, 100) from
        // which every expected coordinate below is worked out.
        style.marginLeft = style.marginRight = style.marginTop = style.marginBottom = 10.0f;
        view.setStyle (style);
        view.setSize (220, 120);
    }

    // Both helpers dereference without a check: layer() needs a nonzero mode set first, and
    // anchor(index) needs an index below getNumAnchors().
    ui_core::SplineAnchorCollection& layer() { return *view.getAnchorLayer(); }
    SplineAnchor& anchor (int index) { return *layer().getAnchor (index); }

    // Centre of a dot in view pixels.
    juce::Point<int> centreOf (const SplineAnchor& a) { return a.getBounds().getCentre(); }

    WaveformVisualizer view;
    // Ids 10, 11 and 12 sit at the plot's left middle, centre-low and top-right corner; the first
    // and last are endpoints.
    const std::vector<SplineAnchorDisplay> threeAnchors{
        {10, {0.0, 0.5}, true}, {11, {0.5, 0.25}, false}, {12, {1.0, 1.0}, true}};
};
} // namespace

TEST_F (AnchorLayerFixture, ModesCreateAndDeleteTheLayer)
{
    view.setAnchors (threeAnchors); // no layer yet: nothing happens
    EXPECT_EQ (view.getAnchorLayer(), nullptr);

    // Mode 1 creates a visible child layer covering the whole view and sharing its plot area; its
    // dots are shown but not draggable.
    view.setAnchorLayerMode (1);
    ASSERT_NE (view.getAnchorLayer(), nullptr);
    EXPECT_EQ (layer().getBounds(), view.getLocalBounds());
    EXPECT_EQ (layer().getPlotArea(), view.getPlotArea());
    EXPECT_EQ (layer().getParentComponent(), &view);
    EXPECT_TRUE (layer().isVisible());

    view.setAnchors (threeAnchors);
    ASSERT_EQ (layer().getNumAnchors(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (anchor (i).interactive) << i;

    // Mode 2 keeps the layer and makes every dot draggable.
    auto* const firstLayer = view.getAnchorLayer();
    view.setAnchorLayerMode (2);
    EXPECT_EQ (view.getAnchorLayer(), firstLayer);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (anchor (i).interactive) << i;

    // An unknown mode changes nothing.
    view.setAnchorLayerMode (7);
    EXPECT_EQ (view.getAnchorLayer(), firstLayer);
    EXPECT_TRUE (anchor (0).interactive);

    // Mode 0 deletes the layer, leaves the view with no children and drops every id mapping.
    view.setAnchorLayerMode (0);
    EXPECT_EQ (view.getAnchorLayer(), nullptr);
    EXPECT_EQ (view.getNumChildComponents(), 0);
    EXPECT_TRUE (view.getAnchorIds().empty());
}

TEST_F (AnchorLayerFixture, AnchorsAreCentredOnTheirPoints)
{
    view.setAnchorLayerMode (1);
    view.setAnchors (threeAnchors);

    // side 2 x 8 + 2 = 18; centre at plot (10, 10, 200, 100) mapping
    EXPECT_EQ (anchor (0).getBounds(), juce::Rectangle<int> (1, 51, 18, 18));
    // Anchor 1 at (0.5, 0.25) centres on (10 + 0.5 x 200, 110 - 0.25 x 100) = (110, 85), so its
    // 18-pixel square starts at (101, 76).
    EXPECT_EQ (anchor (1).getBounds(), juce::Rectangle<int> (101, 76, 18, 18));
    EXPECT_EQ (anchor (2).getBounds(), juce::Rectangle<int> (201, 1, 18, 18));
    EXPECT_EQ (anchor (0).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (anchor (0).isEndpoint);
    EXPECT_FALSE (anchor (1).isEndpoint);

    // Resizing the view re-places them on the new plot.
    view.setSize (420, 220); // plot (10, 10, 400, 200)
    // After the resize the layer still covers the view, and anchor 1 moves to (10 + 0.5 x 400, 210
    // - 0.25 x 200) = (210, 160).
    EXPECT_EQ (layer().getBounds(), view.getLocalBounds());
    EXPECT_EQ (centreOf (anchor (1)), juce::Point<int> (210, 160));
}

TEST_F (AnchorLayerFixture, ClicksOverADotGoToTheDotAndElsewhereToTheView)
{
    view.setVisible (true); // hit testing only finds visible components
    view.setAnchorLayerMode (1);
    view.setAnchors (threeAnchors);

    // A click at a dot's centre goes to the dot, while a point away from every dot falls through
    // the layer to the view itself.
    EXPECT_EQ (view.getComponentAt (centreOf (anchor (1))), &anchor (1));
    EXPECT_EQ (view.getComponentAt (juce::Point<int> (60, 40)), &view);
}

TEST_F (AnchorLayerFixture, SameCountMovesTheDotsInPlace)
{
    view.setAnchorLayerMode (1);
    view.setAnchors (threeAnchors);
    // The pointers are kept to show that the same dot components are reused when the count
    // matches.
    std::vector<SplineAnchor*> before{&anchor (0), &anchor (1), &anchor (2)};
    // Hover is set by hand to check that a dot's own highlight survives an in-place update.
    anchor (1).hovered = true;

    auto moved = threeAnchors;
    moved[1].position01 = {0.75, 0.5};
    moved[1].isEndpoint = true;
    view.setAnchors (moved);

    ASSERT_EQ (layer().getNumAnchors(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (&anchor (i), before[(size_t)i]) << i;
    EXPECT_EQ (anchor (1).position, juce::Point<double> (0.75, 0.5));
    // (0.75, 0.5) maps to (10 + 150, 110 - 50) = (160, 60).
    EXPECT_EQ (centreOf (anchor (1)), juce::Point<int> (160, 60));
    EXPECT_TRUE (anchor (1).isEndpoint);
    EXPECT_TRUE (anchor (1).hovered); // the same anchor keeps its highlight
    // getAnchorIds maps a dot pointer back to the id it was given.
    EXPECT_EQ (view.getAnchorIds().at (&anchor (1)), 11);
}

TEST_F (AnchorLayerFixture, ADifferentCountRecreatesTheDotsAndForgetsTheOldIds)
{
    view.setAnchorLayerMode (2);
    view.setAnchors (threeAnchors);

    const std::vector<SplineAnchorDisplay> two{{20, {0.1, 0.1}, true}, {21, {0.9, 0.9}, true}};
    // A list of a different length replaces the dots, so only ids 20 and 21 are mapped, and the
    // new dots still take mode 2's interactivity.
    view.setAnchors (two);

    ASSERT_EQ (layer().getNumAnchors(), 2);
    EXPECT_EQ (layer().getNumChildComponents(), 2);
    for (const auto oldId : {10, 11, 12})
        EXPECT_EQ (layer().getAnchorForId (oldId), nullptr) << oldId;
    EXPECT_EQ (layer().getAnchorForId (20), &anchor (0));
    EXPECT_EQ (layer().getAnchorForId (21), &anchor (1));
    EXPECT_EQ (view.getAnchorIds().size(), 2u);
    EXPECT_TRUE (anchor (0).interactive); // mode 2

    // Id 11 went with the old dots, so hovering it reaches neither new dot.
    view.setAnchorHovered (11, true);
    EXPECT_FALSE (anchor (0).hovered || anchor (1).hovered);

    // clearAnchors on the view removes the dots and their ids but keeps the layer.
    view.clearAnchors();
    EXPECT_EQ (layer().getNumAnchors(), 0);
    EXPECT_TRUE (view.getAnchorIds().empty());
    EXPECT_EQ (layer().getAnchorForId (20), nullptr);
}

TEST_F (AnchorLayerFixture, AnIdThatLeftTheListNoLongerSelectsOrHighlights)
{
    view.setAnchorLayerMode (1);
    view.setAnchors (threeAnchors);
    layer().setSelectedAnchors ({12});
    // Anchor 12 is both selected and primary before its slot is renamed.
    view.setAnchorPrimary (12, true);
    ASSERT_TRUE (anchor (2).selected);
    ASSERT_TRUE (anchor (2).primary);

    // Same count, but the third dot now stands for anchor 13.
    auto renamed = threeAnchors;
    renamed[2].anchorId = 13;
    // The count is unchanged, so the dots stay in place, but the slot whose id changed drops the
    // selected and primary flags that belonged to id 12.
    view.setAnchors (renamed);

    EXPECT_EQ (layer().getAnchorForId (12), nullptr);
    EXPECT_EQ (layer().getAnchorForId (13), &anchor (2));
    EXPECT_FALSE (anchor (2).selected); // the highlights of anchor 12 went with it
    EXPECT_FALSE (anchor (2).primary);

    // Selecting or highlighting the departed id 12 is dropped instead of landing on the dot that
    // now holds 13.
    layer().setSelectedAnchors ({12});
    EXPECT_TRUE (layer().getSelectedIds().empty());
    EXPECT_FALSE (anchor (2).selected);

    view.setAnchorHovered (12, true);
    view.setAnchorPrimary (12, true);
    EXPECT_FALSE (anchor (2).hovered);
    EXPECT_FALSE (anchor (2).primary);

    view.setAnchorHovered (13, true);
    EXPECT_TRUE (anchor (2).hovered);
    layer().setSelectedAnchors ({13});
    EXPECT_TRUE (anchor (2).selected);
}

TEST_F (AnchorLayerFixture, SwappedIdsFollowTheirDots)
{
    view.setAnchorLayerMode (1);
    view.setAnchors (threeAnchors);

    auto swapped = threeAnchors;
    std::swap (swapped[0].anchorId, swapped[1].anchorId);
    // Ids follow their place in the list, so after the swap id 10 belongs to the second dot.
    view.setAnchors (swapped);

    EXPECT_EQ (layer().getAnchorForId (11), &anchor (0));
    EXPECT_EQ (layer().getAnchorForId (10), &anchor (1));
    layer().setSelectedAnchors ({10});
    EXPECT_FALSE (anchor (0).selected);
    EXPECT_TRUE (anchor (1).selected);
}

TEST_F (AnchorLayerFixture, SelectionKeepsOnlyKnownIds)
{
    view.setAnchorLayerMode (1);
    view.setAnchors (threeAnchors);

    // Ids 99 and -1 match no dot and are dropped, leaving only ids that a current dot holds.
    layer().setSelectedAnchors ({10, 12, 99, -1});
    EXPECT_EQ (layer().getSelectedIds(), (std::set<int>{10, 12}));
    EXPECT_TRUE (anchor (0).selected);
    EXPECT_FALSE (anchor (1).selected);
    EXPECT_TRUE (anchor (2).selected);

    // Each call replaces the whole selection instead of adding to it.
    layer().setSelectedAnchors ({11});
    EXPECT_FALSE (anchor (0).selected);
    EXPECT_TRUE (anchor (1).selected);
    EXPECT_FALSE (anchor (2).selected);

    // Clearing the dots keeps the selected ids for the next selection.
    layer().clearAnchors();
    EXPECT_EQ (layer().getSelectedIds(), (std::set<int>{11}));
}

TEST_F (AnchorLayerFixture, HoverAndPrimaryByIdWithoutALayerOrIdAreIgnored)
{
    view.setAnchorHovered (10, true); // no layer
    view.setAnchorPrimary (10, true);
    // clearAnchors without a layer is also a no-op.
    view.clearAnchors();

    view.setAnchorLayerMode (1);
    view.setAnchors (threeAnchors);
    // Id 42 matches no dot and is ignored; hover and primary are separate flags, each set here on
    // a different dot.
    view.setAnchorHovered (42, true);
    view.setAnchorHovered (11, true);
    view.setAnchorPrimary (10, true);
    EXPECT_TRUE (anchor (1).hovered);
    EXPECT_TRUE (anchor (0).primary);
    EXPECT_FALSE (anchor (0).hovered || anchor (2).hovered || anchor (1).primary);

    view.setAnchorHovered (11, false);
    EXPECT_FALSE (anchor (1).hovered);
}

TEST_F (AnchorLayerFixture, PressingADotInModeOneHighlightsItButRaisesNothing)
{
    view.setAnchorLayerMode (1);
    view.setAnchors (threeAnchors);
    int calls = 0;
    // One counter on all three drag callbacks shows that none of them fires in mode 1.
    view.onAnchorDragStart = view.onAnchorDrag = view.onAnchorDragEnd = [&] (int, juce::Point<double>) { ++calls; };

    auto& dot = anchor (1);
    // Pressing sets primary even in mode 1, and releasing clears it.
    dot.mouseDown (mouseEventAtLayerPixel (dot, centreOf (dot).toFloat()));
    EXPECT_TRUE (dot.primary);
    dot.mouseDrag (mouseEventAtLayerPixel (dot, {150, 30}));
    dot.mouseUp (mouseEventAtLayerPixel (dot, {150, 30}));
    EXPECT_FALSE (dot.primary);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (dot.position, juce::Point<double> (0.5, 0.25)); // not moved
}

TEST_F (AnchorLayerFixture, DraggingADotReportsItsIdAndClampedPositions)
{
    view.setAnchorLayerMode (2);
    view.setAnchors (threeAnchors);

    std::vector<std::tuple<std::string, int, juce::Point<double>>> calls;
    view.onAnchorDragStart = [&] (int id, juce::Point<double> p) { calls.emplace_back ("start", id, p); };
    view.onAnchorDrag = [&] (int id, juce::Point<double> p) { calls.emplace_back ("drag", id, p); };
    view.onAnchorDragEnd = [&] (int id, juce::Point<double> p) { calls.emplace_back ("end", id, p); };

    auto& dot = anchor (1);
    // The start call carries the dot's position from before the drag, (0.5, 0.25).
    dot.mouseDown (mouseEventAtLayerPixel (dot, centreOf (dot).toFloat()));

    // Inside the plot: (60, 35) is (0.25, 0.75).
    dot.mouseDrag (mouseEventAtLayerPixel (dot, {60, 35}));
    EXPECT_EQ (dot.position, juce::Point<double> (0.25, 0.75));
    // The dot follows the pointer, so its centre lands on the dragged pixel.
    EXPECT_EQ (centreOf (dot), juce::Point<int> (60, 35));

    // Past the left edge and above the plot: held at x01 = 0 and y01 = 1.
    dot.mouseDrag (mouseEventAtLayerPixel (dot, {-40, -25}));
    // (-40, -25) gives x01 = -0.25 and y01 = 1.35 before clamping.
    EXPECT_EQ (dot.position, juce::Point<double> (0, 1));

    // Past the right and bottom edges.
    dot.mouseDrag (mouseEventAtLayerPixel (dot, {500, 400}));
    // (500, 400) gives x01 = 2.45 and y01 = -2.9 before they are held at 1 and 0.
    EXPECT_EQ (dot.position, juce::Point<double> (1, 0));

    dot.mouseUp (mouseEventAtLayerPixel (dot, centreOf (dot).toFloat()));

    using Call = std::tuple<std::string, int, juce::Point<double>>;
    // Drags are reported at every step in order, and the end call repeats the last clamped
    // position.
    const std::vector<Call> expected{Call{"start", 11, {0.5, 0.25}}, Call{"drag", 11, {0.25, 0.75}},
                                     Call{"drag", 11, {0, 1}}, Call{"drag", 11, {1, 0}}, Call{"end", 11, {1, 0}}};
    EXPECT_EQ (calls, expected);
}

TEST_F (AnchorLayerFixture, DragPositionsAreWholePixels)
{
    view.setAnchorLayerMode (2);
    view.setAnchors (threeAnchors);
    juce::Point<double> reported;
    view.onAnchorDrag = [&] (int, juce::Point<double> p) { reported = p; };

    auto& dot = anchor (1);
    dot.mouseDown (mouseEventAtLayerPixel (dot, centreOf (dot).toFloat()));
    dot.mouseDrag (mouseEventAtLayerPixel (dot, {59.8f, 35.2f})); // rounds to (60, 35)
    // The rounded (60, 35) gives the same (0.25, 0.75) as the exact pixel in the previous test.
    EXPECT_EQ (reported, juce::Point<double> (0.25, 0.75));
}

TEST_F (AnchorLayerFixture, DraggingInAPlotWithoutExtentGivesZero)
{
    // Margins of 110 on each side of 220 and 60 on each side of 120 leave a plot of zero width and
    // height.
    auto style = view.getStyle();
    style.marginLeft = style.marginRight = 110.0f;
    style.marginTop = style.marginBottom = 60.0f;
    view.setStyle (style);
    view.setAnchorLayerMode (2);
    view.setAnchors (threeAnchors);

    juce::Point<double> reported{-1, -1};
    view.onAnchorDrag = [&] (int, juce::Point<double> p) { reported = p; };
    auto& dot = anchor (0);
    // No press comes before this drag, yet it still reports; with no extent to scale by, both
    // coordinates come out 0 and the dot takes that position.
    dot.mouseDrag (mouseEventAtLayerPixel (dot, {150, 20}));
    EXPECT_EQ (reported, juce::Point<double> (0, 0));
    EXPECT_EQ (dot.position, juce::Point<double> (0, 0));
}

TEST_F (AnchorLayerFixture, DragsOfDotsWithoutAnIdOrCallbackReachNobody)
{
    view.setAnchorLayerMode (2);
    view.setAnchors (threeAnchors);
    auto& dot = anchor (0);
    // With no callbacks assigned, the press must pass without any call.
    dot.mouseDown (mouseEventAtLayerPixel (dot, centreOf (dot).toFloat())); // empty callbacks

    int calls = 0;
    view.onAnchorDragStart = [&] (int, juce::Point<double>) { ++calls; };
    view.onAnchorEvent = [&] (int) { ++calls; };
    // addAnchor on the layer bypasses the view's id map, so the view has no id for this dot and
    // raises nothing for it.
    auto* stray = layer().addAnchor ({0.5, 0.5}, false); // a dot the view never gave an id
    stray->mouseDown (mouseEventAtLayerPixel (*stray, centreOf (*stray).toFloat()));
    EXPECT_EQ (calls, 0);

    // The fourth callback is forwarded with the id, though no dot operation raises it.
    int eventId = -1;
    view.onAnchorEvent = [&] (int id) { eventId = id; };
    // Calling the dot's own event hook directly shows that the view turns the dot pointer into id
    // 10.
    dot.onAnchorEvent (&dot);
    EXPECT_EQ (eventId, 10);
}

TEST_F (AnchorLayerFixture, NewStyleResizesAndReplacesTheDots)
{
    view.setAnchorLayerMode (1);
    view.setAnchors (threeAnchors);
    const auto centreBefore = centreOf (anchor (1));

    auto style = view.getStyle();
    // hitRadius 12 makes the side 2 x 12 + 2 = 26, and the dot is re-placed so that its centre
    // stays put.
    style.anchor.hitRadius = 12.0f;
    view.setStyle (style);

    EXPECT_EQ (layer().getAnchorStyle(), style.anchor);
    EXPECT_EQ (anchor (1).getStyle(), style.anchor);
    EXPECT_EQ (anchor (1).getWidth(), 26);
    EXPECT_EQ (centreOf (anchor (1)), centreBefore);

    // New margins move the plot, and the dots with it.
    style.marginLeft = 30.0f; // plot (30, 10, 180, 100)
    // With left margin 30 the plot is (30, 10, 180, 100), so anchor 1 centres on (30 + 0.5 x 180,
    // 85) = (120, 85).
    view.setStyle (style);
    EXPECT_EQ (layer().getPlotArea(), view.getPlotArea());
    EXPECT_EQ (centreOf (anchor (1)), juce::Point<int> (120, 85));
}

TEST_F (AnchorLayerFixture, NewDotsTakeTheLayerStyle)
{
    auto style = view.getStyle();
    style.anchor.hitRadius = 5.0f;
    style.anchor.fill = juce::Colour (0xff123456);
    // The style is set before the layer exists; the layer takes it on creation and gives it to
    // each dot it makes.
    view.setStyle (style);
    view.setAnchorLayerMode (1);
    view.setAnchors (threeAnchors);

    EXPECT_EQ (anchor (0).getStyle(), style.anchor);
    // A side of 2 x 5 + 2 = 12 around the centre (110, 85) gives the square at (104, 79).
    EXPECT_EQ (anchor (1).getBounds(), juce::Rectangle<int> (104, 79, 12, 12));
}
