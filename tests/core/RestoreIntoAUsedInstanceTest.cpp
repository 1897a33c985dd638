// A host restores a state into an instance that lives on (its own presets, its undo of a plug-in
// change, a snapshot, an A/B compare). The restored project replaces the earlier one as a whole: the
// instance then saves the same bytes and plays the same audio as a new instance given the same
// state. Nothing of the earlier project (spline anchors, texts, the function's options) survives.
#include "tests/core/ProcessorTestSupport.h"

#include "core/editing/TransferFunctionController.h"
#include "core/editing/brushes/BrushSettings.h"
#include "core/editing/handlers/PaintOperationHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace processor_test;

namespace
{
using RenderMode = dsp_core::LayeredTransferFunction::RenderMode;
using Anchors = std::vector<dsp_core::SplineAnchor>;

enum EditingMode
{
    paint = 0,
    harmonic = 1,
    spline = 2,
    equation = 3
};

dsp_core::LayeredTransferFunction& functionOf (PluginAudioProcessor& processor)
{
    return processor.getLUTRenderer().getTransferFunction();
}

// Shows `mode` as the window does when the user picks it: the processor's mode and the render mode.
void showMode (PluginAudioProcessor& processor, int mode)
{
    processor.editingMode = mode;
    functionOf (processor).setRenderMode (mode == harmonic ? RenderMode::Harmonics
                                          : mode == spline ? RenderMode::Spline
                                                           : RenderMode::BaseLayer);
}

void shapeAnchors (PluginAudioProcessor& processor, const Anchors& anchors)
{
    showMode (processor, spline);
    functionOf (processor).setSplineAnchors (anchors);
}

void applyEquation (PluginAudioProcessor& processor, const char* text)
{
    showMode (processor, equation);
    ASSERT_TRUE (processor.getController()->applyUnifiedExpression (text).success) << text;
}

// A stroke as Paint mode makes it: a transaction around the paint handler's points.
void paintAStroke (PluginAudioProcessor& processor, double fromY = 0.95, double toY = 0.1)
{
    showMode (processor, paint);
    auto& controller = *processor.getController();
    auto& handler = *controller.paintHandler;
    controller.beginTransaction();
    controller.isPainting = true;
    functionOf (processor).setPaintStrokeActive (true);
    handler.strokeActive = true;
    handler.previousIndex = -1;
    handler.previousValue = 0.0;
    controller.brushSettings->strategy->beginStroke();
    handler.processStrokePoint (0.3, fromY, false);
    handler.processStrokePoint (0.7, toY, true);
    handler.strokeActive = false;
    functionOf (processor).setPaintStrokeActive (false);
    controller.isPainting = false;
    controller.commitTransaction ("Paint Stroke");
}

//======================================================================================================
struct UsedInstance
{
    const char* name;
    std::function<void (PluginAudioProcessor&)> use;
};

void PrintTo (const UsedInstance& used, std::ostream* out)
{
    *out << used.name;
}

const Anchors earlierAnchors{{-1.0, -0.9}, {0.35, 0.7}, {1.0, 0.75}};

std::vector<UsedInstance> usedInstances()
{
    return {
        {"InPaintModeAfterAStroke", [] (PluginAudioProcessor& p) { paintAStroke (p); }},
        {"InHarmonicMode",
         [] (PluginAudioProcessor& p)
         {
             showMode (p, harmonic);
             functionOf (p).setCoefficient (2, 0.6);
             functionOf (p).setCoefficient (5, -0.3);
         }},
        {"InSplineModeWithAnchors", [] (PluginAudioProcessor& p) { shapeAnchors (p, earlierAnchors); }},
        {"InSplineModeWithOddSymmetryOff",
         [] (PluginAudioProcessor& p)
         {
             p.getController()->oddSymmetryEnabled = false;
             shapeAnchors (p, earlierAnchors);
         }},
        {"InEquationModeAfterAnEquation", [] (PluginAudioProcessor& p) { applyEquation (p, "sin(3*x)"); }},
        {"WithOddSymmetryOffAndEveryOptionChanged",
         [] (PluginAudioProcessor& p)
         {
             auto& function = functionOf (p);
             auto& controller = *p.getController();
             controller.oddSymmetryEnabled = false;
             controller.currentPresetPath = "/presets/Earlier.tfunc";
             function.setNormalizationEnabled (false);
             function.setExtrapolationMode (dsp_core::LayeredTransferFunction::ExtrapolationMode::Linear);
             function.getHarmonicLayer().setAlgorithm (dsp_core::HarmonicLayer::Algorithm::Polynomial);
             for (int i = 0; i < function.getTableSize(); ++i)
                 function.setBaseLayerValue (i, 0.25);
             shapeAnchors (p, earlierAnchors);
             showMode (p, harmonic);
             setParameter (p, ParameterIds::inputGain, -9.0f);
             p.setDCBlockingEnabledWithUndo (false);
         }},
    };
}

//======================================================================================================
struct SavedState
{
    const char* name;
    std::function<juce::MemoryBlock()> make;
};

void PrintTo (const SavedState& state, std::ostream* out)
{
    *out << state.name;
}

juce::MemoryBlock savedFrom (const std::function<void (PluginAudioProcessor&)>& shape)
{
    PluginAudioProcessor source;
    shape (source);
    return saveState (source);
}

// The state with some of the function tree's properties and children removed, as a state of an
// older build or another writer may come.
juce::MemoryBlock without (const juce::MemoryBlock& blob, const std::vector<juce::Identifier>& properties,
                           const std::vector<juce::Identifier>& children)
{
    auto trees = treesOf (blob);
    for (const auto& property : properties)
        trees[2].removeProperty (property, nullptr);
    for (const auto& child : children)
        trees[2].removeChild (trees[2].getChildWithName (child), nullptr);
    return blobOf (trees);
}

std::vector<SavedState> savedStates()
{
    return {
        {"SavedInPaintMode",
         // Another stroke than the used instance's: a state it holds already is not restored at all.
         [] { return savedFrom ([] (PluginAudioProcessor& p) { paintAStroke (p, 0.8, 0.2); }); }},
        {"SavedInHarmonicMode",
         []
         {
             return savedFrom (
                 [] (PluginAudioProcessor& p)
                 {
                     showMode (p, harmonic);
                     functionOf (p).setCoefficient (3, 0.4);
                     setParameter (p, ParameterIds::dryWetMix, 70.0f);
                 });
         }},
        {"SavedInSplineMode",
         []
         {
             return savedFrom ([] (PluginAudioProcessor& p)
                               { shapeAnchors (p, {{-1.0, -0.5}, {-0.1, 0.2}, {0.5, 0.3}, {1.0, 1.0}}); });
         }},
        {"SavedInEquationMode",
         [] { return savedFrom ([] (PluginAudioProcessor& p) { applyEquation (p, "tanh(4*x)"); }); }},
        // Not a state this plug-in writes: it plays what a new instance plays for it, the spline
        // layer with no anchors, whose curve is 0 everywhere.
        {"SavedInSplineModeWithoutAnchors",
         [] { return savedFrom ([] (PluginAudioProcessor& p) { showMode (p, spline); }); }},
        // Whatever the function tree leaves out reads as a new instance has it.
        {"SavedWithOnlyTheCurve",
         []
         {
             const auto full = savedFrom (
                 [] (PluginAudioProcessor& p)
                 {
                     showMode (p, paint);
                     functionOf (p).setBaseLayerValue (100, 0.5);
                 });
             return without (full,
                             {FunctionIds::coefficients, FunctionIds::normalizationScalar,
                              FunctionIds::normalizationEnabled, FunctionIds::extrapolationMode,
                              StateIds::currentPresetPath, StateIds::equationText, StateIds::oddSymmetry},
                             {FunctionIds::harmonicLayer, FunctionIds::splineLayer});
         }},
        {"SavedWithoutSomeParameters",
         []
         {
             auto trees = treesOf (savedFrom ([] (PluginAudioProcessor& p) { showMode (p, harmonic); }));
             trees[0].removeChild (trees[0].getChildWithProperty (StateIds::parameterId, ParameterIds::inputGain),
                                   nullptr);
             return blobOf (trees);
         }},
    };
}

// The output for a fixed sine after a fresh preparation: the last 4 of 64 blocks, long after the
// restored table has faded in.
std::vector<double> audioOf (PluginAudioProcessor& processor)
{
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<double> kept;
    constexpr int numBlocks = 64;
    for (int block = 0; block < numBlocks; ++block)
    {
        fillSine (buffer, (int64_t)block * blockSize, 0.8, 440.0);
        processor.processBlock (buffer, midi);
        if (block >= numBlocks - 4)
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                kept.insert (kept.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
    }
    processor.releaseResources();
    return kept;
}

double largestDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return 1.0e9;
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}

// Restored on the message thread, or on a host's thread, whose restore finishes later on the
// message thread: a save meanwhile already writes what the restore will leave.
class RestoreIntoAUsedInstance : public ::testing::TestWithParam<std::tuple<UsedInstance, SavedState, bool>>
{
};

TEST_P (RestoreIntoAUsedInstance, SavesAndPlaysAsAFreshInstanceGivenTheSameState)
{
    const auto& [used, saved, onAHostThread] = GetParam();
    const auto state = saved.make();

    PluginAudioProcessor instance;
    waitForFirstTable (instance);
    used.use (instance);
    ASSERT_FALSE (HasFatalFailure());
    audioOf (instance); // it has played its own curve
    // A save on a host's thread holds the used instance's own state, not one from before its use,
    // which a restore on a host's thread would take for the state it holds already.
    ASSERT_TRUE (waitUntilPublished (instance));

    // Both restored with no message loop in between: the display's timer, which measures the
    // normalisation scalar of a harmonic curve afresh, runs in neither.
    PluginAudioProcessor fresh;
    restore (fresh, state);
    if (onAHostThread)
    {
        int restoredCalls = 0;
        instance.onTransferFunctionRestored = [&] { ++restoredCalls; };
        restoreFromAnotherThread (instance, state);
        EXPECT_EQ (saveState (instance), saveState (fresh)) << "the saved state, with the restore on its way";
        EXPECT_EQ (saveStateFromAnotherThread (instance), saveState (fresh)) << "saved on a host's thread, with the restore on its way";

        ASSERT_TRUE (test_support::pumpMessagesUntil ([&] { return restoredCalls == 1; }, 30000));
        instance.onTransferFunctionRestored = nullptr;

        // The message loop also ran the display timers, which measure a harmonic curve's
        // normalisation scalar afresh, in one instance or both: it is measured in both here.
        for (auto* processor : {&instance, &fresh})
            if (auto& function = functionOf (*processor);
                function.isNormalizationEnabled() && function.getRenderMode() == RenderMode::Harmonics)
                function.updateNormalizationScalar();
    }
    else
    {
        restore (instance, state);
    }

    EXPECT_EQ (saveState (instance), saveState (fresh)) << "the saved state";
    EXPECT_EQ (functionOf (instance).getSplineLayer().getAnchors(), functionOf (fresh).getSplineLayer().getAnchors());
    EXPECT_FALSE (instance.getUndoManager().canUndo());

    // The audio is compared where no message loop ran since the restores: the loop that finishes a
    // restore from a host's thread also runs the render timers, whose renders of the same curve hold
    // the restored table back for a few milliseconds, at moments this test does not control.
    if (onAHostThread)
        return;

    // The used instance fades from its own curve to the restored one, the fresh one from the curve
    // it starts with: the DC blocker still carries a trace of that fade for a while, which the part of
    // the output compared has long outlived. A curve of the earlier project would differ by far more.
    EXPECT_LT (largestDifference (audioOf (instance), audioOf (fresh)), 1.0e-9) << "the audio";
}

INSTANTIATE_TEST_SUITE_P (HostRestore, RestoreIntoAUsedInstance,
                          ::testing::Combine (::testing::ValuesIn (usedInstances()), ::testing::ValuesIn (savedStates()),
                                              ::testing::Bool()),
                          [] (const auto& testInfo)
                          {
                              return std::string (std::get<0> (testInfo.param).name) + "_" +
                                     std::get<1> (testInfo.param).name +
                                     (std::get<2> (testInfo.param) ? "_OnAHostThread" : "");
                          });
} // namespace
