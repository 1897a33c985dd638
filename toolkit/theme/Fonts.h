#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// The TrueType faces compiled into the module. Each accessor parses its face on first use
// (thread-safe) and returns a new reference to that one typeface afterwards.
namespace ui_core::fonts
{
juce::Typeface::Ptr getInterRegular();
juce::Typeface::Ptr getJetBrainsMonoRegular();
juce::Typeface::Ptr getJetBrainsMonoMedium();
juce::Typeface::Ptr getJetBrainsMonoBold();

// Fonts of the given face at the given height in pixels.
juce::Font makeInterMediumFont (float height);
juce::Font makeMonoMediumFont (float height);

// Parses one whole embedded font file; callers keep the result in a function-local static.
juce::Typeface::Ptr createEmbeddedTypeface (const void* data, int size);
} // namespace ui_core::fonts
