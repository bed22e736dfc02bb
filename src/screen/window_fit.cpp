// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/window_fit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A fitted scale this little above 1 gains a few pixels only: the layout's own pixels are worth more.
constexpr double kNoGainAboveOne = 1.01;

// The offset of a length centred in a span, never before the span's start.
int centred(int span, int length) { return std::max(0, (span - length) / 2); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs are stripped from each end, so "  1.5\t" becomes "1.5", while a trailing
// newline stays and later makes the number unreadable.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The second argument must already be in lower case, and only the ASCII letters A to Z of the
// first are folded. The four-iterator std::equal also needs equal lengths, so "FIT" matches "fit"
// but "fits" does not.
bool equalsIgnoringCase(std::string_view text, std::string_view lower)
{
    return std::equal(text.begin(), text.end(), lower.begin(), lower.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

} // namespace

int scaledLength(int length, double scale) { return int(std::lround(length * scale)); }

FrameMargins logicalFrame(const FrameMargins& devicePixels, double pixelRatio)
{
    if (!(pixelRatio > 0))
        return devicePixels;
    // The small epsilon keeps an exact quotient from rounding up a pixel too far. At ratio 1.5, 6
    // device pixels give 4.0 and stay 4, while 7 give 4.67 and become 5.
    const auto roundedUp = [pixelRatio](int length) { return int(std::ceil(length / pixelRatio - 1e-9)); };
    // Only a fractional ratio such as 1.25 or 1.5 adds the extra logical pixel, and it goes on the
    // right and bottom sides only.
    const int rounding = pixelRatio == std::floor(pixelRatio) ? 0 : 1;
    return {roundedUp(devicePixels.left), roundedUp(devicePixels.top), roundedUp(devicePixels.right) + rounding,
            roundedUp(devicePixels.bottom) + rounding};
}

WindowFit fitWindow(const ScreenRect& available, const FrameMargins& frame, double pixelRatio)
{
    if (!(pixelRatio > 0))
        pixelRatio = 1.0;
    // The frame is taken off the area before dividing. For example, a 1920 x 1040 area with a
    // frame of 8, 31, 8, 8 gives 1904 / 1018 = 1.87 across and 1001 / 715 = 1.40 down, so the
    // smaller, 1.40, keeps the whole frame inside.
    const double across = double(available.width - frame.left - frame.right) / kLayoutWidth;
    const double down = double(available.height - frame.top - frame.bottom) / kLayoutHeight;
    double scale = std::min(across, down);
    if (scale >= 1.0 && scale < kNoGainAboveOne)
        scale = 1.0;
    // The bounds are divided by the pixel ratio, so at a ratio of 2 the scale is kept between 0.25
    // and 2 logical, which is 0.5 to 4 on the glass.
    return placeWindow(std::clamp(scale, kMinScale / pixelRatio, kMaxScale / pixelRatio), available, frame);
}

WindowFit placeWindow(double scale, const ScreenRect& available, const FrameMargins& frame)
{
    const int width = scaledLength(kLayoutWidth, scale);
    const int height = scaledLength(kLayoutHeight, scale);
    int left = 0;
    int top = 0;
    // Any scale other than exactly 1 is centred with its frame. centred never goes below 0, so a
    // window too large for the area starts at the area's corner.
    if (scale != 1.0) {
        left = centred(available.width, frame.left + width + frame.right);
        top = centred(available.height, frame.top + height + frame.bottom);
    }
    // The client rectangle sits inside its frame: it is moved by the frame's left and top margins
    // from where the framed window was placed.
    return {scale, {available.x + left + frame.left, available.y + top + frame.top, width, height}};
}

std::optional<ScaleSetting> readScaleSetting(std::string_view text)
{
    text = trimmed(text);
    if (equalsIgnoringCase(text, "fit"))
        return ScaleSetting{};
    double scale = 0;
    // The fixed format accepts no exponent, so "1e0" fails. The end check rejects trailing text
    // such as "1.5x". The negated comparisons keep only values from 0.5 to 4 inclusive, so "0.4"
    // and "5" give no setting.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(scale >= kMinScale) ||
        !(scale <= kMaxScale))
        return std::nullopt;
    return ScaleSetting{scale};
}
