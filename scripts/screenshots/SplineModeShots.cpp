/*
 * Puts a spline editing mode inside a waveform view and wires the two by hand. The scene sets the
 * function's anchors or base layer, then gives the mode a clock and a state-update callback. After
 * each simulated input, it copies the curve, anchors, selection and pressed anchor into the view.
 * Mouse input is built as JUCE events at the anchors' screen positions. Drags advance the scene's
 * own clock rather than real time. Each shot builds a fresh scene, acts on it and writes a
 * snapshot at scale 2.
 */
#include "Screenshots.h"
#include "editor/modes/spline/SplineMode.h"

#include "core/editing/TransferFunctionController.h"
#include "engine/LayeredTransferFunction.h"
#include "toolkit/theme/StyleBuilders.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <cmath>
#include <memory>
#include <vector>

// Spline mode in front of the curve view, wired as the mode coordinator wires them: the view shows
// the mode's anchors with their ids and follows its selection, pressed anchor and lasso reports.
namespace
{
using transfer_function_editor::SplineStateUpdate;
using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;

struct SplineModeScene
{
    // Without anchors the mode fits the function's base table (tanh(2x) as constructed).
    SplineModeScene (bool oddSymmetry, const std::vector<dsp_core::SplineAnchor>& anchors)
    {
        // Set on the controller before the mode activates, so activation sees it.
        controller.oddSymmetryEnabled = oddSymmetry;
        if (anchors.empty())
        {
            function.setRenderMode (RenderMode::BaseLayer);
        }
        else
        {
            // The anchors go in before the render mode switches to Spline.
            function.setSplineAnchors (anchors);
            function.setRenderMode (RenderMode::Spline);
        }

        view.setStyle (ui_core::theme::visualizerStyle());
        view.setSize (size, size);
        view.setGridSpacing (0.125);
        view.setAnchorLayerMode (ui_core::WaveformVisualizer::anchorsShown);

        mode = std::make_unique<SplineMode> (controller);
        view.addAndMakeVisible (*mode);
        mode->setBounds (view.getLocalBounds());
        // The mode's plot area matches the view's, so anchor positions line up with the drawn
        // curve.
        mode->setPlotBounds (view.getPlotArea());
        // The mode reads time only from now, which only dragBy advances.
        mode->clockMs = [this] { return now; };
        mode->onStateUpdate = [this] (const SplineStateUpdate& update) { apply (update); };
        mode->activate (controller.captureSnapshot());
        refresh();
    }

    ~SplineModeScene()
    {
        // The mode is deactivated and released here, before the controller and function declared
        // ahead of it are destroyed.
        mode->deactivate();
        mode.reset();
    }

    juce::Point<float> screenOf (int index) const { return mode->getAnchorScreenPosition (index); }

    juce::MouseEvent eventAt (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        const auto time = juce::Time::getCurrentTime();
        // The mode is both the event and originating component, so positions are in its
        // coordinates. The click count is 1, and no drag is flagged.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, mode.get(), mode.get(), time, position, time, 1,
                                 false);
    }

    void click (int index, juce::ModifierKeys mods = {})
    {
        // Down and up at the same point form one click. refresh then copies the resulting
        // selection into the view.
        mode->mouseDown (eventAt (screenOf (index), mods));
        mode->mouseUp (eventAt (screenOf (index), mods));
        refresh();
    }

    void dragBy (juce::Point<float> offset)
    {
        const auto from = screenOf (mode->getPrimaryIndex());
        // Four steps of a quarter of the offset each, 10 ms apart on the scene clock. An offset of
        // (0, -40) moves -10, -20, -30 and -40 from the primary anchor's starting point.
        for (int step = 1; step <= 4; ++step)
        {
            now += 10.0;
            mode->mouseDrag (eventAt (from + offset * (float)step / 4.0f));
        }
        refresh();
    }

