// Message boxes that answer their owner while it lives and leave with it: a box left on the desktop
// after its owner has gone would answer into nothing.
#include "toolkit/dialogs/OwnedMessageBoxes.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
// Returns the first alert window among the desktop's top-level components, or null when none is
// open.
juce::AlertWindow* openBox()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            return box;
    return nullptr;
}

// Finds a button among the box's direct children by its text; null when none matches.
juce::Button* buttonOf (juce::AlertWindow& box, const juce::String& text)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

juce::MessageBoxOptions question()
{
    return juce::MessageBoxOptions().withTitle ("Replace Preset?").withButton ("Replace").withButton ("Cancel");
}

// A button to click and the result its callback must receive: 1 for the first button, 0 for the
// second.
struct Answer
{
    const char* button;
    int result;
};

class OwnedMessageBoxAnswers : public ::testing::TestWithParam<Answer>
{
};

TEST_P (OwnedMessageBoxAnswers, ReachTheCallerAsTheFrameworksBoxReportsThem)
{
    ui_core::OwnedMessageBoxes boxes;
    std::optional<int> answer;
    boxes.show (question(), [&] (int result) { answer = result; });

    auto* box = openBox();
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isCurrentlyModal());
    auto* button = buttonOf (*box, GetParam().button);
    ASSERT_NE (button, nullptr);
    button->triggerClick();

    // Answers arrive asynchronously, so this pumps until the callback has run and the box has left
    // the desktop.
    test_support::pumpMessagesUntil ([&] { return answer.has_value() && openBox() == nullptr; }, 2000);
    EXPECT_EQ (answer, std::optional<int> (GetParam().result));
    EXPECT_EQ (openBox(), nullptr) << "an answered box is deleted";
}

INSTANTIATE_TEST_SUITE_P (OwnedMessageBoxes, OwnedMessageBoxAnswers,
                          ::testing::Values (Answer{"Replace", 1}, Answer{"Cancel", 0}));

TEST (OwnedMessageBoxes, OpenBoxesLeaveWithTheirOwnerAndNeverAnswer)
{
    auto boxes = std::make_unique<ui_core::OwnedMessageBoxes>();
    int answers = 0;
    boxes->show (question(), [&] (int) { ++answers; });
    // A null callback is accepted for a box whose answer nobody needs.
    boxes->show (juce::MessageBoxOptions().withTitle ("Preset Not Saved").withButton ("OK"), nullptr);
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 2);

    // Deleting the owner must close both boxes at once and end their modal state.
    boxes.reset();
    EXPECT_EQ (openBox(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // Pumping afterwards gives any queued answer its chance to arrive; none may.
    test_support::pumpMessages (20);
    EXPECT_EQ (answers, 0);
}
} // namespace
