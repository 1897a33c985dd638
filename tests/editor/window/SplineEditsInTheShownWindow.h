#pragma once

#include "tests/editor/window/EditorWindowTestSupport.h"

#include "editor/modes/ModeCoordinator.h"
#include "editor/modes/spline/SplineMode.h"
#include "editor/panel/TransferFunctionPanel.h"

#include <algorithm>
#include <functional>
#include <string>

namespace spline_window_test
{
using window_test::findChildNamed;

// The window on the desktop, visible and focused, with keys and mouse events sent through its peer,
// and the steps of a Spline-mode edit: entering the mode, selecting an anchor, dragging it and
// nudging it.
class SplineEditsInTheShownWindow : public window_test::EditorWindowTest
{
protected:
    SplineEditsInTheShownWindow()
    {
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        isFocused = focusTheWindow();
    }

    ~SplineEditsInTheShownWindow() override { editor->removeFromDesktop(); }

    // The window system gives the window the input focus.
    bool focusTheWindow()
    {
        return test_support::pumpMessagesUntil (
            [this]
            {
                if (editor->isShowing() && !editor->hasKeyboardFocus (true))
                    editor->grabKeyboardFocus();
                return editor->hasKeyboardFocus (true);
            },
            2000);
    }

    transfer_function_editor::ModeCoordinator& coordinator()
    {
        return *editor->getTransferFunctionPanel()->getModeCoordinator();
    }
    SplineMode& spline() { return *coordinator().getSplineMode(); }

    // Mouse events as the window system delivers them. Presses lie a second apart unless they are
    // meant as a double click.
    void send (juce::Point<float> inWindow, juce::ModifierKeys buttons, bool isSecondClick = false)
    {
        const auto isPress = buttons.isAnyMouseButtonDown() && !isPressed;
        eventTime += isPress && !isSecondClick ? 1000 : 20;
        isPressed = buttons.isAnyMouseButtonDown();
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, buttons,
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, eventTime);
    }

    void mouseTo (juce::Point<float> inWindow, juce::ModifierKeys buttons)
    {
        send (inWindow, buttons);
        test_support::pumpMessages (5);
    }

    // The loop does not run between press and release: JUCE rechecks a button that is down against
    // the real pointer, which is elsewhere, when the loop delivers a pointer event from the X server
    // or (unless the button overrides focusLost) a late focus change, and the click is then lost.
    void click (juce::Point<float> inWindow, bool isSecondClick = false)
    {
        send (inWindow, juce::ModifierKeys::leftButtonModifier, isSecondClick);
        send (inWindow, {});
        test_support::pumpMessages (5);
    }

    // A click at the middle of `target`.
    void click (juce::Component& target)
    {
        click (editor->getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat()));
    }

    void doubleClick (juce::Point<float> inWindow)
    {
        click (inWindow);
        click (inWindow, true);
    }

    // The message loop does not run between keys: a series reaches the window back to back, as a key
    // repeat that outpaces the loop does, so the nudge commit 500 ms after the last key can end the
    // series only after its last key, however slow the machine.
    bool press (const juce::KeyPress& key) { return editor->getPeer()->handleKeyPress (key); }

    // The Spline button clicked; then the anchor drawn highest, an end of the fitted curve that can
    // move down, clicked: that selects it and gives Spline mode the keyboard focus. False when the
    // window did not get that far.
    bool enterSplineModeAndSelectTheHighestAnchor()
    {
        auto* button = findChildNamed (*editor, "splineEditor");
        if (!isFocused || button == nullptr)
            return false;

        click (*button);
        if (coordinator().currentMode() != transfer_function_editor::Spline || spline().getAnchors().empty())
            return false;

        const auto& anchors = spline().getAnchors();
        anchor = (int)(std::max_element (anchors.begin(), anchors.end(),
                                         [] (const auto& a, const auto& b) { return a.y < b.y; }) -
                       anchors.begin());
        anchorId = spline().getAnchorId (anchor);
        click (anchorInWindow());

        // The X server's note that the window has the focus can arrive late, and the window would
        // then take the focus for itself. Once the window has lost and regained the focus (the user
        // leaves the host's window and comes back), it remembers Spline mode instead and hands the
        // focus back to it.
        spline().grabKeyboardFocus();
        editor->getPeer()->handleFocusLoss();
        editor->getPeer()->handleFocusGain();
        return spline().getPrimaryIndex() == anchor && spline().hasKeyboardFocus (false);
    }

    juce::Point<float> anchorInWindow()
    {
        return editor->getLocalPoint (&spline(), spline().getAnchorScreenPosition (anchor));
    }

    double anchorY() { return spline().getAnchors()[(size_t)anchor].y; }

    // Presses the selected anchor, drags it straight down 6 pixels per move and lets it go, all
    // through the peer; `afterMove (i)` runs after move i. Every move is processed: the throttle's
    // clock moves on by a whole interval per event. The loop runs after each move, not after the
    // release.
    void dragTheAnchorDown (int moves, const std::function<void (int)>& afterMove = nullptr)
    {
        spline().clockMs = [this] { return dragClockMs; };
        const auto start = anchorInWindow();
        mouseTo (start, juce::ModifierKeys::leftButtonModifier);
        EXPECT_TRUE (spline().isDraggingAnchor()) << "the press did not catch the anchor";
        for (int i = 1; i <= moves; ++i)
        {
            dragClockMs += 10.0;
            mouseTo (start + juce::Point<float> (0.0f, 6.0f * (float)i), juce::ModifierKeys::leftButtonModifier);
            EXPECT_TRUE (spline().isDraggingAnchor()) << "move " << i;
            if (afterMove)
                afterMove (i);
        }
        send (start + juce::Point<float> (0.0f, 6.0f * (float)moves), {});
    }

    // The names of the steps recorded since `count` steps existed, oldest first.
    std::string stepsSince (int count)
    {
        const auto all = steps();
        juce::StringArray added;
        for (int i = all.size() - count - 1; i >= 0; --i)
            added.add (all[i]);
        return added.joinIntoString (", ").toStdString();
    }

    void waitForTheNudgeCommit()
    {
        EXPECT_TRUE (test_support::pumpMessagesUntil ([this] { return !spline().hasPendingNudge(); }, 30000))
            << "the nudge series was never committed";
    }

    bool isFocused = false;
    int anchor = -1;
    int anchorId = -1;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
    bool isPressed = false;
    double dragClockMs = 0.0;
};
} // namespace spline_window_test
