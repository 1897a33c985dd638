// What the host hears of the user's changes that no parameter shows. JUCE's VST3 wrapper turns the
// processor's "non-parameter state changed" message into IComponentHandler2::setDirty, and a host
// marks its project as modified from it: every recorded step, undo, redo, preset load or save and
// Initialize Preset must send one, on the message thread; a host's restore, an idle plug-in, a
// prepare or a reset, and the host's own parameter changes must send none.
#include "tests/core/ProcessorTestSupport.h"

#include "core/editing/TransferFunctionController.h"
#include "core/presets/PresetCodec.h"
#include "core/presets/PresetManager.h"
#include "support/HostChangeListener.h"
#include "tests/core/presets/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace processor_test;

namespace
{
using Controller = transfer_function_editor::Controllers::TransferFunctionController;

class HostChanges : public ::testing::Test
{
protected:
    HostChanges()
    {
        processor->getPresetManager().userFolder.createDirectory();
        processor->addListener (&host);
        test_support::pumpMessages (20); // whatever construction posted
    }

    ~HostChanges() override { processor->removeListener (&host); }

    Controller& controller() { return *processor->getController(); }

    juce::File presetFile (const juce::String& name)
    {
        std::vector<double> table (16384);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = std::tanh (3.0 * (-1.0 + 2.0 * (double)i / 16383.0));
        const auto bytes = Service::PresetCodec::serializeBaseLayer (table, 16384, "Someone").data;
        auto file = home.folder().getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    void loadPreset (const juce::File& file)
    {
        ASSERT_TRUE (processor->getPresetManager().loadPreset (file));
        ASSERT_TRUE (test_support::pumpMessagesUntil (
            [&] { return processor->getUndoManager().getUndoDescription().startsWith ("Load Preset"); }, 2000));
    }

    // An edit of the curve as a mode makes it: one named step.
    void editCurve (double amount)
    {
        controller().executeWithUndo ("Edit Harmonic",
                                      [&] { controller().getTransferFunction().setCoefficient (3, amount); });
    }

    preset_test_support::TemporaryHome home; // before the processor, which creates its folders there
    std::unique_ptr<PluginAudioProcessor> processor = std::make_unique<PluginAudioProcessor>();
    test_support::HostChangeListener host;
};

struct UserChange
{
    const char* name;
    std::function<void (PluginAudioProcessor&, Controller&)> make;
};
} // namespace

TEST_F (HostChanges, EveryKindOfUserChangeTellsTheHostOnceOnTheMessageThread)
{
    const UserChange changes[] = {
        {"a mode's edit", [] (PluginAudioProcessor&, Controller& c)
         { c.executeWithUndo ("Edit Harmonic", [&] { c.getTransferFunction().setCoefficient (3, 0.25); }); }},
        {"an equation", [] (PluginAudioProcessor&, Controller& c) { c.applyUnifiedExpression ("tanh(3*x)"); }},
        {"an option",
         [] (PluginAudioProcessor&, Controller& c)
         {
             c.beginTransaction();
             c.setOddSymmetryEnabled (false);
             c.commitTransaction ("Disable Odd Symmetry");
         }},
        {"a one-shot command", [] (PluginAudioProcessor&, Controller& c)
         { c.executeWithUndo ("Invert", [&] { c.getTransferFunction().setBaseLayerValue (100, 0.75); }); }},
        {"oversampling", [] (PluginAudioProcessor& p, Controller&) { p.setOversamplingIndexWithUndo (2); }},
        {"DC blocking", [] (PluginAudioProcessor& p, Controller&) { p.setDCBlockingEnabledWithUndo (false); }},
        {"soft clipping", [] (PluginAudioProcessor& p, Controller&) { p.setSoftClippingEnabledWithUndo (false); }},
        {"gain link", [] (PluginAudioProcessor& p, Controller&) { p.setGainLinkEnabledWithUndo (true); }},
        {"Initialize Preset after an edit",
         [] (PluginAudioProcessor& p, Controller& c)
         {
             c.getTransferFunction().setCoefficient (5, 0.5);
             p.initializePreset();
         }},
        {"Initialize Preset that only resets the mode",
         [] (PluginAudioProcessor& p, Controller&)
         {
             p.editingMode = 3;
             p.initializePreset();
         }},
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        EXPECT_EQ (host.toldDuring ([&] { change.make (*processor, controller()); }), 1);
    }
    EXPECT_EQ (host.toldOffTheMessageThread, 0);
}

TEST_F (HostChanges, UndoAndRedoOfEveryKindOfStepTellTheHost)
{
    editCurve (0.25);
    processor->setSoftClippingEnabledWithUndo (false);
    loadPreset (presetFile ("Warm.tfunc"));
    test_support::pumpMessages (50);

    // Load, soft clipping, curve edit; then back again.
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ (host.toldDuring ([&] { EXPECT_TRUE (processor->getUndoManager().undo()); }), 1) << "undo " << step;
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ (host.toldDuring ([&] { EXPECT_TRUE (processor->getUndoManager().redo()); }), 1) << "redo " << step;
}

TEST_F (HostChanges, LoadingAndSavingAPresetTellTheHost)
{
    const auto warm = presetFile ("Warm.tfunc");
    EXPECT_EQ (host.toldDuring ([&] { loadPreset (warm); }), 1);

    // The saved file becomes the current preset, which the state carries.
    const auto saved = processor->getPresetManager().userFolder.getChildFile ("Mine.tfunc");
    EXPECT_EQ (host.toldDuring ([&] { EXPECT_TRUE (processor->getPresetManager().savePreset (saved)); }), 1);
    EXPECT_EQ (controller().currentPresetPath, saved.getFullPathName());
}

TEST_F (HostChanges, ManyChangesBeforeTheLoopRunsAreToldOnce)
{
    EXPECT_EQ (host.toldDuring (
                   [&]
                   {
                       for (int i = 1; i <= 5; ++i)
                           editCurve (0.1 * i);
                       processor->setDCBlockingEnabledWithUndo (false);
                       processor->getUndoManager().undo();
                   }),
               1);
}

TEST_F (HostChanges, NothingTheHostOrTheClockDoesTellsIt)
{
    const auto blob = distinctiveState (*processor);
    test_support::pumpMessages (50);

    EXPECT_EQ (host.toldDuring ([&] { restore (*processor, blob); }), 0) << "a restore on the message thread";
    EXPECT_EQ (host.toldDuring ([&] { restoreFromAnotherThread (*processor, blob); }), 0)
        << "a restore on a host thread";
    EXPECT_EQ (host.toldDuring (
                   [&]
                   {
                       processor->prepareToPlay (sampleRate, blockSize);
                       processor->reset();
                       processor->prepareToPlay (96000.0, 128);
                   }),
               0)
        << "prepare and reset";
    EXPECT_EQ (host.toldDuring (
                   [&]
                   {
                       // The host's own parameter changes, which the parameter tree records as steps.
                       setParameter (*processor, ParameterIds::inputGain, -3.0f);
                       setParameter (*processor, ParameterIds::dryWetMix, 70.0f);
                       processor->getParameters().copyState();
                   }),
               0)
        << "host parameter changes";

    // An idle second with audio running: the renderer's and the state store's timers recompute.
    processor->prepareToPlay (sampleRate, blockSize);
    host.told = 0;
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 100; ++block)
    {
        fillSine (buffer, (int64_t)block * blockSize, 0.5);
        processor->processBlock (buffer, midi);
        test_support::pumpMessages (10);
    }
    EXPECT_EQ (host.told, 0) << "an idle second";
}

TEST_F (HostChanges, ARestoreDropsAChangeNotYetTold)
{
    const auto blob = saveState (*processor);
    // Another state: a save on a host's thread, which may not hold the latest edit yet, never writes it.
    auto trees = treesOf (blob);
    trees[1] = settingsTree (2, true, true, false);
    const auto another = blobOf (trees);

    // The restore replaces the edit before the message loop gets to tell the host of it.
    EXPECT_EQ (host.toldDuring (
                   [&]
                   {
                       editCurve (0.5);
                       restore (*processor, blob);
                   }),
               0);
    EXPECT_EQ (host.toldDuring (
                   [&]
                   {
                       editCurve (0.5);
                       restoreFromAnotherThread (*processor, another);
                   }),
               0);
    EXPECT_DOUBLE_EQ (controller().getTransferFunction().getCoefficients()[3], 0.0) << "the edit was not replaced";

    // Later changes are told again.
    EXPECT_EQ (host.toldDuring ([&] { editCurve (0.75); }), 1);
}
