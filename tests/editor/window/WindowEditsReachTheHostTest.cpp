// The host hears of every edit made in the window, so that it asks to save the project before it
// closes, and of nothing the window does by itself: opening, idling, closing, reopening in each
// mode, or following a restore.
#include "tests/editor/window/HostedEditorWindow.h"

#include "editor/settings/SettingsBar.h"
#include "support/HostChangeListener.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/buttons/InlineToggleButton.h"

#include <functional>

namespace
{
using hosted_window_test::findChildNamed;
using hosted_window_test::HostedEditorWindow;

class WindowEditsReachTheHost : public HostedEditorWindow
{
protected:
    // The destructor removes the listener while the base fixture's members still exist, because a
    // derived destructor runs before the base's members are destroyed.
    WindowEditsReachTheHost() { processor->addListener (&host); }
    ~WindowEditsReachTheHost() override { processor->removeListener (&host); }

    // Pumps messages between closing and opening, so that anything the close queued is handled
    // while no editor exists.
    void reopenWindow()
    {
        closeWindow();
        test_support::pumpMessages (20);
        openWindow();
    }

    // An ASSERT inside a void helper returns only from the helper, so a missing child skips the
    // click and the test goes on to fail at the counts.
    void clickNamed (const char* name)
    {
        auto* target = findChildNamed (*editor, name);
        ASSERT_NE (target, nullptr) << name;
        click (*target);
    }

    // The undo history as text; it is compared before and after each edit to prove that the edit
    // really changed the project.
    juce::StringArray steps() { return processor->getUndoManager().getUndoDescriptions(); }

    // Sends the key to the window's native peer rather than to a component, so it takes the route
    // that a real key press takes.
    void pressThroughThePeer (const juce::KeyPress& key) { editor->getPeer()->handleKeyPress (key); }

    test_support::HostChangeListener host;
};

TEST_F (WindowEditsReachTheHost, TheWindowByItselfTellsNothing)
{
    // Idles for 500 pumped messages, so that any timer-driven change would show up as a
    // notification.
    EXPECT_EQ (host.toldDuring ([] { test_support::pumpMessages (500); }), 0) << "an open, idle window";

    // Reopened in each mode (Spline fits its anchors from the curve as it opens), then closed.
    for (const int mode : {0, 1, 2, 3, 1})
    {
        // Setting the processor's mode directly is not a window edit and must not count; mode 1
        // comes back at the end, so one reopen goes from mode 3 into it.
        EXPECT_EQ (host.toldDuring (
                       [&]
                       {
                           processor->editingMode = mode;
                           reopenWindow();
                           test_support::pumpMessages (100);
                       }),
                   0)
            << "reopened in mode " << mode;
    }
    EXPECT_EQ (host.toldDuring ([&] { closeWindow(); }), 0) << "closed";

    // A host's restore with the window open, into another mode.
    reopenWindow();
    // The first snapshot holds the mode the loop left (1); the second is taken after switching to
    // mode 2, so the two restores swap the open window's mode both ways.
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    processor->editingMode = 2;
    juce::MemoryBlock splineBlob;
    processor->getStateInformation (splineBlob);
    EXPECT_EQ (
        host.toldDuring ([&] { processor->setStateInformation (splineBlob.getData(), (int)splineBlob.getSize()); }), 0);
    EXPECT_EQ (host.toldDuring ([&] { processor->setStateInformation (blob.getData(), (int)blob.getSize()); }), 0);
}

TEST_F (WindowEditsReachTheHost, EveryEditInTheWindowTellsTheHost)
{
    // Each action carries a name, so a failed expectation says which edit it was.
    struct Edit
    {
        const char* name;
        std::function<void()> make;
    };
    auto& bar = *editor->getSettingsBar();
    const Edit edits[] = {
        {"a mode button", [&] { clickNamed ("splineEditor"); }},
        {"another mode button", [&] { clickNamed ("equationEditor"); }},
        {"undo", [&] { click (*editor->getUndoButton()); }},
        {"redo", [&] { click (*editor->getRedoButton()); }},
        {"Ctrl+G", [&] { pressThroughThePeer (juce::KeyPress ('g', juce::ModifierKeys::commandModifier, 0)); }},
        {"Ctrl+Z", [&] { pressThroughThePeer (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)); }},
        {"DC blocking", [&] { click (bar.getDCBlockToggle()); }},
        {"soft clipping", [&] { click (bar.getSoftClipToggle()); }},
        {"gain link",
         [&]
         {
             bar.getMixerDisplay().onShowControls(); // what hovering the read-out does
             click (bar.getGainLinkButton());
         }},
        {"Ctrl+N", [&] { pressThroughThePeer (juce::KeyPress ('n', juce::ModifierKeys::commandModifier, 0)); }},
    };

    // The edits run in order on one window, so each starts from where the last one left off: undo
    // has the two mode changes to undo, and redo follows it.
    for (const auto& edit : edits)
    {
        const auto stepsBefore = steps().joinIntoString (", ");
        // Exactly one notification: none fails the save prompt, and more than one means a single
        // edit was reported twice.
        EXPECT_EQ (host.toldDuring (edit.make), 1) << edit.name;
        // An undo shortens this list and a redo lengthens it, so every edit here is expected to
        // change it.
        EXPECT_NE (steps().joinIntoString (", "), stepsBefore) << edit.name << ": the edit did not happen";
    }
    // Counted over the whole test: every notification has to reach the host from the message
    // thread.
    EXPECT_EQ (host.toldOffTheMessageThread, 0);
}
} // namespace
