/*
 * The panel's icons are SVG source strings built at compile time by joining adjacent string
 * literals. GF_ICON_OPEN supplies a shared opening tag with stroke styling and no fill, and each
 * icon appends its own shapes and the closing tag. GF_SIZE_ICON builds the three size icons by
 * splicing a stroke width into one template. Both macros are undefined at the end of the
 * namespace, so they do not leak into files that include this header.
 */
#pragma once

// The transfer-function panel's button icons: outline drawings on a 24 x 24 view box in the icon
// buttons' reference colour #000000, which the buttons replace per state.
namespace transfer_function_editor::panel_icons
{
// This is the opening svg tag: a 24 x 24 view box, no fill, a black stroke one unit wide, and
// round caps and joins. The raw literal written after it completes the element.
#define GF_ICON_OPEN                                                                                                   \
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000000" stroke-width="1" stroke-linecap="round" stroke-linejoin="round">)"

// Mode buttons.
inline constexpr const char* drawMode = GF_ICON_OPEN R"(
<path d="M10.5 2.5h3v10h-3z"/><path d="M10 12.5h4l0.5 2h-5z"/>
<path d="M9.5 14.5h5c0 3 -1 5 -2.5 7c-1.5 -2 -2.5 -4 -2.5 -7z"/></svg>)";

// As with every icon that begins with GF_ICON_OPEN, these shapes inherit the tag's stroke settings
// unless an element overrides them.
inline constexpr const char* harmonicMode = GF_ICON_OPEN R"(
<path d="M6 3v18M12 3v18M18 3v18"/><rect x="4.5" y="13" width="3" height="2.5" rx="0.5"/>
<rect x="10.5" y="6" width="3" height="2.5" rx="0.5"/><rect x="16.5" y="10" width="3" height="2.5" rx="0.5"/></svg>)";

inline constexpr const char* splineMode = GF_ICON_OPEN R"(
<circle cx="4.5" cy="19.5" r="2"/><circle cx="19.5" cy="4.5" r="2"/>
<path d="M6.2 18.3C10 16 6 9 12 11.5S15 6.5 17.8 5.7"/></svg>)";

// The line breaks inside the raw literal become part of the SVG text, where they are only
// whitespace between elements.
inline constexpr const char* equationMode = GF_ICON_OPEN R"(
<path d="M14 4.5c-1.5 -1.5 -4 -1 -4.5 1.5l-2.5 13c-0.5 2.5 -3 3 -4.5 1.5"/><path d="M6 10h7"/>
<path d="M15 14l5 5M20 14l-5 5"/></svg>)";

// Option buttons.
inline constexpr const char* normalization = GF_ICON_OPEN R"(
<rect x="4" y="7" width="16" height="10" rx="2"/><path d="M6 12c1.5 -3 3 -3 4 0s2.5 3 4 0s2.5 -3 4 0"/>
<path d="M12 1.5v4M10.5 4l1.5 1.5l1.5 -1.5M12 22.5v-4M10.5 20l1.5 -1.5l1.5 1.5"/></svg>)";

inline constexpr const char* snap = GF_ICON_OPEN R"(
<path d="M5 3.5h4v8a3 3 0 0 0 6 0v-8h4v8a7 7 0 0 1 -14 0z"/><path d="M5 7h4M15 7h4"/></svg>)";

inline constexpr const char* gridSize = GF_ICON_OPEN R"(
<rect x="3.5" y="3.5" width="17" height="17" rx="1.5"/><path d="M9.2 3.5v17M14.8 3.5v17M3.5 9.2h17M3.5 14.8h17"/></svg>)";

// The dash attribute on the first path overrides only the dash pattern; width and colour still
// come from the opening tag.
inline constexpr const char* oddSymmetry = GF_ICON_OPEN R"(
<path d="M12 2.5v19" stroke-dasharray="2 1.5"/><path d="M9.5 7l-6 10h6z"/><path d="M14.5 17l6 -10h-6z"/></svg>)";

inline constexpr const char* goldilocks = GF_ICON_OPEN R"(
<path d="M5 8v13M10 8v13M15 14v7"/><rect x="3.5" y="14" width="3" height="2.5" rx="0.5"/>
<rect x="8.5" y="10" width="3" height="2.5" rx="0.5"/><rect x="13.5" y="17" width="3" height="2.5" rx="0.5"/>
<path d="M18 2.5l1.2 2.5l2.8 0.4l-2 2l0.5 2.7l-2.5 -1.3l-2.5 1.3l0.5 -2.7l-2 -2l2.8 -0.4z"/></svg>)";

