// libFuzzer's entry point for one target, chosen when the program is built (GF_FUZZ_TARGET): a
// finding that is not a crash aborts with its description, so libFuzzer keeps the input.
#include "FuzzEnvironment.h"
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // One processor for the whole process, restarted before each input. It is never destroyed: it
    // lives until the process ends, as JUCE does (a teardown from an exit handler would meet statics
    // that are already gone).
    static auto* const kept = new fuzz_targets::KeptProcessor();

    const auto problem = fuzz_targets::GF_FUZZ_TARGET (*kept, data, size);
    if (problem.isNotEmpty())
    {
        std::fprintf (stderr, "Finding: %s\n", problem.toRawUTF8());
        std::abort();
    }
    return 0;
}