    // The curve and the anchors from the live function and the mode, then the marks on them.
    void refresh()
    {
        std::vector<juce::Point<double>> curve;
        for (int i = 0; i < 1024; ++i)
        {
            const double x = -1.0 + 2.0 * i / 1023.0;
            // Samples the spline layer at 1024 x values: i = 0 gives -1 and i = 1023 gives 1.
            curve.emplace_back (x, function.getSplineLayer().evaluate (x));
        }
        view.setCurvePoints (curve);

        std::vector<ui_core::SplineAnchorDisplay> records;
        const auto& anchors = mode->getAnchors();
        // Positions are mapped from -1..1 to 0..1 (x = -0.45 becomes 0.275). The last field is
        // true only for the first and last anchors.
        for (size_t i = 0; i < anchors.size(); ++i)
            records.push_back ({mode->getAnchorId ((int)i),
                                {(anchors[i].x + 1.0) / 2.0, (anchors[i].y + 1.0) / 2.0},
                                i == 0 || i + 1 == anchors.size()});
        view.setAnchors (records);

        // The view takes the selection as anchor ids, not indices.
        std::set<int> ids;
        for (const int i : mode->getSelection())
            ids.insert (mode->getAnchorId (i));
        view.getAnchorLayer()->setSelectedAnchors (ids);
        // The pressed anchor's mark is set again after the anchors are replaced.
        view.setAnchorPrimary (primaryId, true);
    }

    void apply (const SplineStateUpdate& update)
    {
        if (update.has (SplineStateUpdate::PrimaryChanged))
        {
            // The old primary is unmarked before the new id is marked, so only one anchor stays
            // highlighted.
            view.setAnchorPrimary (primaryId, false);
            primaryId = update.primaryAnchorId;
            view.setAnchorPrimary (primaryId, true);
        }
        if (update.has (SplineStateUpdate::SelectionRectChanged))
        {
            // An empty rectangle clears the lasso.
            if (update.selectionRect.isEmpty())
                view.clearSelectionRectangle();
            else
                view.setSelectionRectangle (update.selectionRect);
        }
    }

    void write (const juce::File& out, const char* fileName)
    {
        const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 2.0f);
        auto file = out.getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        if (stream.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    static constexpr int size = 360;

    juce::UndoManager undoManager;
    dsp_core::LayeredTransferFunction function{16384, -1.0, 1.0};
    transfer_function_editor::Controllers::TransferFunctionController controller{function, &undoManager};
    ui_core::WaveformVisualizer view;
    std::unique_ptr<SplineMode> mode;
    // Stays -1 until an update reports a pressed anchor.
    int primaryId = -1;
    // Starts at 1000 ms and only moves in dragBy.
    double now = 1000.0;
};

std::vector<dsp_core::SplineAnchor> wavyAnchors()
{
    // Eight anchors from x = -1 to 1 with uneven heights.
    return {{-1.0, -0.8, false, 0.0}, {-0.7, -0.2, false, 0.0}, {-0.45, -0.55, false, 0.0}, {-0.15, 0.1, false, 0.0},
            {0.2, 0.45, false, 0.0},  {0.5, 0.3, false, 0.0},   {0.75, 0.85, false, 0.0},   {1.0, 0.9, false, 0.0}};
}
} // namespace

GF_SCREENSHOT ("spline-mode")
{
    {
        // Entering Spline mode with the controller's defaults: the base curve is fitted, odd-symmetric.
        SplineModeScene scene (true, {});
        scene.write (out, "spline-mode-default.png");
    }
    {
        // Odd symmetry on an uneven spline: the left half is mirrored; a click selects both partners.
        SplineModeScene scene (true, wavyAnchors());
        // Index 2 is the anchor at x = -0.45.
        scene.click (2);
        scene.write (out, "spline-mode-odd-symmetry.png");
    }
    {
        // Three anchors selected and held halfway through a drag (the pressed one highlighted).
        SplineModeScene scene (false, wavyAnchors());
        scene.click (3);
        // Command-clicks add anchors 4 and 5 to the selection started at 3.
        scene.click (4, juce::ModifierKeys (juce::ModifierKeys::commandModifier));
        scene.click (5, juce::ModifierKeys (juce::ModifierKeys::commandModifier));
        // The press on 4 is left unreleased, so dragBy moves from the primary anchor's position
        // while the button is held.
        scene.mode->mouseDown (scene.eventAt (scene.screenOf (4)));
        scene.dragBy ({0.0f, -40.0f});
        scene.write (out, "spline-mode-selection-mid-drag.png");
        // The release comes only after the snapshot, so the picture shows the held state.
        scene.mode->mouseUp (scene.eventAt (scene.screenOf (4)));
    }
}
