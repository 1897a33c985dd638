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
    // Hover state follows the real pointer: keep it off the panel, wherever an earlier test left it.
    ASSERT_TRUE (movePointerTo (parkedPointer));
    harness.showOnDesktop();

    for (const auto mode : {transfer_function_editor::Harmonic, transfer_function_editor::Paint,
                            transfer_function_editor::Spline, transfer_function_editor::Equation})
    {
        if (harness.mode() != mode)
            harness.switchTo (mode);
        ASSERT_EQ (harness.mode(), mode);

        // The switch itself repaints, and what it starts may repaint for a while; let all of that
        // happen, until nothing has been drawn for several ticks of the panel's timers, then watch.
        ASSERT_TRUE (test_support::pumpMessagesUntil ([&counter] { return counter.paints > 0; }, 30000)) << mode;
        ASSERT_TRUE (test_support::pumpMessagesUntilQuiet ([&counter] { return counter.paints; }, 300, 30000))
            << "the curve view never stopped painting in mode " << mode;
        counter.paints = 0;

        test_support::pumpMessages (1000);
        EXPECT_EQ (counter.paints, 0) << "idle in mode " << mode;
    }

    harness.visualizer().setComponentEffect (nullptr);
}
} // namespace
