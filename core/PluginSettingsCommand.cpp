/*
 * Applies a global setting's undo step: perform and undo each call their stored callable with
 * true, skipping an empty one, and both always report success.
 */
#include "core/PluginSettingsCommand.h"

namespace Commands
{
PluginSettingsCommand::PluginSettingsCommand (juce::String stepName, Apply redo, Apply undo)
    : name (std::move (stepName)), redoValue (std::move (redo)), undoValue (std::move (undo))
{
}

bool PluginSettingsCommand::perform()
{
    if (redoValue)
        redoValue (true);
    return true;
}

bool PluginSettingsCommand::undo()
{
    if (undoValue)
        undoValue (true);
    return true;
}
} // namespace Commands
