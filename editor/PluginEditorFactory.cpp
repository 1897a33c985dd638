// Compiled into the plug-in module itself (see the top-level CMakeLists.txt), not only into the
// editor library: the core cannot include the editor, so the processor builds its window through
// the factory registered here when the module is loaded, before a host can ask for a view.
#include "core/PluginAudioProcessor.h"
#include "editor/window/PluginProcessorEditor.h"

namespace
{
juce::AudioProcessorEditor* createPluginEditor (PluginAudioProcessor& processor)
{
    return new PluginProcessorEditor (processor);
}

[[maybe_unused]] const bool isEditorRegistered = []
{
    PluginAudioProcessor::setEditorFactory (&createPluginEditor);
    return true;
}();
} // namespace
