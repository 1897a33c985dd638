#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace test_support
{
// Counts the repaints a component asks for, its children's included. JUCE tells a component's cached
// image of every repaint request at the moment it is made, before anything reaches the window
// system, so the count does not depend on how soon the X server answers, and an expose the server
// sends late is no request. It draws the component as it would be drawn without.
struct RepaintRequestCounter : juce::CachedComponentImage
{
    explicit RepaintRequestCounter (juce::Component& c) : owner (c) {}

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        ++requests;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++requests;
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    int requests = 0;
};
} // namespace test_support
