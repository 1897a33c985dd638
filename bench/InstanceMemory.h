#pragma once

#include <optional>

// Resident memory of processor instances, measured in a process that has run nothing else.
namespace instance_memory
{
// Starts this program again to measure `instances` prepared, running processors; the bytes of
// resident memory they added, or a negative value when the measuring process failed.
double measureInFreshProcess (int instances);

// In main, after JUCE is up: when this process was started to measure, measures, prints the figure
// and gives the exit code; otherwise nothing.
std::optional<int> runIfAsked (int argc, char** argv);
} // namespace instance_memory
