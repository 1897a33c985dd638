/*
 * Builds the plugin window and keeps it in step with the processor. Construction creates the top
 * strip (logo, preset panel, undo and redo), the transfer function panel, the settings bar, the
 * ski overlay and the tooltip line, then connects undo, settings, restore and mode callbacks. The
 * renderer's visualiser callback pushes curve, anchor and meter changes into the visualiser only
 * when they differ from what is shown. A 16 ms timer starts and stops ski runs from the logo's
 * pressed state. Keyboard shortcuts and the undo buttons both go through undoOrRedo. The
 * destructor detaches every callback that points back into the editor before its members are
 * destroyed.
 */
#include "editor/window/PluginProcessorEditor.h"

#include "core/PluginAudioProcessor.h"
#include "core/editing/EditingMode.h"
#include "core/editing/TransferFunctionController.h"
#include "editor/modes/EditorMode.h"
#include "editor/modes/EquationMode.h"
#include "editor/modes/ModeCoordinator.h"
#include "editor/modes/spline/SplineMode.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "editor/presets/PresetPanel.h"
#include "editor/presets/PresetStyles.h"
#include "editor/settings/SettingsBar.h"
#include "editor/window/PluginXErrorHandler.h"
#include "editor/ski/QuillonSkiGameOverlay.h"
#include "engine/LayeredTransferFunction.h"
#include "engine/pipeline/AudioRingBuffer.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/buttons/MultiLayerLogoButton.h"
#include "toolkit/panels/HorizontalStrip.h"
#include "toolkit/readouts/TooltipDisplayPanel.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/theme/Typography.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <BinaryData.h>

#include <algorithm>

#ifndef GF_VERSION_STRING
#error "The build passes the module's version (the VERSION file) as GF_VERSION_STRING"
#endif

