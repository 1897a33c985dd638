#pragma once

#include "core/editing/ControllerTestSupport.h"
#include "toolkit/WidgetTestSupport.h"

#include "core/editing/TransferFunctionController.h"
#include "engine/LayeredTransferFunction.h"

#include <juce_data_structures/juce_data_structures.h>

// Helpers shared by the editor tests: a real controller over a live function of the plug-in's size,
// with its own undo manager, and readers of the recorded undo steps. The controller tests' event log
// and stand-in coordinator (controller_test) and the widget tests' mouse events and pictures
// (widget_test) come with this header.
namespace editor_test
{
using Controller = transfer_function_editor::Controllers::TransferFunctionController;

// Members are destroyed in reverse order: the controller goes before the function and the undo
// manager it uses.
struct ControllerHarness
{
    ControllerHarness() = default;
    ~ControllerHarness()
    {
        controller.modeCoordinator = nullptr;
        // A snapshot restore posts a call that clears its restoring mark; let it run.
        controller_test::pumpPostedCalls();
    }

    // The names of the recorded steps, newest first, as undo would take them back.
    juce::StringArray undoSteps() const { return undoManager.getUndoDescriptions(); }
    int undoStepCount() const { return undoSteps().size(); }

    std::vector<double> coefficients() const { return function.getCoefficients(); }

    juce::UndoManager undoManager;
    dsp_core::LayeredTransferFunction function{16384, -1.0, 1.0};
    Controller controller{function, &undoManager};
};
} // namespace editor_test
