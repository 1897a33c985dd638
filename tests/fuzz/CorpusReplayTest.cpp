// Replays the committed fuzz corpus through both targets: the seeds (states and presets the plug-in
// saved itself) and every input that ever made a fuzzer report, so each finding stays fixed. Also
// checks what lets the fuzzers keep one processor: restarting it leaves nothing of earlier inputs.
#include "FuzzEnvironment.h"
#include "FuzzTargets.h"

#include "core/editing/TransferFunctionController.h"
#include "core/presets/PresetManager.h"
#include "engine/StateIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace
{
using Target = juce::String (*) (fuzz_targets::KeptProcessor&, const uint8_t*, size_t, fuzz_targets::RunRecord*);

struct TargetCase
{
    const char* folder;
    Target run;
};

const TargetCase targets[] = {{"preset", fuzz_targets::runPresetFile}, {"state", fuzz_targets::runHostState}};

juce::Array<juce::File> corpusFiles (const char* folder)
{
    auto files = juce::File (GF_FUZZ_CORPUS_DIR)
                     .getChildFile (folder)
                     .findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    files.sort();
    return files;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}

juce::String run (const TargetCase& target, fuzz_targets::KeptProcessor& kept, const juce::MemoryBlock& bytes,
                  fuzz_targets::RunRecord* record = nullptr)
{
    return target.run (kept, static_cast<const uint8_t*> (bytes.getData()), bytes.getSize(), record);
}

void expectSameSamples (const std::vector<double>& actual, const std::vector<double>& expected,
                        const juce::String& what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ (actual[i], expected[i]) << what << ", sample " << i;
}

TEST (FuzzCorpus, EveryInputIsHandledSoundly)
{
    // As a fuzzer runs them: one processor, restarted before each input.
    fuzz_targets::KeptProcessor kept;
    for (const auto& target : targets)
    {
        const auto files = corpusFiles (target.folder);
        ASSERT_FALSE (files.isEmpty()) << "no corpus for " << target.folder;

        for (const auto& file : files)
        {
            const auto problem = run (target, kept, bytesOf (file));
            EXPECT_TRUE (problem.isEmpty()) << target.folder << "/" << file.getFileName() << ": " << problem;
        }
    }
}

TEST (FuzzCorpus, AnInputDoesAfterOtherInputsWhatItDoesInANewProcessor)
{
    // The kept processor takes the inputs of both targets in turn: presets leave undo steps, an
    // artist and a preset path behind, states leave parameters, settings and functions.
    fuzz_targets::KeptProcessor kept;
    for (const auto& target : targets)
    {
        for (const auto& file : corpusFiles (target.folder))
        {
            const auto what = juce::String (target.folder) + "/" + file.getFileName();
            const auto bytes = bytesOf (file);

            fuzz_targets::RunRecord afterOthers, alone;
            const auto problemAfterOthers = run (target, kept, bytes, &afterOthers);
            fuzz_targets::KeptProcessor fresh;
            const auto problemAlone = run (target, fresh, bytes, &alone);

            EXPECT_EQ (problemAfterOthers, problemAlone) << what;
            EXPECT_EQ (afterOthers.saved, alone.saved) << what;
            expectSameSamples (afterOthers.samples, alone.samples, what);
        }
    }
}

TEST (KeptProcessor, RestartLeavesNothingOfWhatCameBefore)
{
    // A restart copies the table it knows in, unless a render was queued: then it renders, so that the
    // queued one is older and dropped.
    for (const bool renderQueued : {false, true})
    {
        SCOPED_TRACE (renderQueued ? "with a render queued" : "with none queued");
        fuzz_targets::KeptProcessor kept, reference;
        auto& processor = kept.get();
        auto& renderer = processor.getLUTRenderer();
        auto& function = renderer.getTransferFunction();
        auto& controller = *processor.getController();

        // Parameters, settings (each an undo step), every part of the function, the editing state and
        // its texts, the artist of a loaded preset.
        for (auto* parameter : static_cast<juce::AudioProcessor&> (processor).getParameters())
            parameter->setValueNotifyingHost (0.83f);
        processor.setOversamplingIndexWithUndo (4);
        processor.setDCBlockingEnabledWithUndo (false);
        processor.setSoftClippingEnabledWithUndo (false);
        processor.setGainLinkEnabledWithUndo (true);
        function.setCoefficient (7, 0.6);
        function.setBaseLayerValue (100, 0.9);
        function.setSplineAnchors ({{-1.0, -1.0}, {0.1, 0.8}, {1.0, 1.0}});
        function.setExtrapolationMode (dsp_core::LayeredTransferFunction::ExtrapolationMode::Linear);
        function.setNormalizationEnabled (false);
        function.getHarmonicLayer().setAlgorithm (dsp_core::HarmonicLayer::Algorithm::Polynomial);
        processor.editingMode = 3;
        controller.oddSymmetryEnabled = false;
        controller.goldilocksScalingEnabled = true;
        controller.currentPresetPath = "/nowhere/else.tfunc";
        controller.equationText = "sin(7*x)";
        processor.getPresetManager().currentPresetArtist = "Someone";

        // A table fading in, the next one waiting, a hot signal in the filters at the highest factor.
        renderer.renderImmediately();
        ASSERT_TRUE (fuzz_targets::playAndCheck (processor, "while dirtying").isEmpty());
        function.setCoefficient (3, 0.5);
        renderer.renderImmediately();
        if (renderQueued)
            renderer.getRenderTimer()->requestImmediateRender();

        // A host's restore on another thread, its message-thread part still posted: the parameter
        // and settings trees of a state with other values.
        juce::MemoryBlock hostState;
        {
            const auto saved = bytesOf (juce::File (GF_FUZZ_CORPUS_DIR).getChildFile ("state/seed-settings"));
            juce::MemoryInputStream in (saved, false);
            juce::MemoryOutputStream out (hostState, false);
            for (auto tree = juce::ValueTree::readFromStream (in); tree.isValid();
                 tree = juce::ValueTree::readFromStream (in))
                if (!tree.hasType (dsp_core::StateIds::layeredTransferFunction))
                    tree.writeToStream (out);
        }
        std::thread host ([&] { processor.setStateInformation (hostState.getData(), (int)hostState.getSize()); });
        host.join();

        kept.restart();

        auto& expected = reference.get();
        juce::MemoryBlock state, expectedState;
        processor.getStateInformation (state);
        expected.getStateInformation (expectedState);
        const auto trees = fuzz_targets::comparableTrees (state);
        const auto expectedTrees = fuzz_targets::comparableTrees (expectedState);
        ASSERT_EQ (trees.size(), expectedTrees.size());
        for (size_t i = 0; i < trees.size(); ++i)
            EXPECT_TRUE (trees[i].isEquivalentTo (expectedTrees[i])) << trees[i].toXmlString();

        EXPECT_EQ (function.getRenderMode(), expected.getLUTRenderer().getTransferFunction().getRenderMode());
        EXPECT_EQ (controller.oddSymmetryEnabled, expected.getController()->oddSymmetryEnabled);
        EXPECT_EQ (controller.goldilocksScalingEnabled, expected.getController()->goldilocksScalingEnabled);
        EXPECT_FALSE (processor.getUndoManager().canUndo());
        EXPECT_FALSE (processor.getUndoManager().canRedo());
        EXPECT_TRUE (processor.getPresetManager().currentPresetArtist.isEmpty());
        EXPECT_EQ (processor.getLatencySamples(), expected.getLatencySamples());

        const auto& tables = renderer.getTripleBuffer();
        const auto& expectedTables = expected.getLUTRenderer().getTripleBuffer();
        EXPECT_FALSE (tables.isLutReady());
        EXPECT_FALSE (tables.isCrossfading());
        EXPECT_TRUE (tables.getSlot (tables.getActiveIndex()).table ==
                     expectedTables.getSlot (expectedTables.getActiveIndex()).table);

        // What is left in the filters and smoothers shows in the sound.
        std::vector<double> played, expectedPlayed;
        EXPECT_TRUE (fuzz_targets::playAndCheck (processor, "after the restart", &played).isEmpty());
        EXPECT_TRUE (fuzz_targets::playAndCheck (expected, "when new", &expectedPlayed).isEmpty());
        expectSameSamples (played, expectedPlayed, "the restarted processor against a new one");
    }
}
} // namespace
