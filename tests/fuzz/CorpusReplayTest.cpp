// Replays the committed fuzz corpus through both targets: the seeds (states and presets the plug-in
// saved itself) and every input that ever made a fuzzer report, so each finding stays fixed.
#include "FuzzTargets.h"

#include <gtest/gtest.h>

namespace
{
juce::Array<juce::File> corpusFiles (const char* target)
{
    auto files = juce::File (GF_FUZZ_CORPUS_DIR)
                     .getChildFile (target)
                     .findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    files.sort();
    return files;
}

void replay (const char* target, juce::String (*run) (const uint8_t*, size_t))
{
    const auto files = corpusFiles (target);
    ASSERT_FALSE (files.isEmpty()) << "no corpus for " << target;

    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
        const auto problem = run (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
        EXPECT_TRUE (problem.isEmpty()) << file.getFileName() << ": " << problem;
    }
}

TEST (FuzzCorpus, PresetFilesAreHandledSoundly)
{
    replay ("preset", fuzz_targets::runPresetFile);
}

TEST (FuzzCorpus, HostStatesAreHandledSoundly)
{
    replay ("state", fuzz_targets::runHostState);
}
} // namespace
