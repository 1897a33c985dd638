// X errors and the host's handler. JUCE in the plug-in talks to the X server on a connection of its
// own, and the process has one X error handler: the host's. A window the host or the window manager
// destroys before the plug-in lets go of it makes the plug-in's requests fail; those errors must not
// reach the host's handler (a GTK host ends the process on them), while errors on the host's own
// connections must reach it as before.
#include <gtest/gtest.h>

// The host's own JUCE display, for telling the host's connections from the plug-in's.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "HostXErrorLog.h"
#include "HostedEditorSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using host_test::HostXErrorLog;

// Ends the process with a message when the code in its scope has not finished in time. A chain of
// X error handlers that loops never returns from an error: without this the run would stall instead
// of failing.
class Watchdog
{
public:
    Watchdog (const char* what, std::chrono::seconds limit)
        : thread ([this, what, limit]
                  {
                      std::unique_lock lock (mutex);
                      if (!finished.wait_for (lock, limit, [this] { return done; }))
                      {
                          std::fprintf (stderr, "%s did not return within %d s: the X error handlers loop\n", what,
                                        (int)limit.count());
                          std::fflush (stderr);
                          std::_Exit (1);
                      }
                  })
    {
    }

    ~Watchdog()
    {
        {
            const std::scoped_lock lock (mutex);
            done = true;
        }
        finished.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread; // last: it starts once the members it waits on exist
};

// A second copy of the built bundle, in a folder of its own: a module of its own in this process,
// with its own JUCE and its own statics, as a second product built from this code would be. Made
// once, in the run's own home folder, which goes with the run; the host keeps every module it
// loaded until it ends.
juce::File secondBundleDirectory()
{
    static const juce::File copy = []
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                .getNonexistentChildFile ("second-module", {}, false);
        const auto bundle = folder.getChildFile (host_test::bundleDirectory().getFileName());
        if (!folder.createDirectory() || !host_test::bundleDirectory().copyDirectoryTo (bundle))
            return juce::File();
        return bundle;
    }();
    return copy;
}

class HostXErrors : public host_test::HostedPluginTest
{
protected:
    void SetUp() override
    {
        HostedPluginTest::SetUp();
        HostXErrorLog::clear();
        probe = XOpenDisplay (nullptr);
        ASSERT_NE (probe, nullptr);
    }

    void TearDown() override
    {
        if (probe != nullptr)
            XCloseDisplay (probe);
        HostXErrorLog::clear();
    }

    // The host's own connections: its JUCE's and the test's.
    std::set<::Display*> hostDisplays() const
    {
        std::set<::Display*> displays{probe};
        if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
            displays.insert (windowSystem->getDisplay());
        return displays;
    }

    // What reached the host's handler from connections that are not the host's: the plug-in's.
    std::vector<HostXErrorLog::Entry> errorsFromThePlugin() const
    {
        const auto own = hostDisplays();
        std::vector<HostXErrorLog::Entry> result;
        for (const auto& entry : HostXErrorLog::entries())
            if (own.count (entry.display) == 0)
                result.push_back (entry);
        return result;
    }

    static juce::String describe (const std::vector<HostXErrorLog::Entry>& entries)
    {
        juce::StringArray parts;
        for (const auto& entry : entries)
            parts.add ("request " + juce::String (entry.requestCode) + " error " + juce::String (entry.errorCode));
        return parts.joinIntoString (", ");
    }

    // One BadWindow on `display`: a request about a window id that no longer exists. The log holds
    // only what this request brought.
    static void makeABadWindowError (::Display* display)
    {
        const auto gone = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow (display, gone);
        XSync (display, False);
        HostXErrorLog::clear();

        const Watchdog watchdog ("An X error on the host's connection", std::chrono::seconds (60));
        XMapWindow (display, gone);
        XSync (display, False);
    }

    // A BadWindow on each of the host's connections reaches the host's handler once, with that
    // connection, and the call that made it returns.
    void expectEachHostErrorToReachTheHostOnce()
    {
        auto* hostJuceDisplay = juce::XWindowSystem::getInstance()->getDisplay();
        ASSERT_NE (hostJuceDisplay, nullptr);
        for (auto* display : {probe, hostJuceDisplay})
        {
            makeABadWindowError (display);
            const auto entries = HostXErrorLog::entries();
            ASSERT_EQ (entries.size(), 1u) << (display == probe ? "test connection" : "host's JUCE connection");
            EXPECT_EQ (entries[0].display, display);
            EXPECT_EQ (entries[0].errorCode, BadWindow);
            EXPECT_EQ (entries[0].requestCode, 8); // X_MapWindow
        }
    }

    ::Display* probe = nullptr;
};

