#include "PanelTestSupport.h"

namespace
{
using namespace panel_test;

// An open editor that is not being used must not keep redrawing: with an unchanged curve and no
// input, the curve view is painted not once in a second, in any mode.
TEST (PanelIdle, CurveViewIsNotPaintedWhileNothingChanges)
{
    PanelHarness harness;
    PaintCounter counter;
    harness.visualizer().setComponentEffect (&counter);
    movePointerTo (parkedPointer);
    harness.showOnDesktop();

    for (const auto mode : {transfer_function_editor::Harmonic, transfer_function_editor::Paint,
                            transfer_function_editor::Spline, transfer_function_editor::Equation})
    {
        if (harness.mode() != mode)
            harness.switchTo (mode);
        ASSERT_EQ (harness.mode(), mode);

        // The switch itself repaints; let that happen, then watch.
        ASSERT_TRUE (test_support::pumpMessagesUntil ([&counter] { return counter.paints > 0; }, 2000)) << mode;
        test_support::pumpMessages (200);
        counter.paints = 0;

        test_support::pumpMessages (1000);
        EXPECT_EQ (counter.paints, 0) << "idle in mode " << mode;
    }

    harness.visualizer().setComponentEffect (nullptr);
}
} // namespace
