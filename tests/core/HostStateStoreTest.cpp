// The plug-in state blob as hosts save and restore it, on the message thread and on their own threads.
#include "tests/core/ProcessorTestSupport.h"

#include "core/editing/TransferFunctionController.h"
#include "support/HostChangeListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <thread>
#include <vector>

using namespace processor_test;

using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;

//======================================================================================================
struct SettingsCase
{
    const char* name;
    juce::ValueTree tree;
    int oversampling;
    bool dcBlocking, softClipping, gainLink;
};

class SettingsRestore : public ::testing::TestWithParam<SettingsCase>
{
};

TEST_P (SettingsRestore, ClampsAndDefaults)
{
    PluginAudioProcessor processor;
    // Start from the opposite of every absent-property default.
    restore (processor, blobOf ({settingsTree (2, false, false, true)}));

    restore (processor, blobOf ({GetParam().tree}));
    EXPECT_EQ (processor.getOversamplingIndex(), GetParam().oversampling);
    EXPECT_EQ (processor.isDCBlockingEnabled(), GetParam().dcBlocking);
    EXPECT_EQ (processor.isSoftClippingEnabled(), GetParam().softClipping);
    EXPECT_EQ (processor.isGainLinkEnabled(), GetParam().gainLink);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SettingsRestore,
    ::testing::Values (
        SettingsCase{"complete", settingsTree (3, true, false, true), 3, true, false, true},
        SettingsCase{"oversamplingAboveRange", settingsTree (9, true, true, false), 4, true, true, false},
        SettingsCase{"oversamplingBelowRange", settingsTree (-3, true, true, false), 0, true, true, false},
        SettingsCase{"hugeOversampling",
                     juce::ValueTree (StateIds::pluginSettings).setProperty (StateIds::oversampling, 1e300, nullptr), 4,
                     true, true, false},
        SettingsCase{"empty", juce::ValueTree (StateIds::pluginSettings), 0, true, true, false}),
    [] (const ::testing::TestParamInfo<SettingsCase>& testInfo) { return std::string (testInfo.param.name); });

struct EditingModeCase
{
    const char* name;
    juce::var storedMode; // void: no property
    int editingMode;
    dsp_core::LayeredTransferFunction::RenderMode renderMode;
};

class EditingModeRestore : public ::testing::TestWithParam<EditingModeCase>
{
};

TEST_P (EditingModeRestore, SetsTheModeAndTheRenderMode)
{
    PluginAudioProcessor processor;
    processor.editingMode = 2;

    auto function = processor.getLUTRenderer().getTransferFunction().toValueTree();
    if (!GetParam().storedMode.isVoid())
        function.setProperty (StateIds::editingMode, GetParam().storedMode, nullptr);

    restore (processor, blobOf ({function}));
    EXPECT_EQ (processor.editingMode.load(), GetParam().editingMode);
    EXPECT_EQ (processor.getLUTRenderer().getTransferFunction().getRenderMode(), GetParam().renderMode);
}

INSTANTIATE_TEST_SUITE_P (Cases, EditingModeRestore,
                          ::testing::Values (EditingModeCase{"absent", juce::var(), 1, RenderMode::Harmonics},
                                             EditingModeCase{"paint", 0, 0, RenderMode::BaseLayer},
                                             EditingModeCase{"harmonic", 1, 1, RenderMode::Harmonics},
                                             EditingModeCase{"spline", 2, 2, RenderMode::Spline},
                                             EditingModeCase{"equation", 3, 3, RenderMode::BaseLayer},
                                             EditingModeCase{"aboveRange", 7, 1, RenderMode::Harmonics},
                                             EditingModeCase{"belowRange", -1, 1, RenderMode::Harmonics}),
                          [] (const ::testing::TestParamInfo<EditingModeCase>& testInfo)
                          { return std::string (testInfo.param.name); });

