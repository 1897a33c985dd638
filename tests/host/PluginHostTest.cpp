// Loads the built VST3 bundle the way a DAW does and checks what a host sees.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "HostXErrorLog.h"
#include "HostedEditorSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <unistd.h>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using host_test::bundleDirectory;

//======================================================================================================
// The plug-in's own state travels inside JUCE's host blob (XML with the component state in base64),
// and JUCE's VST3 wrapper appends its private data (the bypass switch) to what the plug-in writes.
constexpr const char* jucePrivateDataIdentifier = "JUCEPrivateData";

Bytes componentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostBlob;
    plugin.getStateInformation (hostBlob);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int)hostBlob.getSize());
    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock state;
    state.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    const auto* data = static_cast<const uint8_t*> (state.getData());
    return {data, data + state.getSize()};
}

void setComponentState (juce::AudioPluginInstance& plugin, const Bytes& state)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")
        ->addTextElement (juce::MemoryBlock (state.data(), state.size()).toBase64Encoding());
    juce::MemoryBlock hostBlob;
    juce::AudioProcessor::copyXmlToBinary (xml, hostBlob);
    plugin.setStateInformation (hostBlob.getData(), (int)hostBlob.getSize());
}

// What the plug-in itself wrote: the component state without JUCE's private trailer.
Bytes pluginPart (const Bytes& state)
{
    const auto identifierSize = std::strlen (jucePrivateDataIdentifier);
    if (state.size() < identifierSize + 16 ||
        std::memcmp (state.data() + state.size() - identifierSize, jucePrivateDataIdentifier, identifierSize) != 0)
        return state;

    int64_t privateSize;
    std::memcpy (&privateSize, state.data() + state.size() - identifierSize - 8, 8);
    return {state.begin(), state.end() - (ptrdiff_t)(identifierSize + 8 + (size_t)privateSize + 8)};
}

// Trusted reading and writing, for blobs the plug-in wrote.
std::vector<juce::ValueTree> treesOf (const Bytes& blob)
{
    std::vector<juce::ValueTree> trees;
    juce::MemoryInputStream in (blob.data(), blob.size(), false);
    while (!in.isExhausted())
        trees.push_back (juce::ValueTree::readFromStream (in));
    return trees;
}

Bytes blobOf (const std::vector<juce::ValueTree>& trees)
{
    juce::MemoryOutputStream out;
    for (const auto& tree : trees)
        tree.writeToStream (out);
    const auto* data = static_cast<const uint8_t*> (out.getData());
    return {data, data + out.getDataSize()};
}

//======================================================================================================
// The grammar the plug-in accepts, written out independently: trees in JUCE's value-tree stream form,
// read the way juce::ValueTree::readFromStream reads them, with every count and size inside the bytes
// left, nesting (children and arrays) at most 33 levels, non-empty type and property names, and every
// double, and every entry of a "BaseLayer" tree's "tableData", finite. It tells which blobs are truly
// malformed, and where a blob's structural bytes are.
class BlobGrammar
{
public:
    explicit BlobGrammar (const Bytes& b) : bytes (b) {}

    bool isWellFormed()
    {
        if (bytes.empty())
            return false;
        while (pos < bytes.size())
            if (!tree (0))
                return false;
        return true;
    }

    std::vector<size_t> structuralOffsets; // type and property names, counts, value sizes and markers

private:
    static constexpr int maxDepth = 32;

    bool tree (int depth)
    {
        if (depth > maxDepth)
            return false;
        std::string type;
        if (!name (type))
            return false;
        int64_t numProperties, numChildren;
        if (!count (numProperties))
            return false;
        for (int64_t i = 0; i < numProperties; ++i)
        {
            std::string property;
            if (!name (property) || !value (depth + 1, type == "BaseLayer" && property == "tableData"))
                return false;
        }
        if (!count (numChildren))
            return false;
        for (int64_t i = 0; i < numChildren; ++i)
            if (!tree (depth + 1))
                return false;
        return true;
    }

