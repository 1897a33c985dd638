#pragma once

#include "core/editing/ContentStore.h"

#include <juce_data_structures/juce_data_structures.h>

#include <unordered_map>

namespace transfer_function_editor::Controllers
{
class TransferFunctionController;
}

namespace plugin_core
{
// The plug-in's one undo history and the controllers that record into it. The parameter state, the
// transfer-function controller and the processor's settings setters all share `undoManager`.
// Owned by the processor; message thread, apart from what the parameter state does on a host's
// state calls.
struct UndoContext
{
    // Where a named editing context keeps its controller and the store of its base tables; neither
    // is owned here.
    struct ControllerBinding
    {
        transfer_function_editor::Controllers::TransferFunctionController* controller = nullptr;
        transfer_function_editor::ContentStore* contentStore = nullptr;
    };

    static constexpr int maxUnits = 50;
    static constexpr int minTransactions = 50;

    UndoContext() { undoManager.setMaxNumberOfStoredUnits (maxUnits, minTransactions); }

    juce::UndoManager undoManager;
    std::unordered_map<juce::String, ControllerBinding> registry; // the processor's entry is "main"

    JUCE_DECLARE_NON_COPYABLE (UndoContext)
};
} // namespace plugin_core
