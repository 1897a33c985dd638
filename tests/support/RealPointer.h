#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace test_support
{
// Moves the real (Xvfb) pointer and waits until the display reports it there. JUCE reads the real
// pointer whenever it rechecks hover or button state (Button::updateState, Component::isMouseOver,
// getMouseXYRelative, the tooltip line's poll), so a test whose outcome depends on hover puts the
// pointer where it wants it first, and checks that this worked.
//
// Only the pointer's position is confirmed: the crossing and motion events the move causes reach a
// JUCE window when the X connection next has something to read (a paint's completion, say), not
// before this returns. Moving the pointer over a window while synthetic events are sent to it mixes
// the two.
inline bool movePointerTo (juce::Point<int> screenPosition)
{
    juce::Desktop::setMousePosition (screenPosition);
    return pumpMessagesUntil ([screenPosition] { return juce::Desktop::getMousePosition() == screenPosition; }, 1000);
}
} // namespace test_support
