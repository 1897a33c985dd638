// Loads the built VST3 bundle the way a DAW does and checks what a host sees.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
juce::File bundleDirectory()
{
    // <bundle>.vst3/Contents/x86_64-linux/<name>.so
    return juce::File (GF_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

class HostedPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundleDirectory().getFullPathName());
        ASSERT_EQ (found.size(), 1) << bundleDirectory().getFullPathName();
        description = *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};

TEST_F (HostedPlugin, DescribesItselfAsTheQuillonEffect)
{
    EXPECT_EQ (description.name, "Glimmerfold Distortion");
    EXPECT_EQ (description.manufacturerName, "Quillon Instruments");
    EXPECT_EQ (description.version, GF_VERSION_STRING);
    EXPECT_EQ (description.category, "Fx");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (HostedPlugin, LoadsWithStereoBusesAndPassesAudio)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Glimmerfold Distortion");
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (plugin->acceptsMidi());

    constexpr int blockSize = 512;
    plugin->setPlayConfigDetails (2, 2, 48000.0, blockSize);
    plugin->prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double inEnergy = 0.0, outEnergy = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.1f * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (block * blockSize + i) / 48000.0));

        if (block >= 20)
            inEnergy += buffer.getRMSLevel (0, 0, blockSize);
        plugin->processBlock (buffer, midi);
        if (block >= 20)
            outEnergy += buffer.getRMSLevel (0, 0, blockSize);
    }
    plugin->releaseResources();

    EXPECT_GT (outEnergy, 0.5 * inEnergy);
    EXPECT_LT (outEnergy, 2.0 * inEnergy);
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
