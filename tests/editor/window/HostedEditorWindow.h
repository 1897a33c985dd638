#pragma once

#include "core/PluginAudioProcessor.h"
#include "core/presets/TemporaryHome.h"
#include "editor/window/PluginProcessorEditor.h"
#include "support/MessagePump.h"
#include "tests/editor/window/EditorWindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace hosted_window_test
{
// The editor window as a host runs it: made through the processor, on the desktop, visible and
// asked for the keyboard focus, with the mouse arriving through its peer. Closing it deletes it, as
// a host closing the view does; the processor outlives it.
// Members are public so that table-driven cases can reach them through a fixture reference.
class HostedEditorWindow : public ::testing::Test
{
public:
    HostedEditorWindow()
    {
        PluginAudioProcessor::setEditorFactory ([] (PluginAudioProcessor& p) -> juce::AudioProcessorEditor*
                                                { return new PluginProcessorEditor (p); });

        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            componentsBefore.insert (desktop.getComponent (i));

        openWindow();
    }

    ~HostedEditorWindow() override
    {
        closeWindow();
        test_support::pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 1000);
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        test_support::pumpMessages (10);
    }

    void openWindow()
    {
        editor.reset (dynamic_cast<PluginProcessorEditor*> (processor->createEditorIfNeeded()));
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        editor->toFront (true);
        test_support::pumpMessagesUntil ([this] { return editor->hasKeyboardFocus (true); }, 1000);
    }

    void closeWindow() { editor.reset(); }

    // A mouse event at `position` in the window, with `buttons` held, delivered by the window's peer.
    void sendMouse (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    // A press and release at `position` in the window.
    void clickAt (juce::Point<float> position)
    {
        sendMouse (position, {});
        sendMouse (position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        sendMouse (position, {});
    }

    // A press and release at the middle of `target`.
    void click (juce::Component& target)
    {
        clickAt (editor->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat());
    }

    // Gives `target` the keyboard focus and keeps it there. On a bare Xvfb the X server's note that
    // the window has the focus can arrive late, and the window would then take the focus for itself;
    // once it has lost and regained the focus through its peer, it hands it back to `target`.
    void focusThroughThePeer (juce::Component& target)
    {
        target.grabKeyboardFocus();
        editor->getPeer()->handleFocusLoss();
        editor->getPeer()->handleFocusGain();
    }

    // Desktop windows that were not there before the window opened, by name.
    juce::StringArray windowsLeftOnTheDesktop() const
    {
        juce::StringArray names;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* component = desktop.getComponent (i); componentsBefore.count (component) == 0)
                names.add (component->getName().isNotEmpty() ? component->getName() : juce::String ("(unnamed)"));
        return names;
    }

    static int modalComponents() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    preset_test_support::TemporaryHome home;
    std::unique_ptr<PluginAudioProcessor> processor = std::make_unique<PluginAudioProcessor>();
    std::unique_ptr<PluginProcessorEditor> editor;
    std::set<juce::Component*> componentsBefore;
};

using window_test::findChildNamed;
} // namespace hosted_window_test
