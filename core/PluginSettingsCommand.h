#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace Commands
{
// The undo step of a global setting (oversampling, DC blocking, soft clipping, gain link). Unlike the
// controller's commands it applies its value on every perform, the first included. One unit; never
// merges. Message thread only.
class PluginSettingsCommand : public juce::UndoableAction
{
public:
    // The bool each callable receives is always true and means nothing; either may be empty.
    using Apply = std::function<void (bool)>;

    PluginSettingsCommand (juce::String name, Apply redo, Apply undo);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction*) override { return nullptr; }

    const juce::String& getName() const noexcept { return name; }

private:
    juce::String name; // the step name; the undo manager shows its transaction's name instead
    Apply redoValue;
    Apply undoValue;
};
} // namespace Commands
