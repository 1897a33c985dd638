// An open window with an unchanged curve and silent input paints nothing: every open session of a
// window that repaints on every tick would burn a core.
#include "tests/editor/window/EditorWindowTestSupport.h"

#include "core/editing/TransferFunctionController.h"
#include "engine/LayeredTransferFunction.h"

namespace
{
// A desktop window around the editor that counts every paint reaching the screen: any repaint of
// any child paints this window's region, and paintOverChildren runs for it.
struct PaintCountingHost : juce::Component
{
    void paintOverChildren (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

class EditorIdleRepaint : public window_test::EditorWindowTest
{
protected:
    EditorIdleRepaint()
    {
        host.setBounds (40, 40, editor->getWidth(), editor->getHeight());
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

    // Silent blocks while the message loop runs for `ms` milliseconds.
    void runSilently (int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)ms;
        juce::AudioBuffer<float> silence (2, 256);
        juce::MidiBuffer midi;
        while (juce::Time::getMillisecondCounter() < end)
        {
            silence.clear();
            processor->processBlock (silence, midi);
            test_support::pumpMessages (5);
        }
    }

    PaintCountingHost host;
};

TEST_F (EditorIdleRepaint, AnIdleWindowPaintsNothing)
{
    runSilently (800); // first paint, first render, the meter at rest
    host.paints = 0;

    runSilently (1000);
    EXPECT_EQ (host.paints, 0);

    // The counter itself works: an edit repaints.
    controller().getTransferFunction().setBaseLayerValue (8000, 0.9);
    controller().getTransferFunction().setRenderMode (dsp_core::LayeredTransferFunction::RenderMode::BaseLayer);
    runSilently (300);
    EXPECT_GT (host.paints, 0);
}
} // namespace
