/*
 * Builds the editor's bottom row of settings controls, the hidden pop-up of gain and mix knobs,
 * and the gain-link button, and wires them to the processor and its parameter tree. The
 * constructor's create steps run in a fixed order, because the link button is handed to the pop-up
 * and the read-out's callbacks use both. User edits go through the processor's undoable setters;
 * refreshFromSettings pushes the processor's state back without notification. Three flags shared
 * by the callbacks decide when one gain may move the other: each knob's gesture flag and
 * isUpdatingLinkedGain. The destructor clears every callback that captures the bar before the row
 * and pop-up leave the window.
 */
#include "editor/settings/SettingsBar.h"

#include "core/PluginAudioProcessor.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* oversampleTooltip = "Increase internal sampling rate to mitigate aliasing artifacts.";
constexpr const char* dcBlockTooltip = "DC blocking filter. Removes DC offset from the audio signal\n"
                                       "using a high-pass filter with a very low cutoff frequency.\n\n"
                                       "Recommended: ON for all applications.";
constexpr const char* softClipTooltip = "Soft clipping limiter. Applies gentle saturation to signals\n"
                                        "approaching the clip threshold, preventing harsh digital clipping.\n\n"
                                        "Recommended: ON (safety feature).";

// Width and height in pixels of the square link button.
constexpr int gainLinkButtonSize = 18;

int textWidth (const juce::Font& font, const juce::String& text)
{
    // Rounded up so a measured width such as 37.2 becomes 38 and the text is not clipped.
    return (int)std::ceil (font.getStringWidthFloat (text));
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
attach (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, juce::Slider& knob)
{
    // With no such parameter the knob gets no attachment and stays unconnected to the tree.
    if (parameters.getParameter (id) == nullptr)
        return {};
    return std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, id, knob);
}
} // namespace

SettingsBar::SettingsBar (PluginAudioProcessor& processorToUse, juce::Component& windowToUse)
    : processor (processorToUse), parameters (processorToUse.getParameters()), window (windowToUse)
{
    // The row must exist before the create steps, which add their controls to it; the pop-up must
    // exist before the link button, which is handed to it.
    settingsPanel = std::make_unique<ui_panels::HorizontalStrip>();
    settingsPanel->setStyle (settings_bar::panelStyle());

    createOversampleCombo();
    createSwitches();
    createMixerDisplay();
    createMixerControls();
    createGainLinkButton();
    wireMixerDisplay();

    // The pop-up starts hidden and the read-out is told that nothing is shown, so both agree until
    // the mouse first enters the read-out.
    mixerControls->setVisible (false);
    mixerDisplay->clearControlsShown();
    window.addAndMakeVisible (*settingsPanel);
}

SettingsBar::~SettingsBar()
{
    // The read-out keeps asking its callbacks every 100 ms until it goes with the row.
    mixerDisplay->onShowControls = nullptr;
    mixerDisplay->onHideControls = nullptr;
    mixerDisplay->isControlsHovered = nullptr;
    mixerDisplay->isControlsActive = nullptr;
    oversampleCombo->onSelectionChanged = nullptr;
    dcBlockToggle->onClick = nullptr;
    softClipToggle->onClick = nullptr;
    gainLinkButton->onClick = nullptr;
    // Removes the knobs' value callbacks, which capture this bar.
    handleGainLink (false);

    for (auto* knob : {&mixerControls->getInputGainKnob(), &mixerControls->getOutputGainKnob()})
    {
        knob->removeKeyListener (this);
        knob->onDragStart = nullptr;
        knob->onDragEnd = nullptr;
    }

    // Taken out of the window before the owning pointers destroy them.
    window.removeChildComponent (mixerControls.get());
    window.removeChildComponent (settingsPanel.get());
}