namespace
{
constexpr int topBarHeight = 50;
constexpr int tooltipLineHeight = 14;
constexpr int logoButtonSize = 48;
constexpr int undoRedoButtonSize = 28;
// This timer only polls the logo for the ski run; the curve and the meter are updated from the
// renderer's callback instead.
constexpr int editorTimerMs = 16;

// Levels below this (-80 dB) show as silence, so a falling meter comes to rest instead of asking for
// a repaint on every tick for ever.
constexpr double meterRestLevel = 1.0e-4;
// Meter values above this are drawn at this level.
constexpr double meterDisplayMaximum = 1.5;

constexpr const char* undoIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M9 14l-4 -4l4 -4" fill="none" stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(<path d="M5 10h11a4 4 0 1 1 0 8h-1" fill="none" stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";

constexpr const char* redoIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M15 14l4 -4l-4 -4" fill="none" stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(<path d="M19 10h-11a4 4 0 1 0 0 8h1" fill="none" stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";

// JUCE's float Colour constructor takes hue, saturation, brightness and alpha, so every logo
// colour shares one hue at full opacity.
juce::Colour logoColour (float saturation, float value)
{
    return juce::Colour (0.0167f, saturation, value, 1.0f);
}

// The settings bar's strip, with room above and below for the logo and the preset bar.
ui_panels::HorizontalStrip::Style topPanelStyle()
{
    auto style = settings_bar::panelStyle();
    style.paddingY = ui_core::theme::metrics()[5];
    return style;
}

// Six colours per list, one for each SVG layer in the order createTopPanel passes them. On hover,
// layers 2 and 4 keep their colour while the others brighten, and the last layer takes palette
// entry 41.
ui_core::MultiLayerLogoButton::Style logoStyle()
{
    ui_core::MultiLayerLogoButton::Style style;
    style.layerColours = {logoColour (0.02f, 0.70f), logoColour (0.02f, 0.70f), logoColour (0.02f, 0.08f),
                          logoColour (0.02f, 0.70f), logoColour (0.02f, 0.08f), logoColour (0.02f, 0.70f)};
    style.layerHoverColours = {logoColour (0.02f, 0.86f), logoColour (0.35f, 0.99f), logoColour (0.02f, 0.08f),
                               logoColour (0.02f, 0.86f), logoColour (0.02f, 0.08f), ui_core::theme::palette()[41]};
    style.logoSize = 44;
    style.padding = 2;
    style.cornerRadius = 6.0f;
    style.reservedColour = juce::Colours::transparentBlack;
    style.hoverBackground = juce::Colours::transparentBlack;
    style.hoverBackgroundAlpha = 0.0f;
    return style;
}

Gui::PresetPanel::Style presetPanelStyle()
{
    const auto& p = ui_core::theme::palette();

    Gui::PresetPanel::Style style;
    style.background = p[0];
    style.backgroundAlpha = 1.0f;
    style.border = p[18];
    // Border alpha 0 hides the border, even though a thickness is set.
    style.borderAlpha = 0.0f;
    style.borderThickness = 1.0f;
    style.cornerRadius = 6.0f;
    style.shadowAlpha = 0.06f;
    style.shadowOffsetY = 1;
    style.shadowRadius = 3;
    style.saveColumnWidth = 28;
    style.gap = ui_core::theme::metrics()[5];
    style.reservedInt = 0;
    return style;
}

transfer_function_editor::TransferFunctionPanel::LayoutStyle panelLayoutStyle()
{
    const auto& p = ui_core::theme::palette();

    transfer_function_editor::TransferFunctionPanel::LayoutStyle style;
    style.background = p[1];
    style.backgroundAlpha = 1.0f;
    style.border = p[18];
    style.borderAlpha = 0.3f;
    style.borderThickness = 1.0f;
    style.cornerRadius = 6.0f;
    style.shadowAlpha = 0.06f;
    style.shadowOffsetY = 1;
    style.shadowRadius = 3;
    style.margin = 2;
    style.reservedHeight = 32;
    style.reservedGap1 = 0;
    style.visualizerGap = 0;
    style.reservedGap2 = 0;
    style.equationRowHeight = 28;
    style.minHarmonicHeight = 96;
    style.reservedRowHeight = 28;
    style.reservedSize = 4.0f;
    return style;
}

// Maps the editing mode to the transfer function's render mode; Paint and Equation share the base
// layer. For an unknown mode it clears known and returns a value the caller must ignore.
dsp_core::LayeredTransferFunction::RenderMode renderModeFor (int editingMode, bool& known)
{
    using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;
    known = true;
    switch (editingMode)
    {
    case transfer_function_editor::Paint:
    case transfer_function_editor::Equation:
        return RenderMode::BaseLayer;
    case transfer_function_editor::Harmonic:
        return RenderMode::Harmonics;
    case transfer_function_editor::Spline:
        return RenderMode::Spline;
    default:
        known = false;
        return RenderMode::Harmonics;
    }
}

// Equal only when both lists have the same length and each pair matches exactly in id, position
// and endpoint flag, so any movement at all counts as a change.
bool sameAnchors (const std::vector<ui_core::SplineAnchorDisplay>& a,
                  const std::vector<ui_core::SplineAnchorDisplay>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                       [] (const auto& x, const auto& y) {
                           return x.anchorId == y.anchorId && x.position01 == y.position01 &&
                                  x.isEndpoint == y.isEndpoint;
                       });
}
} // namespace

//==================================================================================================
PluginProcessorEditor::PluginProcessorEditor (PluginAudioProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse), processor (processorToUse),
      ringBuffer (processorToUse.getAudioRingBuffer()), controller (processorToUse.getController())
{
    // Order matters here. The top strip must exist before wireCallbacks dereferences the undo and
    // redo buttons, and the panel must exist before the ski overlay takes a pointer to it.
    createTopPanel();
    createTransferFunctionPanel();
    settingsBar = std::make_unique<SettingsBar> (processor, *this);
    createOverlaysAndTooltip();
    wireCallbacks();

    // The host resizes the window; the editor draws no corner of its own.
    setResizable (true, false);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    // setSize comes last, so the resized() call it triggers finds every child already in place.
    setSize (defaultWidth, defaultHeight);

    // The editor listens to its own keys for the Command shortcuts in keyPressed.
    addKeyListener (this);
    setWantsKeyboardFocus (true);
    startTimer (editorTimerMs);
}

