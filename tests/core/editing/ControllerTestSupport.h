/*
 * Test helpers for the transfer-function controller. TestModeCoordinator stands in for the
 * editor's mode coordinator: it switches the function's render mode, bakes the old mode's layer on
 * transitions, and records every mode change with a snapshot. EventLog subscribes to each
 * controller emitter and to the symmetry listener, logging names in arrival order and keeping the
 * last record of each kind. Both hold a reference to the controller, so the controller must
 * outlive them. sameBits compares tables exactly, and pumpPostedCalls delivers calls that a
 * restore has posted.
 */
#pragma once

#include "core/editing/IModeCoordinator.h"
#include "core/editing/TransferFunctionController.h"
#include "engine/LayeredTransferFunction.h"
#include "support/MessagePump.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstring>
#include <memory>
#include <vector>

namespace controller_test
{
using transfer_function_editor::Snapshot;
using Controller = transfer_function_editor::Controllers::TransferFunctionController;
using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;

// A stand-alone mode coordinator that behaves as the editor's does towards the controller:
// activating a mode sets its render mode, activating Spline fits anchors when the layer has none,
// and transitionToMode bakes the old mode's layer first.
class TestModeCoordinator : public transfer_function_editor::IModeCoordinator
{
public:
    // The constructor only stores the starting mode and never touches the render mode, so a test
    // starts from whatever render mode the function already has.
    explicit TestModeCoordinator (Controller& controllerToUse, int initialMode = transfer_function_editor::Harmonic)
        : controller (controllerToUse), mode (initialMode)
    {
    }

    int currentMode() const override { return mode; }

    void setMode (int newMode) override
    {
        // Selecting the current mode again records nothing, takes no snapshot and leaves the
        // render mode alone.
        if (newMode == mode)
            return;

        // The snapshot is taken before the mode or render mode changes, so activationSnapshots[i]
        // holds the state just before modesSet[i] took effect.
        activationSnapshots.push_back (controller.captureSnapshot());
        mode = newMode;
        modesSet.push_back (newMode);

        auto& function = controller.getTransferFunction();
        switch (newMode)
        {
        case transfer_function_editor::Paint:
        case transfer_function_editor::Equation:
            function.setRenderMode (RenderMode::BaseLayer);
            break;
        case transfer_function_editor::Harmonic:
            function.setRenderMode (RenderMode::Harmonics);
            break;
        case transfer_function_editor::Spline:
            function.setRenderMode (RenderMode::Spline);
            // Anchors are fitted only when the spline layer is empty, so coming back to Spline
            // keeps the existing anchors; the fit runs after the render mode is already Spline.
            if (function.getSplineLayer().getAnchors().empty())
                controller.fitSplineToCurve (dsp_core::SplineFitter::FitConfig{});
            break;
        // Any other mode value is recorded, but the render mode stays as it was.
        default:
            break;
        }
    }

    void transitionToMode (int newMode) override
    {
        // Every request is recorded, including one for the current mode, which setMode then
        // ignores; transitions can therefore be longer than modesSet.
        transitions.push_back (newMode);

        // Baking happens before setMode, while the Harmonics render mode is still set.
        if (mode == transfer_function_editor::Harmonic && newMode != transfer_function_editor::Harmonic)
            controller.getTransferFunction().bakeCompositeIfNeeded();

        // Spline is baked into the base layer only when the controller still reports spline mode
        // active, and before setMode moves the render mode away from Spline.
        if (mode == transfer_function_editor::Spline && newMode != transfer_function_editor::Spline &&
            controller.isSplineModeActive())
            controller.bakeSplineToBaseLayer();

        setMode (newMode);
    }

    Controller& controller;
    int mode;
    // modesSet holds only actual changes, in order; activationSnapshots has one entry per entry
    // here.
    std::vector<int> modesSet;
    std::vector<int> transitions;
    std::vector<Snapshot> activationSnapshots;
};

// Records every event and symmetry notification of a controller, in order, by name.
class EventLog : private Controller::SymmetrySettingsListener
{
public:
    explicit EventLog (Controller& controllerToWatch) : controller (controllerToWatch)
    {
        // Each handler captures this, and its token is kept in tokens, so the subscriptions end
        // when the log is destroyed; last* keeps only the most recent record of each event type.
        tokens.push_back (controller.undoStateChangedEmitter.subscribe (
            [this] (const auto& e)
            {
                names.push_back ("UndoState");
                lastUndo = e;
            }));
        tokens.push_back (controller.harmonicsChangedEmitter.subscribe (
            [this] (const auto& e)
            {
                names.push_back ("Harmonics");
                lastHarmonics = e;
            }));
        tokens.push_back (controller.splineChangedEmitter.subscribe (
            [this] (const auto& e)
            {
                names.push_back ("Spline");
                lastSpline = e;
            }));
        tokens.push_back (controller.settingsChangedEmitter.subscribe (
            [this] (const auto& e)
            {
                names.push_back ("Settings");
                lastSettings = e;
            }));
        tokens.push_back (controller.equationTextChangedEmitter.subscribe (
            [this] (const auto& e)
            {
                names.push_back ("EquationText");
                lastEquation = e;
            }));
        tokens.push_back (controller.presetPathChangedEmitter.subscribe (
            [this] (const auto& e)
            {
                names.push_back ("PresetPath");
                lastPresetPath = e;
            }));
        // Symmetry changes come through a listener interface rather than an emitter, so the
        // destructor has to remove the log explicitly.
        controller.addSymmetrySettingsListener (this);
    }

    ~EventLog() override { controller.removeSymmetrySettingsListener (this); }

    // Only the name list is emptied; the last* records keep their values.
    void clear() { names.clear(); }

    Controller& controller;
    std::vector<std::string> names;
    tfe::events::UndoStateChanged lastUndo;
    tfe::events::HarmonicsChanged lastHarmonics;
    tfe::events::SplineChanged lastSpline;
    tfe::events::SettingsChanged lastSettings;
    tfe::events::EquationTextChanged lastEquation;
    tfe::events::PresetPathChanged lastPresetPath;

private:
    void oddSymmetryChanged() override { names.push_back ("oddSymmetryChanged"); }
    void goldilocksScalingChanged() override { names.push_back ("goldilocksScalingChanged"); }

    std::vector<tfe::SubscriptionToken> tokens;
};

// Bit-for-bit equality of two tables (NaN matches NaN, 0.0 differs from -0.0).
inline bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
{
    // Sizes are compared first, so memcmp never reads past the end of the shorter table.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0;
}

// Delivers the calls a restore posts.
inline void pumpPostedCalls()
{
    test_support::pumpMessages (5);
}
} // namespace controller_test