TEST (ProcessorState, SavesThreeTreesStartingWithTheParameters)
{
    PluginAudioProcessor processor;
    // Even after a blob that carried no parameter tree.
    restore (processor, blobOf ({settingsTree (1, true, true, false)}));

    const auto trees = treesOf (saveState (processor));
    ASSERT_EQ (trees.size(), 3u);
    EXPECT_TRUE (trees[0].hasType (StateIds::parameters));
    EXPECT_EQ (trees[0].getNumChildren(), 3);
    EXPECT_TRUE (trees[1].hasType (StateIds::pluginSettings));
    EXPECT_EQ ((int)trees[1][StateIds::oversampling], 1);
    EXPECT_TRUE (trees[2].hasType (FunctionIds::layeredTransferFunction));
    EXPECT_EQ ((int)trees[2][StateIds::editingMode], 1);
}

TEST (ProcessorState, RoundTripsIntoAFreshProcessorByteForByte)
{
    PluginAudioProcessor original;
    const auto saved = distinctiveState (original);

    PluginAudioProcessor fresh;
    restore (fresh, saved);

    EXPECT_EQ (saveState (fresh), saved);
    EXPECT_FLOAT_EQ (rawParameter (fresh, ParameterIds::inputGain), 6.5f);
    EXPECT_FLOAT_EQ (rawParameter (fresh, ParameterIds::outputGain), -12.25f);
    EXPECT_FLOAT_EQ (rawParameter (fresh, ParameterIds::dryWetMix), 42.0f);
    EXPECT_EQ (fresh.getOversamplingIndex(), 3);
    EXPECT_FALSE (fresh.isDCBlockingEnabled());
    EXPECT_FALSE (fresh.isSoftClippingEnabled());
    EXPECT_TRUE (fresh.isGainLinkEnabled());
    EXPECT_EQ (fresh.editingMode.load(), 2);

    const auto& function = fresh.getLUTRenderer().getTransferFunction();
    EXPECT_EQ (function.getRenderMode(), RenderMode::Spline);
    EXPECT_EQ (function.getSplineLayer().getAnchors().size(), 3u);
    EXPECT_DOUBLE_EQ (function.getCoefficients()[4], 1.0 / 16.0);
}

TEST (ProcessorState, TreesAreRecognisedByTypeInAnyOrderAndUnknownOnesSkipped)
{
    PluginAudioProcessor source;
    const auto trees = treesOf (distinctiveState (source));

    PluginAudioProcessor processor;
    restore (processor,
             blobOf ({trees[2], juce::ValueTree ("SomethingElse").setProperty ("x", 1, nullptr), trees[1], trees[0]}));
    EXPECT_EQ (saveState (processor), blobOf (trees));
}

TEST (ProcessorState, BlobWithoutFunctionTreeLeavesFunctionModeAndEditorAlone)
{
    PluginAudioProcessor processor;
    processor.editingMode = 3;
    int restoredCalls = 0;
    processor.onTransferFunctionRestored = [&] { ++restoredCalls; };
    const auto version = processor.getLUTRenderer().getTransferFunction().getVersion();

    auto trees = treesOf (saveState (processor));
    setParameter (processor, ParameterIds::inputGain, -3.0f);
    trees[0] = processor.getParameters().copyState();
    trees[1] = settingsTree (4, false, true, false);
    setParameter (processor, ParameterIds::inputGain, 0.0f);
    restore (processor, blobOf ({trees[0], trees[1]}));

    EXPECT_FLOAT_EQ (rawParameter (processor, ParameterIds::inputGain), -3.0f);
    EXPECT_EQ (processor.getOversamplingIndex(), 4);
    EXPECT_EQ (processor.getLUTRenderer().getTransferFunction().getVersion(), version);
    EXPECT_EQ (processor.editingMode.load(), 3);
    EXPECT_EQ (restoredCalls, 0);
}

TEST (ProcessorState, RestoreOnTheMessageThreadFinishesBeforeReturning)
{
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source);

    PluginAudioProcessor processor;
    int restoredCalls = 0;
    processor.onTransferFunctionRestored = [&] { ++restoredCalls; };
    restore (processor, saved);

    EXPECT_EQ (restoredCalls, 1);
    EXPECT_EQ (processor.getLUTRenderer().getTransferFunction().getRenderMode(), RenderMode::Spline);
    // The restored curve was rendered at once: a table waits for the next block.
    EXPECT_TRUE (processor.getLUTRenderer().getTripleBuffer().isLutReady());
}

