// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

// Where the drill's window stands on a screen and at what scale it shows its layout.
//
// The windows are laid out in layout units: the pixels of the 1018 x 715 client area they were
// drawn for. On the screen every length of the layout is multiplied by one scale. Screen
// lengths here are the window system's logical pixels, the ones it reports areas and frames in
// (a screen at 150 % has 1.5 device pixels to each).

// The client area of the main window, in layout units.
constexpr int kLayoutWidth = 1018;
constexpr int kLayoutHeight = 715;

// The scales the windows show at: below half the layout's size nothing is readable, and four
// times it already fills an 8K screen.
constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 4.0;

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The frame the window system puts round a window's client area: borders and title bar.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const FrameMargins&, const FrameMargins&) = default;
};

// A frame told in device pixels (as Windows gives it for a window's style and its screen's dots
// per inch) in the logical pixels the fit works in, at a screen's device pixel ratio: each side
// rounded up, so that the frame is never narrower than it really is. Where the ratio is not a
// whole number (125 %, 150 %, 175 %), the window system rounds the client area's place and size
// to device pixels each on its own, which can make the client a device pixel longer than its
// logical length shows: a logical pixel more on the right and at the bottom takes that up, so
// that the whole frame stays inside the area it was fitted to.
FrameMargins logicalFrame(const FrameMargins& devicePixels, double pixelRatio);

struct WindowFit {
    double scale = 1.0;
    ScreenRect client; // the client area on the screen; its frame lies round it
};

// A length of the layout on the screen: rounded to the nearest pixel.
int scaledLength(int length, double scale);

// The window as large as the available area allows with the layout's proportions kept, its
// frame included, and centred in what is left. Where that is scale 1 or a hair above (a few
// pixels), it is the layout's own window at scale 1, at the area's top-left corner. The smallest
// and largest scales count in device pixels: on a screen at 200 % (a pixel ratio of 2) the
// window may be a quarter of the layout's size in logical pixels, which is half of it on the glass.
WindowFit fitWindow(const ScreenRect& available, const FrameMargins& frame, double pixelRatio = 1.0);

// The window at a given scale: at scale 1 at the area's top-left corner, at any other centred in
// the area; a window larger than the area keeps its frame's top-left corner inside it, so
// that its title bar stays in reach.
WindowFit placeWindow(double scale, const ScreenRect& available, const FrameMargins& frame);

// The teacher's setting of the scale: "fit" fits the screen (no scale); a number from 0.5 to 4
// ("1", "1.5", "0.8") is the scale to show at. Blanks round it are ignored; anything else is
// no setting at all.
struct ScaleSetting {
    std::optional<double> scale; // none: fit the screen
    friend bool operator==(const ScaleSetting&, const ScaleSetting&) = default;
};
std::optional<ScaleSetting> readScaleSetting(std::string_view text);
