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

#include <set>

namespace
{
using host_test::HostXErrorLog;
using host_test::pumpHost;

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

        XMapWindow (display, gone);
        XSync (display, False);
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

    {
        OpenWindow open (*plugin);
        ASSERT_NE (open.editor, nullptr);
        const auto pluginWindow = open.waitForPluginWindow (probe);
        ASSERT_NE (pluginWindow, (::Window)0);

        XDestroyWindow (probe, pluginWindow);
        XSync (probe, False);
        host_test::pumpHostUntil ([&] { return !host_test::isViewable (probe, pluginWindow); }, 5000);
        pumpHost (200);
    }
    pumpHost (200);

    const auto fromPlugin = errorsFromThePlugin();
    EXPECT_TRUE (fromPlugin.empty()) << fromPlugin.size() << " errors: " << describe (fromPlugin);

    // The plug-in goes on working: its window opens again and is drawn.
    {
        OpenWindow again (*plugin);
        ASSERT_NE (again.editor, nullptr);
        EXPECT_NE (again.waitForPluginWindow (probe), (::Window)0) << "the window did not open again";
    }
    pumpHost (100);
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

// A handler the host installs after the plug-in's and that hands errors on to the one before it.
XErrorHandler handlerBeforeLater = nullptr;
int laterHostHandler (::Display* display, XErrorEvent* event)
{
    return handlerBeforeLater != nullptr ? handlerBeforeLater (display, event) : 0;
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

    HostXErrorLog::install();
}
} // namespace
