/*
 * Turns the preset manager's list into a popup menu for the name button, and keeps the button's
 * text and tooltip matched to the current preset. Each click builds a fresh menu from the list as
 * it is at that moment, marks the menu open and hands it to showMenu. The default showMenu shows
 * it asynchronously and clears the open flag when it closes; the destructor reads that flag. Each
 * item carries its own action, guarded by a SafePointer, that either loads a file or calls one of
 * the owner's command callbacks. Loading a file and Init then refresh the button.
 */
#include "editor/presets/PresetMenu.h"

#include "core/presets/PresetManager.h"
#include "editor/presets/PresetStyles.h"

#include <map>
#include <vector>

namespace
{
const char* const initText = "Init";

// Folder separators of relative preset paths: the platform's, and the forward slash that every
// platform accepts.
juce::String folderSeparators()
{
    // Two characters, for example backslash and slash on Windows. Where the platform separator is
    // already '/', the slash just appears twice, which is harmless both as a token set and in
    // lastIndexOfChar.
    return juce::String::charToString (juce::File::getSeparatorChar()) + "/";
}
} // namespace

PresetMenu::PresetMenu (Service::PresetManager& manager) : presetManager (&manager)
{
    popupLookAndFeel.setStyle (Gui::presetMenuPopupStyle());

    presetButton = std::make_unique<ui_core::TextButton> ("presetButton");
    presetButton->setStyle (Gui::presetTextButtonStyle());
    presetButton->setText (initText);
    presetButton->setTooltip (initText);
    presetButton->onClick = [this] { showPopupMenu(); };
    addAndMakeVisible (*presetButton);

    // The close callback may arrive after this component is gone, hence the SafePointer. The
    // chosen id is ignored because items run their own actions.
    showMenu = [safeThis = juce::Component::SafePointer<PresetMenu> (this)] (juce::PopupMenu menu,
                                                                             const juce::PopupMenu::Options& options)
    {
        menu.showMenuAsync (options,
                            [safeThis] (int)
                            {
                                if (safeThis != nullptr)
                                    safeThis->isMenuOpen = false;
                            });
    };

    updateButtonText();
}

