#pragma once

#include "toolkit/buttons/TextButton.h"
#include "toolkit/inputs/TextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The small form that asks for the artist name embedded in saved presets: a title, a line of
// explanation, the name field and a row of buttons. Which buttons show depends on the use (the
// prompt before a first save or "Set Artist Name..."); the owner hides the others and lays the
// form out again. Message thread only.
class ArtistNameDialog : public juce::Component
{
public:
    static constexpr int defaultWidth = 380;
    static constexpr int defaultHeight = 175;

    ArtistNameDialog();
    ~ArtistNameDialog() override;

    // Save and Return hand over the field's text as typed; Cancel, Skip and Escape call onCancel.
    std::function<void (const juce::String& name)> onSave;
    std::function<void()> onCancel;
    std::function<void()> onDontAskAgain;

    ui_core::TextEditor& getNameEditor() noexcept { return nameEditor; }
    ui_core::TextButton& getSaveButton() noexcept { return *saveButton; }
    ui_core::TextButton& getCancelButton() noexcept { return *cancelButton; }
    ui_core::TextButton& getDontAskAgainButton() noexcept { return *dontAskAgainButton; }
    ui_core::TextButton& getSkipButton() noexcept { return *skipButton; }

    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType cause) override;
    void resized() override;

private:
    void submit();

    juce::String title{"Set Artist Name"};
    juce::String message{"Enter your artist name to embed in preset files."};
    ui_core::TextEditor nameEditor{"artistNameEditor"};
    std::unique_ptr<ui_core::TextButton> saveButton, cancelButton, dontAskAgainButton, skipButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtistNameDialog)
};
