// Switching the gain link on is one step whose undo gives back the gains the parameters held at the
// click, even when the host had just moved them and the parameter tree had not yet taken that up.
#include "tests/editor/window/HostedEditorWindow.h"

#include "core/PluginIds.h"
#include "editor/settings/SettingsBar.h"
#include "toolkit/buttons/IconButton.h"

namespace
{
using hosted_window_test::HostedEditorWindow;
using plugin_core::ParameterIds::inputGain;
using plugin_core::ParameterIds::outputGain;

class GainLinkUndo : public HostedEditorWindow
{
protected:
    float db (const char* id) { return processor->getParameters().getRawParameterValue (id)->load(); }
    float treeDb (const char* id)
    {
        return (float)processor->getParameters().state.getChildWithProperty ("id", id).getProperty ("value");
    }

    void setFromHost (const char* id, float decibels)
    {
        auto* parameter = processor->getParameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (decibels));
    }

    void expectGains (float input, float output, bool linked, const char* when)
    {
        EXPECT_FLOAT_EQ (db (inputGain), input) << when;
        EXPECT_FLOAT_EQ (db (outputGain), output) << when;
        EXPECT_EQ (processor->isGainLinkEnabled(), linked) << when;
    }
};

TEST_F (GainLinkUndo, UndoAndRedoGiveTheGainsFromJustBeforeAndAfterTheClick)
{
    auto& bar = *editor->getSettingsBar();
    setFromHost (inputGain, 3.0f);
    setFromHost (outputGain, 5.0f);
    ASSERT_EQ (treeDb (outputGain), 0.0f) << "the tree has not caught up yet";

    // What the read-out's hover does, then the click, with no message in between.
    bar.getMixerDisplay().onShowControls();
    click (bar.getGainLinkButton());
    expectGains (3.0f, -3.0f, true, "after the click");
    ASSERT_EQ (processor->getUndoManager().getUndoDescription(), "Link Gain");

    // The tree catches up before the user reaches for undo.
    ASSERT_TRUE (test_support::pumpMessagesUntil ([this] { return treeDb (inputGain) == 3.0f; }, 2000));
    test_support::pumpMessages (50);

    click (*editor->getUndoButton());
    expectGains (3.0f, 5.0f, false, "after undo");

    test_support::pumpMessages (50);
    ASSERT_TRUE (processor->getUndoManager().canRedo());
    click (*editor->getRedoButton());
    expectGains (3.0f, -3.0f, true, "after redo");
}
} // namespace
