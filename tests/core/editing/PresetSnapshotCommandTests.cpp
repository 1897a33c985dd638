/*
 * Checks PresetSnapshotCommand, the undo step recorded for a preset load. The fixture captures a
 * before snapshot holding the old path. It then applies a preset, captures an after snapshot,
 * turns its odd symmetry off and restores it. So the controller and function already hold the
 * after state when performLoad opens a named transaction and hands the command to the undo
 * manager. The tests cover the first perform, undo and redo, an empty callback, and a command
 * whose controller has been destroyed.
 */
#include "ControllerTestSupport.h"

#include "core/PresetSnapshotCommand.h"

#include <gtest/gtest.h>

#include <memory>

using namespace controller_test;
using Commands::PresetSnapshotCommand;

namespace
{
class PresetCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller = std::make_unique<Controller> (function, &undoManager);
        // Set before the capture so the before snapshot carries the old path that undo must bring
        // back.
        controller->currentPresetPath = "/presets/Old.tfunc";
        before = controller->captureSnapshot();

        // What the processor does before recording a load: apply the preset, capture, switch odd
        // symmetry off through a restore.
        for (int i = 0; i < 256; ++i)
            function.setBaseLayerValue (i, 0.5);
        function.setCoefficient (0, 1.0);
        function.setCoefficient (1, 0.0);
        after = controller->captureSnapshot();
        after.oddSymmetry = false;
        controller->restoreSnapshot (after);
        // Kept after the restore so redo can be checked against the exact table the load left
        // behind.
        loadedTable = function.getBaseLayer();
    }

    void TearDown() override
    {
        // History is cleared first so no command still refers to the controller when it is
        // destroyed; pumpPostedCalls then drains calls the restores left queued.
        undoManager.clearUndoHistory();
        controller.reset();
        pumpPostedCalls();
    }

    void performLoad (std::function<void (const juce::String&)> callback)
    {
        undoManager.beginNewTransaction ("Load Preset: Warm");
        // JUCE's UndoManager takes ownership of the raw pointer and calls perform on it at once.
        undoManager.perform (new PresetSnapshotCommand (*controller, before, after, "/presets/Old.tfunc",
                                                        "/presets/Warm.tfunc", std::move (callback)));
    }

    juce::UndoManager undoManager;
    dsp_core::LayeredTransferFunction function{256, -1.0, 1.0};
    std::unique_ptr<Controller> controller;
    Snapshot before, after;
    std::vector<double> loadedTable;
};
} // namespace

TEST_F (PresetCommand, FirstPerformSetsThePathWithoutRestoring)
{
    std::vector<juce::String> reported;
    EventLog log (*controller);

    // Something changed after the restore: the first perform must not undo it.
    function.setBaseLayerValue (0, -0.75);
    performLoad ([&reported] (const juce::String& path) { reported.push_back (path); });

    // The first perform only sets the path and calls the callback. The edit made after the restore
    // survives, and no listener event is logged.
    EXPECT_EQ (function.getBaseLayer()[0], -0.75);
    EXPECT_EQ (controller->currentPresetPath, "/presets/Warm.tfunc");
    EXPECT_EQ (reported, (std::vector<juce::String>{"/presets/Warm.tfunc"}));
    EXPECT_TRUE (log.names.empty());
    EXPECT_EQ (undoManager.getUndoDescription(), "Load Preset: Warm");
}

TEST_F (PresetCommand, UndoAndRedoRestoreTheStatesAndPaths)
{
    std::vector<juce::String> reported;
    performLoad ([&reported] (const juce::String& path) { reported.push_back (path); });

    ASSERT_TRUE (undoManager.undo());
    EXPECT_TRUE (sameBits (function.getBaseLayer(), *before.storedTable));
    EXPECT_TRUE (controller->oddSymmetryEnabled);
    EXPECT_EQ (controller->currentPresetPath, "/presets/Old.tfunc");

    ASSERT_TRUE (undoManager.redo());
    EXPECT_TRUE (sameBits (function.getBaseLayer(), loadedTable));
    EXPECT_FALSE (controller->oddSymmetryEnabled);
    EXPECT_EQ (controller->currentPresetPath, "/presets/Warm.tfunc");

    // The callback reports the new path on each perform and undo: first perform, undo, redo.
    EXPECT_EQ (reported,
               (std::vector<juce::String>{"/presets/Warm.tfunc", "/presets/Old.tfunc", "/presets/Warm.tfunc"}));
}

TEST_F (PresetCommand, WorksWithoutACallback)
{
    performLoad ({});
    EXPECT_EQ (controller->currentPresetPath, "/presets/Warm.tfunc");
    ASSERT_TRUE (undoManager.undo());
    EXPECT_EQ (controller->currentPresetPath, "/presets/Old.tfunc");
}

TEST_F (PresetCommand, DoesNothingOnceTheControllerIsGone)
{
    // Built directly rather than through the undo manager, so the test owns it and can call it
    // after the controller is gone.
    PresetSnapshotCommand command (*controller, before, after, "/a", "/b", {});
    EXPECT_EQ (command.getSizeInUnits(), 1);
    EXPECT_EQ (command.createCoalescedAction (&command), nullptr);

    controller.reset();
    // The command notices the controller's destruction. From then on, perform and undo return
    // false and leave the table as the fixture left it.
    EXPECT_EQ (command.getController(), nullptr);
    EXPECT_FALSE (command.perform());
    EXPECT_FALSE (command.undo());
    EXPECT_TRUE (sameBits (function.getBaseLayer(), loadedTable));
}
