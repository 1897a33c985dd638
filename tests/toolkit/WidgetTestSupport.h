#pragma once

#include "support/MessagePump.h"
#include "support/RealPointer.h"
#include "support/RepaintRequestCounter.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Helpers for the widget tests: pictures of a component, mouse events without a pointer, a repaint
// counter and fixture icons.
namespace widget_test
{
// A 10 x 10 square in the icon reference colour: once fitted it fills the whole icon area.
inline constexpr const char* squareIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect x="0" y="0" width="10" height="10" fill="#000000"/></svg>)";

// A wave over a baseline, drawn in the icon reference colour.
inline constexpr const char* waveIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path d="M2 12 C5 3, 8 3, 12 12 S19 21, 22 12" fill="none" stroke="#000000" stroke-width="2" stroke-linecap="round"/>
<rect x="2" y="19" width="20" height="1.5" rx="0.75" fill="#000000"/></svg>)";

inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

inline juce::uint32 pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

inline int countPixels (const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++count;
    return count;
}

inline juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> position = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1,
                             false);
}

// One look of a button: enabled or not, toggled or not, and the mouse state it is drawn in.
struct ButtonLook
{
    const char* name;
    bool enabled, toggled;
    juce::Button::ButtonState state;
};

inline void showLook (juce::Button& button, const ButtonLook& look)
{
    button.setToggleState (look.toggled, juce::dontSendNotification);
    button.setEnabled (look.enabled);
    button.setState (look.state);
}

using test_support::RepaintRequestCounter;

// A widget that counts the repaints it asks for, shown in its own desktop window (under Xvfb) as a
// host shows it. A widget that repaints from a posted call or a timer does so only while the message
// loop runs: a repaint that must come is waited for, and one that must not is given time to come.
template <typename Widget> struct RepaintCounted : Widget
{
    using Widget::Widget;

    // Long enough for any build on a busy machine; a passing run waits only until the repaint comes.
    static constexpr int repaintTimeoutMs = 30000;
    static constexpr int quietMs = 100;

    void showOnDesktop (int width, int height)
    {
        this->setCachedComponentImage (counter = new RepaintRequestCounter (*this));
        this->setBounds (100, 100, width, height);
        // A hovered widget repaints when the pointer's crossing reaches it: keep the real pointer
        // beside it, wherever an earlier test left it.
        EXPECT_TRUE (test_support::movePointerTo (this->getBounds().getTopRight().translated (40, 0)));
        this->addToDesktop (0);
        this->setVisible (true);
        settle();
    }

    // Lets every repaint already on its way be asked for, then starts counting afresh.
    void settle()
    {
        EXPECT_TRUE (
            test_support::pumpMessagesUntilQuiet ([this] { return counter->requests; }, quietMs, repaintTimeoutMs))
            << "the widget never stopped asking for repaints";
        counter->requests = 0;
    }

    // Whether the widget asks for a repaint after the last settle(), waiting for it as long as needed.
    bool isRepainted()
    {
        return test_support::pumpMessagesUntil ([this] { return counter->requests > 0; }, repaintTimeoutMs);
    }

    // Repaints asked for since the last settle(), after giving one that must not come the time to come.
    int repaintsAfterPumping()
    {
        test_support::pumpMessages (quietMs);
        return counter->requests;
    }

    RepaintRequestCounter* counter = nullptr; // owned by the widget
};
} // namespace widget_test

namespace widget_test
{
// Pixels read back from a snapshot are un-premultiplied, which can move a channel of a translucent
// colour by a step or two.
inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::uint32 expectedArgb, int tolerance = 2)
{
    const juce::Colour expected (expectedArgb);
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (actual.getAlpha() == expected.getAlpha() && close (actual.getRed(), expected.getRed()) &&
        close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true) << ", expected "
                                         << expected.toDisplayString (true);
}
} // namespace widget_test