    size_t left() const { return bytes.size() - pos; }

    bool compressed (int64_t& v)
    {
        if (left() < 1)
            return false;
        structuralOffsets.push_back (pos);
        const int n = bytes[pos] & 0x7f;
        const bool negative = (bytes[pos] & 0x80) != 0;
        ++pos;
        if (n > 4 || left() < (size_t)n)
            return false;
        uint32_t m = 0;
        for (int i = 0; i < n; ++i)
        {
            structuralOffsets.push_back (pos);
            m |= (uint32_t)bytes[pos++] << (8 * i);
        }
        v = negative ? -(int64_t)(int32_t)m : (int64_t)(int32_t)m;
        return true;
    }

    bool count (int64_t& v) { return compressed (v) && v >= 0 && (uint64_t)v <= left(); }

    bool name (std::string& out)
    {
        const auto start = pos;
        while (pos < bytes.size() && bytes[pos] != 0)
            structuralOffsets.push_back (pos++);
        if (pos >= bytes.size() || pos == start)
            return false;
        out.assign (bytes.begin() + (ptrdiff_t)start, bytes.begin() + (ptrdiff_t)pos);
        ++pos;
        return true;
    }

    bool skip (size_t n)
    {
        if (n > left())
            return false;
        pos += n;
        return true;
    }

    bool value (int depth, bool isTable)
    {
        if (depth > maxDepth)
            return false;
        int64_t size;
        if (!count (size))
            return false;
        if (size == 0)
            return true;
        structuralOffsets.push_back (pos);
        const auto marker = bytes[pos++];
        const auto payload = (size_t)size - 1;
        switch (marker)
        {
        // JUCE reads fixed-width values whatever their size field says.
        case 1:
            return skip (4);
        case 6:
            return skip (8);
        case 4:
            return left() >= 8 && std::isfinite (doubleAt (pos)) && skip (8);
        case 2:
        case 3:
            return true;
        case 7:
        {
            int64_t n;
            if (!count (n))
                return false;
            for (int64_t i = 0; i < n; ++i)
                if (!value (depth + 1, false))
                    return false;
            return true;
        }
        case 8:
            if (isTable && payload <= left())
                for (size_t i = 0; i + 8 <= payload; i += 8)
                    if (!std::isfinite (doubleAt (pos + i)))
                        return false;
            return skip (payload);
        default:
            return skip (payload);
        }
    }

    double doubleAt (size_t offset) const
    {
        double d;
        std::memcpy (&d, bytes.data() + offset, 8);
        return d;
    }

    const Bytes& bytes;
    size_t pos = 0;
};

bool isWellFormed (const Bytes& blob)
{
    return BlobGrammar (blob).isWellFormed();
}

