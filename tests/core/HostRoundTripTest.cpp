// Hosts that read the plug-in's state and set it straight back, as Qtractor does after every change
// the plug-in reports. Restoring the state the plug-in already holds must change nothing: not the
// undo and redo history, not an edit that is still open, not the function the audio plays, and a
// change the host has not been told of yet is still told. A restore of any other state still
// replaces the project and its history.
#include "tests/core/ProcessorTestSupport.h"

#include "core/editing/TransferFunctionController.h"
#include "support/RoundTripHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

using namespace processor_test;

namespace
{
class AHostThatSetsBackWhatItReads : public ::testing::Test
{
protected:
    AHostThatSetsBackWhatItReads()
    {
        processor->addListener (&host);
        processor->onTransferFunctionRestored = [this] { ++restoredCalls; };
        test_support::pumpMessages (20); // whatever construction posted
    }

    ~AHostThatSetsBackWhatItReads() override { processor->removeListener (&host); }

    transfer_function_editor::Controllers::TransferFunctionController& controller()
    {
        return *processor->getController();
    }
    dsp_core::LayeredTransferFunction& function() { return processor->getLUTRenderer().getTransferFunction(); }
    juce::UndoManager& undoManager() { return processor->getUndoManager(); }
    juce::String steps() { return undoManager().getUndoDescriptions().joinIntoString (", "); }

    void editCurve (int harmonic, double amount)
    {
        controller().executeWithUndo ("Edit Harmonic", [&] { function().setCoefficient (harmonic, amount); });
    }

    void roundTripOnAHostThread()
    {
        std::thread hostThread ([this] { host.roundTrip (*processor); });
        hostThread.join();
    }

    std::unique_ptr<PluginAudioProcessor> processor = std::make_unique<PluginAudioProcessor>();
    test_support::RoundTripHost host;
    int restoredCalls = 0;
};

TEST_F (AHostThatSetsBackWhatItReads, KeepsEveryStepAndItsUndoAndRedo)
{
    const auto told = host.toldDuring (
        [&]
        {
            editCurve (3, 0.25);
            test_support::pumpMessages (30);
            processor->setDCBlockingEnabledWithUndo (false);
            test_support::pumpMessages (30);
            controller().beginTransaction();
            controller().setOddSymmetryEnabled (false);
            controller().commitTransaction ("Disable Odd Symmetry");
        });
    EXPECT_EQ (told, 3);
    EXPECT_EQ (host.roundTrips.load(), 3) << "the host never set a state back";
    EXPECT_EQ (steps(), "Disable Odd Symmetry, Disable DC Block, Edit Harmonic");

    // Every undo and redo is told, and set back, too.
    ASSERT_TRUE (undoManager().undo());
    ASSERT_TRUE (undoManager().undo());
    test_support::pumpMessages (30);
    EXPECT_TRUE (processor->isDCBlockingEnabled());
    EXPECT_TRUE (controller().oddSymmetryEnabled);
    EXPECT_EQ (steps(), "Edit Harmonic");
    EXPECT_TRUE (undoManager().canRedo());
    ASSERT_TRUE (undoManager().redo());
    test_support::pumpMessages (30);
    EXPECT_FALSE (processor->isDCBlockingEnabled());
    EXPECT_TRUE (undoManager().canRedo()) << "the odd symmetry step is still there to redo";
    EXPECT_EQ (restoredCalls, 0) << "the window followed a restore that changed nothing";
    EXPECT_GE (host.roundTrips.load(), 5);
}

// The host's read and set-back lands while the user holds a harmonic slider: the drag goes on, and its
// step goes back to the curve from before the drag.
TEST_F (AHostThatSetsBackWhatItReads, LeavesAnOpenEditAsItWas)
{
    editCurve (3, 0.25);
    test_support::pumpMessages (30);
    const auto before = function().getCoefficients();

    controller().beginTransaction();
    function().setCoefficient (2, 0.75);
    host.roundTrip (*processor);
    roundTripOnAHostThread();
    function().setCoefficient (4, 0.5);
    controller().commitTransaction ("Drag Harmonic");

    EXPECT_EQ (steps(), "Drag Harmonic, Edit Harmonic");
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (function().getCoefficients(), before);
}

// The set-back arrives before the loop has told the host of the change: it is told all the same, and
// the change stays, whether the host reads and sets back on the message thread or on its own.
class AChangeNotYetTold : public AHostThatSetsBackWhatItReads, public ::testing::WithParamInterface<bool>
{
};

TEST_P (AChangeNotYetTold, IsStillToldAfterTheHostSetsTheStateBack)
{
    host.told = 0;
    editCurve (3, 0.25);
    const auto version = function().getVersion();
    const auto told = host.toldDuring (
        [&]
        {
            if (GetParam())
                roundTripOnAHostThread();
            else
                host.roundTrip (*processor);
        });
    EXPECT_EQ (told, 1);
    EXPECT_DOUBLE_EQ (function().getCoefficients()[3], 0.25);
    EXPECT_EQ (function().getVersion(), version) << "the function was restored";
    EXPECT_EQ (steps(), "Edit Harmonic");
    EXPECT_EQ (restoredCalls, 0);
}

INSTANTIATE_TEST_SUITE_P (Threads, AChangeNotYetTold, ::testing::Values (false, true),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param ? "OnAHostThread" : "OnTheMessageThread"); });

TEST_F (AHostThatSetsBackWhatItReads, OnItsOwnThreadChangesNothing)
{
    editCurve (3, 0.25);
    processor->setSoftClippingEnabledWithUndo (false);
    ASSERT_TRUE (waitUntilPublished (*processor));
    const auto saved = saveState (*processor);
    const auto version = function().getVersion();

    EXPECT_EQ (host.toldDuring ([&] { roundTripOnAHostThread(); }), 0);
    EXPECT_EQ (steps(), "Disable Soft Clip, Edit Harmonic");
    EXPECT_EQ (function().getVersion(), version);
    EXPECT_EQ (saveState (*processor), saved);
    EXPECT_EQ (restoredCalls, 0);
}

// Any other state is a restore as before, on either thread: it replaces the project and its history,
// and the host hears nothing of it.
TEST_F (AHostThatSetsBackWhatItReads, StillRestoresAnyOtherStateAndClearsTheHistory)
{
    PluginAudioProcessor source;
    const auto other = distinctiveState (source);

    for (const bool onAHostThread : {false, true})
    {
        SCOPED_TRACE (onAHostThread ? "on a host thread" : "on the message thread");
        editCurve (3, onAHostThread ? 0.5 : 0.25);
        ASSERT_TRUE (waitUntilPublished (*processor));
        ASSERT_TRUE (undoManager().canUndo());
        restoredCalls = 0;

        const auto told = host.toldDuring (
            [&]
            {
                if (onAHostThread)
                    restoreFromAnotherThread (*processor, other);
                else
                    restore (*processor, other);
                test_support::pumpMessagesUntil ([&] { return restoredCalls == 1; }, 30000);
            });
        EXPECT_EQ (told, 0);
        EXPECT_EQ (restoredCalls, 1);
        EXPECT_FALSE (undoManager().canUndo());
        EXPECT_EQ (saveState (*processor), other);
    }
}
} // namespace
