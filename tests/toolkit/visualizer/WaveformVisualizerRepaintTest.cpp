/*
 * Checks, one change at a time on a single view shown on the desktop, whether each setter triggers
 * a repaint. The cases run in order and each depends on the state left by those before it. For
 * example, the brush radius is first set while the indicator is hidden, and the level is set while
 * the meter is off, so neither case should repaint. Setting the same cursor position again is the
 * one repeated value expected to repaint.
 */
#include "VisualizerTestSupport.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <gtest/gtest.h>

using ui_core::WaveformVisualizer;

// The editor pushes the curve, level and cursor many times a second: setters repaint only when what
// they draw changes. Shown in a desktop window under Xvfb, as in the editor.
TEST (WaveformVisualizerRepaint, SettersRepaintOnlyWhenTheDrawingChanges)
{
    widget_test::RepaintCounted<WaveformVisualizer> view;
    // The view is shown in a window so that repaints are really requested and can be counted.
    view.showOnDesktop (200, 200);

    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool repaints;
    };
    const Case cases[] = {
        {"same style", [&] { view.setStyle (view.getStyle()); }, false},
        {"new style",
         [&]
         {
             auto style = view.getStyle();
             style.marginLeft = 4.0f;
             view.setStyle (style);
         },
         true},
        {"same grid spacing", [&] { view.setGridSpacing (0.1); }, false},
        {"new grid spacing", [&] { view.setGridSpacing (0.25); }, true},
        {"curve points",
         [&] {
             view.setCurvePoints ({{-1, -1}, {1, 1}});
         },
         true},
        {"hide a hidden cursor", [&] { view.hideCursor(); }, false},
        {"brush radius, indicator hidden", [&] { view.setBrushIndicatorRadius (10); }, false},
        {"indicator stays hidden", [&] { view.setBrushIndicatorVisible (false); }, false},
        {"cursor position",
         [&] {
             view.setCursorPosition ({0.5, 0.5});
         },
         true},
        {"same cursor position again",
         [&] {
             view.setCursorPosition ({0.5, 0.5});
         },
         true},
        {"show indicator", [&] { view.setBrushIndicatorVisible (true); }, true},
        {"same brush radius", [&] { view.setBrushIndicatorRadius (10); }, false},
        {"new brush radius, indicator shown", [&] { view.setBrushIndicatorRadius (12); }, true},
        {"hide the cursor", [&] { view.hideCursor(); }, true},
        {"clear a hidden lasso", [&] { view.clearSelectionRectangle(); }, false},
        {"lasso",
         [&] {
             view.setSelectionRectangle ({10, 10, 30, 30});
         },
         true},
        {"clear the lasso", [&] { view.clearSelectionRectangle(); }, true},
        {"level while the meter is off", [&] { view.setLevelMeterValue (0.5); }, false},
        {"meter stays off", [&] { view.setLevelMeterEnabled (false); }, false},
        {"meter on", [&] { view.setLevelMeterEnabled (true); }, true},
        {"level while the meter is on", [&] { view.setLevelMeterValue (0.6); }, true},
        {"same anchor layer mode", [&] { view.setAnchorLayerMode (0); }, false},
    };

    for (const auto& c : cases)
    {
        // Settling first means any count comes only from this change. Cases that should not
        // repaint pump pending messages and require zero repaints, so that a late repaint still
        // fails them.
        view.settle();
        c.change();
        if (c.repaints)
            EXPECT_TRUE (view.isRepainted()) << c.what;
        else
            EXPECT_EQ (view.repaintsAfterPumping(), 0) << c.what;
    }
}
