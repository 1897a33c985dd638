#pragma once

#include "core/PluginAudioProcessor.h"
#include "core/presets/TemporaryHome.h"
#include "editor/window/PluginProcessorEditor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

namespace window_test
{
using Controller = transfer_function_editor::Controllers::TransferFunctionController;

// A processor in a temporary home with its editor window open. The window can be closed and opened
// again; the processor outlives it, as in a host.
class EditorWindowTest : public ::testing::Test
{
protected:
    EditorWindowTest() { openEditor(); }

    ~EditorWindowTest() override
    {
        closeEditor();
        // Calls the processor posted (restores, preset loads) run before it goes.
        test_support::pumpMessages (10);
    }

    void openEditor() { editor = std::make_unique<PluginProcessorEditor> (*processor); }
    void closeEditor() { editor.reset(); }

    juce::UndoManager& undoManager() { return processor->getUndoManager(); }
    juce::StringArray steps() { return undoManager().getUndoDescriptions(); }
    Controller& controller() { return *processor->getController(); }

    bool press (int keyCode, juce::ModifierKeys modifiers)
    {
        return editor->keyPressed (juce::KeyPress (keyCode, modifiers, 0), editor.get());
    }

    static juce::ModifierKeys ctrl() { return juce::ModifierKeys::commandModifier; }
    static juce::ModifierKeys ctrlShift()
    {
        return juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
    }

    preset_test_support::TemporaryHome home;
    std::unique_ptr<PluginAudioProcessor> processor = std::make_unique<PluginAudioProcessor>();
    std::unique_ptr<PluginProcessorEditor> editor;
};

// The first component below `root` with this name.
inline juce::Component* findChildNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findChildNamed (*child, name))
            return found;
    }
    return nullptr;
}
} // namespace window_test
