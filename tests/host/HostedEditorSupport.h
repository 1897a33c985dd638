#pragma once

// The plug-in's window as a DAW shows it: the built bundle loaded through JUCE's VST3 host, its view
// attached to a desktop window of the host's under the X server, and what the tests need to find
// and click the plug-in's own X window inside it.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace host_test
{
inline juce::File bundleDirectory()
{
    // <bundle>.vst3/Contents/x86_64-linux/<name>.so
    return juce::File (GF_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

// Runs the host's message loop, which also drives the plug-in's window through the run loop the
// host gives its view.
inline void pumpHost (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Runs the host's loop until `condition` holds or `timeoutMs` has passed; returns the condition.
inline bool pumpHostUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();
        pumpHost (2);
    }
    return true;
}

// How long a test waits for something that the plug-in or the host does in its own time. A loaded
// machine can hold either thread back for seconds; a wait that runs out fails with its own message.
constexpr int settleLimitMs = 60000;

// Runs the host's loop until the calls posted before this one have run, twice, so that a call posted
// by an event read during the first round runs too. False when a round did not end within `limitMs`.
inline bool runHostPostedCalls (int limitMs)
{
    bool ran = true;
    for (int round = 0; round < 2; ++round)
    {
        auto done = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        ran = pumpHostUntil ([done] { return done->load(); }, limitMs) && ran;
    }
    return ran;
}

// The host blob with the plug-in's transfer-function tree changed by `change`; the trees before and
// after it, and JUCE's private trailer (the bypass switch), stay as they were.
inline juce::MemoryBlock withTransferFunction (const juce::MemoryBlock& hostBlob,
                                               const std::function<void (juce::ValueTree&)>& change)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int)hostBlob.getSize());
    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return hostBlob;
    auto* component = xml->getChildByName ("IComponent");

    juce::MemoryBlock state;
    state.fromBase64Encoding (component->getAllSubText());
    juce::MemoryInputStream in (state, false);
    juce::MemoryOutputStream out;
    while (!in.isExhausted())
    {
        const auto startOfTree = in.getPosition();
        auto tree = juce::ValueTree::readFromStream (in);
        if (tree.hasType ("LayeredTransferFunction"))
        {
            change (tree);
            tree.writeToStream (out);
        }
        else if (tree.isValid())
        {
            tree.writeToStream (out);
        }
        else
        {
            out.write (static_cast<const char*> (state.getData()) + startOfTree, state.getSize() - (size_t)startOfTree);
            break;
        }
    }

    component->deleteAllTextElements();
    component->addTextElement (out.getMemoryBlock().toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

// What an instance makes of a fixed sine, channel after channel: released and prepared afresh (JUCE's
// host skips a prepareToPlay with the rate and block size it already has), then a few blocks. The
// preparation resets the plug-in's filters, so a settled instance gives the same samples every time;
// a new lookup table fades in over 50 ms, which the blocks outlast. Host's message thread.
inline std::vector<float> audioProbe (juce::AudioPluginInstance& plugin)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512, numBlocks = 8;
    plugin.releaseResources();
    plugin.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> output;
    for (int block = 0; block < numBlocks; ++block)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i,
                                  0.5f * (float)std::sin (juce::MathConstants<double>::twoPi * 440.0 *
                                                          (double)(block * blockSize + i) / rate));
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            output.insert (output.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
    }
    return output;
}

inline float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<float>::infinity();
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}

using ProbeCondition = std::function<bool (const std::vector<float>&)>;

// Probes `plugin`, running the host's loop between probes, until two probes in a row agree and the
// last one `shows` what is awaited; `steady` receives it. False when that does not happen within
// `limitMs`.
inline bool waitForSteadyAudio (juce::AudioPluginInstance& plugin, std::vector<float>& steady,
                                const ProbeCondition& shows = {}, int limitMs = settleLimitMs)
{
    std::vector<float> previous;
    return pumpHostUntil (
        [&]
        {
            auto probe = audioProbe (plugin);
            const auto settled = probe == previous && (!shows || shows (probe));
            previous = std::move (probe);
            if (settled)
                steady = previous;
            return settled;
        },
        limitMs);
}

// A probe that differs from `before` this much somewhere plays another curve: the curves the tests
// restore lie far apart, while a table rendered again from the same curve fades in with differences
// of rounding size.
inline ProbeCondition playsAnotherCurveThan (std::vector<float> before)
{
    return [before = std::move (before)] (const std::vector<float>& probe)
    { return largestDifference (probe, before) > 0.25f; };
}

