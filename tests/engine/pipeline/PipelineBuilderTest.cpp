/*
 * Checks the pipeline containers and the builder that assembles the processor's chain. StageType
 * values map to string ids, and AudioPipeline runs stages in order, names them and sums their
 * latency. PipelineBuilder takes stages in order, optionally wraps them in dry/wet mixing and
 * oversampling, and builds once. The result is a BuiltPipeline whose root owns the nest, plus a
 * stageMap and lookups by id or stage type. The last tests follow the WaveshapingStage through the
 * renderer's triple buffer, including how long a table crossfade lasts inside the oversampler.
 */
#include "engine/pipeline/PipelineBuilder.h"
#include "StageTestSupport.h"
#include "engine/LUTRenderer.h"
#include "engine/pipeline/AudioInputWriter.h"
#include "engine/pipeline/AudioPipeline.h"
#include "engine/pipeline/AudioRingBuffer.h"
#include "engine/pipeline/DCBlockingFilter.h"
#include "engine/pipeline/DryWetMixStage.h"
#include "engine/pipeline/GainStage.h"
#include "engine/pipeline/OversamplingWrapper.h"
#include "engine/pipeline/SoftClippingStage.h"
#include "engine/pipeline/WaveshapingStage.h"

#include <gtest/gtest.h>

namespace
{
using namespace dsp_core::audio_pipeline;
using pipeline_test::ProbeStage;

TEST (StageType, IdsNameEveryKindAndUnknownOtherwise)
{
    // Ids 0 to 8 each have a name, and anything outside that range, above or negative, gives
    // "unknown".
    const std::pair<int, const char*> cases[] = {
        {0, "inputGain"},    {1, "audioInputWriter"}, {2, "softClip"},   {3, "waveshaper"},
        {4, "oversampling"}, {5, "dcBlock"},          {6, "outputGain"}, {7, "dryWetMix"},
        {8, "hysteresis"},   {9, "unknown"},          {-1, "unknown"},
    };

    for (const auto& [value, id] : cases)
        EXPECT_EQ (stageTypeToString (static_cast<StageType> (value)), id) << value;
}

TEST (AudioPipeline, NamesUnnamedStagesInOrderAndJoinsTheirNames)
{
    AudioPipeline pipeline;
    EXPECT_EQ (pipeline.getName(), "Pipeline[]");

    pipeline.addStage (std::make_unique<ProbeStage> ("A"));
    pipeline.addStage (std::make_unique<ProbeStage> ("B"), "named");
    pipeline.addStage (std::make_unique<ProbeStage> ("C"));

    // The pipeline's name joins its stages' names with " -> " inside Pipeline[], whatever ids they
    // were added under.
    EXPECT_EQ (pipeline.getName(), "Pipeline[A -> B -> C]");
    EXPECT_EQ (pipeline.getStageIndex ("stage_0"), 0);
    EXPECT_EQ (pipeline.getStageIndex ("named"), 1);
    // Automatic ids count only unnamed stages, so C, the second unnamed one, is stage_1 although
    // it sits at index 2.
    EXPECT_EQ (pipeline.getStageIndex ("stage_1"), 2);
    EXPECT_EQ (pipeline.getStageIndex ("stage_2"), -1);

    // Reusing an id points it at the newest stage; the older stage stays in the pipeline, which
    // now has 4 stages.
    pipeline.addStage (std::make_unique<ProbeStage> ("D"), "named"); // takes the name over
    EXPECT_EQ (pipeline.getStageIndex ("named"), 3);
    EXPECT_EQ (pipeline.getNumStages(), 4);
}

TEST (AudioPipeline, PreparesProcessesAndResetsEveryStageAndSumsLatency)
{
    AudioPipeline pipeline;
    auto first = std::make_unique<ProbeStage> ("A", 3);
    auto second = std::make_unique<ProbeStage> ("B", 4);
    auto* a = first.get();
    auto* b = second.get();
    a->transform = [] (double x) { return x + 1.0; };
    b->transform = [] (double x) { return x * 2.0; };
    pipeline.addStage (std::move (first));
    pipeline.addStage (std::move (second));

    pipeline.prepare (96000.0, 64);
    EXPECT_EQ (a->preparedRate, 96000.0);
    EXPECT_EQ (b->preparedBlockSize, 64);

    auto block = pipeline_test::filledBuffer (2, 16, 0.5);
    pipeline.process (block);
    // 0.5 becomes 1.5 through A and then 3.0 through B; the other order would give 2.0.
    EXPECT_EQ (block.getSample (1, 15), 3.0) << "stages run in order";

    pipeline.reset();
    EXPECT_EQ (a->resetCount + b->resetCount, 2);
    // Latency is the sum of the stages' latencies, 3 + 4.
    EXPECT_EQ (pipeline.getLatencySamples(), 7);
}

// The chain the processor builds.
struct ProcessorChain
{
    // Members are initialised before this body runs, so the addresses of renderer and ringBuffer
    // handed to the stages are already valid. The waveshaper holds the unique_ptr's address, so it
    // sees whatever renderer that pointer later holds.
    ProcessorChain()
    {
        PipelineBuilder builder;
        builder.wrapWithDryWet = true;
        builder.wrapWithOversampling = true;
        builder.oversamplingIndex = 0;
        builder.addGainStage (StageType::InputGain)
            .addStage (StageType::AudioInputWriter, std::make_unique<AudioInputWriter> (&ringBuffer))
            .addStage (StageType::SoftClip, std::make_unique<SoftClippingStage>())
            .addStage (StageType::Waveshaper, std::make_unique<WaveshapingStage> (&renderer))
            .addStage (StageType::DCBlock, std::make_unique<DCBlockingFilter>())
            .addGainStage (StageType::OutputGain);
        // build moves the stages out of the builder into the returned BuiltPipeline.
        built = builder.build();
    }

