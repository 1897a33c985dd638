#pragma once

#include <juce_core/juce_core.h>

namespace transfer_function_editor::Handlers
{
// A unified expression text split into its curve part (in x) and its harmonic part (in n).
struct ParsedUnifiedExpression
{
    juce::String baseExpression;     // trimmed
    juce::String harmonicExpression; // trimmed
    bool hasBase = false;
    bool hasHarmonic = false;
};
} // namespace transfer_function_editor::Handlers
