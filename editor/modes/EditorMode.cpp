/*
 * Keeps what every mode shares: the controller, the table size and x range read once from the live
 * function, and the active flag that activate sets and deactivate clears.
 */
#include "editor/modes/EditorMode.h"

#include "engine/LayeredTransferFunction.h"

EditorMode::EditorMode (Controller& controllerToUse)
    : controller (controllerToUse), tableSize (controllerToUse.getTransferFunction().getTableSize()),
      minX (controllerToUse.getTransferFunction().getMinX()), maxX (controllerToUse.getTransferFunction().getMaxX())
{
}

EditorMode::~EditorMode() = default;

void EditorMode::activate (const transfer_function_editor::Snapshot&)
{
    active = true;
}

void EditorMode::deactivate()
{
    active = false;
}

juce::String EditorMode::getStatusText() const
{
    return {};
}
