#pragma once

#include <juce_core/juce_core.h>

namespace tfe::events
{
// The undo history after a step, an undo or a redo: what the undo and redo buttons show.
struct UndoStateChanged
{
    bool canUndo = false;
    bool canRedo = false;
    juce::String undoDescription;
    juce::String redoDescription;
};
} // namespace tfe::events
