// What the processor costs: its whole oversampled chain against the same oversampler around nothing
// and around std::tanh (2 x), and the resident memory of its instances, each count measured in a
// fresh process.
#include "InstanceMemory.h"
#include "core/PluginAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
// Blocks timed together: one reading of the thread's CPU clock costs about as much as a short block
// at 1x, so each reading covers this many.
constexpr int blocksPerReading = 16;

// CPU time of the calling thread, in seconds: what the audio thread itself spends, whatever else
// the machine runs meanwhile.
double threadSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + 1.0e-9 * (double)now.tv_nsec;
}

// The oversampler the processor's chain uses for factor 2^index.
std::unique_ptr<juce::dsp::Oversampling<double>> makeOversampler (int index)
{
    auto oversampler = std::make_unique<juce::dsp::Oversampling<double>> (
        (size_t)numChannels, (size_t)index, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
    oversampler->initProcessing ((size_t)blockSize);
    return oversampler;
}

template <typename Inner>
void processOversampled (juce::dsp::Oversampling<double>& oversampler, juce::AudioBuffer<double>& buffer, Inner&& inner)
{
    juce::dsp::AudioBlock<double> block (buffer);
    auto up = oversampler.processSamplesUp (block);
    inner (up);
    oversampler.processSamplesDown (block);
}

// Copies of one input block, refilled outside the timed part.
using Blocks = std::array<juce::AudioBuffer<double>, blocksPerReading>;

void refill (Blocks& blocks, const juce::AudioBuffer<double>& input)
{
    for (auto& block : blocks)
        block.makeCopyOf (input, true);
}

template <typename Process> double timeBlocks (Blocks& blocks, Process&& process)
{
    const auto start = threadSeconds();
    for (auto& block : blocks)
        process (block);
    const auto elapsed = threadSeconds() - start;
    benchmark::DoNotOptimize (blocks.back().getReadPointer (0));
    return elapsed;
}

// One run per factor, stereo, 48 kHz, 512-frame blocks, double precision, default settings. Each
// iteration processes the same input block three ways, blocksPerReading times each:
//   chain: the processor's processBlock (gains, meter feed, soft clip, wave shaper, DC blocker, mix,
//          all oversampled);
//   empty: the same juce::dsp::Oversampling configuration around an empty inner loop;
//   tanh:  the same around std::tanh (2 x) on every oversampled sample.
// Counters: each as a multiple of real time (audio seconds per second of the benchmark thread's CPU
// time), and chain / tanh, the chain's cost as a share of the bare oversampled tanh's.
void oversampledChain (benchmark::State& state)
{
    const auto index = (int)state.range (0);

    PluginAudioProcessor processor;
    processor.setOversamplingIndex (index);
    processor.prepareToPlay (sampleRate, blockSize);
    auto empty = makeOversampler (index);
    auto shaped = makeOversampler (index);

    juce::AudioBuffer<double> input (numChannels, blockSize);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, 0.8 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / sampleRate));
    Blocks chainBlocks, emptyBlocks, tanhBlocks;
    juce::MidiBuffer midi;

    double chainTime = 0.0, emptyTime = 0.0, tanhTime = 0.0;
    for (auto _ : state)
    {
        refill (chainBlocks, input);
        refill (emptyBlocks, input);
        refill (tanhBlocks, input);

        chainTime += timeBlocks (chainBlocks, [&] (auto& block) { processor.processBlock (block, midi); });
        emptyTime += timeBlocks (emptyBlocks,
                                 [&] (auto& block)
                                 {
                                     processOversampled (*empty, block,
                                                         [] (juce::dsp::AudioBlock<double>& up)
                                                         { benchmark::DoNotOptimize (up.getChannelPointer (0)); });
                                 });
        tanhTime += timeBlocks (tanhBlocks,
                                [&] (auto& block)
                                {
                                    processOversampled (*shaped, block,
                                                        [] (juce::dsp::AudioBlock<double>& up)
                                                        {
                                                            for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
                                                            {
                                                                auto* samples = up.getChannelPointer (ch);
                                                                for (size_t i = 0; i < up.getNumSamples(); ++i)
                                                                    samples[i] = std::tanh (2.0 * samples[i]);
                                                            }
                                                        });
                                });
    }

    const auto audioSeconds = (double)state.iterations() * blocksPerReading * blockSize / sampleRate;
    state.counters["factor"] = (double)(1 << index);
    state.counters["chain_xRealTime"] = audioSeconds / chainTime;
    state.counters["empty_xRealTime"] = audioSeconds / emptyTime;
    state.counters["tanh_xRealTime"] = audioSeconds / tanhTime;
    state.counters["chain_over_tanh"] = chainTime / tanhTime;
}
BENCHMARK (oversampledChain)->DenseRange (0, 4)->ArgName ("factorIndex")->Unit (benchmark::kMicrosecond);

// Resident memory per prepared, running instance, for 1, 10 and 50 instances. Each count is measured
// in a process of its own (this program, started again): in this one, heap that earlier benchmarks
// freed would take the new instances and hide their cost. The figure includes what the first
// instance starts for all of them (the renderer's timers, JUCE's shared objects).
void instanceMemory (benchmark::State& state)
{
    const auto instances = (int)state.range (0);

    for (auto _ : state)
    {
        const auto bytes = instance_memory::measureInFreshProcess (instances);
        if (bytes < 0.0)
        {
            state.SkipWithError ("the measuring process failed");
            return;
        }
        state.counters["MB_per_instance"] = bytes / instances / (1024.0 * 1024.0);
    }
}
BENCHMARK (instanceMemory)
    ->Arg (1)
    ->Arg (10)
    ->Arg (50)
    ->ArgName ("instances")
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
} // namespace
