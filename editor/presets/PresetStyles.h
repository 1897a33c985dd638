#pragma once

#include "toolkit/buttons/IconButton.h"
#include "toolkit/buttons/TextButton.h"
#include "toolkit/inputs/ComboBoxPopupLookAndFeel.h"
#include "toolkit/inputs/TextEditor.h"

// Widget styles of the preset bar, its menu and the artist-name form, filled from the theme. Every
// call builds a new record.
namespace Gui
{
// The save button; the window's undo and redo buttons share it.
ui_core::IconButton::Style presetIconButtonStyle();

// The previous and next arrows: smaller, flatter and without padding.
ui_core::IconButton::Style presetNavigationButtonStyle();

// The preset-name button and the four buttons of the artist-name form.
ui_core::TextButton::Style presetTextButtonStyle();

// The preset menu's popup look.
ui_core::ComboBoxPopupLookAndFeel::Style presetMenuPopupStyle();

// The artist-name field: the editor's text-field look in the body font.
ui_core::TextEditor::Style artistNameFieldStyle();
} // namespace Gui
