// Opens the plug-in's window the way a DAW does: the VST3 view attached to a real window under the
// X server, its size and resize limits, and a hundred openings and closings while audio is processed
// and restored states re-render the curve on the plug-in's side.
#include "../support/HostChangeListener.h"
#include "../support/WindowManagerAtoms.h"
#include "HostedEditorSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace
{
// Static initialisation runs before JUCE connects to the X server.
[[maybe_unused]] const bool windowManagerAtomsCreated = test_support::createWindowManagerAtoms();

// The host blob with the plug-in's editing mode replaced: its render mode, so its curve, changes.
juce::MemoryBlock withEditingMode (const juce::MemoryBlock& hostBlob, int editingMode)
{
    return host_test::withTransferFunction (hostBlob, [editingMode] (juce::ValueTree& function)
                                            { function.setProperty ("editingMode", editingMode, nullptr); });
}

int editingModeIn (const juce::MemoryBlock& hostBlob)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int)hostBlob.getSize());
    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return -1;
    juce::MemoryBlock state;
    state.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    juce::MemoryInputStream in (state, false);
    while (!in.isExhausted())
    {
        const auto tree = juce::ValueTree::readFromStream (in);
        if (!tree.isValid())
            break;
        if (tree.hasType ("LayeredTransferFunction"))
            return tree.getProperty ("editingMode", -1);
    }
    return -1;
}

using host_test::pumpHost;
using host_test::pumpHostUntil;
using host_test::settleLimitMs;

class HostedEditor : public host_test::HostedPluginTest
{
protected:
    // True once everything posted to the plug-in's message thread so far has run (the rest of a
    // restore, what an opening or a resize of the window posted), the calls those posted in turn (a
    // notice for the host), and after them everything posted to the host's loop. With the window
    // attached the plug-in's posted calls run in the host's loop too, in an order of their own among
    // the host's: the witness tells when they have run.
    bool pluginAndHostHaveCaughtUp()
    {
        if (witness == nullptr)
            witness = std::make_unique<host_test::MessageThreadWitness> (load());
        return witness->waitForPostedCallsAndWhatTheyPost();
    }

    std::unique_ptr<host_test::MessageThreadWitness> witness;
};

TEST_F (HostedEditor, OpensAt518By647AndResizesWithin400By500And1600By2000)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->hasEditor());

    OpenWindow open (*plugin);
    ASSERT_NE (open.editor, nullptr);
    ASSERT_TRUE (open.waitUntilShown()) << "the plug-in's window was not shown and painted";
    EXPECT_EQ (open.editor->getWidth(), 518);
    EXPECT_EQ (open.editor->getHeight(), 647);

    struct Resize
    {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const auto& r : {Resize{800, 900, 800, 900}, Resize{3000, 3000, 1600, 2000}, Resize{100, 100, 400, 500},
                          Resize{518, 647, 518, 647}})
    {
        open.editor->setSize (r.width, r.height);
        ASSERT_TRUE (pluginAndHostHaveCaughtUp())
            << "what resizing to " << r.width << " x " << r.height << " set off did not finish";
        EXPECT_EQ (open.editor->getWidth(), r.expectedWidth) << r.width << " x " << r.height;
        EXPECT_EQ (open.editor->getHeight(), r.expectedHeight) << r.width << " x " << r.height;
    }
}

TEST_F (HostedEditor, OpensAndClosesAHundredTimesWhileAudioRunsAndCurvesRender)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            for (int block = 0; running; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float)(block * 256 + i)));
                plugin->processBlock (buffer, midi);
                ++blocks;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });

    juce::MemoryBlock initial;
    plugin->getStateInformation (initial);
    const auto paint = withEditingMode (initial, 0), harmonic = withEditingMode (initial, 1);

    for (int i = 0; i < 100; ++i)
    {
        {
            OpenWindow open (*plugin);
            ASSERT_NE (open.editor, nullptr) << "opening " << i;
            // A restore re-renders the curve while the window is open, and another as it closes.
            plugin->setStateInformation ((i % 2 == 0 ? paint : harmonic).getData(), (int)paint.getSize());
            pumpHost (i % 10 == 0 ? 60 : 12);
            plugin->setStateInformation ((i % 2 == 0 ? harmonic : paint).getData(), (int)paint.getSize());
        }
        pumpHost (i % 7 == 0 ? 30 : 2);
    }

    running = false;
    audio.join();
    ASSERT_TRUE (pluginAndHostHaveCaughtUp()) << "the last restores did not finish";
    EXPECT_GT (blocks.load(), 100);
    EXPECT_TRUE (plugin->hasEditor());
}

