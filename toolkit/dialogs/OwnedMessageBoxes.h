#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ui_core
{
// Asynchronous message boxes that go with their owner. Each is the framework's alert window, shown
// modally without blocking the message loop; the destructor (or closeAll) takes every box that is
// still open off the screen, so that no box outlives the component that asked its question. An
// answer arriving after the owner has gone is dropped. Message thread only.
class OwnedMessageBoxes
{
public:
    OwnedMessageBoxes() = default;
    ~OwnedMessageBoxes();

    // Shows the box and returns at once. onResult (may be empty) receives the clicked button's
    // result as juce::AlertWindow::showAsync reports it: with two buttons 1 for the first and 0 for
    // the second, and 0 for a box closed without an answer.
    void show (const juce::MessageBoxOptions& options, std::function<void (int)> onResult);

    // Takes every open box off the screen; their callers are answered with 0 while this object lives.
    void closeAll();

private:
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> openBoxes;
    // Answers check it: a box closed by the destructor reports back only after its owner has gone.
    std::shared_ptr<bool> isAlive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (OwnedMessageBoxes)
};
} // namespace ui_core
