#pragma once

// Keeps X errors on the plug-in's own display connection away from the host.
//
// JUCE opens a display connection of its own inside the plug-in and installs X error handlers only
// in a standalone application. In a plug-in, an error on that connection goes to the process's
// handler, which is the host's: GTK hosts end the process on a BadWindow they did not expect. Such
// errors are routine here, since the host or the window manager may destroy the window the plug-in
// draws into before the plug-in has let go of it.
//
// The handler ignores errors on the plug-in's connection and hands every other error to the
// handler that was installed before it.
class PluginXErrorHandler
{
public:
    // Installs the handler unless it is installed already. Message thread, before the plug-in makes
    // a window. When JUCE shuts down in this module, the previous handler is put back, but only
    // while the current one is still this one: a handler installed later may chain to it, and then
    // the module stays loaded and the handler stays in the chain, so that the chain keeps working.
    // When JUCE comes back while the handler is still in the chain, the handler only takes the new
    // display: installed again, it would hand errors to itself, or to a handler that hands them back.
    static void installOnce();
};
