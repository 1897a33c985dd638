#pragma once

// An X error handler of the kind a host installs when it starts: it records every error it is given,
// with the display connection it came on, and lets the process go on. (A GTK host ends the process
// on an error it does not expect; a test that did so would stop at the first one.)
#include <X11/Xlib.h>

#include <mutex>
#include <vector>

namespace host_test
{
class HostXErrorLog
{
public:
    struct Entry
    {
        ::Display* display = nullptr;
        int requestCode = 0;
        int errorCode = 0;
    };

    // Before JUCE connects to the X server, as a host does before it loads a plug-in.
    static void install() { XSetErrorHandler (&record); }

    // Xlib tells the current handler only by replacing it: this puts it straight back.
    static XErrorHandler currentHandler()
    {
        const auto current = XSetErrorHandler (&record);
        XSetErrorHandler (current);
        return current;
    }

    static bool isCurrentHandler() { return currentHandler() == &record; }

    static std::vector<Entry> entries()
    {
        const std::scoped_lock guard (lock());
        return log();
    }

    static void clear()
    {
        const std::scoped_lock guard (lock());
        log().clear();
    }

private:
    static int record (::Display* display, XErrorEvent* event)
    {
        const std::scoped_lock guard (lock());
        log().push_back ({display, (int)event->request_code, (int)event->error_code});
        return 0;
    }

    static std::mutex& lock()
    {
        static std::mutex instance;
        return instance;
    }

    static std::vector<Entry>& log()
    {
        static std::vector<Entry> instance;
        return instance;
    }
};
} // namespace host_test
