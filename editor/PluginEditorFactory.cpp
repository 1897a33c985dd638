// Compiled into the plug-in module itself (see the top-level CMakeLists.txt), not only into the
// editor library: the core cannot include the editor, so the processor builds its window through
// the factory registered here when the module is loaded, before a host can ask for a view.
#include "core/PluginAudioProcessor.h"
#include "editor/window/PluginProcessorEditor.h"
#include "editor/window/PluginXErrorHandler.h"

namespace
{
juce::AudioProcessorEditor* createPluginEditor (PluginAudioProcessor& processor)
{
    // Before the window exists: its X requests may race a window the host destroys. The host may
    // have dropped the handler since the last window, so it goes in front each time.
    PluginXErrorHandler::beforeWindowOpens();
    return new PluginProcessorEditor (processor);
}

[[maybe_unused]] const bool isEditorRegistered = []
{
    PluginAudioProcessor::setEditorFactory (&createPluginEditor);
    return true;
}();
} // namespace
