#pragma once

#include "core/editing/Snapshot.h"
#include "core/editing/TransferFunctionController.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace transfer_function_editor::Controllers
{
// One recorded edit of the transfer-function controller: undo restores `before`, redo `after`. The
// first perform changes nothing, because the controller records the step after applying the change;
// every perform and undo, the first included, reports through the controller's stepApplied.
// Refers to the controller through its lifeline: once the controller is gone, perform and undo
// change nothing and answer false (the undo manager then drops its history). One unit; never
// merges with another action. Message thread only.
class TransferFunctionStateCommand : public juce::UndoableAction
{
public:
    TransferFunctionStateCommand (TransferFunctionController& controller, Snapshot before, Snapshot after,
                                  juce::String name);
    ~TransferFunctionStateCommand() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction*) override { return nullptr; }

    const Snapshot& getBefore() const noexcept { return before; }
    const Snapshot& getAfter() const noexcept { return after; }
    const juce::String& getName() const noexcept { return name; }

    // The controller, or null once it has been destroyed.
    TransferFunctionController* getController() const noexcept;

private:
    std::shared_ptr<TransferFunctionController::Lifeline> controller;
    Snapshot before;
    Snapshot after;
    juce::String name;
    bool skipFirstPerform = true;
};
} // namespace transfer_function_editor::Controllers
