/*
 * Applies the undo step of a preset load to the transfer-function controller, which it reaches
 * through the controller's shared lifeline rather than a direct pointer. Perform and undo each
 * look the controller up, restore one of the two snapshots, set and report the matching preset
 * path, and end with stepApplied. The first perform skips the restore.
 */
#include "core/PresetSnapshotCommand.h"

namespace Commands
{
PresetSnapshotCommand::PresetSnapshotCommand (Controller& target, transfer_function_editor::Snapshot beforeState,
                                              transfer_function_editor::Snapshot afterState,
                                              juce::String previousPresetPath, juce::String loadedPresetPath,
                                              std::function<void (const juce::String&)> presetPathCallback)
    : controller (target.getLifeline()), before (std::move (beforeState)), after (std::move (afterState)),
      beforePresetPath (std::move (previousPresetPath)), afterPresetPath (std::move (loadedPresetPath)),
      onPresetPathChanged (std::move (presetPathCallback))
{
    // Counted so that destroying the controller while this step is still alive clears the whole
    // undo history.
    ++controller->liveCommands;
}

PresetSnapshotCommand::~PresetSnapshotCommand()
{
    --controller->liveCommands;
}

PresetSnapshotCommand::Controller* PresetSnapshotCommand::getController() const noexcept
{
    return controller->controller;
}

bool PresetSnapshotCommand::perform()
{
    auto* target = getController();
    if (target == nullptr)
        return false;

    // The processor has applied the preset before recording the step.
    if (skipFirstPerform)
        skipFirstPerform = false;
    else
        target->restoreSnapshot (after);

    // Set even on the skipped first perform, so the loaded file's path is recorded.
    target->currentPresetPath = afterPresetPath;
    if (onPresetPathChanged)
        onPresetPathChanged (afterPresetPath);
    target->stepApplied();

    return true;
}

bool PresetSnapshotCommand::undo()
{
    auto* target = getController();
    if (target == nullptr)
        return false;

    target->restoreSnapshot (before);
    target->currentPresetPath = beforePresetPath;
    if (onPresetPathChanged)
        onPresetPathChanged (beforePresetPath);
    target->stepApplied();

    return true;
}
} // namespace Commands
