#pragma once

#include "toolkit/sliders/VerticalSlider.h"

#include <memory>

// Ready-made widget styles for the transfer-function editor, filled from the theme's tokens. Each
// builder starts from the widget's default record and overwrites the fields it names; nothing is
// cached, every call builds a new record.
namespace ui_core::theme
{
// The harmonic amount sliders.
VerticalSlider::Style amountSliderStyle();

// A continuous 0..1 amount slider with the amount style and the tooltip "amount"; owned by the caller.
std::unique_ptr<VerticalSlider> createAmountSlider();
} // namespace ui_core::theme
