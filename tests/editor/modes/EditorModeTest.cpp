/*
 * Checks the defaults of the EditorMode base and of SplineStateUpdate. PlainMode is a subclass
 * that overrides nothing, so its behaviour is the base class's own: geometry read from the
 * controller's function, activation tracking and an empty status text, with no change to the
 * function or the undo history. The SplineStateUpdate tests confirm that a default update carries
 * no flags or ids, and that each flag is its own bit.
 */
#include "editor/modes/EditorMode.h"
#include "editor/modes/SplineStateUpdate.h"

#include "../EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using transfer_function_editor::SplineStateUpdate;

// EditorMode is never created on its own; the smallest mode keeps every default.
class PlainMode : public EditorMode
{
public:
    explicit PlainMode (Controller& controllerToUse) : EditorMode (controllerToUse) {}
};

TEST (EditorMode, GeometryComesFromTheLiveFunctionAtConstruction)
{
    juce::UndoManager undoManager;
    // Unusual size and range, so the values the mode reports must come from this function rather
    // than from a default.
    dsp_core::LayeredTransferFunction function (1024, -2.0, 3.0);
    EditorMode::Controller controller (function, &undoManager);

    PlainMode mode (controller);

    EXPECT_EQ (&mode.getController(), &controller);
    EXPECT_EQ (mode.getTableSize(), 1024);
    EXPECT_EQ (mode.getMinX(), -2.0);
    EXPECT_EQ (mode.getMaxX(), 3.0);
}

TEST (EditorMode, DefaultsChangeNothingAndTrackActivation)
{
    editor_test::ControllerHarness harness;
    PlainMode mode (harness.controller);
    const auto version = harness.function.getVersion();
    const auto renderMode = harness.function.getRenderMode();

    EXPECT_FALSE (mode.isActive());
    // Activation takes a snapshot captured from the controller.
    mode.activate (harness.controller.captureSnapshot());
    EXPECT_TRUE (mode.isActive());
    EXPECT_TRUE (mode.getStatusText().isEmpty());
    mode.deactivate();
    EXPECT_FALSE (mode.isActive());

    // The version, the render mode and an undo history with no steps show that activating and
    // deactivating touched nothing.
    EXPECT_EQ (harness.function.getVersion(), version);
    EXPECT_EQ (harness.function.getRenderMode(), renderMode);
    EXPECT_EQ (harness.undoStepCount(), 0);
}

TEST (SplineStateUpdate, DefaultCarriesNoNews)
{
    const SplineStateUpdate update;

    EXPECT_EQ (update.flags, 0u);
    EXPECT_TRUE (update.selectedAnchorIds.empty());
    // Every id defaults to -1, and the rectangle to an empty one.
    EXPECT_EQ (update.selectionPrimaryAnchorId, -1);
    EXPECT_EQ (update.hoveredAnchorId, -1);
    EXPECT_EQ (update.primaryAnchorId, -1);
    EXPECT_EQ (update.selectionRect, juce::Rectangle<float>());
    for (auto flag :
         {SplineStateUpdate::SelectionPrimaryChanged, SplineStateUpdate::SelectionChanged,
          SplineStateUpdate::HoverChanged, SplineStateUpdate::PrimaryChanged, SplineStateUpdate::SelectionRectChanged})
        EXPECT_FALSE (update.has (flag));
}

TEST (SplineStateUpdate, FlagBitsAreDistinctAndReadBack)
{
    // One bit each from 0x01 to 0x10, so any mix of flags can be combined with OR.
    EXPECT_EQ (SplineStateUpdate::SelectionPrimaryChanged, 0x01u);
    EXPECT_EQ (SplineStateUpdate::SelectionChanged, 0x02u);
    EXPECT_EQ (SplineStateUpdate::HoverChanged, 0x04u);
    EXPECT_EQ (SplineStateUpdate::PrimaryChanged, 0x08u);
    EXPECT_EQ (SplineStateUpdate::SelectionRectChanged, 0x10u);

    SplineStateUpdate update;
    // Two flags set together, and has() reports each of them while leaving an unset one false.
    update.flags = SplineStateUpdate::SelectionChanged | SplineStateUpdate::SelectionPrimaryChanged;
    EXPECT_TRUE (update.has (SplineStateUpdate::SelectionChanged));
    EXPECT_TRUE (update.has (SplineStateUpdate::SelectionPrimaryChanged));
    EXPECT_FALSE (update.has (SplineStateUpdate::HoverChanged));
}
} // namespace
