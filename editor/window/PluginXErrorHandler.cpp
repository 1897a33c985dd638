// The X headers come through JUCE, which loads libX11 at run time: the module links no X library.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/window/PluginXErrorHandler.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <dlfcn.h>

namespace
{
// Read by the handler on whatever thread Xlib reports an error, written on the message thread.
std::atomic<::Display*> pluginDisplay{nullptr};

// The handlers this one replaced each time it put itself in front, oldest first, each at most once.
// The oldest is the one that was current at the first window (the host's, as a rule), and stays for
// good; a later one may be a handler that was installed after this one and still calls it, or one
// that a host put back in place of this one (a trap it has popped since, perhaps: nothing tells).
constexpr int maxReplaced = 16;
std::array<std::atomic<XErrorHandler>, maxReplaced> replaced{};
std::atomic<int> numReplaced{0};

// Calls of the handler under way on this thread, one inside the other, and how many there may be: a
// host handler that hands errors back to this one would otherwise pass them round for ever.
thread_local int depth = 0;
constexpr int maxDepth = 2 * maxReplaced;

// The chain can call this handler more than once for one error: a handler it replaced may still
// hand errors on to an earlier installation of it, which is the same function. Entered first, it
// passes the error to the handler it replaced last; entered again while passing it on, the call
// comes from the chain behind that handler, so it passes the error to the one replaced before, and so
// on down to the host's. Another copy of this handler (a second module) that replaced this one twice
// remembers it once, and so can come back more often than the list is long: past the oldest, the
// error goes to the oldest again, which leads away from this handler, to the host's.
int handleXError (::Display* display, XErrorEvent* event)
{
    // A request of the plug-in's about a window that is already gone: nothing to be done about it.
    if (display != nullptr && display == pluginDisplay.load())
        return 0;

    const auto size = numReplaced.load();
    if (size == 0 || depth >= maxDepth)
        return 0;
    const auto next = replaced[(size_t)std::max (size - 1 - depth, 0)].load();
    if (next == nullptr || next == &handleXError)
        return 0;

    struct Nested
    {
        Nested() { ++depth; }
        ~Nested() { --depth; }
    } nested;
    return next (display, event);
}

// Replaces the current handler with this one and remembers the one it replaced. A handler that is
// remembered already is remembered again at the top, and those after it are forgotten: they were
// in front of it, and it has since come back in front of them. So the list never holds a handler
// twice, and windows opening again and again under the same later handler do not lengthen the chain.
void putInFront (juce::X11Symbols& symbols)
{
    const auto previous = symbols.xSetErrorHandler (handleXError);
    if (previous == &handleXError)
        return;

    auto size = numReplaced.load();
    for (int i = 0; i < size; ++i)
        if (replaced[(size_t)i].load() == previous)
        {
            size = i;
            break;
        }
    size = std::min (size, maxReplaced - 1); // full: the newest takes the top, the host's stays at the bottom
    replaced[(size_t)size].store (previous);
    numReplaced.store (size + 1);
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
    explicit Installation (::Display* display) { pluginDisplay = display; }

    ~Installation() override
    {
        current = nullptr;
        auto* symbols = juce::X11Symbols::getInstanceWithoutCreating();

        // The display closes after this: from now on every error belongs to someone else. The replies
        // to the plug-in's last requests, such as those of a window closed after the host destroyed
        // it, are read first, while their errors are still known as the plug-in's.
        if (symbols != nullptr)
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            symbols->xSync (pluginDisplay.load(), False);
        }
        pluginDisplay = nullptr;

        // Xlib cannot say which handler is current without replacing it. Only while this one is
        // current does nobody else hold it: it puts back the one it replaced last. Otherwise it stays
        // where it is in the chain, passing everything on.
        const auto size = numReplaced.load();
        if (symbols != nullptr && size > 0)
        {
            const auto displaced = symbols->xSetErrorHandler (replaced[(size_t)(size - 1)].load());
            if (displaced != &handleXError)
                symbols->xSetErrorHandler (displaced);
            else if (size > 1)
                numReplaced.store (size - 1);
        }

        // Even out of the chain, it stays in memory: a handler it replaced and that remembers it
        // (another module's copy, a host's saved handler) may put it back in front later.
        if (numReplaced.load() > 0)
            keepModuleLoaded();
    }

    static inline Installation* current = nullptr;
};
} // namespace

void PluginXErrorHandler::beforeWindowOpens()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (Installation::current == nullptr)
    {
        auto* windowSystem = juce::XWindowSystem::getInstance();
        auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
        if (display == nullptr)
            return; // no X server: the plug-in makes no X requests

        Installation::current = new Installation (display);
    }
    putInFront (*juce::X11Symbols::getInstance());
}

void PluginXErrorHandler::beforeWindowCloses()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (Installation::current != nullptr)
        putInFront (*juce::X11Symbols::getInstance());
}