PluginProcessorEditor::~PluginProcessorEditor()
{
    // The X window goes after the editor: its requests fail when the host destroyed it already.
    PluginXErrorHandler::beforeWindowCloses();
    // Stopping the timer first means no ski tick runs while the members below are torn down.
    stopTimer();
    // An empty callback stops the renderer from calling into a destroyed editor.
    processor.getLUTRenderer().setVisualizerCallback ({});
    processor.getUndoManager().removeChangeListener (this);
    processor.settingsBroadcaster.removeChangeListener (this);

    // This callback holds a SafePointer, but clearing it also drops the processor's reference to
    // this editor.
    processor.onTransferFunctionRestored = nullptr;
    if (tooltipDisplay != nullptr)
    {
        tooltipDisplay->textProvider = nullptr;
        tooltipDisplay->tooltipSource = nullptr;
    }
    // onModeChanged and showWarning both capture the editor; showWarning captures a raw this.
    if (transferFunctionPanel != nullptr)
        if (auto* coordinator = transferFunctionPanel->getModeCoordinator())
        {
            coordinator->onModeChanged = nullptr;
            if (auto* equation = coordinator->getEquationMode())
                equation->showWarning = nullptr;
        }
    // Closes any warning boxes still open, since each is a window of its own.
    messageBoxes.closeAll();
    if (presetPanel != nullptr)
        presetPanel->onInitPreset = nullptr;
    if (undoButton != nullptr)
        undoButton->onClick = nullptr;
    if (redoButton != nullptr)
        redoButton->onClick = nullptr;

    // The settings bar clears its own callbacks and unlinks the knobs as it goes.
    settingsBar.reset();

    if (skiOverlay != nullptr)
        skiOverlay->stopRun();

    // Clears the raw pointer into the top strip, so nothing reads the logo after this point.
    logoButton = nullptr;
    // Ends the controller subscription, whose lambda captures a raw this.
    undoStateSubscription.reset();
    removeKeyListener (this);
}

//==================================================================================================
void PluginProcessorEditor::createTopPanel()
{
    // Builds the top strip and adds the logo, the preset panel, undo and redo to it in that order;
    // only the preset panel is added with true. The raw pointers kept in the members point into
    // items the strip owns, and stay valid as long as topPanel lives.
    topPanel = std::make_unique<ui_panels::HorizontalStrip>();
    topPanel->setStyle (topPanelStyle());

    auto logo = std::make_unique<ui_core::MultiLayerLogoButton> ("logo");
    logo->setStyle (logoStyle());
    logo->setLayerSvgs ({BinaryData::logo_layer0_svg, BinaryData::logo_layer1_svg, BinaryData::logo_layer2_svg,
                         BinaryData::logo_layer3_svg, BinaryData::logo_layer4_svg, BinaryData::logo_layer5_svg});
    logo->setTooltip (getLogoTooltip());
    logo->setSize (logoButtonSize, logoButtonSize);
    logoButton = logo.get();
    topPanel->addItem (std::move (logo), false);

    auto presets = std::make_unique<Gui::PresetPanel> (processor.getPresetManager());
    presets->setStyle (presetPanelStyle());
    presets->onInitPreset = [this] { processor.initializePreset(); };
    presetPanel = presets.get();
    topPanel->addItem (std::move (presets), true);

    // Creates one icon button for undo or redo at a fixed square size, hands ownership to the
    // strip and returns a raw pointer for wiring later.
    const auto makeButton = [this] (const char* name, const char* svg)
    {
        auto button = std::make_unique<ui_core::IconButton> (name);
        button->setStyle (Gui::presetIconButtonStyle());
        button->setIconSvg (svg);
        button->setSize (undoRedoButtonSize, undoRedoButtonSize);
        auto* pointer = button.get();
        topPanel->addItem (std::move (button), false);
        return pointer;
    };
    undoButton = makeButton ("undo", undoIconSvg);
    redoButton = makeButton ("redo", redoIconSvg);

    addAndMakeVisible (*topPanel);
}

