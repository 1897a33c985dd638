/*
 * Drives the horizontal strip, the editor toolbar and the mixer pop-up through one table of
 * layouts. Each row's function builds a container of a given size, fills it with plain components,
 * lays it out and returns their bounds in a fixed order, which is compared with hand-worked
 * rectangles. Strip rows cover fixed, flexible and hidden items and the centring of what is left
 * over. Toolbar rows cover a left group from the left inset, a right group packed to the right
 * edge, and hidden, null and squeezed buttons. Pop-up rows cover knob sizing and the link button.
 * Two further tests cover deleted and already-parented toolbar buttons.
 */
#include "toolkit/panels/EditorPanel.h"
#include "toolkit/panels/HorizontalStrip.h"
#include "toolkit/panels/MixerControlsPanel.h"

#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
using ui_panels::EditorPanel;
using ui_panels::HorizontalStrip;
using Bounds = std::vector<juce::Rectangle<int>>;

// ---- Strips -------------------------------------------------------------------------------------

struct StripItem
{
    // A fixed item's own width; flexible items instead take a share of what the fixed ones leave.
    int width;
    bool flexible = false;
    bool hidden = false;
};

// Lays out a strip of the given size and items and returns the visible items' bounds in order.
Bounds layOutStrip (int width, int height, std::vector<StripItem> items, HorizontalStrip::Style style = {})
{
    HorizontalStrip strip;
    strip.setStyle (style);
    strip.setSize (width, height);
    for (const auto& item : items)
    {
        auto component = std::make_unique<juce::Component>();
        component->setSize (item.width, 20);
        auto* raw = component.get();
        strip.addItem (std::move (component), item.flexible);
        // Hidden after addItem, so the strip holds the item but lays out only the visible ones.
        if (item.hidden)
            raw->setVisible (false);
    }
    strip.resized();

    Bounds bounds;
    for (int i = 0; i < strip.getNumItems(); ++i)
        if (strip.getItem (i)->isVisible())
            bounds.push_back (strip.getItem (i)->getBounds());
    return bounds;
}

HorizontalStrip::Style topBarStyle()
{
    HorizontalStrip::Style style;
    style.spacing = 4;
    style.paddingX = 6;
    style.paddingY = 4;
    return style;
}

// ---- Toolbars -----------------------------------------------------------------------------------

// Lays out a toolbar with the given left and right groups (entries that are not present are null)
// and returns the bounds of every left button (hidden ones keep a slot) and then of the visible right
// buttons.
struct ToolbarButton
{
    bool present = true;
    bool hidden = false;
};

Bounds layOutToolbar (int width, int height, std::vector<ToolbarButton> left, std::vector<ToolbarButton> right,
                      EditorPanel::Style style = {})
{
    EditorPanel toolbar;
    toolbar.setStyle (style);
    toolbar.setSize (width, height);

    std::vector<std::unique_ptr<juce::Component>> owned;
    const auto makeList = [&owned] (const std::vector<ToolbarButton>& group)
    {
        std::vector<juce::Component*> list;
        for (const auto& button : group)
        {
            // An absent entry goes into the list as null, so the toolbar meets it in its place.
            if (!button.present)
            {
                list.push_back (nullptr);
                continue;
            }
            owned.push_back (std::make_unique<juce::Component>());
            list.push_back (owned.back().get());
        }
        return list;
    };

    const auto leftList = makeList (left);
    const auto rightList = makeList (right);
    toolbar.setLeftButtons (leftList);
    toolbar.setRightButtons (rightList);
    // Hiding comes after setLeftButtons and setRightButtons, because listing a component that is
    // not yet a child makes it visible.
    for (std::size_t i = 0; i < left.size(); ++i)
        if (left[i].hidden)
            leftList[i]->setVisible (false);
    for (std::size_t i = 0; i < right.size(); ++i)
        if (right[i].hidden)
            rightList[i]->setVisible (false);
    toolbar.resized();

    Bounds bounds;
    // Left buttons report bounds even when hidden, since they keep their slot; right buttons
    // report bounds only when visible.
    for (auto* button : leftList)
        if (button != nullptr)
            bounds.push_back (button->getBounds());
    for (auto* button : rightList)
        if (button != nullptr && button->isVisible())
            bounds.push_back (button->getBounds());
    return bounds;
}

std::vector<ToolbarButton> buttons (int count)
{
    return std::vector<ToolbarButton> ((std::size_t)count);
}

// ---- Pop-ups ------------------------------------------------------------------------------------

// Lays out a pop-up and returns the three labels, the three knobs and, when given a width, the link
// button.
Bounds layOutPopup (int width, int height, int linkWidth = 0, ui_panels::MixerControlsPanel::Style style = {})
{
    ui_panels::MixerControlsPanel popup;
    popup.setStyle (style);
    juce::Component link;
    // The panel makes the link button square from its width, so the height given here is replaced:
    // 18 x 10 comes back as 18 x 18.
    link.setSize (linkWidth, 10);
    if (linkWidth > 0)
        popup.setLinkButton (&link);
    popup.setSize (width, height);
    popup.resized();

    Bounds bounds{popup.getInputGainLabel().getBounds(), popup.getOutputGainLabel().getBounds(),
                  popup.getMixLabel().getBounds(),       popup.getInputGainKnob().getBounds(),
                  popup.getOutputGainKnob().getBounds(), popup.getMixKnob().getBounds()};
    if (linkWidth > 0)
        bounds.push_back (link.getBounds());
    // Detaches the local link component before the locals go out of scope.
    popup.setLinkButton (nullptr);
    return bounds;
}

