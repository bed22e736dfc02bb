#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>

#include <array>

// Colours of the main window, each named once.
namespace Colors {
inline const QColor kWindowBack{192, 255, 192};  // margins round the surface
inline const QColor kSurfaceBack{255, 255, 192}; // light yellow surface
inline const QColor kKeyGreen{192, 255, 192};    // Start, level buttons, keys, Check, result menus
inline const QColor kTopBarPink{255, 192, 192};  // top-bar buttons
inline const QColor kTitleCyan{192, 255, 255};   // title line
inline const QColor kNamePanel{255, 224, 192};   // name panel, its frame and options
inline const QColor kMenuBlue{192, 192, 255};    // the menu button beside the keypad
inline const QColor kWhite{255, 255, 255};
inline const QColor kBlack{0, 0, 0};
inline const QColor kAnswerPink{255, 200, 200}; // answer box of a new problem
inline const QColor kMarkRed{255, 0, 0};        // the mark after a check
} // namespace Colors

// The fonts of the window, by role.
enum class FontRole { Window, Surface, Title, ViewRecords, Large, Medium, MediumGothic, Small };
QFont fontFor(FontRole role);

// Where things stand.
constexpr QPoint kSurfacePos{8, 2};
constexpr QSize kSurfaceSize{1009, 713};
constexpr QSize kClientSize{1018, 715}; // with its frame about 1024 x 740, as the classroom screens expect
constexpr int kPanelLeft = 8;
constexpr std::array<int, 3> kPanelTop{48, 268, 488}; // the lane panels stand 220 pixels apart

// The window caption: the title, a run of blanks that pushes the maker's line right, the maker's line.
QString form1Caption();

class Form1;
// Creates every control of the main window from the layout table, puts it in its container,
// sets position, size, caption, font, colours and visibility, and stacks them.
void buildForm1Controls(Form1& form);