void PluginProcessorEditor::createTransferFunctionPanel()
{
    // Without a controller there is no panel and no visualiser callback; every later use of
    // transferFunctionPanel checks for null.
    if (controller == nullptr)
        return;

    transferFunctionPanel = std::make_unique<transfer_function_editor::TransferFunctionPanel> (*controller);
    transferFunctionPanel->layoutStyle = panelLayoutStyle();
    transferFunctionPanel->repaint();
    addAndMakeVisible (*transferFunctionPanel);

    transferFunctionPanel->meterEnabled = true;
    if (auto* visualizer = transferFunctionPanel->getVisualizer())
        visualizer->setLevelMeterEnabled (true);

    // The renderer calls back whenever a new display curve is ready. The SafePointer makes late
    // calls after the editor is gone do nothing.
    processor.getLUTRenderer().setVisualizerCallback (
        [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this)]
        {
            if (safeThis != nullptr)
                safeThis->updateVisualizerAndMeter();
        });

    // Restores the mode saved in the processor before the first update, so a reopened editor shows
    // the same mode. onModeChanged below writes that value back on each change.
    if (controller->modeCoordinator != nullptr)
        controller->modeCoordinator->setMode (processor.editingMode.load());
    transferFunctionPanel->updateForCurrentMode();

    if (auto* coordinator = transferFunctionPanel->getModeCoordinator())
        coordinator->onModeChanged = [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this)] (
                                         transfer_function_editor::EditingMode mode)
        {
            if (safeThis == nullptr)
                return;
            safeThis->processor.editingMode = (int)mode;
            if (safeThis->transferFunctionPanel != nullptr)
                safeThis->transferFunctionPanel->updateForCurrentMode();
        };

    // A warning box is a window of its own; left to itself it would outlive this one.
    if (auto* coordinator = transferFunctionPanel->getModeCoordinator())
        if (auto* equation = coordinator->getEquationMode())
            equation->showWarning = [this] (const juce::String& title, const juce::String& message)
            {
                // The box belongs to messageBoxes, which closes it in the destructor; no
                // completion callback is needed.
                messageBoxes.show (juce::MessageBoxOptions()
                                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                                       .withTitle (title)
                                       .withMessage (message)
                                       .withButton ("OK"),
                                   nullptr);
            };
}

void PluginProcessorEditor::createOverlaysAndTooltip()
{
    // Hidden and letting clicks through until the logo starts a run.
    skiOverlay = std::make_unique<transfer_function_editor::QuillonSkiGameOverlay> (&processor.getLUTRenderer(),
                                                                                    transferFunctionPanel.get());
    // Kept above the panel so the sprite covers the curve view.
    skiOverlay->setAlwaysOnTop (true);
    addChildComponent (*skiOverlay);

    tooltipDisplay = std::make_unique<ui_core::TooltipDisplayPanel>();
    tooltipDisplay->background = ui_core::theme::palette()[1];
    tooltipDisplay->textColour = juce::Colour (0.0167f, 0.03f, 0.54f, 1.0f);
    // The height works out to 15·1.07 = 16.05 pixels.
    tooltipDisplay->font = juce::Font (ui_core::theme::getTypeface (ui_core::theme::FontFamily::Rounded,
                                                                    ui_core::theme::FontWeight::Medium))
                               .withHeight (15.0f * 1.07f)
                               .withExtraKerningFactor (0.05f);
    tooltipDisplay->horizontalPadding = ui_core::theme::metrics()[1];
    tooltipDisplay->repaint();

    tooltipDisplay->tooltipSource = this;
    // The status line is recomputed from getStatusText on each request; after the editor is gone
    // it yields an empty string.
    tooltipDisplay->textProvider = [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this)]
    { return safeThis != nullptr ? safeThis->getStatusText() : juce::String(); };
    addAndMakeVisible (*tooltipDisplay);
}

void PluginProcessorEditor::wireCallbacks()
{
    processor.getUndoManager().addChangeListener (this);
    processor.settingsBroadcaster.addChangeListener (this);

    if (controller != nullptr)
        undoStateSubscription = controller->undoStateChangedEmitter.subscribe (
            [this] (const tfe::events::UndoStateChanged& event) { onUndoStateChanged (event); });

    processor.onTransferFunctionRestored = [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this)]
    {
        if (safeThis != nullptr)
            safeThis->transferFunctionRestored();
    };

    // Safe to dereference: createTopPanel runs first and always creates both buttons.
    undoButton->onClick = [this] { undoOrRedo (false); };
    redoButton->onClick = [this] { undoOrRedo (true); };

    // Sets the buttons' initial enabled state and tooltips before any change arrives.
    updateUndoRedoButtons();
}

//==================================================================================================
juce::String PluginProcessorEditor::getLogoTooltip()
{
    // The #error check above guarantees the build defines this version string.
    return juce::String ("Quillon Instruments Glimmerfold Distortion v") + GF_VERSION_STRING;
}

void PluginProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (ui_core::theme::palette()[0]);
}

void PluginProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // Lays out from the edges inward: the top bar, then the settings bar at the bottom, the
    // tooltip line just above it, and the panel filling what remains. Each height is capped by the
    // space left, so no size goes negative; at a height of 40 the top bar takes all 40 and
    // everything else gets 0.
    const auto top = std::min (height, topBarHeight);
    topPanel->setBounds (0, 0, width, top);

    const auto rest = height - top;
    const auto bottom = std::min (rest, SettingsBar::barHeight);
    if (settingsBar != nullptr)
        settingsBar->getPanel().setBounds (0, height - bottom, width, bottom);

    const auto rest2 = rest - bottom;
    const auto tip = std::min (rest2, tooltipLineHeight);
    if (tooltipDisplay != nullptr)
        tooltipDisplay->setBounds (0, top + rest2 - tip, width, tip);

    if (transferFunctionPanel != nullptr)
        transferFunctionPanel->setBounds (0, top, width, rest2 - tip);

    if (settingsBar != nullptr)
        settingsBar->placeMixerControls();

    // The overlay covers exactly the panel, and curveToLocal places the sprite relative to the
    // visualiser inside it.
    if (skiOverlay != nullptr && transferFunctionPanel != nullptr)
        skiOverlay->setBounds (transferFunctionPanel->getBounds());
}

//==================================================================================================
bool PluginProcessorEditor::isEditInProgress() const
{
    // True while a transaction is open or a paint stroke is under way; undo, redo and the
    // shortcuts are refused then.
    return controller != nullptr && (controller->isTransactionOpen() || controller->isPainting);
}

// Commits a Spline arrow-key nudge that is still waiting; it does nothing without a panel or a
// Spline mode.
void PluginProcessorEditor::commitPendingNudge()
{
    if (transferFunctionPanel == nullptr)
        return;
    if (auto* coordinator = transferFunctionPanel->getModeCoordinator())
        if (auto* splineMode = coordinator->getSplineMode())
            splineMode->commitPendingNudge();
}

// Returns true only when the history actually moved. It returns false without a controller, during
// an edit, or when there is nothing to undo or redo.
bool PluginProcessorEditor::undoOrRedo (bool redo)
{
    // Arrow-key nudges wait 500 ms in an open transaction; they are recorded before the history moves.
    commitPendingNudge();
    if (controller == nullptr || isEditInProgress())
        return false;

    auto& undoManager = controller->getUndoManager();
    if (redo ? undoManager.redo() : undoManager.undo())
    {
        // Publishing the state makes onUndoStateChanged refresh the buttons and the preset bar.
        controller->publishUndoState();
        return true;
    }
    return false;
}

// Wrapped in a transaction so the toggle can itself be undone; the description names the new
// state. It dereferences controller without a check, and its one caller checks first.
void PluginProcessorEditor::toggleGridSnap()
{
    const auto wasEnabled = controller->getGridSnapSettings().snapEnabled;
    controller->beginTransaction();
    controller->setGridSnapEnabled (!wasEnabled);
    controller->commitTransaction (wasEnabled ? "Disable Grid Snap" : "Enable Grid Snap");
}

// Handles Command with Z (undo), Shift+Z or Y (redo), G (grid snap) and N (initialize preset). It
// returns false when there is nothing to undo or redo, so the host may use the key instead.
bool PluginProcessorEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto modifiers = key.getModifiers();
    if (!modifiers.isCommandDown())
        return false;

    // Upper-casing lets both key code cases match the same letter.
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar)key.getKeyCode());
    const auto isShortcut = letter == 'Z' || letter == 'Y' || letter == 'G' || letter == 'N';
    if (!isShortcut)
        return false;

    // Taken, so that the host does not act on it either, but ignored while an edit is open. A
    // pending nudge is not a gesture in progress: it is recorded first.
    commitPendingNudge();
    if (isEditInProgress())
        return true;

    // Always false without a controller.
    const auto canRedo = controller != nullptr && controller->getUndoManager().canRedo();
    switch (letter)
    {
    case 'Z':
        if (modifiers.isShiftDown())
        {
            if (!canRedo)
                return false;
            undoOrRedo (true);
            return true;
        }
        if (controller == nullptr || !controller->canUndo())
            return false;
        undoOrRedo (false);
        return true;
    case 'Y':
        if (!canRedo)
            return false;
        undoOrRedo (true);
        return true;
    case 'G':
        if (controller == nullptr)
            return false;
        toggleGridSnap();
        return true;
    // 'N' is the only letter left after the check above; it needs no controller.
    default: // 'N'
        processor.initializePreset();
        return true;
    }
}