ui_panels::MixerControlsPanel::Style editorPopupStyle()
{
    ui_panels::MixerControlsPanel::Style style;
    style.padding = 16;
    style.knobGap = 8;
    style.labelGap = 4;
    return style;
}

// ---- The table ----------------------------------------------------------------------------------

struct LayoutCase
{
    const char* name;
    std::function<Bounds()> layOut;
    Bounds expected;
};

// Lets gtest name a failing case by its text.
std::ostream& operator<< (std::ostream& stream, const LayoutCase& c)
{
    return stream << c.name;
}

class PanelLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (PanelLayout, PlacesEveryChildWhereExpected)
{
    const auto actual = GetParam().layOut();
    ASSERT_EQ (actual.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ (actual[i], GetParam().expected[i]) << "child " << i;
}

// For strips, E is the width inside the padding, S the fixed items' total and G the spacing
// between visible items; flexible items share E - S - G, never below 0, and the whole row is
// centred in E.
const LayoutCase layoutCases[] = {
    // Strip, default style (spacing 16, padding 12 x 0), 600 x 40.
    {"strip: one fixed item is centred", [] { return layOutStrip (600, 40, {{80}}); }, {{260, 0, 80, 40}}},
    {"strip: two flexible items share the width",
     [] {
         // E 576 less one gap of 16 leaves 560, 280 each: the second starts at 12 + 280 + 16 =
         // 308.
         return layOutStrip (600, 40, {{0, true}, {0, true}});
     },
     {{12, 0, 280, 40}, {308, 0, 280, 40}}},
    {"strip: a fixed item of width 0 counts as 100", [] { return layOutStrip (600, 40, {{0}}); }, {{250, 0, 100, 40}}},
    {"strip: a hidden item is skipped and the others close up",
     [] {
         // The two 80-pixel items and one gap make 176, centred at (600 - 176) / 2 = 212; the
         // hidden item takes neither space nor a gap.
         return layOutStrip (600, 40, {{80}, {50, false, true}, {80}});
     },
     {{212, 0, 80, 40}, {308, 0, 80, 40}}},
    {"strip: flexible items leave only the division remainder to centre",
     [] {
         return layOutStrip (600, 40, {{100}, {0, true}, {0, true}, {0, true}});
     },
     // E 576, S 100, G 48: F = 428 / 3 = 142, remainder 2 split as 1.
     {{13, 0, 100, 40}, {129, 0, 142, 40}, {287, 0, 142, 40}, {445, 0, 142, 40}}},
    {"strip: a negative flexible width is taken as 0",
     [] {
         return layOutStrip (300, 40, {{500}, {0, true}});
     },
     // E 276, S 500, G 16: F = 0; the row is centred and overflows on both sides.
     {{-108, 0, 500, 40}, {408, 0, 0, 40}}},
    {"strip: the top bar's style insets the items vertically",
     [] {
         return layOutStrip (518, 50, {{40}, {0, true}, {28}, {28}}, topBarStyle());
     },
     // E 506, S 96, G 12: F 398.
     {{6, 4, 40, 42}, {50, 4, 398, 42}, {452, 4, 28, 42}, {484, 4, 28, 42}}},

    // Toolbar, default style (bar 32, buttons 30 and 24, spacing 4 and 2, group gap 8, padding 6).
    {"toolbar: four left and three right buttons",
     [] { return layOutToolbar (400, 32, buttons (4), buttons (3)); },
     {{6, 1, 30, 30},
      {40, 1, 30, 30},
      {74, 1, 30, 30},
      {108, 1, 30, 30},
      {318, 4, 24, 24},
      {344, 4, 24, 24},
      {370, 4, 24, 24}}},
    {"toolbar: a hidden left button keeps its slot, a hidden right button leaves no gap",
     [] {
         // Left buttons step by 30 plus 4 from x = 6 at y = 1; right buttons pack leftwards from
         // 394 in steps of 24 plus 2, so with the middle one hidden the third sits at 370 and the
         // first at 344.
         return layOutToolbar (400, 32, {{}, {true, true}, {}}, {{}, {true, true}, {}});
     },
     {{6, 1, 30, 30}, {40, 1, 30, 30}, {74, 1, 30, 30}, {344, 4, 24, 24}, {370, 4, 24, 24}}},
    {"toolbar: with every right button hidden only the left group is laid out",
     [] {
         // The hidden right buttons add no rectangles, and the left group is placed as usual.
         return layOutToolbar (400, 32, buttons (2), {{true, true}, {true, true}});
     },
     {{6, 1, 30, 30}, {40, 1, 30, 30}}},
    {"toolbar: null entries are skipped in both groups",
     [] {
         // The null left entry takes no slot, so the third left button lands at 40; the lone right
         // button packs to 370.
         return layOutToolbar (400, 32, {{}, {false}, {}}, {{}, {false}});
     },
     {{6, 1, 30, 30}, {40, 1, 30, 30}, {370, 4, 24, 24}}},
    {"toolbar: without left buttons the right group may start at the left inset",
     [] { return layOutToolbar (100, 32, {}, buttons (5)); },
     // E 88 for a group that would need 128: squeezed from x = 6.
     {{6, 4, 24, 24}, {32, 4, 24, 24}, {58, 4, 24, 24}, {84, 4, 10, 24}, {94, 4, 0, 24}}},
    {"toolbar: the right group gets what the left group and the gap leave",
     [] { return layOutToolbar (120, 32, buttons (2), buttons (3)); },
     // E 108, left 64, R = 108 - 64 - 8 = 36: the right group is squeezed into 36 pixels.
     {{6, 1, 30, 30}, {40, 1, 30, 30}, {78, 4, 24, 24}, {104, 4, 10, 24}, {114, 4, 0, 24}}},
    {"toolbar: a bar lower than its buttons clips their height",
     [] { return layOutToolbar (400, 20, buttons (1), buttons (1)); },
     {{6, 1, 30, 19}, {370, 4, 24, 16}}},
    {"toolbar: the curve panel's toolbar style",
     []
     {
         EditorPanel::Style style;
         // Wider left spacing moves the left buttons to 6, 42, 78 and 114; the right group keeps
         // its spacing of 2, at 244 and 270.
         style.buttonSpacing = 6;
         return layOutToolbar (300, 32, buttons (4), buttons (2), style);
     },
     {{6, 1, 30, 30}, {42, 1, 30, 30}, {78, 1, 30, 30}, {114, 1, 30, 30}, {244, 4, 24, 24}, {270, 4, 24, 24}}},

    // Pop-up, labels 19 high (the label font's line height).
    {"pop-up: default style at 270 x 100",
     [] { return layOutPopup (270, 100, 18); },
     // Knob size max(40, min((246 - 16) / 3, 76 - 3 - 19)) = 54; the link button straddles the gain
     // knobs' gap, its top 4 pixels above their bottom.
     {{42, 12, 62, 19},
      {104, 12, 62, 19},
      {166, 12, 62, 19},
      {46, 34, 54, 54},
      {108, 34, 54, 54},
      {170, 34, 54, 54},
      {95, 84, 18, 18}}},
    {"pop-up: the editor's style at 200 x 100",
     [] { return layOutPopup (200, 100, 18, editorPopupStyle()); },
     // Knob size min((168 - 16) / 3, 68 - 4 - 19) = 45.
     {{20, 16, 53, 19},
      {73, 16, 53, 19},
      {126, 16, 53, 19},
      {24, 39, 45, 45},
      {77, 39, 45, 45},
      {130, 39, 45, 45},
      {64, 80, 18, 18}}},
    {"pop-up: knobs never shrink below 40 pixels",
     [] { return layOutPopup (100, 60); },
     // Inner 76 x 36: the knobs overflow evenly on every side.
     {{-22, -1, 48, 19}, {26, -1, 48, 19}, {74, -1, 48, 19}, {-18, 21, 40, 40}, {30, 21, 40, 40}, {78, 21, 40, 40}}},
};

INSTANTIATE_TEST_SUITE_P (Table, PanelLayout, ::testing::ValuesIn (layoutCases));

TEST (EditorPanel, AButtonDeletedWhileListedIsSkipped)
{
    EditorPanel toolbar;
    toolbar.setSize (400, 32);
    auto first = std::make_unique<juce::Component>();
    auto second = std::make_unique<juce::Component>();
    // second is listed in both groups, so deleting first leaves it in each list.
    toolbar.setLeftButtons ({first.get(), second.get()});
    toolbar.setRightButtons ({second.get()});

    first.reset();
    // The deleted entry is skipped; second ends with the right group's lone-button bounds, so its
    // right-group placement is the one that remains.
    toolbar.resized();
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (370, 4, 24, 24));
}

TEST (EditorPanel, ListedButtonsBecomeVisibleChildrenOnce)
{
    EditorPanel toolbar;
    toolbar.setSize (400, 32);
    juce::Component outside, inside;
    toolbar.addChildComponent (inside); // already a child, hidden: stays hidden

    // Listing makes outside a visible child, while inside, already a child, stays hidden.
    toolbar.setLeftButtons ({&outside, &inside});
    EXPECT_EQ (outside.getParentComponent(), &toolbar);
    EXPECT_TRUE (outside.isVisible());
    EXPECT_FALSE (inside.isVisible());
    EXPECT_EQ (toolbar.getNumChildComponents(), 2);

    // Listing the same buttons again adds no second copy of either child.
    toolbar.setLeftButtons ({&outside, &inside});
    EXPECT_EQ (toolbar.getNumChildComponents(), 2);
    // Detaches both locals before they and the toolbar are destroyed.
    toolbar.removeAllChildren();
}
} // namespace
