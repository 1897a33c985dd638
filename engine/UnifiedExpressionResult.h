#pragma once

#include <juce_core/juce_core.h>

namespace transfer_function_editor::Handlers
{
// Outcome of applying a unified expression; the controller exposes it as its own
// UnifiedExpressionResult.
struct UnifiedExpressionResult
{
    bool success = false;
    juce::String errorMessage; // empty on success
};
} // namespace transfer_function_editor::Handlers
