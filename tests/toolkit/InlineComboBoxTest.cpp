/*
 * Covers ComboBoxPopupLookAndFeel's colours and font before and after a style is given, and
 * InlineComboBox's painting, selection and drop-down. maxAlphaOf measures how strongly a colour
 * appears by taking the highest alpha among pixels of that hue, which lets a test see fading text.
 * The menu tests put the box on the desktop, open the menu through mouseDown, find it as the first
 * modal component, drive it with key presses and pump messages until the choice arrives; TearDown
 * dismisses any menu left open so the next test's modal lookup starts clear.
 */
#include "toolkit/inputs/InlineComboBox.h"
#include "WidgetTestSupport.h"
#include "toolkit/inputs/ComboBoxPopupLookAndFeel.h"
#include "toolkit/theme/Fonts.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using ui_core::ComboBoxPopupLookAndFeel;
using ui_core::InlineComboBox;
using namespace widget_test;

TEST (ComboBoxPopupLookAndFeel, KeepsTheFrameworkColoursUntilGivenAStyle)
{
    ComboBoxPopupLookAndFeel lookAndFeel;
    juce::LookAndFeel_V4 framework;
    // Until setStyle is called the four popup-menu colours come from LookAndFeel_V4 and the font
    // is a plain 14.
    for (auto id : {juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                    juce::PopupMenu::highlightedTextColourId, juce::PopupMenu::highlightedBackgroundColourId})
        EXPECT_EQ (lookAndFeel.findColour (id), framework.findColour (id));
    EXPECT_EQ (lookAndFeel.getPopupMenuFont(), juce::Font (14.0f));
}

TEST (ComboBoxPopupLookAndFeel, NewStyleSetsExactlyTheFourMenuColoursAndTheFont)
{
    ComboBoxPopupLookAndFeel lookAndFeel;
    juce::LookAndFeel_V4 framework;

    ComboBoxPopupLookAndFeel::Style style;
    style.font = ui_core::fonts::makeInterMediumFont (15.0f);
    style.background = juce::Colour (0xff010203);
    style.text = juce::Colour (0xff040506);
    style.highlightedText = juce::Colour (0xff070809);
    style.highlightedBackground = juce::Colour (0x990a0b0c);
    style.border = juce::Colour (0xff0d0e0f);
    style.separator = juce::Colour (0xff101112);
    lookAndFeel.setStyle (style);

    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff010203u);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId).getARGB(), 0xff040506u);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), 0xff070809u);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0x990a0b0cu);
    // A colour the style does not name, such as header text, stays that of the framework.
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::headerTextColourId),
               framework.findColour (juce::PopupMenu::headerTextColourId));
    EXPECT_EQ (lookAndFeel.getPopupMenuFont(), style.font);
    EXPECT_EQ (lookAndFeel.getStyle(), style);
}

TEST (ComboBoxPopupLookAndFeel, DefaultStyleCarriesItsTranslucentColours)
{
    const ComboBoxPopupLookAndFeel::Style style;
    // The default style keeps partial alpha on shadow, highlight background and separator.
    EXPECT_EQ (style.shadow.getARGB(), 0x40000000u);
    EXPECT_EQ (style.highlightedBackground.getARGB(), 0x4c808080u);
    EXPECT_EQ (style.separator.getARGB(), 0x80808080u);
}

InlineComboBox::Style bigTextStyle()
{
    InlineComboBox::Style style;
    style.valueFont = juce::Font (ui_core::fonts::getInterRegular()).withHeight (24.0f);
    style.labelFont = juce::Font (ui_core::fonts::getInterRegular()).withHeight (14.0f);
    style.labelColour = juce::Colour (0xff0000ff);
    style.valueColour = juce::Colour (0xff00ff00);
    style.background = juce::Colour (0xffff0000);
    style.backgroundAlpha = 1.0f;
    style.border = juce::Colour (0xffffff00);
    style.borderAlpha = 1.0f;
    style.paddingY = 2;
    return style;
}

std::unique_ptr<InlineComboBox> makeOversampleBox()
{
    auto box = std::make_unique<InlineComboBox> ("Oversample");
    box->setStyle (bigTextStyle());
    // Items are "1x", "2x", "4x", "8x" and "16x" with ids 1 to 5; i = 4 gives 1 << 4 = 16 and id
    // 5.
    for (int i = 0; i < 5; ++i)
        box->addItem (juce::String (1 << i) + "x", i + 1);
    return box;
}