TEST (ProcessorState, RestoreFromAnotherThreadFinishesOnTheMessageThreadAndSavesTheRestoredCurveMeanwhile)
{
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source);

    PluginAudioProcessor processor;
    int restoredCalls = 0;
    processor.onTransferFunctionRestored = [&]
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        ++restoredCalls;
    };
    restoreFromAnotherThread (processor, saved);

    // Nothing has run on the message thread yet, but a save already holds the restored curve.
    EXPECT_EQ (restoredCalls, 0);
    EXPECT_NE (processor.getLUTRenderer().getTransferFunction().getRenderMode(), RenderMode::Spline);
    EXPECT_EQ (saveState (processor), saved);

    EXPECT_TRUE (test_support::pumpMessagesUntil ([&] { return restoredCalls == 1; }, 2000));
    EXPECT_EQ (processor.getLUTRenderer().getTransferFunction().getRenderMode(), RenderMode::Spline);
    EXPECT_EQ (saveState (processor), saved);
}

TEST (ProcessorState, PostedRestoreDoesNothingOnceTheProcessorIsGone)
{
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source);

    auto restoredCalls = std::make_shared<int> (0);
    {
        PluginAudioProcessor processor;
        processor.onTransferFunctionRestored = [restoredCalls] { ++*restoredCalls; };
        restoreFromAnotherThread (processor, saved);
    }
    test_support::pumpMessages (100);
    EXPECT_EQ (*restoredCalls, 0);
}

//======================================================================================================
// An edit open in the window when the host restores (a paint stroke, a harmonic slider held down)
// was editing a curve that is gone, in a history the restore clears. When the edit ends, its step
// holds only what it changed in the restored curve: its undo goes back to that curve, not to the
// one before the restore.

class AnEditOpenAcrossARestore : public ::testing::TestWithParam<bool> // restored on a host's thread
{
};

TEST_P (AnEditOpenAcrossARestore, RecordsOnlyWhatItChangesInTheRestoredCurve)
{
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source);

    PluginAudioProcessor processor;
    auto& controller = *processor.getController();
    auto& function = processor.getLUTRenderer().getTransferFunction();
    int restoredCalls = 0;
    processor.onTransferFunctionRestored = [&] { ++restoredCalls; };

    controller.beginTransaction();
    function.setCoefficient (2, 0.75);

    if (GetParam())
        restoreFromAnotherThread (processor, saved);
    else
        restore (processor, saved);
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return restoredCalls == 1; }, 30000))
        << "the restore never reached the message thread";
    const auto restoredCoefficients = function.getCoefficients();

    function.setCoefficient (3, 0.125);
    controller.commitTransaction ("Drag Harmonic");

    auto& undoManager = processor.getUndoManager();
    ASSERT_EQ (undoManager.getUndoDescriptions().joinIntoString (", "), "Drag Harmonic");
    ASSERT_TRUE (undoManager.undo());
    EXPECT_EQ (function.getCoefficients(), restoredCoefficients);
}

INSTANTIATE_TEST_SUITE_P (Threads, AnEditOpenAcrossARestore, ::testing::Values (false, true),
                          [] (const auto& testInfo) {
                              return std::string (testInfo.param ? "RestoredOnAHostThread"
                                                                 : "RestoredOnTheMessageThread");
                          });

// A restore from a host's thread leaves the parameter tree, whose restore clears the history, and the
// curve, whose restore starts an open edit over, to the message thread. A gesture that ends while the
// restore is on its way (a mouse-up, the commit of a nudge series) must never find the history
// cleared but the curve not yet restored: its step would hold the curve from before the restore, and
// the host would be told of a change after it restored. Here the gesture ends on the message thread
// while the restore stands still on the host's thread between the parameter tree and the curve: the
// settings between them report a new latency to the host, which waits there until the message thread
// has run every call posted so far and then the end of the gesture.
class AHostThatEndsAGestureAtTheLatency : public test_support::HostChangeListener
{
public:
    explicit AHostThatEndsAGestureAtTheLatency (std::function<void()> endTheGesture)
        : endGesture (std::move (endTheGesture))
    {
    }