// Restores `plugin` from a thread of the test's own, which is never the plug-in's message thread,
// whichever thread that is at the moment: the plug-in's own, or the host's while any window of the
// module is attached. So the plug-in takes what it restores off that thread as it does for a call from
// any other thread, and finishes it in a call posted to its message thread after everything posted
// before. A call from the host's thread would restore at once while a window is attached. JUCE's
// host takes the host's message manager lock for the call, which the host's loop grants: the loop
// runs until the call has returned. False when it returned after `limitMs`.
inline bool restoreFromAThreadOfItsOwn (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& blob, int limitMs)
{
    std::atomic<bool> hasReturned{false};
    std::thread caller (
        [&]
        {
            plugin.setStateInformation (blob.getData(), (int)blob.getSize());
            hasReturned = true;
        });
    const auto inTime = pumpHostUntil ([&] { return hasReturned.load(); }, limitMs);
    // The caller needs the host's loop to finish: it runs on after the limit, so that the thread can
    // be joined.
    while (!hasReturned)
        pumpHost (2);
    caller.join();
    return inTime;
}

// Tells when the plug-in's message thread has run everything posted to it so far, such as the part of
// a restore from the host's thread that the plug-in finishes there. Every instance of one module
// shares that thread, which runs posted calls in the order they came. The witness is an instance of
// its own: each wait restores it, from a thread of the test's own, with its curve turned upside down
// and nothing else changed, then probes its audio until the new curve shows and two probes in a row
// agree. The plug-in posts the new curve to its message thread after everything posted before, so its
// audio cannot change before all of that has run, whether that thread is the plug-in's own or the
// host's (a window of the module attached). A call posted by one of those calls may come after the
// witness's: waitForPostedCallsAndWhatTheyPost covers those too. The instances under test are neither
// processed nor prepared by the wait, and a curve restored into one of them may still be on its way
// to its audio: a render of the same curve, which the plug-in's render timer starts after the restore,
// holds the new table back while it writes.
class MessageThreadWitness
{
public:
    explicit MessageThreadWitness (std::unique_ptr<juce::AudioPluginInstance> instance) : plugin (std::move (instance))
    {
    }

    // True once the calls posted to the plug-in's message thread before this one have run. Runs the
    // host's loop meanwhile (a plug-in window attached to it moves the plug-in's message thread
    // there). False when the witness's audio did not settle on its new curve within `limitMs`.
    bool waitForPostedCalls (int limitMs = settleLimitMs)
    {
        if (plugin == nullptr)
            return false;
        if (shown.empty() && !waitForSteadyAudio (*plugin, shown, {}, limitMs))
            return false;

        isUpsideDown = !isUpsideDown;
        juce::MemoryBlock blob;
        plugin->getStateInformation (blob);
        const auto turned = withTransferFunction (blob, [this] (juce::ValueTree& function) { turn (function); });
        return restoreFromAThreadOfItsOwn (*plugin, turned, limitMs) &&
               waitForSteadyAudio (*plugin, shown, playsAnotherCurveThan (shown), limitMs);
    }

    // True once the calls posted to the plug-in's message thread before this one have run, the calls
    // they posted in turn, and after them the calls posted to the host's loop until then. A posted
    // call of the plug-in's that posts another (a restore whose window reacts with an edit, which
    // tells the host from a call of its own) runs before the first round ends, so the second round
    // covers what it posted. The host may hand a notice from the plug-in on through its own queue:
    // the host's round comes last. A call posted by a call that was itself posted by a posted call
    // is not covered.
    bool waitForPostedCallsAndWhatTheyPost (int limitMs = settleLimitMs)
    {
        return waitForPostedCalls (limitMs) && waitForPostedCalls (limitMs) && runHostPostedCalls (limitMs);
    }

private:
    // Draws the curve from its table alone, a straight line through the origin rising or falling.
    void turn (juce::ValueTree& function) const
    {
        function.setProperty ("editingMode", 0, nullptr);
        auto base = function.getChildWithName ("BaseLayer");
        juce::MemoryBlock table (*base["tableData"].getBinaryData());
        auto* values = static_cast<double*> (table.getData());
        const auto size = table.getSize() / sizeof (double);
        for (size_t i = 0; i < size; ++i)
            values[i] = (isUpsideDown ? -1.0 : 1.0) * ((double)i / (double)(size - 1) * 2.0 - 1.0);
        base.setProperty ("tableData", table, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::vector<float> shown; // the audio of the curve restored last, once it settled
    bool isUpsideDown = false;
};

// The plug-in draws into an X window of its own inside the host's; it is the one of the editor's
// size. The host's embedding windows around it have the same size, so it is the deepest such window.
inline ::Window findWindowOfSize (::Display* display, ::Window parent, int width, int height)
{
    ::Window root, parentOfParent, *children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &numChildren) == 0)
        return 0;