// The host destroys the window the plug-in draws into while the plug-in's window is open, and only
// then closes the view: every request the plug-in makes about that window fails.
TEST_F (HostXErrors, ErrorsOnThePluginsConnectionNeverReachTheHostsHandler)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (HostXErrorLog::isCurrentHandler()) << "the host's handler must be in place before the window";

    // The plug-in's failing requests come from its message thread, which runs on the host's loop
    // while its window is attached: the witness tells when that thread has gone round once more.
    host_test::MessageThreadWitness witness (load());
    {
        OpenWindow open (*plugin);
        ASSERT_NE (open.editor, nullptr);
        const auto pluginWindow = open.waitForPluginWindow (probe);
        ASSERT_NE (pluginWindow, (::Window)0);

        XDestroyWindow (probe, pluginWindow);
        XSync (probe, False);
        ASSERT_TRUE (host_test::pumpHostUntil ([&] { return !host_test::isViewable (probe, pluginWindow); },
                                               host_test::settleLimitMs))
            << "the destroyed window still shows";
        ASSERT_TRUE (witness.waitForPostedCalls()) << "the plug-in's message thread did not go on with the window gone";
    }
    ASSERT_TRUE (witness.waitForPostedCalls()) << "the plug-in's message thread did not go on after the close";

    const auto fromPlugin = errorsFromThePlugin();
    EXPECT_TRUE (fromPlugin.empty()) << fromPlugin.size() << " errors: " << describe (fromPlugin);

    // The plug-in goes on working: its window opens again and is drawn.
    {
        OpenWindow again (*plugin);
        ASSERT_NE (again.editor, nullptr);
        EXPECT_NE (again.waitForPluginWindow (probe), (::Window)0) << "the window did not open again";
    }
    ASSERT_TRUE (witness.waitForPostedCalls()) << "the plug-in's message thread did not go on after the second close";
    EXPECT_TRUE (errorsFromThePlugin().empty());
    EXPECT_TRUE (plugin->hasEditor());
}

// With the plug-in's window open (so its own handling is in place), an error on one of the host's
// connections still reaches the host's handler, once, with that connection.
TEST_F (HostXErrors, AnErrorOnTheHostsOwnConnectionStillReachesTheHostsHandlerOnce)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    OpenWindow open (*plugin);
    ASSERT_NE (open.editor, nullptr);
    ASSERT_NE (open.waitForPluginWindow (probe), (::Window)0);
    EXPECT_FALSE (HostXErrorLog::isCurrentHandler()) << "the plug-in put no handler of its own in front";

    expectEachHostErrorToReachTheHostOnce();
}

// A handler the host installs after the plug-in's and that hands errors on to the one before it.
XErrorHandler handlerBeforeLater = nullptr;
int laterHostHandler (::Display* display, XErrorEvent* event)
{
    return handlerBeforeLater != nullptr ? handlerBeforeLater (display, event) : 0;
}

// An error trap as GTK hosts push one around a call: while it is current it swallows every error;
// popped, it puts back the handler it replaced, whatever was installed in front of it meanwhile.
XErrorHandler handlerBeforeTrap = nullptr;
std::atomic<int> trappedErrors{0};
int hostTrapHandler (::Display*, XErrorEvent*)
{
    ++trappedErrors;
    return 0;
}