    void audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details) override
    {
        HostChangeListener::audioProcessorChanged (processor, details);
        if (!details.latencyChanged || juce::MessageManager::existsAndIsCurrentThread())
            return;

        auto ended = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync (
            [ended, end = endGesture]
            {
                end();
                *ended = true;
            });
        const auto limit = juce::Time::getMillisecondCounterHiRes() + 30000.0;
        while (!*ended && juce::Time::getMillisecondCounterHiRes() < limit)
            juce::Thread::sleep (1);
        gestureEnded = ended->load();
    }

    std::function<void()> endGesture;
    std::atomic<bool> gestureEnded{false};
};

TEST (ProcessorStateOnAHostThread, AGestureEndingWhileTheRestoreIsOnItsWayRecordsNothingAndTellsNothing)
{
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source);

    PluginAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize); // the restored oversampling changes the latency
    auto& controller = *processor.getController();
    AHostThatEndsAGestureAtTheLatency host ([&] { controller.commitTransaction ("Drag Harmonic"); });
    processor.addListener (&host);
    int restoredCalls = 0;
    processor.onTransferFunctionRestored = [&] { ++restoredCalls; };

    processor.setDCBlockingEnabledWithUndo (false); // a step of the earlier project
    test_support::pumpMessages (20);
    controller.beginTransaction(); // a harmonic slider held down
    processor.getLUTRenderer().getTransferFunction().setCoefficient (2, 0.75);
    host.told = 0;

    std::atomic<bool> returned{false};
    std::thread hostThread (
        [&]
        {
            restore (processor, saved);
            returned = true;
        });
    EXPECT_TRUE (test_support::pumpMessagesUntil ([&] { return returned.load(); }, 60000));
    hostThread.join();
    ASSERT_TRUE (host.gestureEnded) << "the gesture did not end during the restore";

    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return restoredCalls == 1; }, 30000))
        << "the restore never reached the message thread";
    // A host notice that a step of the gesture posted would run before a call posted now.
    auto caughtUp = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([caughtUp] { *caughtUp = true; });
    ASSERT_TRUE (test_support::pumpMessagesUntil ([caughtUp] { return *caughtUp; }, 30000));

    const auto steps = processor.getUndoManager().getUndoDescriptions();
    EXPECT_TRUE (steps.isEmpty()) << steps.joinIntoString (", ");
    EXPECT_EQ (host.told.load(), 0) << "host notices";
    EXPECT_EQ (saveState (processor), saved);
    processor.removeListener (&host);
}

// What the user changes while a restore from a host's thread is on its way (before its part on the
// message thread has run) stays when the restore does not replace it: a setting switched after the
// settings took effect, a curve edit when the blob holds no function. The host must hear of such a
// change, or it would not ask to save it; of a change that the restore replaces, it hears nothing.
struct ChangeMeanwhile
{
    const char* name;
    bool onlyTheParameters;                                // the blob holds the parameter tree alone
    std::function<void (PluginAudioProcessor&)> change;    // made before the posted part runs
    std::function<bool (PluginAudioProcessor&)> isInPlace; // the change is there after it ran
    bool stays;
};

void PrintTo (const ChangeMeanwhile& c, std::ostream* os)
{
    *os << c.name;
}

class AChangeWhileARestoreIsOnItsWay : public ::testing::TestWithParam<ChangeMeanwhile>
{
};