// The plug-in asks the host to mark the project as modified (IComponentHandler2::setDirty, which
// JUCE's host hands on as a "non-parameter state changed" message) only for the user's edits: a
// project that was just opened, restored and looked at must not read as modified.
TEST_F (HostedEditor, ARestoreAndAWindowOpenedIdleAndClosedMarkNothing)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    test_support::HostChangeListener host;
    plugin->addListener (&host);
    ASSERT_TRUE (pluginAndHostHaveCaughtUp()) << "what loading the plug-in set off did not finish";

    juce::MemoryBlock initial;
    plugin->getStateInformation (initial);
    for (const int mode : {2, 0, 3, 1})
    {
        const auto blob = withEditingMode (initial, mode);
        plugin->setStateInformation (blob.getData(), (int)blob.getSize());
        ASSERT_TRUE (pluginAndHostHaveCaughtUp()) << "the restore of mode " << mode << " did not finish";
        {
            // Spline mode fits its anchors as it opens: whatever opening posts has run before the count.
            OpenWindow open (*plugin);
            ASSERT_NE (open.editor, nullptr);
            ASSERT_TRUE (open.waitUntilShown()) << "the plug-in's window was not shown and painted in mode " << mode;
            ASSERT_TRUE (pluginAndHostHaveCaughtUp())
                << "what opening the window in mode " << mode << " set off did not finish";
        }
        ASSERT_TRUE (pluginAndHostHaveCaughtUp())
            << "what closing the window in mode " << mode << " set off did not finish";
        EXPECT_EQ (host.told, 0) << "mode " << mode;
    }

    plugin->removeListener (&host);
}

// An edit made with the mouse in the plug-in's own window: a click on the Spline mode button (at
// 59, 68 in the window) is one undo step, which the host must hear of. The click is made with the
// real pointer; a motion event between press and release, which makes JUCE check the button against
// the pointer again, must not lose it.
TEST_F (HostedEditor, AClickThatEditsInThePluginsWindowMarksTheProjectModified)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    test_support::HostChangeListener host;
    plugin->addListener (&host);

    {
        OpenWindow open (*plugin);
        ASSERT_NE (open.editor, nullptr);

        auto* display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        const auto pluginWindow = open.waitForPluginWindow (display);
        ASSERT_NE (pluginWindow, (::Window)0) << "the plug-in's window was not shown and painted";

        ASSERT_TRUE (pluginAndHostHaveCaughtUp()) << "what opening the window set off did not finish";
        juce::MemoryBlock before;
        plugin->getStateInformation (before);
        ASSERT_EQ (editingModeIn (before), 1);
        EXPECT_EQ (host.told, 0) << "before the click";

        const auto clicked = host_test::clickWithPointer (
            display, pluginWindow, 59, 68, [&] { host_test::sendMotion (display, pluginWindow, 61, 68); });
        EXPECT_TRUE (clicked) << "the pointer could not be put on the Spline mode button";
        EXPECT_TRUE (clicked && pumpHostUntil ([&] { return host.told > 0; }, settleLimitMs))
            << "the host was not told of the click";
        XCloseDisplay (display);

        juce::MemoryBlock after;
        plugin->getStateInformation (after);
        EXPECT_EQ (editingModeIn (after), 2) << "the click did not reach the Spline mode button";
        EXPECT_EQ (host.told, 1);
    }

    ASSERT_TRUE (pluginAndHostHaveCaughtUp()) << "what closing the window set off did not finish";
    EXPECT_EQ (host.told, 1) << "closing the window";
    plugin->removeListener (&host);
}

TEST_F (HostedEditor, OpensWithNoPresetFoldersAndAReadOnlyHome)
{
    const auto previousHome = juce::String (std::getenv ("HOME"));
    auto readOnlyHome = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("glimmerfold-read-only-home", "", false);
    ASSERT_TRUE (readOnlyHome.createDirectory());
    chmod (readOnlyHome.getFullPathName().toRawUTF8(), 0555);
    setenv ("HOME", readOnlyHome.getFullPathName().toRawUTF8(), 1);

    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        OpenWindow open (*plugin);
        ASSERT_NE (open.editor, nullptr);
        EXPECT_TRUE (open.waitUntilShown()) << "the plug-in's window was not shown and painted";
        EXPECT_EQ (open.editor->getWidth(), 518);
    }

    setenv ("HOME", previousHome.toRawUTF8(), 1);
    chmod (readOnlyHome.getFullPathName().toRawUTF8(), 0755);
    readOnlyHome.deleteRecursively();
}
} // namespace