// One listener serves two broadcasters: undo history changes refresh the buttons, and settings
// changes refresh the settings bar.
void PluginProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &processor.getUndoManager())
        updateUndoRedoButtons();
    else if (source == &processor.settingsBroadcaster && settingsBar != nullptr)
        settingsBar->refreshFromSettings();
}

void PluginProcessorEditor::timerCallback()
{
    // The ski run follows the logo: it starts while the logo is held and ends when it is let go.
    if (skiOverlay == nullptr || logoButton == nullptr)
        return;

    // Polled every 16 ms. A run that ends while the logo is still held leaves the overlay idle, so
    // the next tick starts a new run. Letting go stops a run even during its ended pause.
    const auto isLogoHeld = logoButton->getState() == juce::Button::buttonDown;
    if (isLogoHeld && skiOverlay->isIdle())
        skiOverlay->startRun();
    else if (!isLogoHeld && !skiOverlay->isIdle())
        skiOverlay->stopRun();
}

//==================================================================================================
void PluginProcessorEditor::updateVisualizerAndMeter()
{
    // Called from the renderer's callback. It pushes the curve, the Spline anchors and the meter
    // into the visualiser, each only when it has changed.
    if (transferFunctionPanel == nullptr)
        return;

    auto* visualizer = transferFunctionPanel->getVisualizer();
    const auto& curve = processor.getLUTRenderer().getVisualizerCurve();
    // The first call always pushes the curve; after that only a curve that differs from the last
    // one shown is sent.
    if (visualizer != nullptr && (!isCurveShown || curve != shownCurve))
    {
        shownCurve = curve;
        isCurveShown = true;
        curvePoints.resize (curve.size());
        const auto lastIndex = (double)(curve.size() - 1);
        for (size_t i = 0; i < curve.size(); ++i)
            curvePoints[i] = {(double)i / lastIndex * 2.0 - 1.0, curve[i]};
        visualizer->setCurvePoints (curvePoints);
    }

    auto* coordinator = transferFunctionPanel->getModeCoordinator();
    // Anchors are shown only in Spline mode.
    if (coordinator != nullptr && visualizer != nullptr &&
        coordinator->currentMode() == transfer_function_editor::Spline)
    {
        auto anchors = coordinator->getSplineAnchorsForDisplay();
        if (!sameAnchors (anchors, shownAnchors))
        {
            visualizer->setAnchors (anchors);
            shownAnchors = std::move (anchors);
        }
    }
    else
    {
        // Clearing these means that, after leaving Spline mode, coming back always resends the
        // anchors, even if they are unchanged.
        shownAnchors.clear();
    }

    updateMeter();
    if (transferFunctionPanel->meterEnabled && visualizer != nullptr)
    {
        // Negative levels show as 0 and levels above the maximum show as 1.5; a level of 2.0, for
        // example, shows as 1.5.
        const auto shown = meterLevel < 0.0 ? 0.0 : std::min (meterDisplayMaximum, meterLevel);
        if (shown != shownMeterValue)
        {
            shownMeterValue = shown;
            visualizer->setLevelMeterValue (shown);
        }
    }
}

// Peak hold with an exponential fall. A new peak at or above the hold sets the level and restarts
// the hold count. Once the count runs out, the level falls by meterFallPerTick of itself on each
// call and snaps to 0 below meterRestLevel.
void PluginProcessorEditor::updateMeter()
{
    // Takes the peak collected since the last call and resets it.
    const auto peak = ringBuffer.readPeakAndConsume();
    if (peak >= meterPeakHold)
    {
        meterPeakHold = peak;
        meterHoldCounter = meterHoldTicks;
    }

    if (meterHoldCounter > 0)
    {
        meterLevel = meterPeakHold;
        --meterHoldCounter;
        return;
    }

    // For a fall of 0.1 per tick, 0.5 becomes 0.45.
    meterLevel += (0.0 - meterLevel) * meterFallPerTick;
    if (meterLevel < meterRestLevel)
        meterLevel = 0.0;
    // The hold follows the falling level, so any new peak above the current level restarts the
    // hold.
    meterPeakHold = meterLevel;
}