    ::Window found = 0;
    for (unsigned int i = 0; i < numChildren && found == 0; ++i)
    {
        found = findWindowOfSize (display, children[i], width, height);
        XWindowAttributes attributes;
        if (found == 0 && XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.width == width &&
            attributes.height == height)
            found = children[i];
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

inline bool isViewable (::Display* display, ::Window window)
{
    XWindowAttributes attributes;
    return window != 0 && XGetWindowAttributes (display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// True once the window shows something drawn: a blank or not yet painted window is one colour.
inline bool showsDrawing (::Display* display, ::Window window, int width, int height)
{
    auto* image = XGetImage (display, window, 0, 0, (unsigned int)width, (unsigned int)height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const auto first = XGetPixel (image, 0, 0);
    bool differs = false;
    for (int y = 0; y < height && !differs; y += 3)
        for (int x = 0; x < width && !differs; x += 3)
            differs = XGetPixel (image, x, y) != first;
    XDestroyImage (image);
    return differs;
}

// The window the real pointer is over, the deepest one, and where in it.
struct PointerPlace
{
    ::Window window = 0;
    int x = -1, y = -1;
};

inline PointerPlace placeOfPointer (::Display* display)
{
    PointerPlace place;
    ::Window window = DefaultRootWindow (display);
    for (;;)
    {
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        if (XQueryPointer (display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) == 0)
            return {};
        place = {window, x, y};
        if (child == 0)
            return place;
        window = child;
    }
}

// A left click at a point of `window` made with the real pointer, as a user makes it: the pointer is
// moved onto the point and confirmed there before the press, and stays there until the release.
// JUCE rechecks a button's state against the real pointer, so a click sent while the pointer is
// elsewhere can be lost. The press goes to whatever window is under the pointer, so a click that
// reaches its target also shows that `window` is the one on screen there. `betweenPressAndRelease`
// runs after the press is sent. Returns false when the pointer could not be put there.
inline bool clickWithPointer (::Display* display, ::Window window, int x, int y,
                              const std::function<void()>& betweenPressAndRelease = {})
{
    XWarpPointer (display, None, window, 0, 0, 0, 0, x, y);
    XSync (display, False);
    const auto place = placeOfPointer (display);
    if (place.window != window || place.x != x || place.y != y)
        return false;

    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    XSync (display, False);
    if (betweenPressAndRelease)
        betweenPressAndRelease();
    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    XSync (display, False);
    return true;
}

// A motion event as the X server would deliver it to the window's owner, with no pointer moved.
inline void sendMotion (::Display* display, ::Window window, int x, int y)
{
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = display;
    event.xmotion.window = window;
    event.xmotion.root = DefaultRootWindow (display);
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.state = Button1Mask;
    event.xmotion.same_screen = True;
    event.xmotion.time = CurrentTime;
    XSendEvent (display, window, False, 0, &event);
    XSync (display, False);
}

// Loads the built bundle as a DAW does.
class HostedPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundleDirectory().getFullPathName());
        ASSERT_EQ (found.size(), 1) << bundleDirectory().getFullPathName();
        description = *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load() { return load (description); }

    // The plug-in from another module, as a copy of the bundle elsewhere makes one.
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::PluginDescription& module)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (module, 48000.0, 256, error);
        EXPECT_NE (instance, nullptr) << error;
        if (instance != nullptr)
            instance->prepareToPlay (48000.0, 256);
        return instance;
    }

    // The host's view of the plug-in's window, shown in a desktop window of its own.
    struct OpenWindow
    {
        explicit OpenWindow (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;
            window.setBounds (50, 50, editor->getWidth(), editor->getHeight());
            window.addToDesktop (0);
            window.setVisible (true);
            window.addAndMakeVisible (*editor);
        }

        ~OpenWindow()
        {
            if (editor != nullptr)
                window.removeChildComponent (editor.get());
            // JUCE's X11 embedding inside the host's view answers a configure event of the plug-in's
            // window with a posted call that holds a plain pointer to itself: the view must outlive
            // the calls already posted, or one of them runs on freed memory in a later window's loop.
            if (!runHostPostedCalls (settleLimitMs))
                ADD_FAILURE() << "the calls posted to the host's loop before the window closed did not run within "
                              << settleLimitMs << " ms; the view goes anyway, and a call still queued may use it";
            editor.reset();
            window.removeFromDesktop();
        }

        ::Window hostWindow() const
        {
            auto* peer = window.getPeer();
            return peer != nullptr ? (::Window) (juce::pointer_sized_uint)peer->getNativeHandle() : 0;
        }

        // The plug-in's own X window once it is viewable at the editor's size and has been painted,
        // as seen on `display`; 0 when that does not happen within `limitMs`.
        ::Window waitForPluginWindow (::Display* display, int limitMs = settleLimitMs) const
        {
            if (editor == nullptr)
                return 0;
            const auto width = editor->getWidth(), height = editor->getHeight();
            ::Window found = 0;
            const auto shown = pumpHostUntil (
                [&]
                {
                    found = findWindowOfSize (display, hostWindow(), width, height);
                    return isViewable (display, found) && showsDrawing (display, found, width, height);
                },
                limitMs);
            return shown ? found : 0;
        }

        // True once the plug-in's own window is viewable and painted, as a connection of the test's
        // own sees it, within `limitMs`.
        bool waitUntilShown (int limitMs = settleLimitMs) const
        {
            auto* display = XOpenDisplay (nullptr);
            if (display == nullptr)
                return false;
            const auto shown = waitForPluginWindow (display, limitMs) != 0;
            XCloseDisplay (display);
            return shown;
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        juce::Component window;
    };

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};
} // namespace host_test