int maxAlphaOf (const juce::Image& image, juce::Colour colour)
{
    int result = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Each non-transparent pixel is compared at full alpha within 3 per channel, so a
            // faded pixel of the right hue still counts; the result is the strongest such alpha,
            // or 0 when the colour never appears.
            if (p.getAlpha() > 0 && colourNear (p.withAlpha ((juce::uint8)255), colour.getARGB(), 3))
                result = juce::jmax (result, (int)p.getAlpha());
        }
    return result;
}

TEST (InlineComboBox, StartsEmptyAt100x40)
{
    InlineComboBox box ("Oversample");
    EXPECT_EQ (box.getWidth(), 100);
    EXPECT_EQ (box.getHeight(), 40);
    EXPECT_EQ (box.getSelectedId(), -1);
    EXPECT_TRUE (box.getItems().empty());
    EXPECT_EQ (box.getSelectedText(), "");
}

TEST (InlineComboBox, ShowsTheSelectedItemAndFadesWhenDisabled)
{
    auto box = makeOversampleBox();
    box->setSize (100, 60);

    auto image = snapshot (*box);
    // Blue is the label colour and green the value colour from bigTextStyle, so with nothing
    // selected only the label shows.
    EXPECT_EQ (maxAlphaOf (image, juce::Colour (0xff00ff00)), 0) << "no item selected, no value text";
    EXPECT_EQ (maxAlphaOf (image, juce::Colour (0xff0000ff)), 255);

    box->setSelectedId (5);
    EXPECT_EQ (box->getSelectedText(), "16x");
    image = snapshot (*box);
    EXPECT_EQ (maxAlphaOf (image, juce::Colour (0xff00ff00)), 255);

    box->setEnabled (false);
    image = snapshot (*box);
    // 102 is 0.4 of 255: disabling fades label and value alike.
    EXPECT_EQ (maxAlphaOf (image, juce::Colour (0xff00ff00)), 102);
    EXPECT_EQ (maxAlphaOf (image, juce::Colour (0xff0000ff)), 102);

    // Id 9 matches no item, so after it the value text is gone even with the box enabled again.
    box->setSelectedId (9);
    box->setEnabled (true);
    EXPECT_EQ (maxAlphaOf (snapshot (*box), juce::Colour (0xff00ff00)), 0) << "an id no item has shows nothing";
}

TEST (InlineComboBox, HoverFillAndOutlineOnlyWhileEnabled)
{
    auto box = makeOversampleBox();
    box->setSize (100, 60);
    // Row 1 lies inside the hover fill and row 0 under the anti-aliased outline, hence the loose
    // tolerance on row 0.
    EXPECT_EQ (pixel (snapshot (*box), 50, 1), 0x00000000u);

    box->mouseEnter (mouseEventFor (*box));
    auto image = snapshot (*box);
    EXPECT_EQ (pixel (image, 50, 1), 0xffff0000u);
    EXPECT_TRUE (colourNear (image.getPixelAt (50, 0), 0xffffff00, 130)); // half-covered outline row

    // Disabling while hovered drops the fill at once; re-enabling and then leaving keeps it off.
    box->setEnabled (false);
    EXPECT_EQ (pixel (snapshot (*box), 50, 1), 0x00000000u);

    box->setEnabled (true);
    box->mouseExit (mouseEventFor (*box));
    EXPECT_EQ (pixel (snapshot (*box), 50, 1), 0x00000000u);
}

TEST (InlineComboBox, SetSelectedIdNeverCallsBackAndRepaintsOnlyOnAChange)
{
    RepaintCounted<InlineComboBox> box ("Oversample");
    box.addItem ("1x", 1);
    box.addItem ("2x", 2);
    int callbacks = 0;
    box.onSelectionChanged = [&] (int) { ++callbacks; };
    box.setSelectedId (1);
    box.showOnDesktop (100, 40);

    // The same id and an equal style must not repaint; a different id repaints but, like any
    // setSelectedId, never runs onSelectionChanged.
    box.setSelectedId (1);
    box.setStyle (InlineComboBox::Style());
    EXPECT_EQ (box.repaintsAfterPumping(), 0);

    box.setSelectedId (2);
    EXPECT_TRUE (box.isRepainted());
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (callbacks, 0);
}

