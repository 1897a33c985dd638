#pragma once

// The plug-in's window as a DAW shows it: the built bundle loaded through JUCE's VST3 host, its view
// attached to a desktop window of the host's under the X server, and what the tests need to find
// and click the plug-in's own X window inside it.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <functional>
#include <memory>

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
            runPostedCalls();
            editor.reset();
            window.removeFromDesktop();
        }

        // Runs the host's loop until the calls posted before this one have run, twice, so that a call
        // posted by an event read during the first round runs too.
        static void runPostedCalls()
        {
            for (int round = 0; round < 2; ++round)
            {
                auto done = std::make_shared<std::atomic<bool>> (false);
                juce::MessageManager::callAsync ([done] { *done = true; });
                pumpHostUntil ([done] { return done->load(); }, 5000);
            }
        }

        ::Window hostWindow() const
        {
            auto* peer = window.getPeer();
            return peer != nullptr ? (::Window) (juce::pointer_sized_uint)peer->getNativeHandle() : 0;
        }

        // The plug-in's own X window once it is viewable at the editor's size and has been painted,
        // as seen on `display`; 0 when that does not happen within a few seconds.
        ::Window waitForPluginWindow (::Display* display) const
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
                10000);
            return shown ? found : 0;
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        juce::Component window;
    };

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};
} // namespace host_test
