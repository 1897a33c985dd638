#pragma once

#include <juce_core/juce_core.h>

namespace tfe::events
{
// The equation text the controller keeps, after a change or a restore.
struct EquationTextChanged
{
    juce::String text;
};
} // namespace tfe::events
