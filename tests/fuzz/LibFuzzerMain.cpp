// libFuzzer's entry point for one target, chosen when the program is built (GF_FUZZ_TARGET): a
// finding that is not a crash aborts with its description, so libFuzzer keeps the input.
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto problem = fuzz_targets::GF_FUZZ_TARGET (data, size);
    if (problem.isNotEmpty())
    {
        std::fprintf (stderr, "Finding: %s\n", problem.toRawUTF8());
        std::abort();
    }
    return 0;
}
