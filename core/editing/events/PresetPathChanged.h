#pragma once

#include <juce_core/juce_core.h>

namespace tfe::events
{
// The current preset's file path; empty when no preset file is current.
struct PresetPathChanged
{
    juce::String path;
};
} // namespace tfe::events
