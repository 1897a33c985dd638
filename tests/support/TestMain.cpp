#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test executable runs with an initialised JUCE message manager; the calling thread is the
// message thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    test_support::createWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
