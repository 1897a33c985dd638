#pragma once

// The preset bar's icons: single-colour SVG drawings in the reference colour 0xff000000, which the
// buttons replace per state.
namespace Gui::presetIcons
{
// A floppy disk: body with a clipped corner, shutter at the top, label at the bottom.
inline constexpr const char* save =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round">
<path d="M5.5 4.5 H16 L19.5 8 V18.5 A1 1 0 0 1 18.5 19.5 H5.5 A1 1 0 0 1 4.5 18.5 V5.5 A1 1 0 0 1 5.5 4.5 Z"/>
<path d="M8 4.5 V8.5 H14.5 V4.5"/>
<path d="M7.5 19.5 V13.5 H16.5 V19.5"/>
</svg>)";

// Chevrons drawn in a view box just around them, so they fill the small arrow buttons.
inline constexpr const char* previous =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="5.5 8.5 13 7" fill="none" stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round">
<path d="M6.5 14.5 L12 9.5 L17.5 14.5"/>
</svg>)";

inline constexpr const char* next =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="5.5 8.5 13 7" fill="none" stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round">
<path d="M6.5 9.5 L12 14.5 L17.5 9.5"/>
</svg>)";
} // namespace Gui::presetIcons
