/*
 * An undo step that holds a controller's before and after snapshots and restores one through the
 * controller on undo or redo, then calls stepApplied. Each command counts itself in the shared
 * lifeline while it lives, and returns false once the lifeline's controller pointer is cleared.
 */
#include "core/editing/TransferFunctionStateCommand.h"

namespace transfer_function_editor::Controllers
{
TransferFunctionStateCommand::TransferFunctionStateCommand (TransferFunctionController& target, Snapshot beforeState,
                                                            Snapshot afterState, juce::String stepName)
    : controller (target.getLifeline()), before (std::move (beforeState)), after (std::move (afterState)),
      name (std::move (stepName))
{
    // Paired with the decrement in the destructor.
    ++controller->liveCommands;
}

TransferFunctionStateCommand::~TransferFunctionStateCommand()
{
    --controller->liveCommands;
}

TransferFunctionController* TransferFunctionStateCommand::getController() const noexcept
{
    return controller->controller;
}

bool TransferFunctionStateCommand::perform()
{
    // Null once the controller is destroyed, so a step left in the history fails without touching
    // it.
    auto* target = getController();
    if (target == nullptr)
        return false;

    // The controller records the step after it has applied the change.
    if (skipFirstPerform)
        skipFirstPerform = false;
    else
        target->restoreSnapshot (after);

    target->stepApplied();
    return true;
}

bool TransferFunctionStateCommand::undo()
{
    auto* target = getController();
    if (target == nullptr)
        return false;

    target->restoreSnapshot (before);
    target->stepApplied();
    return true;
}
} // namespace transfer_function_editor::Controllers