TEST_P (AChangeWhileARestoreIsOnItsWay, IsToldExactlyWhenItStays)
{
    const auto& param = GetParam();
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source); // every part differs from a new instance's
    const auto blob = param.onlyTheParameters ? blobOf ({treesOf (saved)[0]}) : saved;

    PluginAudioProcessor processor;
    test_support::HostChangeListener host;
    processor.addListener (&host);
    int restoredCalls = 0;
    processor.onTransferFunctionRestored = [&] { ++restoredCalls; };
    test_support::pumpMessages (20);

    restoreFromAnotherThread (processor, blob);
    param.change (processor);
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return !processor.getUndoManager().canUndo(); }, 30000))
        << "the restore's part never reached the message thread";
    test_support::pumpMessages (60); // a notice the restore's part posted
    processor.removeListener (&host);

    EXPECT_EQ (param.isInPlace (processor), param.stays);
    EXPECT_EQ (host.told.load(), param.stays ? 1 : 0) << "host notices";
    if (!param.onlyTheParameters)
    {
        EXPECT_EQ (restoredCalls, 1);
        EXPECT_EQ (saveState (processor) != blob, param.stays);
    }
    EXPECT_FALSE (processor.getUndoManager().canUndo());
}

void editTheCurve (PluginAudioProcessor& processor)
{
    processor.getController()->executeWithUndo (
        "Edit Harmonic", [&] { processor.getLUTRenderer().getTransferFunction().setCoefficient (3, 0.625); });
}

bool isTheCurveEdited (PluginAudioProcessor& processor)
{
    return processor.getLUTRenderer().getTransferFunction().getCoefficients()[3] == 0.625;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, AChangeWhileARestoreIsOnItsWay,
    ::testing::Values (ChangeMeanwhile{"aSettingSwitched", false,
                                       [] (PluginAudioProcessor& p) { p.setDCBlockingEnabledWithUndo (true); },
                                       [] (PluginAudioProcessor& p) { return p.isDCBlockingEnabled(); }, true},
                       ChangeMeanwhile{"aCurveEditWithOnlyTheParametersRestored", true, editTheCurve, isTheCurveEdited,
                                       true},
                       ChangeMeanwhile{"aCurveEditTheRestoreReplaces", false, editTheCurve, isTheCurveEdited, false}),
    [] (const ::testing::TestParamInfo<ChangeMeanwhile>& testInfo) { return std::string (testInfo.param.name); });

// When the message thread will not take the restore's part (its loop is quitting), the restore ends
// there: later changes are told again, and saves write what the instance holds.
TEST (ProcessorStateOnAHostThread, ARestoreWhosePartCannotBePostedEndsAtOnce)
{
    std::atomic<bool> refuse{true};
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source);

    PluginAudioProcessor processor;
    auto& calls = processor.getPostedCalls();
    calls.delivery = [&refuse, deliver = calls.delivery] (std::function<void()> call)
    { return !refuse.load() && deliver (std::move (call)); };
    test_support::HostChangeListener host;
    processor.addListener (&host);

    restoreFromAnotherThread (processor, saved);
    refuse = false;
    EXPECT_EQ (host.toldDuring ([&] { editTheCurve (processor); }), 1);
    processor.removeListener (&host);

    const auto function = treesOf (saveState (processor))[2];
    const auto& coefficients = *function[FunctionIds::coefficients].getArray();
    EXPECT_DOUBLE_EQ ((double)coefficients[3], 0.625);
    EXPECT_DOUBLE_EQ ((double)coefficients[0], processor.getLUTRenderer().getTransferFunction().getCoefficients()[0])
        << "the save holds the function the restore could not apply";
}

//======================================================================================================
struct MalformedBlob
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::MemoryBlock& good)> make;
};

class ProcessorMalformedState : public ::testing::TestWithParam<MalformedBlob>
{
};

TEST_P (ProcessorMalformedState, LeavesEveryPartOfTheStateAsItWas)
{
    PluginAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    const auto before = distinctiveState (processor);
    const auto latency = processor.getLatencySamples();
    int restoredCalls = 0;
    processor.onTransferFunctionRestored = [&] { ++restoredCalls; };

    PluginAudioProcessor other;
    const auto otherState = saveState (other);
    const auto blob = GetParam().make (otherState);
    processor.setStateInformation (blob.getData(), (int)blob.getSize());
    test_support::pumpMessages (20);

    EXPECT_EQ (saveState (processor), before);
    EXPECT_EQ (processor.getLatencySamples(), latency);
    EXPECT_EQ (processor.editingMode.load(), 2);
    EXPECT_EQ (restoredCalls, 0);
}

