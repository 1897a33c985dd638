/*
 * Draws one gallery sheet of the waveform visualizer in three states from a single reused view, so
 * each shot also keeps every setting changed before it.
 */
#include "GallerySheet.h"
#include "Screenshots.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/visualizer/VisualizerTestSupport.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

// The curve view in the theme's colours: grid, anchors, cursor, brush and level highlight.
GF_SCREENSHOT ("visualizer")
{
    using namespace visualizer_test;
    screenshots::GallerySheet sheet ("visualizer", ui_core::theme::palette()[0]);

    ui_core::WaveformVisualizer view;
    showEverything (view);
    sheet.add ("tanh, level 0.6", view);

    // Cursor, selection rectangle and anchor 4's hover are cleared, so the second shot differs
    // from the first mainly in its level of 1.2.
    view.setLevelMeterValue (1.2);
    view.hideCursor();
    view.clearSelectionRectangle();
    view.setAnchorHovered (4, false);
    sheet.add ("level 1.2", view);

    auto plain = themedStyle();
    plain.glowEnabled = false;
    plain.showSnapGrid = false;
    view.setStyle (plain);
    view.setLevelMeterEnabled (false);
    view.setAnchorLayerMode (0);
    view.setCurvePoints (tanhCurve (1.0));
    sheet.add ("no level, no anchors", view);
    sheet.save (out);
}
