#pragma once

#include "core/editing/Snapshot.h"
#include "core/editing/TransferFunctionController.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace Commands
{
// The undo step of a preset load: undo restores the state before the load and the previous preset
// path, redo the loaded state and the file's path. The first perform restores nothing (the
// processor has applied the preset already) but still sets the preset path and reports it; every
// perform and undo also reports through the controller's stepApplied. Refers to the controller
// through its lifeline: once the controller is gone, perform and undo change nothing and answer
// false. One unit; never merges. Message thread only.
class PresetSnapshotCommand : public juce::UndoableAction
{
public:
    using Controller = transfer_function_editor::Controllers::TransferFunctionController;

    // `onPresetPathChanged` may be empty; it is called with the path that perform or undo set.
    PresetSnapshotCommand (Controller& controller, transfer_function_editor::Snapshot before,
                           transfer_function_editor::Snapshot after, juce::String beforePresetPath,
                           juce::String afterPresetPath, std::function<void (const juce::String&)> onPresetPathChanged);
    ~PresetSnapshotCommand() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction*) override { return nullptr; }

    // The controller, or null once it has been destroyed.
    Controller* getController() const noexcept;

private:
    std::shared_ptr<Controller::Lifeline> controller;
    transfer_function_editor::Snapshot before;
    transfer_function_editor::Snapshot after;
    juce::String beforePresetPath;
    juce::String afterPresetPath;
    std::function<void (const juce::String&)> onPresetPathChanged;
    bool skipFirstPerform = true;
};
} // namespace Commands
