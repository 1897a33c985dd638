#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// A small label row above a value row, as the inline toggle and the inline combo box draw them.
struct LabelRowLayout
{
    juce::Rectangle<int> labelRow;
    juce::Rectangle<int> valueRow;
};

// The content is the size less the padding on each side; the label row takes the lower half of the
// content less the gap (never less than 0 on tiny components), the gap follows, the value row takes
// the rest.
inline LabelRowLayout makeLabelRowLayout (int width, int height, int paddingX, int paddingY, int gap)
{
    const auto innerWidth = juce::jmax (width - 2 * paddingX, 0);
    const auto innerHeight = juce::jmax (height - 2 * paddingY, 0);
    const auto labelHeight = juce::jlimit (0, innerHeight, (int)((float)(innerHeight - gap) * 0.5f));
    const auto rowGap = juce::jmin (innerHeight - labelHeight, gap);

    return {{paddingX, paddingY, innerWidth, labelHeight},
            {paddingX, paddingY + labelHeight + rowGap, innerWidth, innerHeight - labelHeight - rowGap}};
}
} // namespace ui_core