PresetMenu::~PresetMenu()
{
    // JUCE 7 leaves a menu on screen after its target is deleted (the deletion check only cancels
    // the choice). Only one menu is open at a time, so when ours is open it is the one dismissed.
    if (isMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

juce::String PresetMenu::displayNameForPath (const juce::String& fullPath)
{
    const auto separators = folderSeparators();
    int lastSeparator = -1;
    for (int i = 0; i < separators.length(); ++i)
        lastSeparator = juce::jmax (lastSeparator, fullPath.lastIndexOfChar (separators[i]));

    const auto lastDot = fullPath.lastIndexOfChar ('.');
    // The dot must come after the name's first character. Examples: "/p/Bass/Lead.v2.tfunc" gives
    // "Lead.v2". "/p/.hidden" has lastSeparator 2 and lastDot 3, so the test fails and ".hidden"
    // is kept. In "/p.d/Lead" the dot lies in a folder, so "Lead" is returned whole.
    if (lastSeparator + 1 < lastDot)
        return fullPath.substring (lastSeparator + 1, lastDot);
    return fullPath.substring (lastSeparator + 1);
}

void PresetMenu::updateButtonText()
{
    // An empty path means no preset is loaded.
    const auto path = presetManager->getCurrentPresetFile().getFullPathName();
    presetButton->setText (path.isEmpty() ? juce::String (initText) : displayNameForPath (path));
    updateTooltip();
}

void PresetMenu::updateTooltip()
{
    // Built from the button's current text, so updateButtonText sets the text first and then calls
    // this.
    auto tooltip = "Preset: " + presetButton->getText();
    if (artistName.isNotEmpty())
        tooltip << " by " << artistName;
    presetButton->setTooltip (tooltip);
}

void PresetMenu::showPopupMenu()
{
    auto menu = buildMenu();
    menu.setLookAndFeel (&popupLookAndFeel);

    // Set before showing, so the destructor sees an open menu even while it is still appearing.
    isMenuOpen = true;
    if (showMenu)
        showMenu (std::move (menu),
                  juce::PopupMenu::Options().withTargetComponent (presetButton.get()).withDeletionCheck (*this));
}

juce::PopupMenu PresetMenu::buildMenu()
{
    const auto list = presetManager->getPresetList();
    // Items are ticked by exact full-path string equality with this.
    const auto current = presetManager->getCurrentPresetFile().getFullPathName();
    const auto safeThis = juce::Component::SafePointer<PresetMenu> (this);

    // Ids only have to be distinct and non-zero (JUCE runs no action of an item with id 0); counting
    // keeps them distinct however many presets there are.
    int nextItemId = 1;

    // Runs `action` when the menu is still there: actions are posted after the menu has closed.
    const auto guarded = [safeThis] (std::function<void (PresetMenu&)> action)
    {
        return [safeThis, action = std::move (action)]
        {
            if (safeThis != nullptr)
                action (*safeThis);
        };
    };

    struct Side
    {
        std::vector<juce::PopupMenu::Item> rootItems;
        std::map<juce::String, juce::PopupMenu> folders; // code-point order of the folder names
    };
    Side factory, user;

    for (const auto& entry : list)
    {
        const auto& file = entry.file;
        const auto path = file.getFullPathName();
        const auto& base = entry.isFactory ? presetManager->factoryFolder : presetManager->userFolder;

        juce::StringArray parts;
        // Path relative to the entry's own base folder. Leading or doubled separators leave empty
        // tokens, which are removed.
        parts.addTokens (file.getRelativePathFrom (base), folderSeparators(), "");
        parts.removeEmptyStrings();

        juce::PopupMenu::Item item (displayNameForPath (path));
        item.itemID = nextItemId++;
        item.isEnabled = true;
        item.isTicked = path == current;
        // The file is captured by value, so the action does not depend on the list after the menu
        // closes.
        item.action = guarded (
            [file] (PresetMenu& menu)
            {
                menu.presetManager->loadPreset (file);
                menu.updateButtonText();
            });

        auto& side = entry.isFactory ? factory : user;
        // One part means the file sits directly in its base folder. Deeper files are grouped by
        // the first folder only: "Bass/Sub/Deep.tfunc" goes into the "Bass" sub-menu with no
        // further nesting.
        if (parts.size() < 2)
            side.rootItems.push_back (std::move (item));
        else
            side.folders[parts[0]].addItem (std::move (item));
    }

    juce::PopupMenu menu;
    // Factory folders come first and then loose factory presets. In the User sub-menu, loose
    // presets come before folders.
    for (auto& [folder, subMenu] : factory.folders)
        menu.addSubMenu (folder, subMenu);
    for (auto& item : factory.rootItems)
        menu.addItem (std::move (item));

    // The User sub-menu appears only when at least one user preset was listed.
    if (!user.rootItems.empty() || !user.folders.empty())
    {
        juce::PopupMenu userMenu;
        for (auto& item : user.rootItems)
            userMenu.addItem (std::move (item));
        for (auto& [folder, subMenu] : user.folders)
            userMenu.addSubMenu (folder, subMenu);
        menu.addSubMenu ("User", userMenu);
    }

    const auto& userFolder = presetManager->userFolder;
    const auto& factoryFolder = presetManager->factoryFolder;
    // The reveal commands are offered only for a folder with a non-empty path that exists when the
    // menu is built.
    const bool showsUserFolder = userFolder.getFullPathName().isNotEmpty() && userFolder.exists();
    const bool showsFactoryFolder = factoryFolder.getFullPathName().isNotEmpty() && factoryFolder.exists();

    // If none of the four conditions holds, the whole command section is left out, Set Artist Name
    // included. Otherwise Set Artist Name always appears, and its action checks the callback only
    // when run.
    if (onInitPreset || onSavePreset || showsUserFolder || showsFactoryFolder)
    {
        menu.addSeparator();
        // Shares the counter with the preset items, so command ids continue after the last preset
        // id.
        const auto addCommand = [&menu, &nextItemId] (const juce::String& text, std::function<void()> action)
        {
            juce::PopupMenu::Item item (text);
            item.itemID = nextItemId++;
            item.isEnabled = true;
            item.action = std::move (action);
            menu.addItem (std::move (item));
        };

        if (onInitPreset)
            addCommand ("Init Preset", guarded (
                                           [] (PresetMenu& m)
                                           {
                                               if (m.onInitPreset)
                                                   m.onInitPreset();
                                               // Init may change the current preset file, so the
                                               // button text is refreshed afterwards.
                                               m.updateButtonText();
                                           }));
        if (onSavePreset)
            addCommand ("Save Preset...", guarded (
                                              [] (PresetMenu& m)
                                              {
                                                  if (m.onSavePreset)
                                                      m.onSavePreset();
                                              }));
        if (showsUserFolder)
            addCommand ("Show User Presets Folder", [userFolder] { userFolder.revealToUser(); });
        if (showsFactoryFolder)
            addCommand ("Show Factory Presets Folder", [factoryFolder] { factoryFolder.revealToUser(); });

        menu.addSeparator();
        addCommand ("Set Artist Name...", guarded (
                                              [] (PresetMenu& m)
                                              {
                                                  if (m.onSetArtistName)
                                                      m.onSetArtistName();
                                              }));
    }

    return menu;
}

void PresetMenu::resized()
{
    presetButton->setBounds (getLocalBounds());
}