// The active mode's own status text takes priority; when it is empty the cursor readout is shown.
juce::String PluginProcessorEditor::getStatusText() const
{
    if (transferFunctionPanel == nullptr)
        return {};

    if (auto* coordinator = transferFunctionPanel->getModeCoordinator())
        if (auto* mode = coordinator->getActiveMode())
        {
            const auto text = mode->getStatusText();
            if (text.isNotEmpty())
                return text;
        }

    return transferFunctionPanel->getCursorReadout();
}

//==================================================================================================
void PluginProcessorEditor::updateUndoRedoButtons()
{
    // Reads the controller's undo manager directly; it is used when the processor's undo manager
    // broadcasts a change.
    if (undoButton == nullptr || redoButton == nullptr || controller == nullptr)
        return;

    auto& undoManager = controller->getUndoManager();
    const auto canUndo = undoManager.canUndo();
    const auto canRedo = undoManager.canRedo();
    undoButton->setEnabled (canUndo);
    undoButton->setTooltip (canUndo ? "Undo: " + undoManager.getUndoDescription() : juce::String ("Undo"));
    redoButton->setEnabled (canRedo);
    redoButton->setTooltip (canRedo ? "Redo: " + undoManager.getRedoDescription() : juce::String ("Redo"));
}

// Takes the state from the event instead of querying, and also refreshes the preset bar.
void PluginProcessorEditor::onUndoStateChanged (const tfe::events::UndoStateChanged& event)
{
    if (undoButton != nullptr)
    {
        undoButton->setEnabled (event.canUndo);
        undoButton->setTooltip (event.canUndo ? "Undo: " + event.undoDescription : juce::String ("Undo"));
    }
    if (redoButton != nullptr)
    {
        redoButton->setEnabled (event.canRedo);
        redoButton->setTooltip (event.canRedo ? "Redo: " + event.redoDescription : juce::String ("Redo"));
    }
    refreshPresetBar();
}

void PluginProcessorEditor::refreshPresetBar()
{
    if (presetPanel == nullptr)
        return;
    presetPanel->getPresetMenu().updateButtonText();
    presetPanel->refreshPresetDisplay();
}

// Runs after the processor restores a transfer function. It ends any Spline gesture, reapplies the
// saved mode and its render mode, reloads Spline anchors, shows the symmetry setting, refreshes
// the view and then the preset bar.
void PluginProcessorEditor::transferFunctionRestored()
{
    if (transferFunctionPanel != nullptr)
    {
        auto* coordinator = transferFunctionPanel->getModeCoordinator();
        auto* shownSpline = coordinator != nullptr && coordinator->currentMode() == transfer_function_editor::Spline
                                ? coordinator->getSplineMode()
                                : nullptr;

        // A drag or nudge series in Spline mode was editing the curve that has been replaced. It
        // ends while the mode is still shown: a switch to another mode would end a drag by handing
        // the mode's anchors from before the change to the function.
        if (shownSpline != nullptr)
            shownSpline->endGestureForOutsideChange();

        if (controller != nullptr)
        {
            const auto mode = processor.editingMode.load();
            if (controller->modeCoordinator != nullptr)
                controller->modeCoordinator->setMode (mode);

            bool known = false;
            const auto renderMode = renderModeFor (mode, known);
            // For an unknown mode the render mode is left as it was.
            if (known)
                controller->getTransferFunction().setRenderMode (renderMode);
        }
        // A mode already shown is not activated again: Spline mode's working copy still holds the
        // anchors from before the change.
        if (shownSpline != nullptr && coordinator->currentMode() == transfer_function_editor::Spline)
            shownSpline->takeRestoredAnchors();

        // A host restore sets odd symmetry without telling the symmetry listeners, whose reactions
        // would make the restored curve symmetric, and a mode already shown is not activated again:
        // its view follows the setting here. After a preset load or Initialize Preset the listeners
        // have been told, and this shows what they show already.
        transferFunctionPanel->showOddSymmetrySetting();
        transferFunctionPanel->updateForCurrentMode();
    }
    // Runs even without a panel, so the preset display still follows the restore.
    refreshPresetBar();
}
