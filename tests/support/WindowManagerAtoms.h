#pragma once

#include <dlfcn.h>
#include <initializer_list>

namespace test_support
{
// On a bare X server (Xvfb without a window manager) the window-manager atoms do not exist yet.
// JUCE 7.0.5 looks some of them up "only if they exist" and then uses them unchecked, so the first
// desktop window or popup menu ends the process with BadAtom. Creating them before JUCE connects
// avoids that; the connection stays open for the whole run so that the server keeps them.
// Returns false when there is no display (nothing to prepare).
inline bool createWindowManagerAtoms()
{
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return false;

    auto* display = openDisplay (nullptr);
    if (display == nullptr)
        return false;

    for (const auto* name :
         {"WM_PROTOCOLS", "WM_STATE", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "_NET_WM_PING"})
        internAtom (display, name, 0);
    return true;
}
} // namespace test_support
