#pragma once

#include "core/PluginAudioProcessor.h"
#include "core/presets/ArtistSettings.h"
#include "core/presets/PresetCodec.h"
#include "core/presets/PresetManager.h"
#include "editor/presets/PresetPanel.h"
#include "support/MessagePump.h"
#include "tests/core/presets/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

// A preset bar in a stand-in window over a real processor whose preset folders lie in a temporary
// home. The file chooser, the overwrite question, the failure message and the menu are replaced by
// recorders that the tests answer themselves.
namespace preset_bar_test
{
constexpr int tableSize = 16384;

inline juce::MemoryBlock presetBytes (double gain, const juce::String& artist)
{
    std::vector<double> table ((size_t)tableSize);
    for (int i = 0; i < tableSize; ++i)
        table[(size_t)i] = std::tanh (gain * (-1.0 + 2.0 * i / (tableSize - 1)));
    return Service::PresetCodec::serializeBaseLayer (table, tableSize, artist).data;
}

inline juce::File writePreset (const juce::File& file, double gain = 2.0, const juce::String& artist = {})
{
    file.getParentDirectory().createDirectory();
    const auto bytes = presetBytes (gain, artist);
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

inline juce::String artistIn (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return Service::PresetCodec::readMetadata (bytes.getData(), (int)bytes.getSize()).artist;
}

// The text of each item, one per line, sub-menu items indented under their sub-menu; ticked items
// end in " *", separators read "-".
inline juce::StringArray describeMenu (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add (indent + "-");
        else
            lines.add (indent + item.text + (item.isTicked ? " *" : ""));
        if (item.subMenu != nullptr)
            lines.addArray (describeMenu (*item.subMenu, indent + "  "));
    }
    return lines;
}

inline const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu == nullptr)
            return &it.getItem();
    return nullptr;
}

// Members are public so that table-driven cases can reach them through a fixture reference.
class PresetBarFixture : public ::testing::Test
{
public:
    PresetBarFixture()
    {
        manager().factoryFolder = home.folder().getChildFile ("factory");

        // What the window does with every restore: the bar follows the current preset.
        processor->onTransferFunctionRestored = [this]
        {
            if (bar == nullptr)
                return;
            bar->getPresetMenu().updateButtonText();
            bar->refreshPresetDisplay();
        };

        bar->onInitPreset = [this] { processor->initializePreset(); };
        bar->chooseSaveFile = [this] (const juce::File& folder, const juce::String& filter,
                                      std::function<void (const juce::File&)> onChosen)
        {
            ++chooserCalls;
            chooserFolder = folder;
            chooserFilter = filter;
            pendingChoice = std::move (onChosen);
        };
        bar->askToConfirm = [this] (const juce::String&, const juce::String& message, const juce::String&,
                                    std::function<void (bool)> onAnswer)
        {
            questions.add (message);
            pendingAnswer = std::move (onAnswer);
        };
        bar->showWarning = [this] (const juce::String& title, const juce::String&) { warnings.add (title); };
        bar->getPresetMenu().showMenu = [this] (juce::PopupMenu menu, const juce::PopupMenu::Options&)
        { shownMenu = std::move (menu); };

        bar->setStyle (editorStyle());
        window.setSize (518, 647);
        window.addAndMakeVisible (*bar);
        bar->setBounds (58, 4, 390, 42);
    }

    ~PresetBarFixture() override
    {
        processor->onTransferFunctionRestored = nullptr;
        bar.reset();
        // Dismissed forms are deleted by posted calls.
        test_support::pumpMessages (5);
    }

    static Gui::PresetPanel::Style editorStyle()
    {
        Gui::PresetPanel::Style style;
        style.saveColumnWidth = 28;
        style.gap = 4;
        return style;
    }

    Service::PresetManager& manager() { return processor->getPresetManager(); }
    juce::File userFolder() { return manager().userFolder; }
    juce::File factoryFolder() { return manager().factoryFolder; }

    juce::String buttonText() { return bar->getPresetMenu().getPresetButton().getText(); }
    juce::String tooltip() { return bar->getPresetMenu().getPresetButton().getTooltip(); }
    juce::String currentPath() { return manager().getCurrentPresetFile().getFullPathName(); }

    // Loads are applied on the message thread later, as in a host.
    void pumpUntilCurrent (const juce::File& file)
    {
        test_support::pumpMessagesUntil ([&] { return currentPath() == file.getFullPathName(); }, 2000);
    }

    juce::PopupMenu openMenu()
    {
        shownMenu = {};
        bar->getPresetMenu().getPresetButton().triggerClick();
        test_support::pumpMessages (5); // triggerClick is delivered as a posted message
        return shownMenu;
    }

    // Runs a menu item's action as the menu would after a click on it.
    void choose (const juce::String& text)
    {
        const auto menu = openMenu();
        const auto* item = findItem (menu, text);
        ASSERT_NE (item, nullptr) << text;
        ASSERT_TRUE (item->action != nullptr) << text;
        item->action();
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        test_support::pumpMessages (5);
    }

    // Answers the last file chooser opened.
    void chooseFile (const juce::File& file)
    {
        ASSERT_TRUE (pendingChoice != nullptr);
        auto onChosen = std::move (pendingChoice);
        pendingChoice = nullptr;
        onChosen (file);
    }

    void answer (bool yes)
    {
        ASSERT_TRUE (pendingAnswer != nullptr);
        auto onAnswer = std::move (pendingAnswer);
        pendingAnswer = nullptr;
        onAnswer (yes);
    }

    ArtistNameDialog* dialog()
    {
        auto* overlay = bar->getDialogOverlay();
        return overlay != nullptr ? &overlay->getDialog() : nullptr;
    }

    void typeName (const juce::String& name) { dialog()->getNameEditor().setText (name, true); }

    void pressKey (int keyCode) { dialog()->getNameEditor().keyPressed (juce::KeyPress (keyCode)); }

    preset_test_support::TemporaryHome home; // before the processor, which makes its folders under it
    std::unique_ptr<PluginAudioProcessor> processor = std::make_unique<PluginAudioProcessor>();
    juce::Component window;
    std::unique_ptr<Gui::PresetPanel> bar = std::make_unique<Gui::PresetPanel> (processor->getPresetManager());

    int chooserCalls = 0;
    juce::File chooserFolder;
    juce::String chooserFilter;
    std::function<void (const juce::File&)> pendingChoice;
    std::function<void (bool)> pendingAnswer;
    juce::StringArray questions;
    juce::StringArray warnings;
    juce::PopupMenu shownMenu;
};
} // namespace preset_bar_test
