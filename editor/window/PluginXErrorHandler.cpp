// The X headers come through JUCE, which loads libX11 at run time: the module links no X library.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/window/PluginXErrorHandler.h"

#include <atomic>
#include <dlfcn.h>

namespace
{
// Read by the handler on whatever thread Xlib reports an error.
std::atomic<::Display*> pluginDisplay{nullptr};
std::atomic<XErrorHandler> previousHandler{nullptr};

// True from the handler's installation until it is taken out of the process's chain again. It can
// stay in the chain after JUCE has shut down in this module, while a handler installed after it may
// still call it; it is then not installed a second time, which would make it its own predecessor.
std::atomic<bool> inChain{false};

int handleXError (::Display* display, XErrorEvent* event)
{
    // A request of the plug-in's about a window that is already gone: nothing to be done about it.
    if (display != nullptr && display == pluginDisplay.load())
        return 0;

    const auto previous = previousHandler.load();
    if (previous != nullptr && previous != &handleXError)
        return previous (display, event);
    return 0;
}

// A handler installed after this one may still call it, so its code must stay in memory.
void keepModuleLoaded()
{
    Dl_info info{};
    if (dladdr (reinterpret_cast<void*> (&handleXError), &info) != 0 && info.dli_fname != nullptr)
        dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); // the handle is kept on purpose
}

// Lives from the first window until JUCE shuts down in this module. Made after JUCE's window system,
// so it is deleted before it, while the X symbols are still loaded.
class Installation : public juce::DeletedAtShutdown
{
public:
    explicit Installation (::Display* display)
    {
        pluginDisplay = display;
        if (inChain)
            return; // still called by the chain from an earlier installation: only the display is new

        const auto previous = juce::X11Symbols::getInstance()->xSetErrorHandler (handleXError);
        if (previous != &handleXError)
            previousHandler = previous;
        inChain = true;
    }

    ~Installation() override
    {
        current = nullptr;

        // The display closes after this: from now on every error belongs to someone else.
        pluginDisplay = nullptr;

        auto* symbols = juce::X11Symbols::getInstanceWithoutCreating();
        if (symbols == nullptr)
        {
            keepModuleLoaded();
            return;
        }

        // Xlib cannot say which handler is current without replacing it. Only while this one is
        // current does nobody else hold it: otherwise it stays in the chain, passing everything on.
        const auto replaced = symbols->xSetErrorHandler (previousHandler.load());
        if (replaced == &handleXError)
        {
            inChain = false;
            return;
        }
        symbols->xSetErrorHandler (replaced);
        keepModuleLoaded();
    }

    static inline Installation* current = nullptr;
};
} // namespace

void PluginXErrorHandler::installOnce()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (Installation::current != nullptr)
        return;

    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return; // no X server: the plug-in makes no X requests

    Installation::current = new Installation (display);
}
