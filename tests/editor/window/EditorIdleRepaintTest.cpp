// An open window with an unchanged curve and silent input paints nothing: every open session of a
// window that repaints on every tick would burn a core.
#include "tests/editor/window/EditorWindowTestSupport.h"

#include "core/editing/TransferFunctionController.h"
#include "editor/panel/TransferFunctionPanel.h"
#include "engine/LayeredTransferFunction.h"
#include "support/RealPointer.h"
#include "support/RepaintRequestCounter.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <functional>

namespace
{
// A desktop window around the editor that counts the paints reaching the screen (paintOverChildren
// runs for every one) and the repaints the editor asks for: any child's request reaches this
// window's cached image when it is made. Idle is judged on the requests: on a busy machine the X
// server may send an expose late, which paints without anything in the window having changed.
struct PaintCountingHost : juce::Component
{
    PaintCountingHost() { setCachedComponentImage (counter = new test_support::RepaintRequestCounter (*this)); }

    void paintOverChildren (juce::Graphics&) override { ++paints; }
    int requests() const { return counter->requests; }

    int paints = 0;
    test_support::RepaintRequestCounter* counter; // owned by the component
};

// Each wait below ends as soon as its condition holds; the limit only bounds a failing run, and is
// generous because a sanitizer build on a busy machine renders and paints many times slower.
constexpr int settleTimeoutMs = 30000;
// How long the window must stay unpainted to count as settled: several ticks of every timer that
// could still push something (the 8 ms visualiser tick, the 100 ms tooltip poll).
constexpr int quietMs = 300;

class EditorIdleRepaint : public window_test::EditorWindowTest
{
protected:
    EditorIdleRepaint()
    {
        host.setBounds (40, 40, editor->getWidth(), editor->getHeight());
        // Hover state and the tooltip line follow the real pointer: keep it off the window, wherever
        // an earlier test left it (beside the window, inside even a 640 x 480 screen).
        isPointerParked = test_support::movePointerTo (host.getBounds().getTopRight().translated (40, 0));

        host.addAndMakeVisible (*editor);
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);
        processor->prepareToPlay (48000.0, 256);
    }

    ~EditorIdleRepaint() override
    {
        host.removeFromDesktop();
        host.removeChildComponent (editor.get());
    }

    // One silent block, as a host plays while nothing comes in, then the message loop for a moment.
    void processSilentBlock()
    {
        silence.clear();
        processor->processBlock (silence, midi);
        test_support::pumpMessages (5);
    }

    void runSilently (int ms)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
        while (juce::Time::getMillisecondCounterHiRes() < end)
            processSilentBlock();
    }

    bool runSilentlyUntil (const std::function<bool()>& done)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + settleTimeoutMs;
        while (!done())
        {
            if (juce::Time::getMillisecondCounterHiRes() >= end)
                return false;
            processSilentBlock();
        }
        return true;
    }

    dsp_core::LUTRenderer& renderer() { return processor->getLUTRenderer(); }
    int64_t currentVersion() { return renderer().getTransferFunction().getVersion(); }

    // The table of the current curve is rendered and the audio side plays it: nothing is queued or
    // waiting in the back slot, and the playing table was made from the current version.
    bool isCurrentTablePlaying()
    {
        auto& tables = renderer().getTripleBuffer();
        auto* thread = renderer().getRendererThread();
        return thread != nullptr && thread->getNumQueuedRequests() == 0 && !tables.isLutReady() &&
               tables.getSlot (tables.getActiveIndex()).version == currentVersion();
    }

    // The display curve is computed from the current version and the curve view shows it.
    bool isCurrentCurveShown()
    {
        auto* timer = renderer().getVisualizerTimer();
        auto* panel = editor->getTransferFunctionPanel();
        auto* view = panel != nullptr ? panel->getVisualizer() : nullptr;
        if (timer == nullptr || view == nullptr || timer->getLastVersion() != currentVersion())
            return false;

        const auto& curve = renderer().getVisualizerCurve();
        const auto& shown = view->getCurveValues();
        if (shown.size() != curve.size())
            return false;
        for (size_t i = 0; i < curve.size(); ++i)
            if (shown[i] != (float)((curve[i] + 1.0) / 2.0))
                return false;
        return true;
    }

    PaintCountingHost host;
    bool isPointerParked = false;
    juce::AudioBuffer<float> silence{2, 256};
    juce::MidiBuffer midi;
};

TEST_F (EditorIdleRepaint, AnIdleWindowPaintsNothing)
{
    ASSERT_TRUE (isPointerParked) << "the pointer could not be moved off the window";

    // Idle begins once the window has been painted, the first render has reached the audio side and
    // the curve view, the meter has come to rest, and nothing more gets drawn for a while.
    ASSERT_TRUE (runSilentlyUntil ([this] { return host.paints > 0; })) << "the window was never painted";
    ASSERT_TRUE (runSilentlyUntil ([this] { return isCurrentTablePlaying(); }))
        << "the table of the current curve never reached the audio side";
    ASSERT_TRUE (runSilentlyUntil ([this] { return isCurrentCurveShown(); }))
        << "the curve view never showed the current curve";
    ASSERT_TRUE (runSilentlyUntil ([this] { return editor->getMeterLevel() == 0.0; }))
        << "the meter never came to rest";
    ASSERT_TRUE (test_support::pumpMessagesUntilQuiet ([this] { return host.paints + host.requests(); }, quietMs,
                                                       settleTimeoutMs, [this] { processSilentBlock(); }))
        << "the window never stopped painting";
    host.counter->requests = 0;

    runSilently (1000);
    EXPECT_EQ (host.requests(), 0);

    // The counter itself works: an edit repaints.
    controller().getTransferFunction().setBaseLayerValue (8000, 0.9);
    controller().getTransferFunction().setRenderMode (dsp_core::LayeredTransferFunction::RenderMode::BaseLayer);
    EXPECT_TRUE (runSilentlyUntil ([this] { return host.requests() > 0; })) << "an edit asked for no repaint";
}
} // namespace