//======================================================================================================
class HostedPlugin : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundleDirectory().getFullPathName());
        ASSERT_EQ (found.size(), 1) << bundleDirectory().getFullPathName();
        description = *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double rate = sampleRate, int block = blockSize)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, rate, block, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // A restore from the host's thread sets the parameters and settings at once and posts the
    // transfer function to the plug-in's own message thread: true once every restore made so far has
    // finished there, so that the instance saves what it restored. Its curve may still be on its way
    // to the instance's audio (restoreIntoTheAudio waits for that).
    bool restoresHaveFinished()
    {
        if (witness == nullptr)
            witness = std::make_unique<host_test::MessageThreadWitness> (load());
        return witness->waitForPostedCalls();
    }

    // Restores `state` and waits until the instance's own audio plays its curve. That comes some time
    // after the plug-in's message thread has applied the restore: a render of the same curve, which
    // the plug-in's render timer starts meanwhile, holds the new table back while it writes. The
    // parameters and settings take effect at once, so they go first, with the curve the instance
    // plays now; once the audio is steady, the state's own curve follows and shows as a clear change.
    // For an instance with no restore on its way, playing a curve far from the state's. Processes the
    // instance, and releases it again, as it comes from load().
    bool restoreIntoTheAudio (juce::AudioPluginInstance& plugin, const Bytes& state)
    {
        auto parametersAndSettings = treesOf (pluginPart (state));
        const auto current = treesOf (pluginPart (componentState (plugin)));
        if (parametersAndSettings.size() != 3 || current.size() != 3)
            return false;
        parametersAndSettings[2] = current[2];
        setComponentState (plugin, blobOf (parametersAndSettings));

        std::vector<float> before, after;
        if (!host_test::waitForSteadyAudio (plugin, before))
            return false;
        setComponentState (plugin, state);
        const auto plays = host_test::waitForSteadyAudio (plugin, after, host_test::playsAnotherCurveThan (before));
        plugin.releaseResources();
        return plays;
    }

    template <typename Sample>
    static void fillSine (juce::AudioBuffer<Sample>& buffer, int block, double amplitude, double hz = 440.0)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (
                    ch, i,
                    (Sample)(float)(amplitude * std::sin (juce::MathConstants<double>::twoPi * hz *
                                                          (block * buffer.getNumSamples() + i) / sampleRate)));
    }

    // A state unlike the defaults in every part, as the plug-in itself saves it.
    Bytes distinctiveState (juce::AudioPluginInstance& plugin)
    {
        auto& parameters = plugin.getParameters();
        parameters[0]->setValueNotifyingHost (parameters[0]->getValueForText ("7.5"));
        parameters[1]->setValueNotifyingHost (parameters[1]->getValueForText ("-4.25"));
        parameters[2]->setValueNotifyingHost (parameters[2]->getValueForText ("63"));

        auto trees = treesOf (pluginPart (componentState (plugin)));
        trees[1].setProperty ("oversampling", 2, nullptr).setProperty ("dcBlocking", false, nullptr);
        trees[1].setProperty ("gainLink", true, nullptr);
        auto& function = trees[2];
        function.setProperty ("editingMode", 0, nullptr);
        function.setProperty ("currentPresetPath", "/presets/Lead Crunch.tfunc", nullptr);
        function.setProperty ("equationText", "tanh(3*x) + 0.1*sin(5*x)", nullptr);
        auto base = function.getChildWithName ("BaseLayer");
        juce::MemoryBlock table (*base["tableData"].getBinaryData());
        auto* values = static_cast<double*> (table.getData());
        for (size_t i = 0; i < table.getSize() / 8; ++i)
            values[i] = std::sin (3.0 * (double)i / 16383.0 * 2.0 - 1.0);
        base.setProperty ("tableData", table, nullptr);

        EXPECT_TRUE (restoreIntoTheAudio (plugin, blobOf (trees))) << "the distinctive curve did not reach the audio";
        return componentState (plugin);
    }

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<host_test::MessageThreadWitness> witness;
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
    EXPECT_TRUE (plugin->hasEditor());

    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double inEnergy = 0.0, outEnergy = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        fillSine (buffer, block, 0.1);
        if (block >= 20)
            inEnergy += buffer.getRMSLevel (0, 0, blockSize);
        plugin->processBlock (buffer, midi);
        if (block >= 20)
            outEnergy += buffer.getRMSLevel (0, 0, blockSize);
    }
    plugin->releaseResources();

    // The default curve is y = x: a quiet sine comes out as it went in.
    EXPECT_NEAR (outEnergy / inEnergy, 1.0, 0.01);
}

