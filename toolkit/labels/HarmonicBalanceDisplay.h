#pragma once

#include "toolkit/labels/DynamicLabel.h"

namespace ui_components
{
// Names what Harmonic mode's sliders are balancing: the whole set, the wavetable mix (index 0) or
// one harmonic, highlighted while one is chosen.
class HarmonicBalanceDisplay : public juce::Component
{
public:
    HarmonicBalanceDisplay();
    ~HarmonicBalanceDisplay() override;

    // index < 0: nothing chosen; 0: the wavetable (base table) weight; n > 0: harmonic n.
    void showHarmonic (int index);

    const ui_core::DynamicLabel& getLabel() const noexcept { return label; }

    void resized() override;

private:
    ui_core::DynamicLabel label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonicBalanceDisplay)
};
} // namespace ui_components
