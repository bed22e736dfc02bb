// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/window_fit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr FrameMargins kNoFrame{};
// The frame the layout's window was made with: 1024 x 740 in all on a 1024 x 768 screen.
constexpr FrameMargins kClassicFrame{3, 22, 3, 3};
// A desktop's frame: thin borders and a title bar.
constexpr FrameMargins kDesktopFrame{1, 30, 1, 1};

struct FitCase {
    const char* what;
    ScreenRect available;
    FrameMargins frame;
    double scale;
    ScreenRect client;
};

// Available areas are in the window system's logical pixels; the 150 % and 200 % rows give the
// physical screen in their name.
const FitCase kFitCases[] = {
    {"1024 x 768, no panel, the classic frame: the layout's own window",
     {0, 0, 1024, 768},
     kClassicFrame,
     1.0,
     {3, 22, 1018, 715}},
    {"the offscreen test screen: no frame, scale 1 at the corner", {0, 0, 1024, 768}, kNoFrame, 1.0, {0, 0, 1018, 715}},
    {"1366 x 768 less a 40-pixel taskbar: a little below 1, centred across",
     {0, 0, 1366, 728},
     kDesktopFrame,
     697.0 / 715,
     {187, 30, 992, 697}},
    {"1920 x 1080 at 150 % less its taskbar: 1280 x 688",
     {0, 0, 1280, 688},
     kDesktopFrame,
     657.0 / 715,
     {172, 30, 935, 657}},
    {"1920 x 1080 less a 48-pixel taskbar, no frame", {0, 0, 1920, 1032}, kNoFrame, 1032.0 / 715, {225, 0, 1469, 1032}},
    {"3840 x 2160 at 200 % less its taskbar: 1920 x 1056",
     {0, 0, 1920, 1056},
     kDesktopFrame,
     1025.0 / 715,
     {230, 30, 1459, 1025}},
    {"a 1024 x 600 netbook: below 1", {0, 0, 1024, 600}, kNoFrame, 600.0 / 715, {85, 0, 854, 600}},
    {"a tall screen: the width decides, centred down",
     {0, 0, 1080, 1890},
     kDesktopFrame,
     1078.0 / 1018,
     {1, 581, 1078, 757}},
    {"an area that starts after a panel on the left of a second screen",
     {1920 + 60, 24, 1860, 1056},
     kDesktopFrame,
     1025.0 / 715,
     {1980 + 200, 24 + 30, 1459, 1025}},
    {"a thick frame", {0, 0, 1920, 1080}, FrameMargins{8, 31, 8, 8}, 1041.0 / 715, {219, 31, 1482, 1041}},
    {"a hair above 1 stays 1, at the corner", {0, 0, 1030, 780}, kClassicFrame, 1.0, {3, 22, 1018, 715}},
    {"a tiny area: no smaller than half", {0, 0, 320, 240}, kNoFrame, 0.5, {0, 0, 509, 358}},
    {"a huge area: no larger than four times", {0, 0, 7680, 4320}, kNoFrame, 4.0, {1804, 730, 4072, 2860}},
};

TEST(WindowFit, ScaleAndPlaceOfEachArea)
{
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.what);
        const WindowFit fit = fitWindow(c.available, c.frame);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        EXPECT_EQ(fit.client, c.client);
    }
}

// Whatever the area (above the smallest scale), the whole window lies inside it and fills it across or down (but for a
// hair above scale 1), with the layout's proportions.
TEST(WindowFit, FillsEveryAreaWhole)
{
    for (const FrameMargins frame : {kNoFrame, kDesktopFrame, FrameMargins{8, 31, 8, 8}}) {
        for (int width = 560; width <= 4000; width += 37) {
            for (int height = 420; height <= 2400; height += 29) {
                const ScreenRect area{10, 20, width, height};
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
                const WindowFit fit = fitWindow(area, frame);
                const ScreenRect outer{fit.client.x - frame.left, fit.client.y - frame.top,
                                       frame.left + fit.client.width + frame.right,
                                       frame.top + fit.client.height + frame.bottom};
                ASSERT_GE(outer.x, area.x);
                ASSERT_GE(outer.y, area.y);
                ASSERT_LE(outer.x + outer.width, area.x + area.width);
                ASSERT_LE(outer.y + outer.height, area.y + area.height);
                ASSERT_EQ(fit.client.width, scaledLength(kLayoutWidth, fit.scale));
                ASSERT_EQ(fit.client.height, scaledLength(kLayoutHeight, fit.scale));
                if (fit.scale != 1.0) {
                    const int spareAcross = area.width - outer.width;
                    const int spareDown = area.height - outer.height;
                    ASSERT_LE(std::min(spareAcross, spareDown), 1);
                    // Centred: the spare room on each side differs by a pixel at most.
                    ASSERT_LE(std::abs((outer.x - area.x) - (area.x + area.width - outer.x - outer.width)), 1);
                    ASSERT_LE(std::abs((outer.y - area.y) - (area.y + area.height - outer.y - outer.height)), 1);
                }
            }
        }
    }
}

TEST(WindowFit, AtAGivenScale)
{
    const ScreenRect fullHd{0, 0, 1920, 1032};
    const ScreenRect classic{0, 0, 1024, 768};
    // Scale 1 is the layout's own window at the area's top-left corner, however large the area.
    EXPECT_EQ(placeWindow(1.0, fullHd, kDesktopFrame).client, (ScreenRect{1, 30, 1018, 715}));
    EXPECT_EQ(placeWindow(0.8, classic, kNoFrame).client, (ScreenRect{105, 98, 814, 572}));
    // Taller than the area: the title bar stays at the top of it, the window centred across.
    EXPECT_EQ(placeWindow(1.5, fullHd, kNoFrame).client, (ScreenRect{196, 0, 1527, 1073}));
    EXPECT_EQ(placeWindow(2.25, classic, kDesktopFrame).client, (ScreenRect{1, 30, 2291, 1609}));
}

