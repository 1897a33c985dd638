#pragma once

#include "core/editing/events/SubscriptionToken.h"
#include "core/editing/events/UndoStateChanged.h"
#include "engine/LUTRenderer.h"
#include "toolkit/dialogs/OwnedMessageBoxes.h"
#include "toolkit/visualizer/SplineAnchorDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class PluginAudioProcessor;
class SettingsBar;

namespace dsp_core::audio_pipeline
{
class AudioRingBuffer;
}

namespace Gui
{
class PresetPanel;
}

namespace transfer_function_editor
{
class QuillonSkiGameOverlay;
class TransferFunctionPanel;
namespace Controllers
{
class TransferFunctionController;
}
} // namespace transfer_function_editor

namespace ui_core
{
class IconButton;
class MultiLayerLogoButton;
class TooltipDisplayPanel;
} // namespace ui_core

namespace ui_panels
{
class HorizontalStrip;
}

// The plug-in's window, made by the processor when the host opens the view and deleted when it
// closes it. Top to bottom: the top bar (logo, preset bar, undo, redo), the transfer-function panel,
// the tooltip and status line and the settings bar. It owns no editing state: it drives the
// processor's controller and undo history, shows the renderer's display curve and the input level,
// and handles the undo, redo, grid-snap and Initialize Preset shortcuts.
//
// Message thread only. The processor outlives the window. Everything that can call back into the
// window (the renderer's visualiser callback, the processor's restored callback, change messages,
// the undo-state subscription, timers) is cleared in the destructor before the members go, and the
// callbacks themselves test a safe pointer to the window first.
class PluginProcessorEditor : public juce::AudioProcessorEditor,
                              public juce::KeyListener,
                              public juce::ChangeListener,
                              public juce::Timer
{
public:
    static constexpr int defaultWidth = 518, defaultHeight = 647;
    static constexpr int minimumWidth = 400, minimumHeight = 500;
    static constexpr int maximumWidth = 1600, maximumHeight = 2000;

    // Ticks of the visualiser timer a peak is held for before it falls, and its fall per tick.
    static constexpr int meterHoldTicks = 12;
    static constexpr double meterFallPerTick = 0.08;

    explicit PluginProcessorEditor (PluginAudioProcessor& processor);
    ~PluginProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    // One 8 ms tick of the renderer's visualiser timer: the display curve, Spline mode's anchors and
    // the level meter. Pushes only what changed, so an idle window repaints nothing.
    void updateVisualizerAndMeter();

    transfer_function_editor::TransferFunctionPanel* getTransferFunctionPanel() const noexcept
    {
        return transferFunctionPanel.get();
    }
    ui_panels::HorizontalStrip* getTopPanel() const noexcept { return topPanel.get(); }
    ui_core::MultiLayerLogoButton* getLogoButton() const noexcept { return logoButton; }
    ui_core::IconButton* getUndoButton() const noexcept { return undoButton; }
    ui_core::IconButton* getRedoButton() const noexcept { return redoButton; }
    SettingsBar* getSettingsBar() const noexcept { return settingsBar.get(); }
    ui_core::TooltipDisplayPanel* getTooltipDisplay() const noexcept { return tooltipDisplay.get(); }
    Gui::PresetPanel* getPresetPanel() const noexcept { return presetPanel; }
    transfer_function_editor::QuillonSkiGameOverlay* getSkiOverlay() const noexcept { return skiOverlay.get(); }
    double getMeterLevel() const noexcept { return meterLevel; }

    // "Quillon Instruments Glimmerfold Distortion v" and the module's version.
    static juce::String getLogoTooltip();

private:
    void createTopPanel();
    void createTransferFunctionPanel();
    void createOverlaysAndTooltip();
    void wireCallbacks();

    void updateUndoRedoButtons();
    void onUndoStateChanged (const tfe::events::UndoStateChanged& event);

    // The processor's onTransferFunctionRestored: the function and its settings were replaced by a
    // host's restore, a preset load or an undo or redo of one, or Initialize Preset. Ends a Spline
    // gesture that was editing the old curve, shows the processor's editing mode, gives a Spline
    // mode that stays shown the new anchors, and shows odd symmetry and the preset.
    void transferFunctionRestored();

    void refreshPresetBar();
    juce::String getStatusText() const;
    void updateMeter();

    // Undo, redo, grid snap and Initialize Preset wait while a paint stroke or another edit is open:
    // they would act in the middle of it.
    bool isEditInProgress() const;
    void commitPendingNudge();
    bool undoOrRedo (bool redo);
    void toggleGridSnap();

    PluginAudioProcessor& processor;
    dsp_core::audio_pipeline::AudioRingBuffer& ringBuffer;
    double meterLevel = 0.0;
    double meterPeakHold = 0.0;
    int meterHoldCounter = 0;
    transfer_function_editor::Controllers::TransferFunctionController* controller = nullptr;

    std::unique_ptr<transfer_function_editor::TransferFunctionPanel> transferFunctionPanel;
    std::unique_ptr<ui_panels::HorizontalStrip> topPanel;
    ui_core::IconButton* undoButton = nullptr; // owned by the top bar, as are the logo and preset bar
    ui_core::IconButton* redoButton = nullptr;
    ui_core::MultiLayerLogoButton* logoButton = nullptr;
    Gui::PresetPanel* presetPanel = nullptr;
    std::unique_ptr<SettingsBar> settingsBar;
    std::unique_ptr<ui_core::TooltipDisplayPanel> tooltipDisplay;
    std::unique_ptr<transfer_function_editor::QuillonSkiGameOverlay> skiOverlay;
    tfe::SubscriptionToken undoStateSubscription;
    // Boxes the editing modes open (Equation mode's warning); they close with the window.
    ui_core::OwnedMessageBoxes messageBoxes;

    // What the curve view shows now, so that an unchanged tick pushes nothing.
    std::array<double, dsp_core::LUTRenderer::visualizerCurveSize> shownCurve{};
    bool isCurveShown = false;
    std::vector<juce::Point<double>> curvePoints;
    std::vector<ui_core::SplineAnchorDisplay> shownAnchors;
    double shownMeterValue = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessorEditor)
};