//======================================================================================================
TEST_F (HostedPlugin, DeclaresThreeParametersAndTheWrappersBypass)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 4);

    struct Expected
    {
        const char* id;
        const char* name;
        float defaultNormalised;
        const char *minText, *maxText, *defaultText;
    };
    const Expected expected[] = {
        {"inputGain", "Input Gain", 0.5f, "-36.00", "36.00", "0.00"},
        {"outputGain", "Output Gain", 0.5f, "-36.00", "36.00", "0.00"},
        {"dry_wet_mix", "Dry/Wet Mix", 1.0f, "0.00", "100.00", "100.00"},
    };

    for (int i = 0; i < 3; ++i)
    {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);

        // JUCE's VST3 wrapper numbers a parameter by the hash of its id, top bit cleared.
        const auto vstId = (juce::uint32)juce::String (e.id).hashCode() & 0x7fffffffu;
        EXPECT_EQ (parameter->getParameterID(), juce::String (vstId));
        EXPECT_EQ (parameter->getName (100), e.name);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), e.defaultNormalised);
        EXPECT_FLOAT_EQ (parameter->getValue(), e.defaultNormalised);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isDiscrete());
        EXPECT_EQ (parameter->getText (0.0f, 100), e.minText);
        EXPECT_EQ (parameter->getText (1.0f, 100), e.maxText);
        EXPECT_EQ (parameter->getText (e.defaultNormalised, 100), e.defaultText);
    }

    // Linear ranges, two decimals in the texts.
    EXPECT_EQ (parameters[0]->getText (0.25f, 100), "-18.00");
    EXPECT_EQ (parameters[1]->getText (0.75f, 100), "18.00");
    EXPECT_EQ (parameters[2]->getText (0.125f, 100), "12.50");
    EXPECT_NEAR (parameters[0]->getValueForText ("12"), 48.0f / 72.0f, 1e-6f);
    EXPECT_NEAR (parameters[2]->getValueForText ("25"), 0.25f, 1e-6f);

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, parameters[3]);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter*> (bypass)->getParameterID(),
               juce::String (0x62797073u)); // 'byps'
    EXPECT_EQ (bypass->getDefaultValue(), 0.0f);
    EXPECT_EQ (bypass->getNumSteps(), 2);
    EXPECT_EQ (bypass->getText (0.0f, 100), "Off");
    EXPECT_EQ (bypass->getText (1.0f, 100), "On");
}

TEST_F (HostedPlugin, AcceptsMatchingMonoOrStereoBusesAndRefusesMonoToStereo)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;
    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));

    // A mono instance runs.
    ASSERT_TRUE (plugin->setBusesLayout (layout (Set::mono(), Set::mono())));
    plugin->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::MidiBuffer midi;
    double energy = 0.0;
    for (int block = 0; block < 10; ++block)
    {
        fillSine (buffer, block, 0.2);
        plugin->processBlock (buffer, midi);
        energy += buffer.getRMSLevel (0, 0, blockSize);
    }
    EXPECT_GT (energy, 0.5);
}

TEST_F (HostedPlugin, ReportsTheOversamplersLatencyForEveryFactorSetThroughTheState)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (sampleRate, blockSize);
    auto trees = treesOf (pluginPart (componentState (*plugin)));

    for (int index : {3, 1, 4, 0, 2})
    {
        SCOPED_TRACE (index);
        juce::dsp::Oversampling<double> oversampler (
            2, (size_t)index, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
        oversampler.initProcessing ((size_t)blockSize);
        const auto expected = (int)oversampler.getLatencyInSamples();

        trees[1].setProperty ("oversampling", index, nullptr);
        setComponentState (*plugin, blobOf (trees));

        // The plug-in tells the host through restartComponent; a fresh preparation asks it again.
        host_test::pumpHostUntil ([&] { return plugin->getLatencySamples() == expected; }, host_test::settleLimitMs);
        EXPECT_EQ (plugin->getLatencySamples(), expected) << "the host was not told of the new latency";
        plugin->prepareToPlay (sampleRate, blockSize);
        EXPECT_EQ (plugin->getLatencySamples(), expected);
    }
}

