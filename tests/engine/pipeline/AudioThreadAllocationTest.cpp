// Counts heap allocations made on the calling thread while a scope is armed, to show that the
// audio path allocates nothing: every block size, every oversampling factor, factor changes,
// parameter changes and table swaps included.

#include "engine/LUTRenderer.h"
#include "engine/pipeline/AudioInputWriter.h"
#include "engine/pipeline/AudioPipeline.h"
#include "engine/pipeline/AudioRingBuffer.h"
#include "engine/pipeline/DCBlockingFilter.h"
#include "engine/pipeline/DryWetMixStage.h"
#include "engine/pipeline/GainStage.h"
#include "engine/pipeline/OversamplingWrapper.h"
#include "engine/pipeline/PipelineBuilder.h"
#include "engine/pipeline/SoftClippingStage.h"
#include "engine/pipeline/WaveshapingStage.h"

#include <gtest/gtest.h>

#include <cstdlib>

// glibc's own entry points, to which the counting versions below forward.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);

namespace
{
thread_local bool countingAllocations = false;
thread_local long allocationsCounted = 0;

void noteAllocation() noexcept
{
    if (countingAllocations)
        ++allocationsCounted;
}

class ScopedAllocationCount
{
public:
    ScopedAllocationCount()
    {
        allocationsCounted = 0;
        countingAllocations = true;
    }
    ~ScopedAllocationCount() { countingAllocations = false; }

    long count() const { return allocationsCounted; }
};
} // namespace

// A sanitizer's allocator must own malloc: under one these replacements are left out, and
// scripts/sanitize.sh skips this file's tests by name.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GF_REPLACES_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define GF_REPLACES_MALLOC 0
#endif
#endif
#ifndef GF_REPLACES_MALLOC
#define GF_REPLACES_MALLOC 1
#endif

#if GF_REPLACES_MALLOC
// Every heap allocation of this test program passes here: operator new and JUCE's HeapBlock both
// end in malloc, calloc or realloc.
extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* memory, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (memory, size);
}
#endif

namespace
{
using namespace dsp_core::audio_pipeline;

TEST (AudioThreadAllocation, TheWholeChainProcessesWithoutAllocating)
{
    auto renderer = std::make_unique<dsp_core::LUTRenderer>();
    AudioRingBuffer ringBuffer;

    PipelineBuilder builder;
    builder.wrapWithDryWet = true;
    builder.wrapWithOversampling = true;
    builder.addGainStage (StageType::InputGain)
        .addStage (StageType::AudioInputWriter, std::make_unique<AudioInputWriter> (&ringBuffer))
        .addStage (StageType::SoftClip, std::make_unique<SoftClippingStage>())
        .addStage (StageType::Waveshaper, std::make_unique<WaveshapingStage> (&renderer))
        .addStage (StageType::DCBlock, std::make_unique<DCBlockingFilter>())
        .addGainStage (StageType::OutputGain);
    auto built = builder.build();

    AudioPipeline chain;
    auto* wrapper = built.stageMap.oversamplingStage;
    auto* mix = built.stageMap.dryWetStage;
    auto* inputGain = built.getGainStage (StageType::InputGain);
    auto* dcBlocker = dynamic_cast<DCBlockingFilter*> (built.findStage ("dcBlock"));
    auto* clipper = dynamic_cast<SoftClippingStage*> (built.findStage ("softClip"));
    chain.addStage (std::move (built.root));

    ringBuffer.setNumChannels (2);
    renderer->getTripleBuffer().prepare (48000.0);
    chain.prepare (48000.0, 512);

    juce::AudioBuffer<double> audio (2, 2048);
    const int blockSizes[] = {512, 1, 37, 256, 2048 /* longer than prepared: sliced */};
    const int factorOrder[] = {0, 4, 1, 3, 2, 0, 4};

    long allocations = 0;
    int round = 0;
    for (int factor : factorOrder)
    {
        wrapper->setFactorIndex (factor); // requested from "another thread"

        for (int size : blockSizes)
        {
            // A new table lands between blocks, as the renderer thread would deliver it.
            renderer->getTripleBuffer().writeBackSlot ([round] (auto& slot) { slot.table.fill (0.01 * (round % 50)); });
            ++round;

            juce::AudioBuffer<double> block (audio.getArrayOfWritePointers(), 2, 0, size);
            for (int f = 0; f < size; ++f)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, f, 0.8 * std::sin (0.05 * f + c));

            ScopedAllocationCount counter;
            inputGain->setGainLinear (round % 2 == 0 ? 2.0 : 0.5);
            mix->setMix (round % 3 == 0 ? 0.0 : 0.7);
            dcBlocker->setEnabled (round % 4 != 0);
            clipper->setEnabled (round % 5 != 0);
            chain.process (block);
            allocations += counter.count();
        }
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_GT (ringBuffer.readPeakAndConsume(), 0.0);
}

TEST (AudioThreadAllocation, RingBufferStorageIsMadeOnce)
{
    AudioRingBuffer ringBuffer;
    juce::AudioBuffer<double> block (2, 64);
    block.clear();

    ScopedAllocationCount counter;
    ringBuffer.setNumChannels (2);
    ringBuffer.setNumChannels (1);
    ringBuffer.setNumChannels (2);
    ringBuffer.write (block);
    ringBuffer.clear();
    ringBuffer.readPeakAndConsume();
    EXPECT_EQ (counter.count(), 0);
}

TEST (AudioThreadAllocation, CountingSeesAnAllocation)
{
    ScopedAllocationCount counter;
    auto* probe = new int (3);
    delete probe;
    EXPECT_EQ (counter.count(), 1) << "the counter itself works";
}
} // namespace
