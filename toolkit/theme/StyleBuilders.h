#pragma once

#include "toolkit/buttons/IconButton.h"
#include "toolkit/inputs/TextEditor.h"
#include "toolkit/sliders/VerticalSlider.h"
#include "toolkit/theme/ComboBoxStyle.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <memory>

// Ready-made widget styles for the transfer-function editor, filled from the theme's tokens. Each
// builder starts from the widget's default record and overwrites the fields it names; nothing is
// cached, every call builds a new record.
namespace ui_core::theme
{
// Control sizes read by the combo-box look; built once on first use, like the token records.
struct ControlSizes
{
    int iconSize, buttonSize, buttonSizeLarge;
    int controlHeight;
    int controlMinimumWidth;
    int labelHeight;
    float borderThickness, anchorRadius, focusRingWidth;
};

const ControlSizes& controlSizes();

// The four editing-mode buttons: a toggled button keeps its icon colour and gets an outline.
IconButton::Style modeButtonStyle();

// An icon button on the raised variant: the icon lights up on hover, a toggled button recolours its
// icon and gets an outline.
IconButton::Style raisedIconButtonStyle();

// The option and one-shot command buttons: a toggled button recolours its icon, without an outline.
IconButton::Style optionButtonStyle();

// The harmonic amount sliders.
VerticalSlider::Style amountSliderStyle();

// A continuous 0..1 amount slider with the amount style and the tooltip "amount"; owned by the caller.
std::unique_ptr<VerticalSlider> createAmountSlider();

// The equation field and the artist-name field.
TextEditor::Style textEditorStyle();

// The combo-box look; its popupMenu part styles every popup menu of the editor.
ComboBoxStyle comboBoxStyle();

// The curve view: no main grid, the snap grid on, 8-pixel plot margins.
WaveformVisualizer::Style visualizerStyle();
} // namespace ui_core::theme