TEST_F (HostedPlugin, SingleAndDoublePrecisionGiveTheSameAudio)
{
    auto single = load();
    auto twice = load();
    ASSERT_NE (single, nullptr);
    ASSERT_NE (twice, nullptr);
    ASSERT_TRUE (twice->supportsDoublePrecisionProcessing());

    // The same non-trivial state in both, at 2x.
    const auto state = distinctiveState (*single);
    ASSERT_TRUE (restoreIntoTheAudio (*twice, state))
        << "the curve restored into the second instance did not reach its audio";
    twice->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    single->prepareToPlay (sampleRate, blockSize);
    twice->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> floats (2, blockSize);
    juce::AudioBuffer<double> doubles (2, blockSize);
    juce::MidiBuffer midi;
    double largestDifference = 0.0, energy = 0.0;
    for (int block = 0; block < 60; ++block)
    {
        fillSine (floats, block, 0.7, 220.0);
        fillSine (doubles, block, 0.7, 220.0);
        single->processBlock (floats, midi);
        twice->processBlock (doubles, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                largestDifference = std::max (largestDifference,
                                              std::abs ((double)floats.getSample (ch, i) - doubles.getSample (ch, i)));
                energy += doubles.getSample (ch, i) * doubles.getSample (ch, i);
            }
    }
    EXPECT_GT (energy, 1.0);
    // The single-precision path rounds the same double result to float.
    EXPECT_LT (largestDifference, 1e-6);
}

TEST_F (HostedPlugin, StateRestoredIntoAFreshInstanceSavesBackByteForByte)
{
    auto original = load();
    ASSERT_NE (original, nullptr);
    const auto state = distinctiveState (*original);
    ASSERT_FALSE (state.empty());

    auto fresh = load();
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (componentState (*fresh), state);
    setComponentState (*fresh, state);
    // Saved at once, while the curve may still be on its way to the plug-in's message thread, and later.
    EXPECT_EQ (componentState (*fresh), state);
    ASSERT_TRUE (restoresHaveFinished()) << "the restore into the fresh instance did not finish";
    EXPECT_EQ (componentState (*fresh), state);

    EXPECT_EQ (fresh->getParameters()[0]->getText (fresh->getParameters()[0]->getValue(), 100), "7.50");
    EXPECT_EQ (fresh->getParameters()[2]->getText (fresh->getParameters()[2]->getValue(), 100), "63.00");
}

TEST_F (HostedPlugin, TheFunctionTreeCarriesTheEditingModePresetPathAndEquation)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // A fresh instance: Harmonic mode, no preset, no equation.
    auto trees = treesOf (pluginPart (componentState (*plugin)));
    ASSERT_EQ (trees.size(), 3u);
    EXPECT_EQ ((int)trees[2]["editingMode"], 1);
    EXPECT_TRUE (trees[2].hasProperty ("currentPresetPath"));
    EXPECT_EQ (trees[2]["currentPresetPath"].toString(), "");
    EXPECT_TRUE (trees[2].hasProperty ("equationText"));
    EXPECT_EQ (trees[2]["equationText"].toString(), "");

    trees = treesOf (pluginPart (distinctiveState (*plugin)));
    ASSERT_EQ (trees.size(), 3u);
    EXPECT_EQ ((int)trees[2]["editingMode"], 0);
    EXPECT_EQ (trees[2]["currentPresetPath"].toString(), "/presets/Lead Crunch.tfunc");
    EXPECT_EQ (trees[2]["equationText"].toString(), "tanh(3*x) + 0.1*sin(5*x)");

    // They come after the function's own properties, odd symmetry last.
    const auto numProperties = trees[2].getNumProperties();
    ASSERT_GE (numProperties, 4);
    EXPECT_EQ (trees[2].getPropertyName (numProperties - 4).toString(), "editingMode");
    EXPECT_EQ (trees[2].getPropertyName (numProperties - 3).toString(), "currentPresetPath");
    EXPECT_EQ (trees[2].getPropertyName (numProperties - 2).toString(), "equationText");
    EXPECT_EQ (trees[2].getPropertyName (numProperties - 1).toString(), "oddSymmetry");
}