    std::unique_ptr<dsp_core::LUTRenderer> renderer = std::make_unique<dsp_core::LUTRenderer>();
    AudioRingBuffer ringBuffer;
    BuiltPipeline built;
};

TEST (PipelineBuilder, BuildsTheProcessorChainAndMapsItsStages)
{
    ProcessorChain chain;
    auto& built = chain.built;
    ASSERT_NE (built.root, nullptr);

    auto* inputGain = built.getGainStage (StageType::InputGain);
    auto* outputGain = built.getGainStage (StageType::OutputGain);
    EXPECT_NE (inputGain, nullptr);
    EXPECT_NE (outputGain, nullptr);
    EXPECT_NE (inputGain, outputGain);
    // Only stages added through addGainStage can be found this way, so other stage types and the
    // wrappers give null.
    EXPECT_EQ (built.getGainStage (StageType::SoftClip), nullptr) << "not a gain stage";
    EXPECT_EQ (built.getGainStage (StageType::DryWetMix), nullptr) << "wrappers are not registered";

    EXPECT_NE (dynamic_cast<DCBlockingFilter*> (built.findStage ("dcBlock")), nullptr);
    EXPECT_NE (dynamic_cast<SoftClippingStage*> (built.findStage ("softClip")), nullptr);
    EXPECT_EQ (built.findStage ("nothing"), nullptr);

    ASSERT_NE (built.stageMap.oversamplingStage, nullptr);
    ASSERT_NE (built.stageMap.dryWetStage, nullptr);
    ASSERT_NE (built.stageMap.pipeline, nullptr);
    // The nest runs from the oversampler as root, to the dry/wet stage, to the pipeline. The
    // waveshaper is at index 3 after inputGain, the writer and softClip.
    EXPECT_EQ (built.root.get(), built.stageMap.oversamplingStage);
    EXPECT_EQ (built.stageMap.oversamplingStage->getInnerStage(), built.stageMap.dryWetStage);
    EXPECT_EQ (built.stageMap.dryWetStage->getInnerStage(), built.stageMap.pipeline);
    EXPECT_EQ (built.stageMap.pipeline->getStageIndex ("waveshaper"), 3);
}

TEST (PipelineBuilder, TheProcessorsTopLevelPipelineNamesTheWholeChain)
{
    ProcessorChain chain;
    auto* wrapper = chain.built.stageMap.oversamplingStage;
    AudioPipeline topLevel;
    // Ownership of the root moves into topLevel, while the raw wrapper pointer stays valid because
    // topLevel now keeps the wrapper alive.
    topLevel.addStage (std::move (chain.built.root));
    EXPECT_EQ (topLevel.getStageIndex ("stage_0"), 0);

    const juce::String inner = "DryWetMix(Pipeline[Gain -> AudioInputWriter -> SoftClipping -> Waveshaping -> "
                               "DCBlockingFilter -> Gain])";
    EXPECT_EQ (topLevel.getName(), "Pipeline[1x(" + inner + ")]");

    // The name follows the requested factor straight away, with no prepare or process in between.
    wrapper->setFactorIndex (2);
    EXPECT_EQ (topLevel.getName(), "Pipeline[4x(" + inner + ")]");
    wrapper->setFactorIndex (4);
    EXPECT_EQ (topLevel.getName(), "Pipeline[16x(" + inner + ")]");
}

TEST (PipelineBuilder, WrapsOnlyWhenAskedAndBuildsOnce)
{
    PipelineBuilder builder;
    builder.addStage (StageType::SoftClip, std::make_unique<SoftClippingStage>())
        .addStage (StageType::SoftClip, std::make_unique<SoftClippingStage>());
    auto built = builder.build();

    ASSERT_NE (built.root, nullptr);
    EXPECT_EQ (built.root->getName(), "Pipeline[SoftClipping -> SoftClipping]");
    EXPECT_EQ (built.stageMap.dryWetStage, nullptr);
    EXPECT_EQ (built.stageMap.oversamplingStage, nullptr);
    // Two stages share the SoftClip type, and the id lookup returns the second one.
    EXPECT_EQ (built.findStage ("softClip"), built.stageMap.pipeline->getStage (1)) << "the later registration wins";

    // A second build on the same builder returns no root.
    EXPECT_EQ (builder.build().root, nullptr);

    PipelineBuilder wrapped;
    wrapped.wrapWithOversampling = true;
    wrapped.oversamplingIndex = 3;
    // Wrapping works on an empty builder too, and index 3 names the wrapper 8x.
    EXPECT_EQ (wrapped.build().root->getName(), "8x(Pipeline[])");
}

TEST (WaveshapingStage, ShapesThroughTheRenderersTableAndPassesWithoutOne)
{
    std::unique_ptr<dsp_core::LUTRenderer> renderer;
    // The stage holds the address of a still-empty pointer, so the block passes through unchanged
    // until a renderer is set.
    WaveshapingStage stage (&renderer);

    auto block = pipeline_test::filledBuffer (1, 4, 0.3);
    stage.process (block);
    EXPECT_EQ (block.getSample (0, 0), 0.3);

    renderer = std::make_unique<dsp_core::LUTRenderer>();
    // At 20 Hz, the fade's 50 ms is one frame, so by frame 3 the output is the new table's -0.5.
    renderer->getTripleBuffer().prepare (20.0); // one-frame fade
    renderer->getTripleBuffer().writeBackSlot ([] (auto& slot) { slot.table.fill (-0.5); });
    stage.process (block);
    EXPECT_NEAR (block.getSample (0, 3), -0.5, 1e-12);
    EXPECT_EQ (stage.getName(), "Waveshaping");
}

// The crossfade length comes from the host rate; inside the oversampler the wave shaper sees F
// times as many frames, so the fade lasts 50 / F ms of host time.
TEST (WaveshapingStage, CrossfadeInsideTheOversamplerLastsTheHostLengthDividedByTheFactor)
{
    for (int index = 0; index < OversamplingWrapper::numFactors; ++index)
    {
        auto renderer = std::make_unique<dsp_core::LUTRenderer>();
        auto& buffer = renderer->getTripleBuffer();
        buffer.prepare (48000.0);
        // At 48 kHz the fade is 2400 samples, 50 ms.
        ASSERT_EQ (buffer.getCrossfadeSamples(), 2400);

        OversamplingWrapper wrapper (std::make_unique<WaveshapingStage> (&renderer), index);
        // The wrapper prepares the inner waveshaper, which leaves the fade length set from the
        // host rate.
        wrapper.prepare (48000.0, 16);

        // Writing a new table makes the next process call swap it in and start the crossfade.
        buffer.writeBackSlot ([] (auto& slot) { slot.table.fill (0.0); });

        const int factor = 1 << index;
        int hostFrames = 0;
        auto frame = pipeline_test::filledBuffer (2, 1, 0.25);
        // One host frame per call until the fade ends, capped at 10000 calls. At 4x each host
        // frame advances the fade by 4 samples, so it ends after 2400 / 4 = 600 frames.
        do
        {
            wrapper.process (frame);
            ++hostFrames;
        } while (buffer.isCrossfading() && hostFrames < 10000);

        EXPECT_EQ (hostFrames, 2400 / factor) << factor << "x";
    }
}
} // namespace