//==================================================================================================
void SettingsBar::createOversampleCombo()
{
    auto combo = std::make_unique<ui_core::InlineComboBox> ("Oversample");
    const auto style = settings_bar::oversampleStyle();
    combo->setStyle (style);
    // One item per oversampling index with id index + 1, for example index 3 gives "8x" with id 4.
    for (int index = 0; index <= PluginAudioProcessor::maxOversamplingIndex; ++index)
        combo->addItem (juce::String (1 << index) + "x", index + 1);

    const auto width =
        std::max (textWidth (style.labelFont, "Oversample"), textWidth (style.valueFont, "16x")) + 2 * style.paddingX;
    combo->setSize (width, barHeight);
    combo->setTooltip (oversampleTooltip);
    combo->setSelectedId (processor.getOversamplingIndex() + 1);
    // Turns the id back into the index by subtracting the 1 added above.
    combo->onSelectionChanged = [this] (int id) { processor.setOversamplingIndexWithUndo (id - 1); };

    // The row takes ownership; the bar keeps only a pointer for refreshes and callbacks.
    oversampleCombo = combo.get();
    settingsPanel->addItem (std::move (combo), false);
}

void SettingsBar::createSwitches()
{
    const auto style = settings_bar::switchStyle();

    const auto makeSwitch = [this, &style] (const juce::String& name, const char* tooltip, bool state)
    {
        auto toggle = std::make_unique<ui_core::InlineToggleButton> (name);
        toggle->setStyle (style);
        const auto width =
            std::max (textWidth (style.labelFont, name), (int)std::ceil (style.indicatorDiameter)) + 2 * style.paddingX;
        toggle->setSize (width, barHeight);
        toggle->setTooltip (tooltip);
        // Set without notification so that building the row records nothing.
        toggle->setToggleState (state, juce::dontSendNotification);
        auto* pointer = toggle.get();
        settingsPanel->addItem (std::move (toggle), false);
        return pointer;
    };

    dcBlockToggle = makeSwitch ("DC Block", dcBlockTooltip, processor.isDCBlockingEnabled());
    dcBlockToggle->onClick = [this] { processor.setDCBlockingEnabledWithUndo (dcBlockToggle->getToggleState()); };

    softClipToggle = makeSwitch ("Soft Clip", softClipTooltip, processor.isSoftClippingEnabled());
    softClipToggle->onClick = [this] { processor.setSoftClippingEnabledWithUndo (softClipToggle->getToggleState()); };
}

void SettingsBar::createMixerDisplay()
{
    auto display = std::make_unique<ui_core::MixerDisplay> (parameters);
    display->setStyle (settings_bar::mixerDisplayStyle());
    display->setTooltip ("Mixer controls.");
    mixerDisplay = display.get();
    settingsPanel->addItem (std::move (display), false);
}

void SettingsBar::createMixerControls()
{
    mixerControls = std::make_unique<ui_panels::MixerControlsPanel>();
    mixerControls->setStyle (settings_bar::mixerControlsStyle());
    // Kept above the window's other children so the pop-up covers them; addChildComponent adds it
    // hidden.
    mixerControls->setAlwaysOnTop (true);
    window.addChildComponent (*mixerControls);

    inputGainAttachment = attach (parameters, ui_core::MixerDisplay::inputGainId, mixerControls->getInputGainKnob());
    outputGainAttachment = attach (parameters, ui_core::MixerDisplay::outputGainId, mixerControls->getOutputGainKnob());
    mixAttachment = attach (parameters, ui_core::MixerDisplay::mixId, mixerControls->getMixKnob());

    auto& inputKnob = mixerControls->getInputGainKnob();
    auto& outputKnob = mixerControls->getOutputGainKnob();
    // The flags mark a user gesture from drag start to drag end; the link callbacks act only while
    // one is set.
    inputKnob.onDragStart = [this] { isInputGainGestureActive = true; };
    inputKnob.onDragEnd = [this] { isInputGainGestureActive = false; };
    outputKnob.onDragStart = [this] { isOutputGainGestureActive = true; };
    outputKnob.onDragEnd = [this] { isOutputGainGestureActive = false; };
    // Arrow keys on either gain knob go through keyPressed, which wraps them in a gesture.
    inputKnob.addKeyListener (this);
    outputKnob.addKeyListener (this);
}

