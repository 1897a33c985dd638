// What the processor costs: its whole oversampled chain against the same oversampler around nothing
// and around std::tanh (2 x), and the memory one more instance takes.
#include "core/PluginAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

using Clock = std::chrono::steady_clock;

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

double seconds (Clock::duration d)
{
    return std::chrono::duration<double> (d).count();
}

// One run per factor, stereo, 48 kHz, 512-frame blocks, double precision. Each iteration processes
// the same input block three ways, timed separately:
//   chain: the processor's processBlock (gains, meter feed, soft clip, wave shaper, DC blocker, mix,
//          all oversampled);
//   empty: the same juce::dsp::Oversampling configuration around an empty inner loop;
//   tanh:  the same around std::tanh (2 x) on every oversampled sample.
// Counters: each as a multiple of real time (audio seconds per CPU second), and chain / tanh, the
// chain's cost as a share of the bare oversampled tanh's.
void oversampledChain (benchmark::State& state)
{
    const auto index = (int)state.range (0);

    PluginAudioProcessor processor;
    processor.setOversamplingIndex (index);
    processor.prepareToPlay (sampleRate, blockSize);
    auto empty = makeOversampler (index);
    auto shaped = makeOversampler (index);

    juce::AudioBuffer<double> input (numChannels, blockSize), chainBuffer, emptyBuffer, tanhBuffer;
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, 0.8 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / sampleRate));
    chainBuffer.makeCopyOf (input);
    emptyBuffer.makeCopyOf (input);
    tanhBuffer.makeCopyOf (input);
    juce::MidiBuffer midi;

    Clock::duration chainTime{}, emptyTime{}, tanhTime{};
    for (auto _ : state)
    {
        chainBuffer.makeCopyOf (input, true);
        emptyBuffer.makeCopyOf (input, true);
        tanhBuffer.makeCopyOf (input, true);

        const auto t0 = Clock::now();
        processor.processBlock (chainBuffer, midi);
        const auto t1 = Clock::now();
        processOversampled (*empty, emptyBuffer,
                            [] (juce::dsp::AudioBlock<double>& up)
                            { benchmark::DoNotOptimize (up.getChannelPointer (0)); });
        const auto t2 = Clock::now();
        processOversampled (*shaped, tanhBuffer,
                            [] (juce::dsp::AudioBlock<double>& up)
                            {
                                for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
                                {
                                    auto* samples = up.getChannelPointer (ch);
                                    for (size_t i = 0; i < up.getNumSamples(); ++i)
                                        samples[i] = std::tanh (2.0 * samples[i]);
                                }
                            });
        const auto t3 = Clock::now();

        chainTime += t1 - t0;
        emptyTime += t2 - t1;
        tanhTime += t3 - t2;
        benchmark::DoNotOptimize (chainBuffer.getReadPointer (0));
        benchmark::DoNotOptimize (tanhBuffer.getReadPointer (0));
    }

    const auto audioSeconds = (double)state.iterations() * blockSize / sampleRate;
    state.counters["factor"] = (double)(1 << index);
    state.counters["chain_xRealTime"] = audioSeconds / seconds (chainTime);
    state.counters["empty_xRealTime"] = audioSeconds / seconds (emptyTime);
    state.counters["tanh_xRealTime"] = audioSeconds / seconds (tanhTime);
    state.counters["chain_over_tanh"] = seconds (chainTime) / seconds (tanhTime);
}
BENCHMARK (oversampledChain)->DenseRange (0, 4)->ArgName ("factorIndex")->Unit (benchmark::kMicrosecond);

size_t residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    size_t pages = 0, residentPages = 0;
    statm >> pages >> residentPages;
    return residentPages * (size_t)sysconf (_SC_PAGESIZE);
}

// Resident memory that one more prepared, running instance adds, averaged over a few more, after a
// first instance has paid for everything shared (JUCE's singletons, the message thread).
void additionalInstanceMemory (benchmark::State& state)
{
    constexpr int extraInstances = 4;
    auto prepare = [] (PluginAudioProcessor& p)
    {
        p.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<double> buffer (numChannels, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    };

    for (auto _ : state)
    {
        auto first = std::make_unique<PluginAudioProcessor>();
        prepare (*first);
        juce::Thread::sleep (200); // the renderer thread's first table

        const auto before = residentBytes();
        std::vector<std::unique_ptr<PluginAudioProcessor>> more;
        for (int i = 0; i < extraInstances; ++i)
        {
            more.push_back (std::make_unique<PluginAudioProcessor>());
            prepare (*more.back());
        }
        juce::Thread::sleep (200);
        const auto after = residentBytes();

        state.counters["MB_per_instance"] = (double)(after - before) / extraInstances / (1024.0 * 1024.0);
    }
}
BENCHMARK (additionalInstanceMemory)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
