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
    view.setStyle (themedStyle());
    view.setSize (240, 240);
    view.setGridSpacing (0.125);
    view.setCurvePoints (tanhCurve (3.0));
    view.setLevelMeterEnabled (true);
    view.setLevelMeterValue (0.6);
    view.setAnchorLayerMode (1);
    view.setAnchors (tanhAnchors (3.0));
    view.getAnchorLayer()->setSelectedAnchors ({2});
    view.setAnchorHovered (4, true);
    view.setCursorPosition ({0.8, 0.3});
    view.setBrushIndicatorVisible (true);
    view.setBrushIndicatorRadius (12);
    view.setSelectionRectangle ({30, 150, 60, 45});
    sheet.add ("tanh, level 0.6", view);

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
