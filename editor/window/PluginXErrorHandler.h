#pragma once

// Keeps X errors on the plug-in's own display connection away from the host.
//
// JUCE opens a display connection of its own inside the plug-in and installs X error handlers only
// in a standalone application. In a plug-in, an error on that connection goes to the process's
// handler, which is the host's: GTK hosts end the process on a BadWindow they did not expect. Such
// errors are routine here, since the host or the window manager may destroy the window the plug-in
// draws into before the plug-in has let go of it.
//
// The handler ignores errors on the plug-in's connection and hands every other error on to a handler
// it replaced. The process has one current handler, and Xlib tells which only by replacing it, so the
// plug-in cannot tell a later handler that still calls its own from a host that dropped its own (an
// error trap pushed before and popped after it was installed). It therefore puts its handler in front
// again whenever a window opens or closes, and remembers each handler it replaced that way; see
// PluginXErrorHandler.cpp for how it passes errors on without ever calling itself in a loop.
//
// What it guarantees, in any order of handlers: no error on the plug-in's own connection reaches
// another handler; passing an error on never loops, hangs or overflows the stack; the list of
// replaced handlers stays bounded.
//
// What it cannot guarantee: that each of the host's errors reaches exactly the handler the host
// meant, exactly once. Xlib leaves that unknowable in some orders: a trap pushed while this handler
// is current and popped after a window opened or closed stays on the list and receives the host's
// errors (and is put back at shutdown); a later handler of the host's that puts itself in front
// after every window receives each error twice; and the bottom of the list is whatever handler was
// current at the first window, a trap perhaps.
class PluginXErrorHandler
{
public:
    // Puts the handler in front of the process's chain. Message thread, before each window the
    // plug-in makes. When JUCE shuts down in this module, the handler leaves the chain if it is still
    // current; otherwise it stays (pinned in memory with its module) as a forwarder, since a handler
    // installed after it may still call it.
    static void beforeWindowOpens();

    // Puts the handler in front again, if it was installed in this JUCE lifetime: a window destroyed
    // from outside makes the requests of the close fail. Message thread, before the plug-in lets go
    // of its X window.
    static void beforeWindowCloses();
};
