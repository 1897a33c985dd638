#pragma once

#include "toolkit/buttons/TextButton.h"
#include "toolkit/inputs/ComboBoxPopupLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Service
{
class PresetManager;
}

// The preset bar's name button: shows the current preset's name (or "Init") and, when clicked, a
// menu of every preset (factory folders as sub-menus, user presets under "User") followed by the
// preset commands. Message thread only.
class PresetMenu : public juce::Component
{
public:
    // Shows a built menu; the default opens it with juce::PopupMenu::showMenuAsync. Owners and tests
    // may replace it: the menu's items carry their actions, so a replacement can run a choice itself.
    using ShowMenu = std::function<void (juce::PopupMenu menu, const juce::PopupMenu::Options& options)>;

    explicit PresetMenu (Service::PresetManager& manager);
    ~PresetMenu() override;

    // Set by the preset bar; a command whose callback is empty is left out of the menu.
    std::function<void()> onInitPreset;
    std::function<void()> onSavePreset;
    std::function<void()> onSetArtistName;

    ShowMenu showMenu;

    // The name a preset file is shown by: the file name without folders and without its last
    // extension; a name without a dot is kept whole.
    static juce::String displayNameForPath (const juce::String& fullPath);

    // The button shows the current preset's display name, or "Init" when there is none.
    void updateButtonText();

    // "Preset: <name>", followed by " by <artist>" when an artist is set.
    void updateTooltip();

    // Builds the menu from the preset manager's list and hands it to showMenu.
    void showPopupMenu();

    // The artist the tooltip names; the bar keeps it current.
    void setArtistName (const juce::String& name) { artistName = name; }
    const juce::String& getArtistName() const noexcept { return artistName; }

    ui_core::TextButton& getPresetButton() noexcept { return *presetButton; }

    void resized() override;

private:
    juce::PopupMenu buildMenu();

    Service::PresetManager* presetManager;
    juce::String artistName;
    std::unique_ptr<ui_core::TextButton> presetButton;
    ui_core::ComboBoxPopupLookAndFeel popupLookAndFeel;
    bool isMenuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMenu)
};