inline constexpr const char* magicCommands = GF_ICON_OPEN R"(
<path d="M3.5 20.5l11 -11"/><path d="M13 8l3 3"/>
<path d="M17 2.5v3M15.5 4h3M20.5 7v2.5M19.25 8.25h2.5M9.5 3v2M8.5 4h2M20 14v2M19 15h2"/></svg>)";

// Brush types.
inline constexpr const char* brushStandard = GF_ICON_OPEN R"(
<path d="M20.5 3.5l-9 9"/><path d="M11.5 12.5l-2.5 -0.5c-2.5 0 -4 2 -4 4c0 2 -1 3 -2.5 4c4 1 8.5 0 9 -4.5z"/></svg>)";

inline constexpr const char* brushRoller = GF_ICON_OPEN R"(
<rect x="3.5" y="3.5" width="14" height="5" rx="1.5"/><path d="M17.5 6h3v5.5h-8.5v3"/>
<rect x="10.5" y="14.5" width="3" height="7" rx="1"/></svg>)";

inline constexpr const char* brushSpray = GF_ICON_OPEN R"(
<rect x="5.5" y="9.5" width="8" height="12" rx="1.5"/><path d="M7.5 9.5v-3h4v3M8.5 6.5v-2h2v2"/>
<path d="M14 4.5h1M17 3h0.5M17 6h0.5M20 2h0.5M20 4.5h0.5M20 7h0.5"/></svg>)";

// The smudge and texture brushes are filled shapes.
inline constexpr const char* brushSmudge =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#000000">
<path d="M9 3c2.5 0 3.5 2 3.5 4.5v3.5l1.2 -1.5c1 -1 2.6 -0.3 2.3 1.2l-1.5 5.3c-0.7 2.5 -2.8 4.5 -5.5 4.5h-1c-3 0 -5 -2.3 -5 -5v-7c0 -1 1.5 -1.3 1.8 0v-0.5c0 -3 1.7 -5 4.2 -5z"/>
<ellipse cx="18.5" cy="19.5" rx="3" ry="1.2" opacity="0.6"/><ellipse cx="20" cy="15" rx="1.6" ry="0.9" opacity="0.4"/></svg>)";

// Like brushSmudge, this icon sets the reference colour as fill and no stroke on its root, so its
// shapes are drawn solid rather than outlined.
inline constexpr const char* brushTexture =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#000000">
<circle cx="5" cy="5" r="1.6"/><circle cx="11" cy="4" r="1.1"/><circle cx="18" cy="6" r="1.9"/>
<circle cx="8" cy="10" r="1.3"/><circle cx="14" cy="11" r="2"/><circle cx="20" cy="12" r="1"/>
<circle cx="4" cy="15" r="1.9"/><circle cx="10" cy="17" r="1.4"/><circle cx="17" cy="18" r="1.7"/>
<circle cx="6" cy="21" r="1"/><circle cx="13" cy="21.5" r="0.9"/><circle cx="21" cy="21" r="1.1"/></svg>)";

// Brush sizes: the same stroke, thin to thick. The invisible frame keeps the view box when the
// button fits the drawing into its icon area.
#define GF_SIZE_ICON(width)                                                                                                               \
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="0" y="0" width="24" height="24" fill="none" stroke="none"/>)" \
    R"(<path d="M5 15c3 -6 5 -6 7 -3s4 3 7 -3" fill="none" stroke="#000000" stroke-linecap="round" stroke-width=")" width                 \
    R"("/></svg>)"

// The argument lands inside the stroke-width attribute's quotes, so it must be a bare number
// string. Here 1.5, 3 and 5 view-box units give the thin, medium and thick strokes.
inline constexpr const char* sizeSmall = GF_SIZE_ICON ("1.5");
inline constexpr const char* sizeMedium = GF_SIZE_ICON ("3");
inline constexpr const char* sizeLarge = GF_SIZE_ICON ("5");

#undef GF_SIZE_ICON
#undef GF_ICON_OPEN
} // namespace transfer_function_editor::panel_icons
