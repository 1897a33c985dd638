/*
 * Writes a curve with a plateau and a steep drop into a lookup-table renderer, shows it in a
 * waveform view with the ski-game overlay on top, and captures the overlay at chosen tick counts
 * of one run. The overlay receives the renderer and a callback that returns the view. The run is
 * advanced by calling the overlay's timer callback directly, so the pictures do not depend on real
 * time. A second shot styles the multi-layer logo button and captures it at rest and hovered, at
 * two sizes each.
 */
#include "GallerySheet.h"
#include "Screenshots.h"
#include "editor/ski/QuillonSkiGameOverlay.h"
#include "engine/LUTRenderer.h"
#include "toolkit/buttons/MultiLayerLogoButton.h"
#include "toolkit/theme/StyleBuilders.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <BinaryData.h>

#include <vector>

// The ski game over a curve view at three moments of one run (sliding slowly, in flight over the
// drop, landed), and the logo whose press starts it, at rest and under the mouse.
namespace
{
// A plateau on the right that drops steeply enough for the skier to fly.
double plateauWithDrop (double x)
{
    // The curve is flat at 0.5 right of x = 0.4. Left of it, the line falls with slope 4 and is
    // clamped at -0.8. For example, x = 0.2 gives -0.3, and x = 0 gives -1.1, which is clamped to
    // -0.8.
    return x > 0.4 ? 0.5 : juce::jmax (-0.8, 0.5 - 4.0 * (0.4 - x));
}

struct CurveScene : juce::Component
{
    CurveScene()
    {
        auto& function = renderer.getTransferFunction();
        // Base-layer rendering without normalization keeps the written values as they are.
        function.setRenderMode (dsp_core::LayeredTransferFunction::RenderMode::BaseLayer);
        function.setNormalizationEnabled (false);
        for (int i = 0; i < function.getTableSize(); ++i)
            function.setBaseLayerValue (i, plateauWithDrop (function.indexToX (i)));
        // Rendered at once so the visualizer curve is ready to be copied below.
        renderer.renderImmediately();

        view.setStyle (ui_core::theme::visualizerStyle());
        std::vector<juce::Point<double>> points;
        const auto& curve = renderer.getVisualizerCurve();
        for (size_t i = 0; i < curve.size(); ++i)
            points.push_back ({(double)i / (double)(curve.size() - 1) * 2.0 - 1.0, curve[i]});
        view.setCurvePoints (points);

        addAndMakeVisible (view);
        addAndMakeVisible (overlay);
        setSize (480, 360);
    }

    void resized() override
    {
        view.setBounds (getLocalBounds());
        overlay.setBounds (getLocalBounds());
    }

    dsp_core::LUTRenderer renderer;
    ui_core::WaveformVisualizer view;
    // The overlay reaches the view through a callback. The view is declared first, so it is
    // constructed before the overlay.
    transfer_function_editor::QuillonSkiGameOverlay overlay{&renderer, [this] { return &view; }};
};
} // namespace

GF_SCREENSHOT ("ski-game")
{
    CurveScene scene;
    screenshots::GallerySheet sheet ("SkiGame", ui_core::theme::palette()[2]);

    scene.overlay.startRun();
    int ticks = 0;
    // Ticks accumulate across moments, so each pass continues the same run up to the next count. A
    // pass stops early if the overlay goes idle, and the caption then shows the count actually
    // reached.
    for (const int moment : {40, 118, 221})
    {
        while (ticks < moment && !scene.overlay.isIdle())
        {
            scene.overlay.timerCallback();
            ++ticks;
        }
        const auto state = scene.overlay.getState();
        const juce::String what =
            state == transfer_function_editor::QuillonSkiGameOverlay::RunState::flying ? "flying" : "sliding";
        sheet.add (juce::String (ticks) + " ticks, " + what, scene);
    }
    scene.overlay.stopRun();
    sheet.save (out);
}

GF_SCREENSHOT ("logo")
{
    using namespace ui_core::theme;
    screenshots::GallerySheet sheet ("Logo", palette()[2]);

    ui_core::MultiLayerLogoButton::Style style;
    const float restSv[6][2] = {{0.02f, 0.70f}, {0.02f, 0.70f}, {0.02f, 0.08f},
                                {0.02f, 0.70f}, {0.02f, 0.08f}, {0.02f, 0.70f}};
    const float hoverSv[5][2] = {{0.02f, 0.86f}, {0.35f, 0.99f}, {0.02f, 0.08f}, {0.02f, 0.86f}, {0.02f, 0.08f}};
    // All six layers take rest colours, but only five have hover entries; the sixth layer's hover
    // colour comes from the palette.
    for (size_t i = 0; i < 6; ++i)
    {
        style.layerColours[i] = juce::Colour (0.0167f, restSv[i][0], restSv[i][1], (juce::uint8)255);
        style.layerHoverColours[i] =
            i < 5 ? juce::Colour (0.0167f, hoverSv[i][0], hoverSv[i][1], (juce::uint8)255) : palette()[41];
    }
    style.logoSize = 44;
    style.padding = 2;
    style.cornerRadius = 6.0f;

    for (auto state : {juce::Button::buttonNormal, juce::Button::buttonOver})
    {
        ui_core::MultiLayerLogoButton logo ("logo");
        logo.setStyle (style);
        logo.setLayerSvgs ({BinaryData::logo_layer0_svg, BinaryData::logo_layer1_svg, BinaryData::logo_layer2_svg,
                            BinaryData::logo_layer3_svg, BinaryData::logo_layer4_svg, BinaryData::logo_layer5_svg});
        logo.setSize (48, 48);
        logo.setState (state);
        sheet.add (state == juce::Button::buttonNormal ? "rest" : "hover", logo);

        // The large copy needs a bigger component and logo size. The logo size goes back to 44
        // afterwards, so the next state starts small.
        logo.setSize (192, 192);
        style.logoSize = 176;
        logo.setStyle (style);
        sheet.add (state == juce::Button::buttonNormal ? "rest, large" : "hover, large", logo);
        style.logoSize = 44;
    }
    sheet.save (out);
}
