// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "problems/drill_facts.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The drill's window as data: every control with its place, size, colour, font, caption and
// visibility, the colours and fonts they name, and where a lane's problem is drawn. Lengths are
// layout units (the pixels of the 1018 x 715 client area). The desktop window makes its widgets
// from these rows, and the browser page draws its elements from the same rows as JSON.
namespace DrillLayout {

struct Point {
    int x = 0;
    int y = 0;
};
struct Size {
    int width = 0;
    int height = 0;
};
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The colours of the windows, each named once.
namespace Palette {
inline constexpr Rgb kWindowBack{192, 255, 192};  // margins round the surface
inline constexpr Rgb kSurfaceBack{255, 255, 192}; // light yellow surface
inline constexpr Rgb kKeyGreen{192, 255, 192};    // Start, level buttons, keys, Check, result menus
inline constexpr Rgb kTopBarPink{255, 192, 192};  // top-bar buttons
inline constexpr Rgb kTitleCyan{192, 255, 255};   // title line
inline constexpr Rgb kNamePanel{255, 224, 192};   // name panel, its frame and options
inline constexpr Rgb kMenuBlue{192, 192, 255};    // the menu button beside the keypad
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kAnswerPink{255, 200, 200}; // answer box of a new problem
inline constexpr Rgb kMarkRed{255, 0, 0};        // the mark after a check
} // namespace Palette

// The fonts of the main window, by role.
enum class FontRole { Window, Surface, Title, ViewRecords, Large, Medium, MediumGothic, Small };
inline constexpr std::array kFontRoles{FontRole::Window,       FontRole::Surface, FontRole::Title,
                                       FontRole::ViewRecords,  FontRole::Large,   FontRole::Medium,
                                       FontRole::MediumGothic, FontRole::Small};

// A font by its Windows Japanese name, in pixels of a 96-dpi screen, so that text widths match
// the pixel layout on any screen.
struct FontFace {
    const char* family;
    int pixelSize;
    bool bold;
};
FontFace fontFace(FontRole role);
// The role's name in the JSON text: "window", "surface", "mediumGothic"…
const char* fontRoleName(FontRole role);

// Where a Windows Japanese font is missing, fonts of the same widths stand in (half an em for
// ASCII in the Gothic, a full em for kana and marks): Windows' own names first, last the IPA
// font, which is all that other systems (and the browser page) have, and its file.
struct FontSubstitutes {
    const char* name;
    std::array<const char*, 2> windows;
    const char* ipa;
    const char* ipaFile;
};
std::span<const FontSubstitutes> fontSubstitutes();

enum class Kind { Label, Button, TextBox, Panel, Artwork, Frame, Option, DigitKeys };
const char* kindName(Kind kind);

// Where things stand.
inline constexpr Point kSurfacePos{8, 2};
inline constexpr Size kSurfaceSize{1009, 713};
inline constexpr int kPanelLeft = 8;
inline constexpr std::array<int, 3> kPanelTop{48, 268, 488}; // the lane panels stand 220 pixels apart
// Panels (the surface among them) have a sunken frame this wide; their children's positions
// count from inside it.
inline constexpr int kFrameWidth = 2;
// The keypad's digits 0 to 9 stand from the left at this pitch, each overlapping its neighbour.
inline constexpr int kDigitKeyPitch = 36;

// One row per control (or per control array): per-lane controls give three positions and sizes.
struct ControlRow {
    const char* name;
    Kind kind;
    const char* container; // "surface" or the name of another row, of the same lane
    int count;             // kLaneCount for a control per lane, 1 for one control
    std::array<Point, kLaneCount> pos;
    std::array<Size, kLaneCount> size;
    std::optional<Rgb> back; // none: the platform's colour
    FontRole font;
    const char* caption; // UTF-8
    bool visible;
    const char* picture = nullptr; // file name of the artwork in assets/
    bool framed = true;            // panels: the sunken frame
};
std::span<const ControlRow> controls();

// Within the surface, topmost first. The lanes rely on three facts of it: the name panel lies
// above the level menu, both result panels above the level menu, and the level menu above
// the keypad, the answer box, Check and the menu button.
struct Stacked {
    const char* name;
    int lane;
};
std::span<const Stacked> stackingOrder();

// Where a lane's problem is drawn on the surface: fixed offsets from the band top of the lane,
// in the surface's font.
namespace Problem {
inline constexpr int kBandHeight = 220;
constexpr int bandTop(int lane) { return lane * kBandHeight; } // lanes 0 to 2, top to bottom
inline constexpr Point kPanelTopLeft{20, 60};                  // the white rounded panel: (20, 60) to (770, 260),
inline constexpr Point kPanelBottomRight{769, 259};            // far edges excluded
inline constexpr int kPanelCorner = 30;                        // width and height of the corner ellipse
inline constexpr Point kHeader{30, 75};
inline constexpr Point kPrompt{80, 120};
inline constexpr Point kExpression{150, 160};
inline constexpr int kAnswerBoxGap = 10; // between the end of the expression and the answer box
inline constexpr int kAnswerBoxTop = 155;
inline constexpr Point kMark{110, 160}; // the red mark after a check, left of the expression
inline constexpr int kMarkSize = 26;    // the square wiped after the pause
} // namespace Problem

// All of the above as one JSON object (UTF-8), for the browser page.
std::string drillLayoutJson();

} // namespace DrillLayout
