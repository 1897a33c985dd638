#pragma once

#include "editor/presets/ArtistNameDialogOverlay.h"
#include "editor/presets/PresetMenu.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/dialogs/OwnedMessageBoxes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Service
{
class PresetManager;
}

namespace Gui
{
// The preset bar of the window's top strip: previous and next arrows, the preset-name button with
// its menu and the save button. Saving asks once for the artist name (embedded in every saved
// preset), then for a file. Loads end in the processor, which refreshes the bar through the
// window's state-restored callback. Message thread only.
//
// Nothing here is modal: the file chooser, the overwrite question and the failure message each go
// through a replaceable function object, whose default shows the framework's asynchronous dialog.
// The bar owns whatever it opens (menu, form, chooser, boxes) and closes it when it goes.
class PresetPanel : public juce::Component
{
public:
    // The surface of the bar, laid out like the window's other strips, and its column widths.
    struct Style
    {
        juce::Colour background{0xff000000};
        float backgroundAlpha = 1.0f;
        juce::Colour border{0xffffffff};
        float borderAlpha = 0.0f; // outline drawn only when above 0
        float borderThickness = 1.0f;
        float cornerRadius = 6.0f; // 0 or less gives square corners
        float shadowAlpha = 0.06f; // drop shadow drawn only when above 0
        int shadowOffsetY = 1;
        int shadowRadius = 3;
        int saveColumnWidth = 40;
        int gap = 6;
        int reservedInt = 0;

        bool operator== (const Style&) const = default;
    };

    // Asks for the file to save to, starting in `initialFolder` with the file pattern `filter`; calls
    // onChosen with the file, or with an empty File when the user cancelled.
    using ChooseSaveFile = std::function<void (const juce::File& initialFolder, const juce::String& filter,
                                               std::function<void (const juce::File&)> onChosen)>;
    // Asks a yes/no question; calls onAnswer with true for yes.
    using AskToConfirm = std::function<void (const juce::String& title, const juce::String& message,
                                             const juce::String& confirmText, std::function<void (bool)> onAnswer)>;
    using ShowWarning = std::function<void (const juce::String& title, const juce::String& message)>;

    explicit PresetPanel (Service::PresetManager& manager);
    ~PresetPanel() override;

    // Set by the window to the processor's Initialize Preset.
    std::function<void()> onInitPreset;

    ChooseSaveFile chooseSaveFile;
    AskToConfirm askToConfirm;
    ShowWarning showWarning;

    // Lays the bar out again and repaints when the style differs.
    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    PresetMenu& getPresetMenu() noexcept { return presetMenu; }
    ui_core::IconButton& getSaveButton() noexcept { return *saveButton; }
    ui_core::IconButton& getPreviousButton() noexcept { return *previousButton; }
    ui_core::IconButton& getNextButton() noexcept { return *nextButton; }

    // The open artist-name form, or null.
    ArtistNameDialogOverlay* getDialogOverlay() noexcept { return dialogOverlay.get(); }

    // The artist the tooltip names: the current preset's, or the user's own for the unsaved Init state.
    void refreshPresetDisplay();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void handleSave();
    void saveWithFileChooser();
    void saveToChosenFile (const juce::File& chosen);
    void writePreset (const juce::File& file);
    juce::File whereSaveLands (const juce::File& file) const;
    void showArtistNamePrompt (std::function<void()> onDone);
    void showArtistNameDialog();
    ArtistNameDialog& openDialog (bool isPrompt);
    void dismissDialog();

    Service::PresetManager& presetManager;
    std::unique_ptr<ui_core::IconButton> saveButton, previousButton, nextButton;
    PresetMenu presetMenu;
    std::unique_ptr<ArtistNameDialogOverlay> dialogOverlay; // goes before the menu and the buttons
    std::unique_ptr<juce::FileChooser> fileChooser;         // the default chooser while it is open
    ui_core::OwnedMessageBoxes messageBoxes;                // the default boxes while they are open
    Style style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
};
} // namespace Gui
