#pragma once

#include "toolkit/buttons/IconButton.h"
#include "toolkit/buttons/InlineToggleButton.h"
#include "toolkit/inputs/InlineComboBox.h"
#include "toolkit/panels/HorizontalStrip.h"
#include "toolkit/panels/MixerControlsPanel.h"
#include "toolkit/readouts/MixerDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PluginAudioProcessor;

// The editor window's bottom row: oversampling, DC Block, Soft Clip and the gain and mix read-out,
// with the pop-up of three knobs (shown while the mouse is over the read-out) and the gain link.
// User changes go through the processor's undoable setters and the host parameters; changes from
// anywhere else reach the controls through refreshFromSettings() and the knob attachments.
//
// The gain link writes a gain only for a gesture of the user: switching the link on sets the output
// gain to the negated input gain inside the "Link Gain" step, and turning one gain knob while linked
// moves the other inside that knob's gesture. Settings broadcasts, undo, redo, restored states, host
// automation and opening the window never move a gain.
//
// Message thread only. The processor and the window outlive the bar; the bar adds its row and the
// hidden pop-up to the window and removes them again when it goes.
class SettingsBar : private juce::KeyListener
{
public:
    SettingsBar (PluginAudioProcessor& processor, juce::Component& window);
    ~SettingsBar() override;

    // Mirrors the processor's settings into the controls (without recording anything) and links or
    // unlinks the knobs. The window calls it for every change message of the settings broadcaster.
    void refreshFromSettings();

    // Shows the link state and installs (or removes) the knob callbacks that keep the gains opposite.
    // Writes no parameter.
    void handleGainLink (bool linked);

    // While the pop-up is visible: as wide as the read-out and 100 pixels high, its bottom edge on the
    // read-out's top edge, in the window's coordinates. The window calls it from resized().
    void placeMixerControls();

    ui_panels::HorizontalStrip& getPanel() noexcept { return *settingsPanel; }
    ui_core::InlineComboBox& getOversampleCombo() noexcept { return *oversampleCombo; }
    ui_core::InlineToggleButton& getDCBlockToggle() noexcept { return *dcBlockToggle; }
    ui_core::InlineToggleButton& getSoftClipToggle() noexcept { return *softClipToggle; }
    ui_core::MixerDisplay& getMixerDisplay() noexcept { return *mixerDisplay; }
    ui_panels::MixerControlsPanel& getMixerControls() noexcept { return *mixerControls; }
    ui_core::IconButton& getGainLinkButton() noexcept { return *gainLinkButton; }

    static constexpr int barHeight = 40;
    static constexpr int popupHeight = 100;

private:
    void createOversampleCombo();
    void createSwitches();
    void createMixerDisplay();
    void createMixerControls();
    void createGainLinkButton();
    void wireMixerDisplay();

    void setGainLinkFromUser (bool linked);
    void flushParametersIntoTree();
    void matchOutputGainToInput();
    void followLinkedGain (const juce::String& sourceId, const juce::String& targetId);

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    PluginAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    juce::Component& window;

    std::unique_ptr<ui_panels::HorizontalStrip> settingsPanel;
    ui_core::InlineComboBox* oversampleCombo = nullptr; // the four controls are owned by the row
    ui_core::InlineToggleButton* dcBlockToggle = nullptr;
    ui_core::InlineToggleButton* softClipToggle = nullptr;
    ui_core::MixerDisplay* mixerDisplay = nullptr;
    std::unique_ptr<ui_panels::MixerControlsPanel> mixerControls;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inputGainAttachment, outputGainAttachment,
        mixAttachment;
    std::unique_ptr<ui_core::IconButton> gainLinkButton;

    // Set while one gain moves the other, so that the other's callback does not echo back.
    bool isUpdatingLinkedGain = false;
    // Set from a knob's drag start to its drag end (mouse drags, double- and Alt-clicks, the wheel
    // and, through keyPressed, the arrow keys): only then is the knob's change the user's.
    bool isInputGainGestureActive = false;
    bool isOutputGainGestureActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsBar)
};

namespace settings_bar
{
// The styles of the row and its controls, from the theme.
ui_panels::HorizontalStrip::Style panelStyle();
ui_core::InlineComboBox::Style oversampleStyle();
ui_core::InlineToggleButton::Style switchStyle();
ui_core::MixerDisplay::Style mixerDisplayStyle();
ui_panels::MixerControlsPanel::Style mixerControlsStyle();
ui_core::IconButton::Style gainLinkStyle();
} // namespace settings_bar
