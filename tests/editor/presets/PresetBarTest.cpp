// The preset bar over a real processor: its name and tooltip follow the current preset and its
// artist, the menu lists factory folders, factory files and the user's presets, and the arrows,
// the menu and Init Preset load through the processor.
#include "tests/editor/presets/PresetBarTestSupport.h"

namespace
{
using namespace preset_bar_test;

// Each case goes through PresetMenu::displayNameForPath alone, with no bar or folders; for example
// "/home/u/Lead.v2.tfunc" loses only ".tfunc" and gives "Lead.v2", while "/home/u/.hidden" keeps
// its leading dot.
TEST (PresetDisplayName, IsTheFileNameWithoutFoldersAndItsLastExtension)
{
    const struct
    {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/u/Lead.tfunc", "Lead"}, {"/home/u/Lead.v2.tfunc", "Lead.v2"},
        {"/home/u.v/Lead", "Lead"}, // a dot in a folder name is not an extension
        {"/home/u/.hidden", ".hidden"}, {"Lead", "Lead"},
        {"/Bass.tfunc", "Bass"},
    };
    // The streamed path names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ (PresetMenu::displayNameForPath (c.path), c.name) << c.path;
}

using PresetBar = PresetBarFixture;

TEST_F (PresetBar, WithoutPresetReadsInitAndNamesTheUsersArtist)
{
    // A fresh fixture has no current preset and no stored artist, so the button reads Init and the
    // tooltip has no "by" part.
    EXPECT_EQ (buttonText(), "Init");
    EXPECT_EQ (tooltip(), "Preset: Init");

    Service::ArtistSettings::setArtistName ("Ann");
    // refreshPresetDisplay is called so the newly stored name is read before the tooltip is
    // checked.
    bar->refreshPresetDisplay();
    EXPECT_EQ (tooltip(), "Preset: Init by Ann");
}

TEST_F (PresetBar, LaysOutArrowsMenuAndSaveButtonInTheEditorsBar)
{
    // The fixture bar is 390 by 42 with saveColumnWidth 28 and gap 4: the arrows take 25, the menu
    // starts at 25 + 4 = 29 and ends at 390 - 28 - 4 = 358, giving width 329, and Save sits at 358
    // + 4 = 362.
    EXPECT_EQ (bar->getPreviousButton().getBounds(), juce::Rectangle<int> (0, 8, 25, 10));
    EXPECT_EQ (bar->getNextButton().getBounds(), juce::Rectangle<int> (0, 23, 25, 10));
    EXPECT_EQ (bar->getPresetMenu().getBounds(), juce::Rectangle<int> (29, 0, 329, 42));
    EXPECT_EQ (bar->getPresetMenu().getPresetButton().getBounds(), juce::Rectangle<int> (0, 0, 329, 42));
    EXPECT_EQ (bar->getSaveButton().getBounds(), juce::Rectangle<int> (362, 0, 28, 42));
}

TEST_F (PresetBar, MenuListsFactoryFoldersThenFactoryFilesThenUserPresetsThenCommands)
{
    // A nested factory folder, a folder with one file, a lower-case folder and a root file, plus a
    // user subfolder and a user root file; rescanPresets runs after the writes so the menu sees
    // them.
    writePreset (factoryFolder().getChildFile ("Leads/Bright/A.tfunc"));
    writePreset (factoryFolder().getChildFile ("Leads/B.tfunc"));
    writePreset (factoryFolder().getChildFile ("alpha/D.tfunc"));
    writePreset (factoryFolder().getChildFile ("Zeta/C.tfunc"));
    writePreset (factoryFolder().getChildFile ("Root.tfunc"));
    writePreset (userFolder().getChildFile ("Sub/E.tfunc"));
    writePreset (userFolder().getChildFile ("Mine.tfunc"));
    manager().rescanPresets();

    // Within a folder the list's order holds: "B.tfunc" sorts before "Bright/A.tfunc".
    const juce::StringArray expected{"Leads",
                                     "  B",
                                     "  A",
                                     "Zeta", // code-point order: upper case first
                                     "  C",
                                     "alpha",
                                     "  D",
                                     "Root",
                                     "User",
                                     "  Mine",
                                     "  Sub",
                                     "    E",
                                     "-",
                                     "Init Preset",
                                     "Show User Presets Folder",
                                     "Show Factory Presets Folder",
                                     "-",
                                     "Set Artist Name..."};
    // The bar sets the save command too; it comes after Init Preset.
    auto withSave = expected;
    // Index 14 is the slot right after "Init Preset", which sits at index 13 of the expected list.
    withSave.insert (14, "Save Preset...");

    // openMenu captures the menu through the fixture's showMenu recorder instead of displaying it.
    const auto menu = openMenu();
    EXPECT_EQ (describeMenu (menu).joinIntoString ("\n"), withSave.joinIntoString ("\n"));

    // Every item can be chosen: ids are non-zero and distinct, whatever the paths hash to.
    std::set<int> ids;
    int items = 0;
    // The iterator recurses into sub-menus, and separators and sub-menu headers are skipped
    // because they cannot be chosen; any duplicate id leaves the set smaller than the item count.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator || item.subMenu != nullptr)
            continue;
        ++items;
        EXPECT_NE (item.itemID, 0) << item.text;
        ids.insert (item.itemID);
    }
    EXPECT_EQ ((int)ids.size(), items);
}

