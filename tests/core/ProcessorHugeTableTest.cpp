// A state whose curve holds huge finite values (a few of 1e300, or of ±DBL_MAX) restores as it is,
// but in Paint mode, where the table plays unscaled, it never makes the output NaN or infinite, in
// float or in double blocks; and a default state then plays cleanly at once.
#include "core/PluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
const int hugeIndices[] = {100, 4000, 8191, 8192, 12000, 16383};

juce::MemoryBlock stateOf (PluginAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

struct HugeCase
{
    const char* name;
    double magnitude;
};

// A state saved in Paint mode with the huge values in its base table.
juce::MemoryBlock hugeTableState (double magnitude)
{
    PluginAudioProcessor source;
    auto& function = source.getLUTRenderer().getTransferFunction();
    for (const auto k : hugeIndices)
        function.setBaseLayerValue (k, k % 2 == 0 ? magnitude : -magnitude);
    source.editingMode = 0;
    return stateOf (source);
}

// Processes one block of a full-scale sine and returns its largest magnitude, or NaN when any
// sample is not finite.
template <typename Sample> double playBlock (PluginAudioProcessor& processor, int blockIndex)
{
    juce::AudioBuffer<Sample> block (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < blockSize; ++f)
            block.setSample (c, f, (Sample)std::sin (0.011 * (blockIndex * blockSize + f) + c));

    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    double peak = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < blockSize; ++f)
        {
            const auto y = block.getSample (c, f);
            if (!std::isfinite (y))
                return std::nan ("");
            peak = std::max (peak, std::abs ((double)y));
        }
    return peak;
}

class ProcessorHugeTable : public ::testing::TestWithParam<HugeCase>
{
protected:
    template <typename Sample> void playsFiniteAndRecovers (const std::string& precision)
    {
        const auto hugeState = hugeTableState (GetParam().magnitude);
        PluginAudioProcessor fresh;
        const auto defaultState = stateOf (fresh);

        PluginAudioProcessor processor;
        processor.prepareToPlay (rate, blockSize);
        processor.setStateInformation (hugeState.getData(), (int)hugeState.getSize());

        // Kept as the user made it.
        ASSERT_EQ (processor.editingMode.load(), 0);
        const auto& table = processor.getLUTRenderer().getTransferFunction().getBaseLayer();
        ASSERT_EQ (table[8192], GetParam().magnitude);
        ASSERT_EQ (table[8191], -GetParam().magnitude);

        // Through the crossfade into the huge table and well beyond.
        int blockIndex = 0;
        for (; blockIndex < 20; ++blockIndex)
            ASSERT_TRUE (std::isfinite (playBlock<Sample> (processor, blockIndex)))
                << precision << ", block " << blockIndex;

        // The next block plays the default curve (y = x): nothing of the huge one lingers.
        processor.setStateInformation (defaultState.getData(), (int)defaultState.getSize());
        for (int i = 0; i < 5; ++i, ++blockIndex)
        {
            const auto peak = playBlock<Sample> (processor, blockIndex);
            ASSERT_TRUE (std::isfinite (peak)) << precision << ", block " << i << " after the restore";
            ASSERT_LE (peak, 1.5) << precision << ", block " << i << " after the restore";
        }
    }
};

TEST_P (ProcessorHugeTable, PlaysOnlyFiniteSamplesAndADefaultStateRecoversAtOnce)
{
    playsFiniteAndRecovers<float> ("float");
    playsFiniteAndRecovers<double> ("double");
}

INSTANTIATE_TEST_SUITE_P (Magnitudes, ProcessorHugeTable,
                          ::testing::Values (HugeCase{"tenToThe300", 1.0e300}, HugeCase{"doubleMax", DBL_MAX}),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