void SettingsBar::createGainLinkButton()
{
    gainLinkButton = std::make_unique<ui_core::IconButton> ("gainLink");
    gainLinkButton->setStyle (settings_bar::gainLinkStyle());
    gainLinkButton->setIconSvg (BinaryData::gainlink_svg);
    // The button flips its own toggle state on a click, so onClick reads the new state.
    gainLinkButton->setClickingTogglesState (true);
    gainLinkButton->setTooltip ("Link input/output gain");
    gainLinkButton->setSize (gainLinkButtonSize, gainLinkButtonSize);
    mixerControls->setLinkButton (gainLinkButton.get());

    gainLinkButton->setToggleState (processor.isGainLinkEnabled(), juce::dontSendNotification);
    gainLinkButton->onClick = [this] { setGainLinkFromUser (gainLinkButton->getToggleState()); };
    // Installs or removes the link callbacks to match the processor without writing any gain.
    handleGainLink (processor.isGainLinkEnabled());
}

void SettingsBar::wireMixerDisplay()
{
    mixerDisplay->onShowControls = [this]
    {
        // Made visible first, because placeMixerControls does nothing while the pop-up is hidden.
        mixerControls->setVisible (true);
        placeMixerControls();
    };
    mixerDisplay->onHideControls = [this] { mixerControls->setVisible (false); };
    mixerDisplay->isControlsHovered = [this]
    {
        // Counts as hovered only when the pop-up is shown and the mouse lies inside its bounds.
        return mixerControls->isVisible() &&
               mixerControls->getLocalBounds().contains (mixerControls->getMouseXYRelative());
    };
    mixerDisplay->isControlsActive = [this]
    {
        // Active while any of the three knobs has the mouse button held down.
        if (!mixerControls->isVisible())
            return false;
        for (auto* knob :
             {&mixerControls->getInputGainKnob(), &mixerControls->getOutputGainKnob(), &mixerControls->getMixKnob()})
            if (knob->isMouseButtonDown())
                return true;
        return false;
    };
}

//==================================================================================================
void SettingsBar::refreshFromSettings()
{
    // Ids are the oversampling index plus 1, as set up in createOversampleCombo.
    oversampleCombo->setSelectedId (processor.getOversamplingIndex() + 1);
    dcBlockToggle->setToggleState (processor.isDCBlockingEnabled(), juce::dontSendNotification);
    softClipToggle->setToggleState (processor.isSoftClippingEnabled(), juce::dontSendNotification);
    gainLinkButton->setToggleState (processor.isGainLinkEnabled(), juce::dontSendNotification);
    handleGainLink (processor.isGainLinkEnabled());
}

void SettingsBar::handleGainLink (bool linked)
{
    mixerControls->setLinked (linked);

    auto& inputKnob = mixerControls->getInputGainKnob();
    auto& outputKnob = mixerControls->getOutputGainKnob();
    // Unlinked, the knobs lose their value callbacks and move independently.
    if (!linked)
    {
        inputKnob.onValueChange = nullptr;
        outputKnob.onValueChange = nullptr;
        return;
    }

    // Value changes from attachments, undo or automation also reach these callbacks, but with the
    // gesture flag clear they move nothing.
    inputKnob.onValueChange = [this]
    {
        if (isInputGainGestureActive)
            followLinkedGain (ui_core::MixerDisplay::inputGainId, ui_core::MixerDisplay::outputGainId);
    };
    outputKnob.onValueChange = [this]
    {
        if (isOutputGainGestureActive)
            followLinkedGain (ui_core::MixerDisplay::outputGainId, ui_core::MixerDisplay::inputGainId);
    };
}

void SettingsBar::placeMixerControls()
{
    if (!mixerControls->isVisible())
        return;

    // The read-out's bounds in the window's coordinates; for example a read-out whose top is at y
    // = 500 gives a pop-up from 400 to 500.
    const auto display = window.getLocalArea (mixerDisplay, mixerDisplay->getLocalBounds());
    mixerControls->setBounds (display.getX(), display.getY() - popupHeight, display.getWidth(), popupHeight);
}