juce::MemoryBlock truncated (const juce::MemoryBlock& blob, size_t size)
{
    return juce::MemoryBlock (blob.getData(), std::min (size, blob.getSize()));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ProcessorMalformedState,
    ::testing::Values (
        MalformedBlob{"empty", [] (const juce::MemoryBlock&) { return juce::MemoryBlock(); }},
        MalformedBlob{"oneZeroByte", [] (const juce::MemoryBlock&) { return juce::MemoryBlock (1, true); }},
        MalformedBlob{"cutInsideTheParameters", [] (const juce::MemoryBlock& b) { return truncated (b, 40); }},
        MalformedBlob{"cutInsideTheTable", [] (const juce::MemoryBlock& b) { return truncated (b, b.getSize() / 2); }},
        MalformedBlob{"cutOneByteShort", [] (const juce::MemoryBlock& b) { return truncated (b, b.getSize() - 1); }},
        MalformedBlob{"trailingGarbage",
                      [] (const juce::MemoryBlock& b)
                      {
                          auto longer = b;
                          longer.append ("\x7f\x01", 2);
                          return longer;
                      }},
        MalformedBlob{
            "nanInTheTable",
            [] (const juce::MemoryBlock& b)
            {
                auto trees = treesOf (b);
                auto block =
                    *trees[2].getChildWithName (FunctionIds::baseLayer)[FunctionIds::tableData].getBinaryData();
                const auto nan = std::numeric_limits<double>::quiet_NaN();
                block.copyFrom (&nan, 8 * 100, sizeof (nan));
                trees[2].getChildWithName (FunctionIds::baseLayer).setProperty (FunctionIds::tableData, block, nullptr);
                return blobOf (trees);
            }},
        MalformedBlob{"infiniteCoefficient",
                      [] (const juce::MemoryBlock& b)
                      {
                          auto trees = treesOf (b);
                          juce::Array<juce::var> coefficients{0.0, std::numeric_limits<double>::infinity()};
                          trees[2].setProperty (FunctionIds::coefficients, coefficients, nullptr);
                          return blobOf (trees);
                      }},
        MalformedBlob{"hugeChildCountInTheLastTree",
                      [] (const juce::MemoryBlock& b)
                      {
                          auto trees = treesOf (b);
                          juce::MemoryOutputStream out;
                          trees[0].writeToStream (out);
                          trees[1].writeToStream (out);
                          out.writeString ("LayeredTransferFunction");
                          out.writeCompressedInt (0);
                          out.writeCompressedInt (0x7fffffff);
                          return out.getMemoryBlock();
                      }}),
    [] (const ::testing::TestParamInfo<MalformedBlob>& testInfo) { return std::string (testInfo.param.name); });

//======================================================================================================
// Saves and restores from a host's own thread leave the undo history, which belongs to the message
// thread, alone.

TEST (ProcessorStateOnAHostThread, ASaveRecordsNothingAndHoldsTheCurrentValues)
{
    PluginAudioProcessor processor;
    setParameter (processor, ParameterIds::inputGain, -7.5f); // not yet written into the parameter tree

    const auto saved = saveStateFromAnotherThread (processor);

    EXPECT_FALSE (processor.getUndoManager().canUndo());
    EXPECT_EQ (processor.getUndoManager().getNumActionsInCurrentTransaction(), 0);

    PluginAudioProcessor fresh;
    restore (fresh, saved);
    EXPECT_FLOAT_EQ (rawParameter (fresh, ParameterIds::inputGain), -7.5f);
    EXPECT_EQ (saveState (fresh), saveState (processor)) << "the same blob as a save on the message thread";
}

