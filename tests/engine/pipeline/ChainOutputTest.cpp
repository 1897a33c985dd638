// The processor's chain at every oversampling factor, on a fixed signal and a fixed table, hashed to
// the bit. The hashes were taken from the chain as it stood before its sample checks were folded into
// the stages' own loops: for finite input and an ordinary table the checks must never change a
// sample. A hash changes only when the sound is meant to change; then record the new ones.

#include "engine/LUTRenderer.h"
#include "engine/pipeline/AudioInputWriter.h"
#include "engine/pipeline/AudioRingBuffer.h"
#include "engine/pipeline/DCBlockingFilter.h"
#include "engine/pipeline/DryWetMixStage.h"
#include "engine/pipeline/GainStage.h"
#include "engine/pipeline/OversamplingWrapper.h"
#include "engine/pipeline/PipelineBuilder.h"
#include "engine/pipeline/SoftClippingStage.h"
#include "engine/pipeline/WaveshapingStage.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using namespace dsp_core::audio_pipeline;

constexpr double rate = 48000.0;
constexpr int maxBlockSize = 512;

// A mildly asymmetric cubic, in plain arithmetic so that the table is the same on every machine.
void writeCubicTable (dsp_core::LUTTripleBuffer& buffer, double drive)
{
    buffer.writeBackSlot (
        [drive] (auto& slot)
        {
            for (int k = 0; k < dsp_core::LUTTripleBuffer::tableSize; ++k)
            {
                const auto x = (double)k / 8191.5 - 1.0;
                slot.table[(size_t)k] = drive * x + 0.2 * x * x - 0.3 * x * x * x;
            }
            slot.extrapolationMode = 1; // linear: inputs beyond +-1 take the general lookup
        });
}

// A triangle at about 94 Hz plus a little pseudo-random noise and a DC offset, from integer
// arithmetic alone (no libm): peaks near +-0.75.
double signalAt (int channel, int frame)
{
    const auto phase = (frame + 37 * channel) % 512;
    const auto triangle = (phase < 256 ? phase : 512 - phase) / 128.0 - 1.0;
    auto noiseState = (uint32_t)frame * 2654435761u + (uint32_t)channel * 40503u;
    noiseState ^= noiseState >> 13;
    noiseState *= 1274126177u;
    const auto noise = (double)(noiseState >> 8) / (double)(1u << 24) - 0.5;
    return 0.05 + 0.65 * triangle + 0.1 * noise;
}

// Runs the chain over blocks of varying length, with a gain and a mix ramp under way and a second
// table fading in part of the way through; returns the hash of every output sample. `incoming` is
// what the meter feed and the output gain are told of their input: the processor tells them that
// it is safe, which spares their checks.
uint64_t hashOfChainOutput (int factorIndex, bool softClipping, IncomingSamples incoming)
{
    auto renderer = std::make_unique<dsp_core::LUTRenderer>();
    AudioRingBuffer ringBuffer;
    renderer->getTripleBuffer().prepare (rate);
    ringBuffer.setNumChannels (2);
    writeCubicTable (renderer->getTripleBuffer(), 1.0);

    PipelineBuilder builder;
    builder.wrapWithDryWet = true;
    builder.wrapWithOversampling = true;
    builder.oversamplingIndex = factorIndex;
    builder.addGainStage (StageType::InputGain)
        .addStage (StageType::AudioInputWriter, std::make_unique<AudioInputWriter> (&ringBuffer, incoming))
        .addStage (StageType::SoftClip, std::make_unique<SoftClippingStage>())
        .addStage (StageType::Waveshaper, std::make_unique<WaveshapingStage> (&renderer))
        .addStage (StageType::DCBlock, std::make_unique<DCBlockingFilter>())
        .addGainStage (StageType::OutputGain, incoming);
    auto built = builder.build();
    auto* inputGain = built.getGainStage (StageType::InputGain);
    auto* outputGain = built.getGainStage (StageType::OutputGain);
    inputGain->setGainLinear (1.0);
    outputGain->setGainLinear (0.8);
    built.stageMap.dryWetStage->setMix (1.0);
    dynamic_cast<SoftClippingStage*> (built.findStage (stageTypeToString (StageType::SoftClip)))
        ->setEnabled (softClipping);

    auto& chain = *built.root;
    chain.prepare (rate, maxBlockSize);

    // Ramps start here: the input is driven to 2x (into the clipper's knee and beyond the table).
    inputGain->setGainLinear (2.0);
    outputGain->setGainLinear (0.5);
    built.stageMap.dryWetStage->setMix (0.7);

    const int blockLengths[] = {512, 100, 512, 37, 512, 512, 300, 512, 1, 512, 512, 512};
    std::vector<double> output;
    int frame = 0;
    for (size_t b = 0; b < std::size (blockLengths); ++b)
    {
        if (b == 3)
            writeCubicTable (renderer->getTripleBuffer(), 0.6);

        juce::AudioBuffer<double> block (2, blockLengths[b]);
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < block.getNumSamples(); ++f)
                block.setSample (c, f, signalAt (c, frame + f));
        chain.process (block);
        frame += block.getNumSamples();

        for (int c = 0; c < 2; ++c)
            output.insert (output.end(), block.getReadPointer (c), block.getReadPointer (c) + block.getNumSamples());
    }

    return XXH64 (output.data(), output.size() * sizeof (double), 0);
}

TEST (ProcessorChain, GivesTheSameOutputToTheBitAtEveryFactor)
{
    struct Case
    {
        int factorIndex;
        bool softClipping;
        uint64_t expectedHash;
    };
    const Case cases[] = {
        {0, true, 0x9d8f7660c032657cull},  {1, true, 0xaf548221973d9fa6ull},  {2, true, 0x7f96742d08dd631bull},
        {3, true, 0x8af647fc4330a296ull},  {4, true, 0x3508497c69c16134ull},  {0, false, 0x4cd9a0b3ad8dcc3aull},
        {1, false, 0x3dfef485b21e877full}, {2, false, 0x54d35aae421c784eull}, {3, false, 0xe993d9ec8bc7e1b8ull},
        {4, false, 0x0c142cc18cc2e59dull},
    };

    for (const auto& c : cases)
        for (const auto incoming : {IncomingSamples::unchecked, IncomingSamples::alreadySafe})
            EXPECT_EQ (hashOfChainOutput (c.factorIndex, c.softClipping, incoming), c.expectedHash)
                << (1 << c.factorIndex) << "x, soft clipping " << (c.softClipping ? "on" : "off")
                << (incoming == IncomingSamples::alreadySafe ? ", as the processor builds it" : "");
}
} // namespace
