/*
 * Paints the base table one stroke at a time. The first point opens a controller transaction,
 * freezes the normalisation scalar, resets the paint handler and starts the brush strategy; every
 * point then goes through the handler's processStrokePoint. For continuous brushes a timer keeps
 * feeding the last x between mouse events. The stroke flag is mirrored in the handler and in the
 * controller's isPainting, and endStroke clears all of them before committing.
 */
#include "editor/modes/DrawMode.h"

#include "core/editing/TransferFunctionController.h"
#include "core/editing/handlers/PaintOperationHandler.h"
#include "engine/LayeredTransferFunction.h"

namespace transfer_function_editor
{
namespace
{
constexpr const char* paintStrokeStepName = "Paint Stroke";
constexpr double continuousTickSeconds = DrawMode::continuousTickMs / 1000.0;
} // namespace

DrawMode::DrawMode (Controllers::TransferFunctionController& controllerToUse) : EditorMode (controllerToUse) {}

DrawMode::~DrawMode()
{
    // The timer goes first so that no tick paints into a stroke that is being committed.
    stopTimer();
    endStroke();
}

void DrawMode::activate (const Snapshot& snapshot)
{
    EditorMode::activate (snapshot);
    controller.getTransferFunction().setRenderMode (dsp_core::LayeredTransferFunction::RenderMode::BaseLayer);
}

void DrawMode::deactivate()
{
    stopTimer();
    endStroke();
    EditorMode::deactivate();
}

void DrawMode::beginStroke (double x01, double y01, bool continuing)
{
    auto& handler = *controller.paintHandler;

    // A drag point with no open stroke, such as one arriving after endStroke, paints nothing.
    if (continuing && !strokeActive)
        return;

    if (!continuing)
    {
        // A press while a stroke is open (its release never arrived) keeps that stroke's step.
        endStroke();

        // Opened before the table changes, so the whole stroke becomes one step.
        controller.beginTransaction();

        auto& function = controller.getTransferFunction();
        function.updateNormalizationScalar();
        function.setPaintStrokeActive (true); // freezes the scalar just computed until endStroke

        handler.strokeActive = true;
        handler.previousIndex = -1;
        handler.previousValue = 0.0;

        auto* strategy = controller.brushSettings->strategy.get();
        if (strategy != nullptr)
            strategy->beginStroke();

        controller.isPainting = true;
        strokeActive = true;

        // Other brushes paint only on mouse events.
        if (strategy != nullptr && strategy->isContinuous())
            startTimer (continuousTickMs);
    }

    // Kept for the timer, which has no mouse position of its own.
    lastStrokeX = x01;
    handler.processStrokePoint (x01, y01, continuing);
    controller.lastPaintIndex = handler.lastIndex;
}

void DrawMode::endStroke()
{
    if (!strokeActive)
        return;

    stopTimer();
    strokeActive = false;
    controller.paintHandler->strokeActive = false;
    controller.getTransferFunction().setPaintStrokeActive (false);
    controller.isPainting = false;
    controller.commitTransaction (paintStrokeStepName);
}

void DrawMode::timerCallback()
{
    auto* strategy = controller.brushSettings->strategy.get();

    // Stops itself when the stroke has ended, or the brush is gone or is no longer continuous.
    if (!strokeActive || strategy == nullptr || !strategy->isContinuous())
    {
        stopTimer();
        return;
    }

    // The tick waits while the last painted index is still negative.
    if (controller.lastPaintIndex < 0)
        return;

    strategy->onContinuousTick (continuousTickSeconds);

    auto& handler = *controller.paintHandler;
    // No mouse y is known here, so the middle of the 0..1 range, 0.5, is passed.
    handler.processStrokePoint (lastStrokeX, 0.5, true);
    controller.lastPaintIndex = handler.lastIndex;
}
} // namespace transfer_function_editor