// A frame in device pixels becomes logical pixels rounded up, with a pixel more on the right and at the bottom where
// the ratio is not whole.
TEST(WindowFit, LogicalFrameOfDevicePixels)
{
    struct Case {
        FrameMargins device;
        double ratio;
        FrameMargins logical;
    };
    const Case cases[] = {
        {{3, 22, 3, 3}, 1.0, {3, 22, 3, 3}}, {{3, 22, 3, 3}, 2.0, {2, 11, 2, 2}},  {{3, 27, 3, 3}, 1.25, {3, 22, 4, 4}},
        {{4, 33, 4, 4}, 1.5, {3, 22, 4, 4}}, {{5, 40, 5, 5}, 1.75, {3, 23, 4, 4}}, {{0, 0, 0, 0}, 1.5, {0, 0, 1, 1}},
        {{8, 31, 8, 8}, 0.0, {8, 31, 8, 8}}, // no ratio known: taken as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(logicalFrame(c.device, c.ratio), c.logical) << c.ratio;
}

// The window on Windows, as the window system places it: the fit works in logical pixels, the screen's work area is
// the device one divided by the ratio (its size rounded), and the client area goes back to device pixels with its
// place and its size each rounded; the frame lies round it in device pixels. At every display scale, on the screens
// schools have, with a taskbar or without, and with the frames Windows and Wine give a fixed window, the whole frame
// lies inside the work area.
TEST(WindowFit, WholeFrameInsideTheWorkAreaAtEveryDisplayScale)
{
    const auto device = [](int length, double ratio) { return int(std::lround(length * ratio)); };
    struct Screen {
        int width;
        int height;
    };
    // Wine's fixed frame, as measured at each scale: 3 pixels round, the title bar grown with the scale.
    const std::map<double, FrameMargins> wineFrames{
        {1.0, {3, 22, 3, 3}}, {1.25, {3, 27, 3, 3}}, {1.5, {3, 31, 3, 3}}, {1.75, {3, 36, 3, 3}}, {2.0, {3, 40, 3, 3}}};
    for (const auto& [ratio, wineFrame] : wineFrames) {
        // Borders of 1 to 10 device pixels, title bars of 18 to 34 logical ones, as the scale grows them.
        std::vector<FrameMargins> frames{wineFrame};
        for (const int border : {1, 3, 4, 6, 8, 10})
            for (const int caption : {18, 22, 26, 31, 34})
                frames.push_back({border, border + device(caption, ratio), border, border});
        for (const Screen screen : {Screen{1024, 768}, Screen{1280, 800}, Screen{1366, 768}, Screen{1920, 1080}}) {
            for (const int taskbar : {0, 40, 48, 60, 72, 90}) {
                for (const FrameMargins& frame : frames) {
                    const ScreenRect workArea{0, 0, screen.width, screen.height - taskbar};
                    const ScreenRect logicalArea{0, 0, device(workArea.width, 1 / ratio),
                                                 device(workArea.height, 1 / ratio)};
                    const WindowFit fit = fitWindow(logicalArea, logicalFrame(frame, ratio), ratio);
                    const int left = device(fit.client.x, ratio) - frame.left;
                    const int top = device(fit.client.y, ratio) - frame.top;
                    const int right = device(fit.client.x, ratio) + device(fit.client.width, ratio) + frame.right;
                    const int bottom = device(fit.client.y, ratio) + device(fit.client.height, ratio) + frame.bottom;
                    SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height) + " at " +
                                 std::to_string(ratio) + ", taskbar " + std::to_string(taskbar) + ", frame " +
                                 std::to_string(frame.left) + ", " + std::to_string(frame.top));
                    ASSERT_GE(left, 0);
                    ASSERT_GE(top, 0);
                    ASSERT_LE(right, workArea.width);
                    ASSERT_LE(bottom, workArea.height);
                    // And it fills the area across or down, but for the rounding and the hair above scale 1
                    // that is not worth taking.
                    const int spareAcross = workArea.width - (right - left);
                    const int spareDown = workArea.height - (bottom - top);
                    ASSERT_LE(std::min(spareAcross, spareDown), int(std::ceil(14 * ratio)));
                }
            }
        }
    }
}

TEST(ScaleSetting, ReadsFitOrAScale)
{
    struct Case {
        std::string text;
        std::optional<ScaleSetting> setting;
    };
    const Case cases[] = {
        {"fit", ScaleSetting{}},
        {"FIT", ScaleSetting{}},
        {" fit\t", ScaleSetting{}},
        {"1", ScaleSetting{1.0}},
        {"1.5", ScaleSetting{1.5}},
        {"0.8", ScaleSetting{0.8}},
        {" 2.25 ", ScaleSetting{2.25}},
        {"0.5", ScaleSetting{0.5}},
        {"4", ScaleSetting{4.0}},
        // no setting
        {"", std::nullopt},
        {"0.49", std::nullopt},
        {"4.01", std::nullopt},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"1,5", std::nullopt},
        {"150%", std::nullopt},
        {"1.5x", std::nullopt},
        {"1e0", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"fits", std::nullopt},
        {"1 5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readScaleSetting(c.text), c.setting) << '"' << c.text << '"';
}

} // namespace
