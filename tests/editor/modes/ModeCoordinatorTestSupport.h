/*
 * Builds a fixture that wires a layered transfer function, an undo manager, a transfer-function
 * controller, a waveform visualizer and a mode coordinator together, then lets tests drive them
 * with synthetic mouse events. The constructor gives the visualizer margins and bounds first, so
 * that plotPoint's fixed plot rectangle matches the pixels it draws, and only then creates the
 * coordinator and routes the visualizer's mouse callback to it. Tests work in normalised plot
 * coordinates: press, drag, release, move and stroke turn them into pixels and call the
 * visualizer's handlers directly. Teardown detaches the callback and the controller's coordinator
 * pointer before the coordinator is freed, then pumps messages. sameBits and maxDifference compare
 * table or display curves exactly or within a tolerance.
 */
#pragma once

#include "core/editing/TransferFunctionController.h"
#include "core/editing/handlers/PaintOperationHandler.h"
#include "editor/modes/DrawMode.h"
#include "editor/modes/EquationMode.h"
#include "editor/modes/HarmonicMode.h"
#include "editor/modes/ModeCoordinator.h"
#include "editor/modes/spline/SplineMode.h"
#include "engine/LayeredTransferFunction.h"
#include "engine/VisualizerUpdateTimer.h"
#include "support/MessagePump.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// A controller with an undo manager, a curve view with margins around its plot and a mode
// coordinator attached to the controller, as the transfer-function panel wires them.
namespace mode_test
{
using transfer_function_editor::DrawMode;
using transfer_function_editor::EquationMode;
using transfer_function_editor::ModeCoordinator;
using transfer_function_editor::Snapshot;
using Controller = transfer_function_editor::Controllers::TransferFunctionController;
using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;
using BrushSettings = transfer_function_editor::Services::BrushSettings;

// Entries in the fixture's transfer function, which spans inputs from -1 to 1.
constexpr int tableSize = 16384;

// Plot rectangle of the fixture's curve view: (20, 10, 400, 300) in its own pixels.
inline constexpr float plotX = 20.0f, plotY = 10.0f, plotW = 400.0f, plotH = 300.0f;

// The main mouse source with no modifiers and default pressure, orientation, rotation and tilt,
// with the component as both event component and originator. Down position and down time equal the
// event's own, the click count is 1 and the dragged flag is false, so every event reports a zero
// offset from its drag start.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1,
                             false);
}

// The pixel of the curve view at normalised plot coordinates (y01 = 1 at the top).
inline juce::Point<float> plotPoint (double x01, double y01)
{
    // Example: plotPoint (0.5, 0.25) gives (20 + 0.5 * 400, 10 + 0.75 * 300) = (220, 235); y is
    // flipped because pixel y grows downwards.
    return {plotX + static_cast<float> (x01) * plotW, plotY + static_cast<float> (1.0 - y01) * plotH};
}

inline bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
{
    // The size check runs first, so memcmp never reads past the shorter vector; comparing raw
    // bytes makes 0.0 and -0.0 differ.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0;
}

// What the curve view would draw: the 1024-point display curve.
inline std::vector<double> displayCurve (dsp_core::LayeredTransferFunction& function)
{
    // Sized before computeCurve fills it through data().
    std::vector<double> curve (dsp_core::VisualizerUpdateTimer::curveSize);
    dsp_core::VisualizerUpdateTimer::computeCurve (function, curve.data());
    return curve;
}

inline double maxDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    // Two empty vectors give 0; only overlapping indices are compared.
    double worst = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    // A size mismatch returns infinity, so any tolerance check on the result fails.
    return a.size() == b.size() ? worst : INFINITY;
}