TEST_F (PresetBar, ChoosingAPresetLoadsItTicksItAndNamesItsArtist)
{
    // The preset's artist "Someone" differs from the user's "Ann", so the tooltip must show the
    // preset's own artist.
    const auto lead = writePreset (factoryFolder().getChildFile ("Leads/Bright/A.tfunc"), 3.0, "Someone");
    writePreset (factoryFolder().getChildFile ("Leads/B.tfunc"));
    manager().rescanPresets();
    Service::ArtistSettings::setArtistName ("Ann");

    // choose runs the item's action directly, but the load reaches the bar through
    // onTransferFunctionRestored only after messages are pumped, hence pumpUntilCurrent.
    choose ("A");
    pumpUntilCurrent (lead);

    EXPECT_EQ (buttonText(), "A");
    EXPECT_EQ (tooltip(), "Preset: A by Someone");
    // The tick is checked on a freshly opened menu; the next line reuses shownMenu from that same
    // open, where the unchosen B carries no tick.
    EXPECT_TRUE (describeMenu (openMenu()).contains ("  A *"));
    EXPECT_TRUE (describeMenu (shownMenu).contains ("  B"));
}

TEST_F (PresetBar, PresetWithoutArtistShowsNoArtistEvenWhenTheUserHasAName)
{
    // The file carries an empty artist, so the user's "Ann" shows while nothing is loaded but must
    // not stand in for the preset's artist.
    const auto plain = writePreset (userFolder().getChildFile ("Plain.tfunc"), 2.0, {});
    Service::ArtistSettings::setArtistName ("Ann");
    bar->refreshPresetDisplay();
    ASSERT_EQ (tooltip(), "Preset: Init by Ann");

    manager().rescanPresets();
    choose ("Plain");
    pumpUntilCurrent (plain);

    EXPECT_EQ (tooltip(), "Preset: Plain");
}

TEST_F (PresetBar, ArrowsStepThroughTheListAndWrapAround)
{
    // With just these two user presets, Next from Init loads A, a third Next wraps from B back to
    // A, and Previous from A wraps to B.
    const auto a = writePreset (userFolder().getChildFile ("A.tfunc"));
    const auto b = writePreset (userFolder().getChildFile ("B.tfunc"));
    manager().rescanPresets();

    click (bar->getNextButton());
    pumpUntilCurrent (a);
    EXPECT_EQ (buttonText(), "A");

    click (bar->getNextButton());
    pumpUntilCurrent (b);
    EXPECT_EQ (buttonText(), "B");

    click (bar->getNextButton());
    pumpUntilCurrent (a);
    EXPECT_EQ (buttonText(), "A");

    click (bar->getPreviousButton());
    pumpUntilCurrent (b);
    EXPECT_EQ (buttonText(), "B");
}

TEST_F (PresetBar, InitPresetFromTheMenuReturnsToInit)
{
    const auto a = writePreset (userFolder().getChildFile ("A.tfunc"), 3.0, "Someone");
    manager().rescanPresets();
    choose ("A");
    pumpUntilCurrent (a);
    ASSERT_EQ (buttonText(), "A");

    // The checks follow without pumping, so returning to Init must update the path and display
    // before choose returns.
    choose ("Init Preset");

    EXPECT_EQ (buttonText(), "Init");
    EXPECT_EQ (currentPath(), "");
    EXPECT_EQ (tooltip(), "Preset: Init");
}

TEST_F (PresetBar, EmptyFoldersGiveOnlyTheCommands)
{
    // With both folders gone, the menu keeps only the bar's commands; both Show Folder items and
    // the separator before the commands disappear as well.
    factoryFolder().deleteRecursively();
    userFolder().deleteRecursively();

    // The bar's commands are still there, so the section shows, without a leading separator.
    const juce::StringArray expected{"Init Preset", "Save Preset...", "-", "Set Artist Name..."};
    EXPECT_EQ (describeMenu (openMenu()).joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST_F (PresetBar, MenuActionsAfterTheBarHasGoneDoNothing)
{
    writePreset (userFolder().getChildFile ("A.tfunc"));
    manager().rescanPresets();
    // Items are taken from a menu captured while the bar lived, and their actions run after it is
    // deleted, as a menu closing late would.
    const auto menu = openMenu();
    const auto* load = findItem (menu, "A");
    const auto* init = findItem (menu, "Init Preset");
    ASSERT_NE (load, nullptr);
    ASSERT_NE (init, nullptr);

    bar.reset();
    load->action();
    init->action();
    // Pumping gives any posted load a chance to arrive; afterwards no preset is current and the
    // undo manager holds no action, open or finished.
    test_support::pumpMessages (20);

    EXPECT_EQ (currentPath(), "");
    EXPECT_EQ (processor->getUndoManager().getNumActionsInCurrentTransaction(), 0);
    EXPECT_FALSE (processor->getUndoManager().canUndo());
}
} // namespace
