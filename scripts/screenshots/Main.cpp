#include "Screenshots.h"

#include <juce_events/juce_events.h>

#include <dlfcn.h>
#include <iostream>

namespace
{
// On a bare X server (Xvfb without a window manager) JUCE 7.0.5 uses some window-manager atoms
// unchecked and dies with BadAtom on the first window or popup; creating them first avoids that.
void createWindowManagerAtoms()
{
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return;

    auto* display = openDisplay (nullptr);
    if (display == nullptr)
        return;

    for (const auto* name :
         {"WM_PROTOCOLS", "WM_STATE", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "_NET_WM_PING"})
        internAtom (display, name, 0);
}
} // namespace

// glimmerfold_screenshots OUTPUT_FOLDER [FILTER]: writes the PNG pictures of every registered shot
// (or of those whose name contains FILTER) into OUTPUT_FOLDER.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: " << argv[0] << " OUTPUT_FOLDER [FILTER]\n";
        return 2;
    }

    createWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;

    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! out.createDirectory())
    {
        std::cerr << "cannot create " << out.getFullPathName() << "\n";
        return 1;
    }

    const juce::String filter = argc > 2 ? argv[2] : "";
    int made = 0;
    for (const auto& shot : screenshots::registry())
    {
        if (filter.isNotEmpty() && ! juce::String (shot.name).contains (filter))
            continue;
        std::cout << "  " << shot.name << std::endl;
        shot.run (out);
        ++made;
    }

    std::cout << made << " screenshot sets written to " << out.getFullPathName() << std::endl;
    return made > 0 ? 0 : 1;
}
