// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill_layout/drill_layout.h"

#include "screen/window_fit.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace DrillLayout {

namespace {

// Fills every lane's slot with one value, for rows whose place or size is the same in each lane;
// rows with count 1 use it too, and drillLayoutJson reads only their first slot.
template <typename T> constexpr std::array<T, kLaneCount> same(T value) { return {value, value, value}; }

// The lane panels share the left edge and take their tops from kPanelTop, so the name panel, level
// menu and both result panels of a lane all sit on the same spot.
constexpr std::array<Point, kLaneCount> lanePanels{Point{kPanelLeft, kPanelTop[0]}, Point{kPanelLeft, kPanelTop[1]},
                                                   Point{kPanelLeft, kPanelTop[2]}};
// Places a control on the line shared by the keypad, Check and the menu button, the lanes 220
// apart like the panels; besideKeypad(512), for example, puts Check at (512, 200), (512, 420) and
// (512, 640).
constexpr std::array<Point, kLaneCount> besideKeypad(int x) { return {Point{x, 200}, Point{x, 420}, Point{x, 640}}; }

// Built once, at static initialization, and written by drillLayoutJson in this same order; every
// row named as a container appears above the rows placed in it. Rows whose place differs by lane,
// such as the answer box and the quota frame, list three explicit points.
const std::vector<ControlRow> kControls = [] {
    using K = Kind;
    using F = FontRole;
    namespace C = Palette;
    // One row per control: kept as the table it is.
    // clang-format off
    return std::vector<ControlRow>{
        // Top bar.
        {"titleLabel", K::Label, "surface", 1, same(Point{8, 4}), same(Size{368, 37}), C::kTitleCyan, F::Title,
         "つぎの問だいをしましょう。", true},
        {"recordsButton", K::Button, "surface", 1, same(Point{388, 4}), same(Size{197, 37}), C::kTopBarPink,
         F::ViewRecords, "学習記録を見る", true},
        {"quitButton", K::Button, "surface", 1, same(Point{860, 4}), same(Size{137, 37}), C::kTopBarPink, F::Large,
         "終わる", true},
        // The stacked panels of each lane.
        {"namePanel", K::Panel, "surface", 3, lanePanels, same(Size{761, 213}), C::kNamePanel, F::Window, "", true},
        {"levelMenu", K::Panel, "surface", 3, lanePanels, same(Size{761, 213}), C::kWhite, F::Window, "", true},
        {"perfectPanel", K::Panel, "surface", 3, lanePanels, same(Size{761, 217}), std::nullopt, F::Window, "", false,
         "perfect.png"},
        {"finishedPanel", K::Panel, "surface", 3, lanePanels, same(Size{761, 217}), std::nullopt, F::Window, "", false,
         "finished.png"},
        {"keypad", K::Panel, "surface", 3, besideKeypad(44), same(Size{465, 41}), C::kKeyGreen, F::Window, "",
         false},
        {"answerBox", K::TextBox, "surface", 3, {Point{556, 148}, Point{552, 368}, Point{560, 588}},
         {Size{188, 44}, Size{192, 44}, Size{180, 44}}, std::nullopt, F::Window, "", false},
        {"checkButton", K::Button, "surface", 3, besideKeypad(512), same(Size{101, 39}), C::kKeyGreen, F::Medium,
         "ﾁｪｯｸ", false},
        {"menuButton", K::Button, "surface", 3, besideKeypad(616), same(Size{121, 39}), C::kMenuBlue,
         F::MediumGothic, "メニュー", true},
        // Name panel contents.
        {"namePrompt", K::Label, "namePanel", 3, same(Point{48, 36}), same(Size{637, 35}), std::nullopt, F::Window,
         "ここを使う人は、名前をタイプしてください。", true},
        {"nameBox", K::TextBox, "namePanel", 3, same(Point{184, 116}), same(Size{233, 45}), std::nullopt, F::Window, "",
         true},
        {"quotaFrame", K::Frame, "namePanel", 3, {Point{428, 76}, Point{432, 72}, Point{432, 76}},
         same(Size{141, 129}), C::kNamePanel, F::Medium, "出題数", true},
        {"fiveOption", K::Option, "quotaFrame", 3, same(Point{20, 28}), same(Size{77, 25}), C::kNamePanel, F::Medium,
         "５問", true},
        {"eightOption", K::Option, "quotaFrame", 3, same(Point{20, 60}), same(Size{77, 21}), C::kNamePanel, F::Medium,
         "８問", true},
        {"tenOption", K::Option, "quotaFrame", 3, same(Point{20, 92}), same(Size{85, 25}), C::kNamePanel, F::Medium,
         "１０問", true},
        {"startButton", K::Button, "namePanel", 3, {Point{584, 112}, Point{584, 132}, Point{584, 116}},
         same(Size{149, 45}), C::kKeyGreen, F::Window, "スタート", true},
        // Level menu: captions line the example problems up with ordinary and ideographic blanks.
        {"levelButton1", K::Button, "levelMenu", 3, same(Point{16, 8}), same(Size{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ1 \u3000 \u3000\u3000\u3000３.６×７", true},
        {"levelButton2", K::Button, "levelMenu", 3, same(Point{16, 48}), same(Size{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ2  \u3000\u3000\u3000１７.６×８", true},
        {"levelButton3", K::Button, "levelMenu", 3, same(Point{16, 88}), same(Size{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ3 \u3000４３．６×６２３", true},
        {"levelButton4", K::Button, "levelMenu", 3, same(Point{16, 128}), same(Size{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ4 \u3000  ４.３７×５.６", true},
        {"levelButton5", K::Button, "levelMenu", 3, same(Point{16, 168}), same(Size{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ5  \u3000 ２.３５×５.６", true},
        {"levelButton6", K::Button, "levelMenu", 3, same(Point{348, 8}), same(Size{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ6 \u3000\u3000 \u3000０.３７×２.７\u3000\u3000", true},
        {"levelButton7", K::Button, "levelMenu", 3, same(Point{348, 48}), same(Size{397, 35}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ7  \u3000\u3000０.３５４×６.８ \u3000 ", true},
        {"levelButton8", K::Button, "levelMenu", 3, same(Point{348, 88}), same(Size{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ8  \u3000４３.６×６.２×４.５", true},
        {"levelButton9", K::Button, "levelMenu", 3, same(Point{348, 128}), same(Size{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ9  \u3000３.５＋１.３６×７.２", true},
        {"levelButton10", K::Button, "levelMenu", 3, same(Point{348, 168}), same(Size{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ10  0.2×5.6＋3.4×5.6", true},
        // Keypad: digits 0 to 9 from the left at their pitch, then the point and the erase key.
        {"digitKey", K::DigitKeys, "keypad", 3, same(Point{0, 0}), same(Size{37, 37}), C::kKeyGreen, F::Window,
         "", true},
        {"pointKey", K::Button, "keypad", 3, same(Point{360, 0}), same(Size{37, 37}), C::kKeyGreen, F::Window,
         "．", true},
        {"eraseKey", K::Button, "keypad", 3, same(Point{396, 0}), same(Size{65, 37}), C::kKeyGreen, F::Small,
         "けす", true},
        // Result panels.
        {"perfectMenuButton", K::Button, "perfectPanel", 3, same(Point{560, 28}), same(Size{145, 45}), C::kKeyGreen, F::Window,
         "メニュー", true},
        {"resultCount", K::Label, "finishedPanel", 3, {Point{20, 8}, Point{20, 8}, Point{20, 12}}, same(Size{105, 35}),
         std::nullopt, F::Window, "Label2", true},
        {"finishedMenuButton", K::Button, "finishedPanel", 3, {Point{572, 20}, Point{572, 16}, Point{572, 20}},
         same(Size{125, 37}), C::kKeyGreen, F::Large, "メニュー", true},
        // Artwork beside the lanes, standing directly on the surface.
        {"girlPicture", K::Artwork, "surface", 1, same(Point{804, 52}), same(Size{173, 190}), C::kSurfaceBack,
         F::Window, "", true, "girl.png", false},
        {"boyPicture", K::Artwork, "surface", 1, same(Point{776, 248}), same(Size{226, 239}), C::kSurfaceBack,
         F::Window, "", true, "boy.png", false},
        {"childrenPicture", K::Artwork, "surface", 1, same(Point{772, 484}), same(Size{213, 227}), C::kSurfaceBack,
         F::Window, "", true, "children.png", false},
    };
    // clang-format on
}();

// clang-format off
constexpr Stacked kStackingOrder[] = {
    {"namePanel", 0}, {"namePanel", 1}, {"namePanel", 2}, {"perfectPanel", 2}, {"perfectPanel", 1}, {"perfectPanel", 0},
    {"finishedPanel", 2}, {"finishedPanel", 1}, {"finishedPanel", 0}, {"levelMenu", 2}, {"levelMenu", 1}, {"recordsButton", 0},
    {"levelMenu", 0}, {"quitButton", 0}, {"keypad", 0}, {"checkButton", 0}, {"answerBox", 0}, {"childrenPicture", 0},
    {"boyPicture", 0}, {"girlPicture", 0}, {"menuButton", 0}, {"keypad", 1}, {"checkButton", 1}, {"menuButton", 1},
    {"menuButton", 2}, {"checkButton", 2}, {"keypad", 2}, {"answerBox", 2}, {"answerBox", 1}, {"titleLabel", 0},
};
// clang-format on

const FontSubstitutes kFontSubstitutes[] = {
    {"ＭＳ ゴシック", {"MS Gothic", "Yu Gothic"}, "IPAGothic", "ipag.ttf"},
    {"ＭＳ 明朝", {"MS Mincho", "Yu Mincho"}, "IPAMincho", "ipam.ttf"},
    {"ＭＳ Ｐ明朝", {"MS PMincho", "Yu Mincho"}, "IPAPMincho", "ipamp.ttf"},
    {"ＭＳ Ｐゴシック", {"MS PGothic", "Meiryo"}, "IPAPGothic", "ipagp.ttf"},
};

// A JSON writer for the few shapes below: text is UTF-8 and goes through as it is, apart from
// the characters JSON asks to escape.
class Json {
public:
    // The output so far; it is a complete document only after the outermost container is closed.
    std::string text;

    // Writes a quoted string without the comma step, so it serves both keys and values. The test
    // runs on the unsigned copy, so UTF-8 bytes of 0x80 and above fall to the last branch and pass
    // through unchanged.
    void string(std::string_view value)
    {
        text += '"';
        for (const char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                text += '\\';
                text += c;
            } else if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                text += escaped;
            } else {
                text += c;
            }
        }
        text += '"';
    }
    // Writes the separator if one is due, then the name and a colon, and marks the following value
    // as fresh so no comma comes between key and value.
    void key(std::string_view name)
    {
        comma();
        string(name);
        text += ':';
        fresh_ = true;
    }
    void number(int value)
    {
        comma();
        text += std::to_string(value);
    }
    void boolean(bool value)
    {
        comma();
        text += value ? "true" : "false";
    }
    void null()
    {
        comma();
        text += "null";
    }
    void value(std::string_view value)
    {
        comma();
        string(value);
    }
    // Each channel becomes two lowercase hex digits, so kKeyGreen {192, 255, 192} gives #c0ffc0;
    // seven characters plus the terminator fill the buffer exactly.
    void colour(Rgb rgb)
    {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
        value(hex);
    }
    // Written as a two-element array [x, y]; open puts the comma before the array when it follows
    // a sibling, and the first number inside starts fresh.
    void point(Point p)
    {
        open('[');
        number(p.x);
        number(p.y);
        close(']');
    }
    void size(Size s)
    {
        open('[');
        number(s.width);
        number(s.height);
        close(']');
    }
    // Opening counts as a value in the outer container, hence the comma check first; the new
    // container then starts fresh.
    void open(char bracket)
    {
        comma();
        text += bracket;
        fresh_ = true;
    }
    // No comma check on closing; clearing fresh_ makes the next sibling of this container take a
    // comma.
    void close(char bracket)
    {
        text += bracket;
        fresh_ = false;
    }

private:
    // A value after another in the same object or array gets a comma before it.
    void comma()
    {
        if (!fresh_)
            text += ',';
        fresh_ = false;
    }
    // True at the start, after an opening bracket and after a key; false after any value. Trace:
    // open('{') gives {, key("a") adds "a":, number(1) adds 1, then key("b") adds ,"b": because
    // fresh_ was false.
    bool fresh_ = true;
};

// Compares names by content, not by pointer; a family not in the table falls back to the third
// row, the proportional Mincho one, the same face fontFace gives for its own fallback.
const FontSubstitutes& substitutesOf(const char* family)
{
    for (const FontSubstitutes& font : kFontSubstitutes)
        if (std::string_view(font.name) == family)
            return font;
    return kFontSubstitutes[2];
}

} // namespace

FontFace fontFace(FontRole role)
{
    switch (role) {
    case FontRole::Window: return {"ＭＳ Ｐ明朝", 35, true};         // 26.25 pt
    case FontRole::Surface: return {"ＭＳ ゴシック", 32, false};     // 24 pt
    case FontRole::Title: return {"ＭＳ Ｐ明朝", 32, true};          // 24 pt
    case FontRole::ViewRecords: return {"ＭＳ Ｐ明朝", 21, true};    // 15.75 pt
    case FontRole::Large: return {"ＭＳ Ｐ明朝", 29, true};          // 21.75 pt
    case FontRole::Medium: return {"ＭＳ Ｐ明朝", 24, true};         // 18 pt
    case FontRole::MediumGothic: return {"ＭＳ ゴシック", 24, true}; // 18 pt
    case FontRole::Small: return {"ＭＳ Ｐ明朝", 19, true};          // 14.25 pt
    }
    // Reached only with a value outside the enumeration; it repeats the Window face.
    return {"ＭＳ Ｐ明朝", 35, true};
}

// These strings become the keys of the fonts object and the font values of the surface and of each
// control in drillLayoutJson, so a change here changes the JSON.
const char* fontRoleName(FontRole role)
{
    switch (role) {
    case FontRole::Window: return "window";
    case FontRole::Surface: return "surface";
    case FontRole::Title: return "title";
    case FontRole::ViewRecords: return "viewRecords";
    case FontRole::Large: return "large";
    case FontRole::Medium: return "medium";
    case FontRole::MediumGothic: return "mediumGothic";
    case FontRole::Small: return "small";
    }
    return "window";
}

// The kind strings of the controls array; a value outside the enumeration reads as label.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Label: return "label";
    case Kind::Button: return "button";
    case Kind::TextBox: return "textBox";
    case Kind::Panel: return "panel";
    case Kind::Artwork: return "artwork";
    case Kind::Frame: return "frame";
    case Kind::Option: return "option";
    case Kind::DigitKeys: return "digitKeys";
    }
    return "label";
}

// These views are over tables of static storage that are not changed after initialization, so they
// stay valid for the whole run.
std::span<const FontSubstitutes> fontSubstitutes() { return kFontSubstitutes; }

std::span<const ControlRow> controls() { return kControls; }

std::span<const Stacked> stackingOrder() { return kStackingOrder; }

// Writes one object in a fixed key order: lane count, client size, window colour, the surface,
// frame width and digit key pitch, then fonts, controls, stacking and the problem geometry. The
// writer tracks only whether a comma is due, not nesting, so each open here needs its matching
// close.
std::string drillLayoutJson()
{
    Json json;
    json.open('{');
    json.key("laneCount");
    json.number(kLaneCount);
    json.key("client");
    json.size({kLayoutWidth, kLayoutHeight});
    json.key("windowBack");
    json.colour(Palette::kWindowBack);
    json.key("surface");
    json.open('{');
    json.key("pos");
    json.point(kSurfacePos);
    json.key("size");
    json.size(kSurfaceSize);
    json.key("back");
    json.colour(Palette::kSurfaceBack);
    json.key("font");
    json.value(fontRoleName(FontRole::Surface));
    json.close('}');
    json.key("frameWidth");
    json.number(kFrameWidth);
    json.key("digitKeyPitch");
    json.number(kDigitKeyPitch);

    json.key("fonts");
    json.open('{');
    // Each role maps to the IPA family and file of its Windows font's substitute rather than to
    // the Windows name, with the role's pixel size and weight; Window and Title, for example, both
    // give IPAPMincho, at 35 and 32 pixels.
    for (const FontRole role : kFontRoles) {
        const FontFace face = fontFace(role);
        const FontSubstitutes& font = substitutesOf(face.family);
        json.key(fontRoleName(role));
        json.open('{');
        json.key("family");
        json.value(font.ipa);
        json.key("file");
        json.value(font.ipaFile);
        json.key("pixelSize");
        json.number(face.pixelSize);
        json.key("bold");
        json.boolean(face.bold);
        json.close('}');
    }
    json.close('}');

    json.key("controls");
    json.open('[');
    for (const ControlRow& row : kControls) {
        json.open('{');
        json.key("name");
        json.value(row.name);
        json.key("kind");
        json.value(kindName(row.kind));
        json.key("container");
        json.value(row.container);
        json.key("count");
        json.number(row.count);
        json.key("pos");
        json.open('[');
        // Only count entries are written, so a row with count 1 gives a single point although its
        // array holds one per lane.
        for (int lane = 0; lane < row.count; ++lane)
            json.point(row.pos[std::size_t(lane)]);
        json.close(']');
        json.key("size");
        json.open('[');
        for (int lane = 0; lane < row.count; ++lane)
            json.size(row.size[std::size_t(lane)]);
        json.close(']');
        json.key("back");
        // A row without its own colour writes null, leaving the colour to the platform.
        if (row.back)
            json.colour(*row.back);
        else
            json.null();
        json.key("font");
        json.value(fontRoleName(row.font));
        json.key("caption");
        json.value(row.caption);
        json.key("visible");
        json.boolean(row.visible);
        json.key("picture");
        // picture defaults to nullptr, so rows without artwork write null rather than an empty
        // string.
        if (row.picture)
            json.value(row.picture);
        else
            json.null();
        json.key("framed");
        json.boolean(row.framed);
        json.close('}');
    }
    json.close(']');

    json.key("stacking");
    json.open('[');
    // Each entry becomes a pair [name, lane], kept topmost first as in kStackingOrder.
    for (const Stacked& entry : kStackingOrder) {
        json.open('[');
        json.value(entry.name);
        json.number(entry.lane);
        json.close(']');
    }
    json.close(']');

    // The problem's points are offsets within a lane's band; bandHeight (220) times the lane gives
    // the band top they are counted from, as Problem::bandTop does.
    json.key("problem");
    json.open('{');
    json.key("bandHeight");
    json.number(Problem::kBandHeight);
    json.key("panelTopLeft");
    json.point(Problem::kPanelTopLeft);
    json.key("panelBottomRight");
    json.point(Problem::kPanelBottomRight);
    json.key("panelCorner");
    json.number(Problem::kPanelCorner);
    json.key("header");
    json.point(Problem::kHeader);
    json.key("prompt");
    json.point(Problem::kPrompt);
    json.key("expression");
    json.point(Problem::kExpression);
    json.key("answerBoxGap");
    json.number(Problem::kAnswerBoxGap);
    json.key("answerBoxTop");
    json.number(Problem::kAnswerBoxTop);
    json.key("mark");
    json.point(Problem::kMark);
    json.key("markSize");
    json.number(Problem::kMarkSize);
    json.key("answerPink");
    json.colour(Palette::kAnswerPink);
    json.key("markRed");
    json.colour(Palette::kMarkRed);
    json.key("panelBack");
    json.colour(Palette::kWhite);
    json.close('}');
    json.close('}');
    return json.text;
}

} // namespace DrillLayout