// The plug-in and the host take turns at the process's error handler, in orders where the plug-in
// cannot see whether its handler is still called: another module of the plug-in, each with its own
// handler, goes while a later one sits in front and comes back; the host drops the plug-in's handler
// by popping a trap it pushed before the window opened; the host puts a handler of its own in front
// after every window. Whenever a window of the plug-in opens, its handler must be in the chain in
// front of the plug-in's own errors, and it must never hand an error to itself, or to a handler that
// hands it back, for ever. In each of these orders the host's errors also reach the host's first
// handler once, and never the popped trap; that is not so in every order (a trap pushed while the
// plug-in's handler is current and popped after a window of it opened keeps receiving them), since
// Xlib does not tell a trap that will be popped from a handler that stays.
//
// Steps: "A+" opens a window of module A, loading an instance first unless one is there; "Aw" closes
// A's window; "A-" closes its window and drops its instance (JUCE shuts down in the module with its
// last instance); "T+" and "T-" push and pop the host's trap; "L+" puts the host's later handler in
// front unless it is current already.
TEST_F (HostXErrors, InTheseOrdersThePluginsErrorsStayAwayFromTheHostAndTheHostsReachItsFirstHandlerOnce)
{
    const auto second = secondBundleDirectory();
    ASSERT_TRUE (second.isDirectory()) << "the bundle could not be copied";
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, second.getFullPathName());
    ASSERT_EQ (found.size(), 1) << second.getFullPathName();
    const std::map<char, juce::PluginDescription> modules{{'A', description}, {'B', *found[0]}};

    const std::vector<std::vector<std::string>> sequences{
        // A module goes while the other's handler is in front of its own, and comes back.
        {"A+", "B+", "A-", "B-", "A+"},
        {"A+", "B+", "A-", "A+"},
        // The host drops the plug-in's handler, then a new instance opens a window...
        {"T+", "A+", "T-", "A-", "A+"},
        // ...or the same instance opens its window again.
        {"T+", "A+", "T-", "Aw", "A+"},
        // A later handler of the host's comes back in front after each window, new instances or not.
        {"A+", "L+", "Aw", "A+", "L+", "Aw", "A+", "L+", "A-", "A+", "L+", "Aw", "A+", "L+"},
    };
    for (const auto& sequence : sequences)
    {
        std::string steps;
        for (const auto& step : sequence)
            steps += step + " ";
        SCOPED_TRACE (steps);
        ASSERT_TRUE (HostXErrorLog::isCurrentHandler()) << "the host's handler must be current before the row";
        trappedErrors = 0;

        struct Shown
        {
            std::unique_ptr<juce::AudioPluginInstance> plugin;
            std::unique_ptr<OpenWindow> open;
            ::Window pluginWindow = 0;

            void close()
            {
                open.reset();
                plugin.reset();
            }
        };
        std::map<char, Shown> shown;
        char openedLast = 0;
        for (const auto& step : sequence)
        {
            if (step == "T+")
                handlerBeforeTrap = XSetErrorHandler (&hostTrapHandler);
            else if (step == "T-")
                XSetErrorHandler (handlerBeforeTrap);
            else if (step == "L+")
            {
                if (HostXErrorLog::currentHandler() != &laterHostHandler)
                    handlerBeforeLater = XSetErrorHandler (&laterHostHandler);
            }
            else if (step[1] == '-')
                shown[step[0]].close();
            else if (step[1] == 'w')
                shown[step[0]].open.reset();
            else
            {
                auto& module = shown[step[0]];
                if (module.plugin == nullptr)
                    module.plugin = load (modules.at (step[0]));
                ASSERT_NE (module.plugin, nullptr) << step;
                module.open = std::make_unique<OpenWindow> (*module.plugin);
                module.pluginWindow = module.open->waitForPluginWindow (probe);
                ASSERT_NE (module.pluginWindow, (::Window)0) << step << ": the window did not open";
                openedLast = step[0];
            }
        }

        expectEachHostErrorToReachTheHostOnce();

        // The window opened last is destroyed from outside and then closed; every instance goes, so
        // that JUCE shuts down in each module and has read the replies to all of the plug-in's
        // requests before the log is read.
        auto& destroyed = shown[openedLast];
        XDestroyWindow (probe, destroyed.pluginWindow);
        XSync (probe, False);
        EXPECT_TRUE (host_test::pumpHostUntil ([&] { return !host_test::isViewable (probe, destroyed.pluginWindow); },
                                               host_test::settleLimitMs))
            << "the destroyed window still shows";
        for (const auto module : {'B', 'A'})
            shown[module].close();
        const auto fromPlugin = errorsFromThePlugin();
        EXPECT_TRUE (fromPlugin.empty()) << fromPlugin.size() << " errors: " << describe (fromPlugin);

        // Whatever the plug-in left in the chain passes the host's errors on, once, and returns.
        expectEachHostErrorToReachTheHostOnce();
        EXPECT_EQ (trappedErrors.load(), 0) << "an error went to the host's trap after it was popped";

        // The host takes its own handler back, as the next row expects.
        HostXErrorLog::install();
        HostXErrorLog::clear();
    }
}

// The plug-in's handler leaves when JUCE shuts down inside the module, as the last instance goes:
// the host's is current again. When the host has installed another handler since, that one stays,
// and what it hands on down the chain still reaches the host's first handler.
TEST_F (HostXErrors, ThePluginsHandlerLeavesWithItsLastInstanceUnlessAnotherCameAfterIt)
{
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        OpenWindow open (*plugin);
        ASSERT_NE (open.waitForPluginWindow (probe), (::Window)0);
        EXPECT_FALSE (HostXErrorLog::isCurrentHandler());
    }
    EXPECT_TRUE (HostXErrorLog::isCurrentHandler()) << "the host's handler was not put back";

    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        OpenWindow open (*plugin);
        ASSERT_NE (open.waitForPluginWindow (probe), (::Window)0);
        EXPECT_FALSE (HostXErrorLog::isCurrentHandler());
        handlerBeforeLater = XSetErrorHandler (&laterHostHandler);
    }
    EXPECT_EQ (HostXErrorLog::currentHandler(), &laterHostHandler) << "the host's later handler was taken away";

    makeABadWindowError (probe);
    EXPECT_EQ (HostXErrorLog::entries().size(), 1u);

    // The host takes its later handler away as it came: the plug-in's is current again, still in the
    // chain. A window opened now finds it there, and it leaves with the next last instance.
    XSetErrorHandler (handlerBeforeLater);
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        OpenWindow open (*plugin);
        ASSERT_NE (open.waitForPluginWindow (probe), (::Window)0);
        EXPECT_FALSE (HostXErrorLog::isCurrentHandler());
        expectEachHostErrorToReachTheHostOnce();
    }
    EXPECT_TRUE (HostXErrorLog::isCurrentHandler()) << "the plug-in's handler stayed after its last instance";
}
} // namespace