TEST (ProcessorStateOnAHostThread, ARestoreTakesEffectAtOnceAndClearsTheHistoryOnTheMessageThread)
{
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source);

    PluginAudioProcessor processor;
    processor.setDCBlockingEnabledWithUndo (false);
    ASSERT_TRUE (processor.getUndoManager().canUndo());

    restoreFromAnotherThread (processor, saved);

    // Parameters and settings already hold the restored values; the history is still there.
    EXPECT_FLOAT_EQ (rawParameter (processor, ParameterIds::inputGain), 6.5f);
    EXPECT_FLOAT_EQ (rawParameter (processor, ParameterIds::dryWetMix), 42.0f);
    EXPECT_EQ (processor.getOversamplingIndex(), 3);
    EXPECT_TRUE (processor.getUndoManager().canUndo());

    EXPECT_TRUE (test_support::pumpMessagesUntil ([&] { return !processor.getUndoManager().canUndo(); }, 2000));
    EXPECT_EQ (saveState (processor), saved);
}

TEST (ProcessorStateOnAHostThread, AValueChangedBeforeThePostedPartRunsIsKept)
{
    PluginAudioProcessor source;
    const auto saved = distinctiveState (source);

    PluginAudioProcessor processor;
    restoreFromAnotherThread (processor, saved);
    setParameter (processor, ParameterIds::outputGain, 3.0f); // automation right after the restore

    test_support::pumpMessages (50);
    EXPECT_FLOAT_EQ (rawParameter (processor, ParameterIds::outputGain), 3.0f);
    EXPECT_FLOAT_EQ (rawParameter (processor, ParameterIds::inputGain), 6.5f);
    EXPECT_FALSE (processor.getUndoManager().canUndo());
}

TEST (ProcessorStateOnAHostThread, ASaveWritesTheFunctionTheMessageThreadPublished)
{
    PluginAudioProcessor processor;
    const auto saveOnAHostThread = [&] { return saveStateFromAnotherThread (processor); };

    // Edits on the message thread reach saves made elsewhere once the message loop has run.
    processor.getLUTRenderer().getTransferFunction().setCoefficient (3, 0.25);
    processor.getController()->equationText = "sin(x)";
    ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return saveOnAHostThread() == saveState (processor); }, 2000));

    const auto function = treesOf (saveOnAHostThread())[2];
    EXPECT_EQ (function[StateIds::equationText].toString(), "sin(x)");
    EXPECT_DOUBLE_EQ ((double)(*function[FunctionIds::coefficients].getArray())[3], 0.25);
}

//======================================================================================================
// Odd symmetry travels with the state as the last of the processor's properties on the function tree.
// A restore assigns it and nothing else: the curve stays as saved, and no step is recorded. Saves on
// a host's thread write the setting the message thread published, or a pending restore's.

struct OddSymmetryCase
{
    const char* name;
    bool settingBefore;
    juce::var stored; // void: a state saved without the property
    bool restoreOnAHostThread, saveOnAHostThread;
    bool restored;
};

void PrintTo (const OddSymmetryCase& c, std::ostream* os)
{
    *os << c.name;
}

class OddSymmetryInTheState : public ::testing::TestWithParam<OddSymmetryCase>
{
protected:
    static juce::MemoryBlock saveOn (PluginAudioProcessor& processor, bool hostThread)
    {
        return hostThread ? saveStateFromAnotherThread (processor) : saveState (processor);
    }

    // The setting a save writes.
    static bool settingIn (const juce::MemoryBlock& blob) { return (bool)treesOf (blob)[2][StateIds::oddSymmetry]; }

    // The same, after checking that it comes last, after the equation text.
    static bool savedSetting (const juce::MemoryBlock& blob)
    {
        const auto function = treesOf (blob)[2];
        const auto count = function.getNumProperties();
        EXPECT_GE (count, 2);
        EXPECT_EQ (function.getPropertyName (count - 2), StateIds::equationText);
        EXPECT_EQ (function.getPropertyName (count - 1), StateIds::oddSymmetry);
        return settingIn (blob);
    }
};