// Drives the drop-down the way a keyboard user would: opens it with a click, moves down to the
// given item and presses Return; then lets the posted item action run.
struct MenuDriver
{
    // Returns the first modal component, which these tests take to be the open menu, or nullptr
    // when nothing is modal.
    static juce::Component* openMenu()
    {
        auto* modal = juce::ModalComponentManager::getInstance();
        return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
    }

    static void closeAnyMenu()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // Waits up to two seconds for the dismissal to take effect, since a test may end with a
        // menu still open.
        test_support::pumpMessagesUntil ([] { return openMenu() == nullptr; }, 2000);
    }
};

class InlineComboBoxMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box = makeOversampleBox();
        box->setBounds (20, 20, 140, 40);
        box->addToDesktop (0);
        box->setVisible (true);
        box->onSelectionChanged = [this] (int id) { chosen.push_back (id); };
    }

    void TearDown() override { MenuDriver::closeAnyMenu(); }

    juce::Component* click()
    {
        box->mouseDown (mouseEventFor (*box));
        return MenuDriver::openMenu();
    }

    // position + 1 down presses land on the zero-based item at position, as the tests show:
    // position 2 chooses id 3, "4x".
    void choose (juce::Component& menu, int position)
    {
        for (int i = 0; i <= position; ++i)
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    std::unique_ptr<InlineComboBox> box;
    std::vector<int> chosen;
};

TEST_F (InlineComboBoxMenu, ChoosingAnItemSelectsItAndCallsBack)
{
    box->setSelectedId (1);
    auto* menu = click();
    ASSERT_NE (menu, nullptr);
    EXPECT_GE (menu->getWidth(), box->getWidth());

    choose (*menu, 2);
    // The chosen id reaches onSelectionChanged only once messages are pumped, so the test waits
    // for it.
    test_support::pumpMessagesUntil ([this] { return !chosen.empty(); }, 2000);
    EXPECT_EQ (chosen, std::vector<int>{3});
    EXPECT_EQ (box->getSelectedId(), 3);
    EXPECT_EQ (box->getSelectedText(), "4x");
}

TEST_F (InlineComboBoxMenu, ChoosingTheSelectedItemStillCallsBack)
{
    box->setSelectedId (2);
    auto* menu = click();
    ASSERT_NE (menu, nullptr);

    choose (*menu, 1);
    test_support::pumpMessagesUntil ([this] { return !chosen.empty(); }, 2000);
    // Choosing the item already selected still calls back with its id.
    EXPECT_EQ (chosen, std::vector<int>{2});
    EXPECT_EQ (box->getSelectedId(), 2);
}

TEST_F (InlineComboBoxMenu, MenuWearsThePopupStyle)
{
    auto style = box->getStyle();
    style.popupMenu.background = juce::Colour (0xff123456);
    box->setStyle (style);

    auto* menu = click();
    ASSERT_NE (menu, nullptr);
    // The menu takes its colours from the popupMenu part of the box's style.
    EXPECT_EQ (menu->findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff123456u);
}

TEST_F (InlineComboBoxMenu, DisabledBoxOpensNoMenu)
{
    box->setEnabled (false);
    // A disabled box opens nothing, so no modal component appears.
    EXPECT_EQ (click(), nullptr);
}

TEST_F (InlineComboBoxMenu, DeletingTheBoxDismissesItsMenu)
{
    // A window that had keyboard focus before keeps JUCE's menu from closing itself on focus loss,
    // so only the box's own dismissal can close the menu here.
    juce::Component focusTaker;
    focusTaker.setWantsKeyboardFocus (true);
    focusTaker.setBounds (400, 400, 50, 50);
    focusTaker.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    focusTaker.setVisible (true);
    focusTaker.grabKeyboardFocus();
    ASSERT_TRUE (test_support::pumpMessagesUntil (
        [&] { return focusTaker.getPeer() != nullptr && focusTaker.getPeer()->isFocused(); }, 10000))
        << "the X server gave the window no keyboard focus";

    auto* menu = click();
    ASSERT_NE (menu, nullptr);
    // The SafePointer turns null once the menu component is deleted, which is how the test sees
    // the menu go.
    juce::Component::SafePointer<juce::Component> watchedMenu (menu);

    // Destroying the box must close its menu and must not call back.
    box.reset();
    test_support::pumpMessagesUntil ([&] { return watchedMenu == nullptr; }, 1000);
    EXPECT_EQ (watchedMenu, nullptr);
    EXPECT_EQ (MenuDriver::openMenu(), nullptr);
    EXPECT_TRUE (chosen.empty());
}
} // namespace