//==================================================================================================
void SettingsBar::setGainLinkFromUser (bool linked)
{
    // The parameter tree takes up host and automation changes on its own timer, into whatever step
    // is open then. Taken up now, they stay out of the link's step: its undo gives back the values
    // the parameters held at the click, whether or not the timer had caught up with them.
    flushParametersIntoTree();

    // Remembered so that only a real switch from off to on moves the output gain.
    const auto wasLinked = processor.isGainLinkEnabled();
    processor.setGainLinkEnabledWithUndo (linked);

    // Checked again after the setter, so the gain moves only if the processor actually holds the
    // link on.
    if (linked && !wasLinked && processor.isGainLinkEnabled())
        matchOutputGainToInput();

    // The button and callbacks follow the processor's state, not the requested value.
    gainLinkButton->setToggleState (processor.isGainLinkEnabled(), juce::dontSendNotification);
    handleGainLink (processor.isGainLinkEnabled());
}

void SettingsBar::flushParametersIntoTree()
{
    // copyState is the parameter state's one public way to run the flush its timer runs; the copy
    // itself is not needed.
    [[maybe_unused]] const auto flushed = parameters.copyState();
}

void SettingsBar::matchOutputGainToInput()
{
    auto* input = parameters.getParameter (ui_core::MixerDisplay::inputGainId);
    auto* output = parameters.getParameter (ui_core::MixerDisplay::outputGainId);
    if (input == nullptr || output == nullptr)
        return;

    // The two gains share one symmetric linear range, so the opposite value is 1 - x normalised.
    const auto target = 1.0f - input->getValue();
    // Already opposite: nothing is written, so no empty gesture or undo entry is made.
    if (output->getValue() == target)
        return;

    // Keeps the output knob's link callback from writing the input gain back.
    const juce::ScopedValueSetter<bool> guard (isUpdatingLinkedGain, true);
    output->beginChangeGesture();

    // Written through the parameter tree, the change joins the "Link Gain" step now; set on the
    // parameter alone, it would reach the history at the tree's next flush, in whatever step is open.
    auto tree = parameters.state.getChildWithProperty ("id", output->paramID);
    if (tree.isValid())
        tree.setProperty ("value", output->convertFrom0to1 (target), parameters.undoManager);
    else
        output->setValueNotifyingHost (target);

    output->endChangeGesture();
}

void SettingsBar::followLinkedGain (const juce::String& sourceId, const juce::String& targetId)
{
    // Already inside a linked write, so this call is the echo from the other knob and stops here.
    if (isUpdatingLinkedGain)
        return;

    auto* source = parameters.getParameter (sourceId);
    auto* target = parameters.getParameter (targetId);
    if (source == nullptr || target == nullptr)
        return;

    const juce::ScopedValueSetter<bool> guard (isUpdatingLinkedGain, true);
    target->beginChangeGesture();
    // Opposite normalised value: a source at 0.8 puts the target at 0.2.
    target->setValueNotifyingHost (1.0f - source->getValue());
    target->endChangeGesture();
}

bool SettingsBar::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // The knobs change on arrow keys without a drag of their own; wrapping the key in one makes it a
    // gesture for the host, the undo history and the gain link alike.
    auto* knob = dynamic_cast<juce::Slider*> (originatingComponent);
    // Only plain arrow keys on a slider are handled; anything else goes back to the normal key
    // handling.
    if (knob == nullptr || key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto isArrow = key == juce::KeyPress::leftKey || key == juce::KeyPress::rightKey ||
                         key == juce::KeyPress::upKey || key == juce::KeyPress::downKey;
    if (!isArrow)
        return false;

    // The notification runs the knob's drag start and drag end around the key, so the gesture flag
    // is set while the value changes.
    const juce::Slider::ScopedDragNotification gesture (*knob);
    return knob->keyPressed (key);
}