TEST_P (OddSymmetryInTheState, IsRestoredAsSavedAndSavedOnEveryThread)
{
    const auto& param = GetParam();

    // A lopsided spline curve and a table that odd symmetry would mirror.
    PluginAudioProcessor source;
    auto& sourceFunction = source.getLUTRenderer().getTransferFunction();
    sourceFunction.setSplineAnchors ({{-1.0, -0.9}, {0.35, 0.7}, {1.0, 0.75}});
    sourceFunction.setBaseLayerValue (10, 0.5);
    source.editingMode = 2;
    auto function = treesOf (saveState (source))[2];
    function.removeProperty (StateIds::oddSymmetry, nullptr);
    if (!param.stored.isVoid())
        function.setProperty (StateIds::oddSymmetry, param.stored, nullptr);

    PluginAudioProcessor processor;
    auto& controller = *processor.getController();
    controller.oddSymmetryEnabled = param.settingBefore;
    // Saves on a host's thread write the setting before, so that only the restore can change it.
    ASSERT_TRUE (test_support::pumpMessagesUntil (
        [&] { return settingIn (saveOn (processor, true)) == param.settingBefore; }, 30000))
        << "a save on a host's thread never wrote the setting before";
    EXPECT_EQ (savedSetting (saveOn (processor, true)), param.settingBefore);

    if (param.restoreOnAHostThread)
        restoreFromAnotherThread (processor, blobOf ({function}));
    else
        restore (processor, blobOf ({function}));
    EXPECT_EQ (savedSetting (saveOn (processor, param.saveOnAHostThread)), param.restored) << "right after the restore";

    const auto& restoredFunction = processor.getLUTRenderer().getTransferFunction();
    ASSERT_TRUE (
        test_support::pumpMessagesUntil ([&] { return restoredFunction.getRenderMode() == RenderMode::Spline; }, 2000));
    EXPECT_EQ (controller.oddSymmetryEnabled, param.restored);
    EXPECT_EQ (savedSetting (saveOn (processor, false)), param.restored);
    EXPECT_EQ (savedSetting (saveOn (processor, true)), param.restored);

    EXPECT_TRUE (restoredFunction.getSplineLayer().getAnchors() == sourceFunction.getSplineLayer().getAnchors());
    EXPECT_TRUE (restoredFunction.getBaseLayer() == sourceFunction.getBaseLayer());
    EXPECT_FALSE (processor.getUndoManager().canUndo());
}

INSTANTIATE_TEST_SUITE_P (
    Cases, OddSymmetryInTheState,
    ::testing::Values (OddSymmetryCase{"off", true, false, false, false, false},
                       OddSymmetryCase{"on", false, true, false, false, true},
                       OddSymmetryCase{"absentIsOn", false, juce::var(), false, false, true},
                       OddSymmetryCase{"offSavedOnAHostThread", true, false, false, true, false},
                       OddSymmetryCase{"offPendingSavedOnAHostThread", true, false, true, true, false},
                       OddSymmetryCase{"offPendingSavedOnTheMessageThread", true, false, true, false, false},
                       OddSymmetryCase{"absentPendingSavedOnAHostThread", false, juce::var(), true, true, true},
                       OddSymmetryCase{"onPendingSavedOnTheMessageThread", false, true, true, false, true}),
    [] (const ::testing::TestParamInfo<OddSymmetryCase>& testInfo) { return std::string (testInfo.param.name); });

TEST (ProcessorStateOnAHostThread, ASaveWritesOddSymmetrySwitchedOnTheMessageThread)
{
    // Switching it off changes nothing else that is saved: no new function version, no text.
    PluginAudioProcessor processor;
    auto& controller = *processor.getController();
    controller.beginTransaction();
    controller.setOddSymmetryEnabled (false);
    controller.commitTransaction ("Disable Odd Symmetry");

    const auto isSavedOffOnAHostThread = [&]
    {
        const auto function = treesOf (saveStateFromAnotherThread (processor))[2];
        return function.hasProperty (StateIds::oddSymmetry) && !(bool)function[StateIds::oddSymmetry];
    };
    EXPECT_TRUE (test_support::pumpMessagesUntil (isSavedOffOnAHostThread, 2000));
}