class CoordinatorTest : public ::testing::Test
{
protected:
    CoordinatorTest()
    {
        // Margins of 20 left, 10 top, 10 right and 20 bottom in bounds of 430 by 330 leave a 400
        // by 300 plot at (20, 10), matching plotX, plotY, plotW and plotH.
        auto style = visualizer.getStyle();
        style.marginLeft = plotX;
        style.marginTop = plotY;
        style.marginRight = 10.0f;
        style.marginBottom = 20.0f;
        visualizer.setStyle (style);
        visualizer.setBounds (0, 0, static_cast<int> (plotX + plotW + 10.0f), static_cast<int> (plotY + plotH + 20.0f));

        // Noise brushes paint the same strokes on every run.
        controller.brushSettings->noiseSeedSource = [] { return 1234u; };

        // The coordinator is created after the visualizer is sized and is handed the controller,
        // which keeps a raw pointer to it.
        coordinator = std::make_unique<ModeCoordinator> (controller, &visualizer);
        controller.modeCoordinator = coordinator.get();
        // The callback captures this; the destructor clears it before the coordinator goes away.
        visualizer.onMouseEvent = [this] (const juce::MouseEvent& e, const juce::String& name)
        { coordinator->handleVisualizerMouseEvent (e, name); };
    }

    ~CoordinatorTest() override
    {
        // Cleared first so no event reaching the visualizer during teardown calls into a freed
        // coordinator.
        visualizer.onMouseEvent = nullptr;
        destroyCoordinator();
        // Runs the posted end of a snapshot restore while the controller and undo manager still
        // exist.
        test_support::pumpMessages (5); // the posted end of a snapshot restore
    }

    void destroyCoordinator()
    {
        // The controller's pointer is cleared before the reset so it never points at a freed
        // coordinator.
        controller.modeCoordinator = nullptr;
        coordinator.reset();
    }

    void selectBrush (int type, int sizeIndex = BrushSettings::largeSize)
    {
        auto& brush = *controller.brushSettings;
        brush.brushType = type;
        // The strategy is created after the type is set so it matches the new type; the size
        // preset follows.
        brush.createStrategy();
        brush.applySizePreset (sizeIndex);
    }

    // The user's switch, as the panel's mode buttons ask for it.
    void switchTo (int mode)
    {
        // Spline goes through enterSplineMode with the third name; any other mode uses the name at
        // its own index, so that value must be 0, 1 or 3.
        static const std::array<const char*, 4> names{"Switch to Paint Mode", "Switch to Harmonic Mode",
                                                      "Enter Spline Mode", "Switch to Equation Mode"};
        if (mode == transfer_function_editor::Spline)
            controller.enterSplineMode (names[2]);
        else
            controller.setEditingModeForUser (mode, names[(std::size_t)mode]);
    }

    // These call the visualizer's handlers directly, with no desktop or hit-testing in between.
    void press (double x01, double y01) { visualizer.mouseDown (mouseEventAt (visualizer, plotPoint (x01, y01))); }
    void drag (double x01, double y01) { visualizer.mouseDrag (mouseEventAt (visualizer, plotPoint (x01, y01))); }
    void release (double x01, double y01) { visualizer.mouseUp (mouseEventAt (visualizer, plotPoint (x01, y01))); }
    void move (double x01, double y01) { visualizer.mouseMove (mouseEventAt (visualizer, plotPoint (x01, y01))); }

    // A press, drags across [from, to] in `steps` and a release, all at height y01.
    void stroke (double from, double to, double y01, int steps = 16)
    {
        // Example: stroke (0.2, 0.6, 0.5, 4) drags to x = 0.3, 0.4, 0.5 and 0.6, so the last drag
        // lands on to; with steps at 0 only the press and release happen.
        press (from, y01);
        for (int i = 1; i <= steps; ++i)
            drag (from + (to - from) * i / steps, y01);
        release (to, y01);
    }

    const std::vector<double>& base() const { return function.getBaseLayer(); }
    // These dereference the coordinator and must not be called after destroyCoordinator.
    DrawMode& drawMode() { return *coordinator->getDrawMode(); }
    EquationMode& equationMode() { return *coordinator->getEquationMode(); }

    // Members are built in declaration order, so the function and undo manager exist before the
    // controller that takes them, and the visualizer before the coordinator.
    dsp_core::LayeredTransferFunction function{tableSize, -1.0, 1.0};
    juce::UndoManager undoManager;
    Controller controller{function, &undoManager};
    ui_core::WaveformVisualizer visualizer;
    std::unique_ptr<ModeCoordinator> coordinator;
};
} // namespace mode_test