//======================================================================================================
// Blobs a host might hand over after a crash, a bad disk or a bug: none may change the plug-in's state
// or stop it from producing finite audio.
TEST_F (HostedPlugin, AThousandMalformedBlobsLeaveTheStateAndTheAudioAlone)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto state = distinctiveState (*plugin);
    const auto good = pluginPart (state);
    ASSERT_TRUE (isWellFormed (good));
    plugin->prepareToPlay (sampleRate, blockSize);

    std::mt19937 random (20240611);
    auto uniform = [&] (size_t n) { return (size_t)std::uniform_int_distribution<size_t> (0, n - 1) (random); };

    BlobGrammar grammar (good);
    grammar.isWellFormed();
    const auto structural = grammar.structuralOffsets;

    // Where each tree starts: a cut exactly there leaves well-formed trees, which are no malformed blob.
    std::vector<std::function<Bytes()>> makers;
    makers.push_back ([] { return Bytes{0}; });
    makers.push_back ([] { return Bytes{0, 0, 0}; });
    makers.push_back ([&]
                      { return Bytes (good.begin(), good.begin() + (ptrdiff_t)uniform (good.size())); }); // truncated
    makers.push_back ([&] { // a bit flipped in the structure
        auto b = good;
        b[structural[uniform (structural.size())]] ^= (uint8_t)(1u << uniform (8));
        return b;
    });
    makers.push_back ([&] { // a few bits flipped anywhere
        auto b = good;
        for (int i = 0; i < 4; ++i)
            b[uniform (b.size())] ^= (uint8_t)(1u << uniform (8));
        return b;
    });
    makers.push_back ([&] { // a NaN or an infinity somewhere in the numbers
        auto b = good;
        const auto offset = uniform (b.size() - 8);
        const double bad =
            uniform (2) == 0 ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
        std::memcpy (b.data() + offset, &bad, 8);
        return b;
    });
    makers.push_back ([&] { // random bytes
        Bytes b (1 + uniform (4096));
        for (auto& byte : b)
            byte = (uint8_t)uniform (256);
        return b;
    });
    makers.push_back ([&] { // good trees followed by a huge count
        auto b = good;
        b.resize (uniform (good.size()));
        const uint8_t huge[] = {'T', 0, 4, 0xff, 0xff, 0xff, 0x7f};
        b.insert (b.end(), std::begin (huge), std::end (huge));
        return b;
    });
    makers.push_back ([&] { // a structural count replaced by a huge one
        auto b = good;
        const auto offset = structural[uniform (structural.size())];
        b[offset] = 4;
        b.insert (b.begin() + (ptrdiff_t)offset + 1, {0xff, 0xff, 0xff, 0x7f});
        return b;
    });
    makers.push_back ([&] { // deep nesting
        Bytes b;
        for (int level = 0; level < 100000; ++level)
            b.insert (b.end(), {'N', 0, 0, 1, 1});
        return b;
    });

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int tried = 0, block = 0, attempts = 0;
    while (tried < 1000)
    {
        ASSERT_LT (++attempts, 100000) << "the blob makers keep producing well-formed blobs";
        const auto blob = makers[(size_t)tried % makers.size()]();
        if (isWellFormed (blob))
            continue; // a lucky change that still reads as a state: not a malformed blob

        ++tried;
        setComponentState (*plugin, blob);

        fillSine (buffer, block++, 0.8);
        plugin->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << tried;

        ASSERT_EQ (componentState (*plugin), state) << "blob " << tried << " of " << blob.size() << " bytes";
    }

    // Anything a blob made the plug-in post has run once the witness's restore has.
    ASSERT_TRUE (restoresHaveFinished()) << "the plug-in's message thread did not catch up with the blobs";
    EXPECT_EQ (componentState (*plugin), state);
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // The plug-in creates its user preset folder under the user's home: keep it away from real files.
    // mkdtemp creates the folder atomically, so that runs in parallel never share one.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("glimmerfold-host-test-home-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        return 1;
    const juce::File home (pattern);
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    // A host's X error handler is in place before any plug-in is loaded.
    host_test::HostXErrorLog::install();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    // Every X error the tests did not ask for is a fault, as it would be in a host that ends on one.
    for (const auto& error : host_test::HostXErrorLog::entries())
    {
        std::fprintf (stderr, "X error %d on request %d\n", error.errorCode, error.requestCode);
        result = 1;
    }
    home.deleteRecursively();
    return result;
}
