#include "toolkit/dialogs/OwnedMessageBoxes.h"

#include <algorithm>

namespace ui_core
{
OwnedMessageBoxes::~OwnedMessageBoxes()
{
    isAlive.reset();
    closeAll();
}

void OwnedMessageBoxes::show (const juce::MessageBoxOptions& options, std::function<void (int)> onResult)
{
    // Built as juce::AlertWindow::showAsync builds it (the box floats when any window of the program
    // does), but kept: that call leaves the box to itself.
    auto* associated = options.getAssociatedComponent();
    auto& lookAndFeel =
        associated != nullptr ? associated->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    auto* box = lookAndFeel.createAlertWindow (options.getTitle(), options.getMessage(), options.getButtonText (0),
                                               options.getButtonText (1), options.getButtonText (2),
                                               options.getIconType(), options.getNumButtons(), associated);
    if (box == nullptr)
        return;

    openBoxes.erase (std::remove (openBoxes.begin(), openBoxes.end(), nullptr), openBoxes.end());
    openBoxes.emplace_back (box);

    // The modal manager deletes an answered box itself, after the callback has run.
    box->enterModalState (true,
                          juce::ModalCallbackFunction::create (
                              [alive = std::weak_ptr<bool> (isAlive), onResult = std::move (onResult)] (int result)
                              {
                                  if (!alive.expired() && onResult)
                                      onResult (result);
                              }),
                          true);
}

void OwnedMessageBoxes::closeAll()
{
    auto closing = std::move (openBoxes);
    openBoxes.clear();

    // Deleting a modal box ends its modal state; the modal manager then reports 0 to its callback
    // and, knowing the box has gone, does not delete it a second time.
    for (auto& box : closing)
        if (auto* window = box.getComponent())
        {
            window->exitModalState (0);
            delete window;
        }
}
} // namespace ui_core
