// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window_layout.h"

#include "app/main_window.h"
#include "platform/platform.h"
#include "ui/scale.h"
#include "ui/touch.h"
#include "ui/widgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <optional>
#include <vector>

namespace {

enum class Kind { Label, Button, TextBox, Panel, Artwork, Frame, Option, DigitKeys };

// One row per control (or per control array): per-lane controls give three positions and sizes.
struct ControlSpec {
    const char* name;
    Kind kind;
    const char* container;
    int count; // kLaneCount for a control per lane, 1 for one control
    std::array<QPoint, kLaneCount> pos;
    std::array<QSize, kLaneCount> size;
    std::optional<QColor> back; // none: the platform's colour
    FontRole font;
    const char* caption;
    bool visible;
    const char* picture = nullptr; // resource of the artwork
    bool framed = true;            // panels: the sunken frame
};

template <typename T> constexpr std::array<T, kLaneCount> same(T value) { return {value, value, value}; }

constexpr std::array<QPoint, kLaneCount> lanePanels{QPoint{kPanelLeft, kPanelTop[0]}, QPoint{kPanelLeft, kPanelTop[1]},
                                                    QPoint{kPanelLeft, kPanelTop[2]}};
constexpr std::array<QPoint, kLaneCount> besideKeypad(int x)
{
    return {QPoint{x, 200}, QPoint{x, 420}, QPoint{x, 640}};
}

const std::vector<ControlSpec>& layoutTable()
{
    using K = Kind;
    using F = FontRole;
    namespace C = Colors;
    // One row per control: kept as the table it is.
    // clang-format off
    static const std::vector<ControlSpec> table = {
        // Top bar.
        {"titleLabel", K::Label, "surface", 1, same(QPoint{8, 4}), same(QSize{368, 37}), C::kTitleCyan, F::Title,
         "つぎの問だいをしましょう。", true},
        {"recordsButton", K::Button, "surface", 1, same(QPoint{388, 4}), same(QSize{197, 37}), C::kTopBarPink,
         F::ViewRecords, "学習記録を見る", true},
        {"quitButton", K::Button, "surface", 1, same(QPoint{860, 4}), same(QSize{137, 37}), C::kTopBarPink, F::Large,
         "終わる", true},
        // The stacked panels of each lane.
        {"namePanel", K::Panel, "surface", 3, lanePanels, same(QSize{761, 213}), C::kNamePanel, F::Window, "", true},
        {"levelMenu", K::Panel, "surface", 3, lanePanels, same(QSize{761, 213}), C::kWhite, F::Window, "", true},
        {"perfectPanel", K::Panel, "surface", 3, lanePanels, same(QSize{761, 217}), std::nullopt, F::Window, "", false,
         ":/art/perfect.png"},
        {"finishedPanel", K::Panel, "surface", 3, lanePanels, same(QSize{761, 217}), std::nullopt, F::Window, "", false,
         ":/art/finished.png"},
        {"keypad", K::Panel, "surface", 3, besideKeypad(44), same(QSize{465, 41}), C::kKeyGreen, F::Window, "",
         false},
        {"answerBox", K::TextBox, "surface", 3, {QPoint{556, 148}, QPoint{552, 368}, QPoint{560, 588}},
         {QSize{188, 44}, QSize{192, 44}, QSize{180, 44}}, std::nullopt, F::Window, "", false},
        {"checkButton", K::Button, "surface", 3, besideKeypad(512), same(QSize{101, 39}), C::kKeyGreen, F::Medium,
         "ﾁｪｯｸ", false},
        {"menuButton", K::Button, "surface", 3, besideKeypad(616), same(QSize{121, 39}), C::kMenuBlue,
         F::MediumGothic, "メニュー", true},
        // Name panel contents.
        {"namePrompt", K::Label, "namePanel", 3, same(QPoint{48, 36}), same(QSize{637, 35}), std::nullopt, F::Window,
         "ここを使う人は、名前をタイプしてください。", true},
        {"nameBox", K::TextBox, "namePanel", 3, same(QPoint{184, 116}), same(QSize{233, 45}), std::nullopt, F::Window, "",
         true},
        {"quotaFrame", K::Frame, "namePanel", 3, {QPoint{428, 76}, QPoint{432, 72}, QPoint{432, 76}},
         same(QSize{141, 129}), C::kNamePanel, F::Medium, "出題数", true},
        {"fiveOption", K::Option, "quotaFrame", 3, same(QPoint{20, 28}), same(QSize{77, 25}), C::kNamePanel, F::Medium,
         "５問", true},
        {"eightOption", K::Option, "quotaFrame", 3, same(QPoint{20, 60}), same(QSize{77, 21}), C::kNamePanel, F::Medium,
         "８問", true},
        {"tenOption", K::Option, "quotaFrame", 3, same(QPoint{20, 92}), same(QSize{85, 25}), C::kNamePanel, F::Medium,
         "１０問", true},
        {"startButton", K::Button, "namePanel", 3, {QPoint{584, 112}, QPoint{584, 132}, QPoint{584, 116}},
         same(QSize{149, 45}), C::kKeyGreen, F::Window, "スタート", true},
        // Level menu: captions line the example problems up with ordinary and ideographic blanks.
        {"levelButton1", K::Button, "levelMenu", 3, same(QPoint{16, 8}), same(QSize{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ1 \u3000 \u3000\u3000\u3000３.６×７", true},
        {"levelButton2", K::Button, "levelMenu", 3, same(QPoint{16, 48}), same(QSize{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ2  \u3000\u3000\u3000１７.６×８", true},
        {"levelButton3", K::Button, "levelMenu", 3, same(QPoint{16, 88}), same(QSize{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ3 \u3000４３．６×６２３", true},
        {"levelButton4", K::Button, "levelMenu", 3, same(QPoint{16, 128}), same(QSize{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ4 \u3000  ４.３７×５.６", true},
        {"levelButton5", K::Button, "levelMenu", 3, same(QPoint{16, 168}), same(QSize{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ5  \u3000 ２.３５×５.６", true},
        {"levelButton6", K::Button, "levelMenu", 3, same(QPoint{348, 8}), same(QSize{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ6 \u3000\u3000 \u3000０.３７×２.７\u3000\u3000", true},
        {"levelButton7", K::Button, "levelMenu", 3, same(QPoint{348, 48}), same(QSize{397, 35}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ7  \u3000\u3000０.３５４×６.８ \u3000 ", true},
        {"levelButton8", K::Button, "levelMenu", 3, same(QPoint{348, 88}), same(QSize{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ8  \u3000４３.６×６.２×４.５", true},
        {"levelButton9", K::Button, "levelMenu", 3, same(QPoint{348, 128}), same(QSize{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ9  \u3000３.５＋１.３６×７.２", true},
        {"levelButton10", K::Button, "levelMenu", 3, same(QPoint{348, 168}), same(QSize{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ10  0.2×5.6＋3.4×5.6", true},
        // Keypad: digits 0 to 9 from the left at a pitch of 36, then the point and the erase key.
        {"digitKey", K::DigitKeys, "keypad", 3, same(QPoint{0, 0}), same(QSize{37, 37}), C::kKeyGreen, F::Window,
         "", true},
        {"pointKey", K::Button, "keypad", 3, same(QPoint{360, 0}), same(QSize{37, 37}), C::kKeyGreen, F::Window,
         "．", true},
        {"eraseKey", K::Button, "keypad", 3, same(QPoint{396, 0}), same(QSize{65, 37}), C::kKeyGreen, F::Small,
         "けす", true},
        // Result panels.
        {"perfectMenuButton", K::Button, "perfectPanel", 3, same(QPoint{560, 28}), same(QSize{145, 45}), C::kKeyGreen, F::Window,
         "メニュー", true},
        {"resultCount", K::Label, "finishedPanel", 3, {QPoint{20, 8}, QPoint{20, 8}, QPoint{20, 12}}, same(QSize{105, 35}),
         std::nullopt, F::Window, "Label2", true},
        {"finishedMenuButton", K::Button, "finishedPanel", 3, {QPoint{572, 20}, QPoint{572, 16}, QPoint{572, 20}},
         same(QSize{125, 37}), C::kKeyGreen, F::Large, "メニュー", true},
        // Artwork beside the lanes, standing directly on the surface.
        {"girlPicture", K::Artwork, "surface", 1, same(QPoint{804, 52}), same(QSize{173, 190}), C::kSurfaceBack,
         F::Window, "", true, ":/art/girl.png", false},
        {"boyPicture", K::Artwork, "surface", 1, same(QPoint{776, 248}), same(QSize{226, 239}), C::kSurfaceBack,
         F::Window, "", true, ":/art/boy.png", false},
        {"childrenPicture", K::Artwork, "surface", 1, same(QPoint{772, 484}), same(QSize{213, 227}), C::kSurfaceBack,
         F::Window, "", true, ":/art/children.png", false},
    };
    // clang-format on
    return table;
}

// Within the surface, topmost first. The lanes rely on three facts of it: the name panel lies
// above the level menu, both result panels above the level menu, and the level menu above
// the keypad, the answer box, Check and the menu button.
struct Stacked {
    const char* name;
    int index;
};
// clang-format off
constexpr Stacked kStackingOrder[] = {
    {"namePanel", 0}, {"namePanel", 1}, {"namePanel", 2}, {"perfectPanel", 2}, {"perfectPanel", 1}, {"perfectPanel", 0},
    {"finishedPanel", 2}, {"finishedPanel", 1}, {"finishedPanel", 0}, {"levelMenu", 2}, {"levelMenu", 1}, {"recordsButton", 0},
    {"levelMenu", 0}, {"quitButton", 0}, {"keypad", 0}, {"checkButton", 0}, {"answerBox", 0}, {"childrenPicture", 0},
    {"boyPicture", 0}, {"girlPicture", 0}, {"menuButton", 0}, {"keypad", 1}, {"checkButton", 1}, {"menuButton", 1},
    {"menuButton", 2}, {"checkButton", 2}, {"keypad", 2}, {"answerBox", 2}, {"answerBox", 1}, {"titleLabel", 0},
};
// clang-format on

using Registry = std::map<std::string, std::vector<QWidget*>>;

// The place where children of a control stand: a panel's client area, or the control itself.
QWidget* childArea(QWidget* container)
{
    if (auto* panel = qobject_cast<Panel*>(container))
        return panel->client();
    return container;
}

QWidget* create(const ControlSpec& row, QWidget* parent)
{
    const QString caption = QString::fromUtf8(row.caption);
    switch (row.kind) {
    case Kind::Label: {
        auto* label = new QLabel(caption, parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case Kind::Button: return new CommandButton(caption, parent);
    case Kind::TextBox: return new QLineEdit(parent);
    case Kind::Panel:
    case Kind::Artwork: {
        auto* panel = new Panel(parent, row.framed);
        if (row.picture)
            panel->setPicture(QString::fromUtf8(row.picture));
        return panel;
    }
    case Kind::Frame: return new QGroupBox(caption, parent);
    case Kind::Option: return new QRadioButton(caption, parent);
    case Kind::DigitKeys: break;
    }
    return nullptr;
}

void dress(QWidget* widget, const ControlSpec& row, QPoint pos, QSize size)
{
    placeControl(*widget, QRect(pos, size));
    if (row.back) {
        setBackColor(*widget, *row.back);
    }
    setControlFont(*widget, fontFor(row.font));
    widget->setVisible(row.visible);
}

template <typename T> void bindControls(T*& target, const Registry& controls, const char* name)
{
    target = qobject_cast<T*>(controls.at(name).at(0));
}

// The control of each lane made from one row, put in that lane's controls.
template <typename T>
void bindLanes(MainWindow& window, T* LaneControls::*member, const Registry& controls, const char* name)
{
    const auto& made = controls.at(name);
    for (int lane = 0; lane < kLaneCount; ++lane)
        window.lanes[lane].controls.*member = qobject_cast<T*>(made.at(std::size_t(lane)));
}

std::string levelButtonName(int level) { return "levelButton" + std::to_string(level); }

} // namespace

QString mainWindowCaption()
{
    const QString makersLine = QStringLiteral("ミルテカ開発チーム　算数ドリル");
    return kApplicationTitle + QStringLiteral(" Ver1.0.1") + QChar(0x3000) + QString(120, u' ') +
           QString(8, QChar(0x3000)) + QString(14, u' ') + QChar(0x3000) + makersLine;
}

void buildMainWindowControls(MainWindow& window)
{
    window.surface = new Surface(&window);
    window.surface->setObjectName(QStringLiteral("surface"));
    placeControl(*window.surface, QRect(kSurfacePos, kSurfaceSize));
    window.surface->setBackColor(Colors::kSurfaceBack);
    window.surface->setSurfaceFont(fontFor(FontRole::Surface));
    setControlFont(*window.surface->client(), fontFor(FontRole::Window));

    Registry controls;
    controls["surface"] = {window.surface};
    for (const ControlSpec& row : layoutTable()) {
        auto& instances = controls[row.name];
        for (int lane = 0; lane < row.count; ++lane) {
            const auto& containers = controls.at(row.container);
            QWidget* parent = childArea(containers.at(std::min<int>(lane, int(containers.size()) - 1)));
            if (row.kind == Kind::DigitKeys) {
                // Ten keys a lane, by digit.
                for (int digit = 0; digit <= 9; ++digit) {
                    auto* key = new CommandButton(QString::number(digit), parent);
                    enableTouch(key);
                    dress(key, row, row.pos[lane] + QPoint(36 * digit, 0), row.size[lane]);
                    instances.push_back(key);
                }
                continue;
            }
            QWidget* widget = create(row, parent);
            if (row.kind == Kind::Button || row.kind == Kind::TextBox || row.kind == Kind::Option)
                enableTouch(widget);
            widget->setObjectName(QStringLiteral("%1_%2").arg(QString::fromUtf8(row.name)).arg(lane));
            dress(widget, row, row.pos[lane], row.size[lane]);
            instances.push_back(widget);
        }
    }

    // Keys overlap their right-hand neighbour by a pixel; the later key lies on top.
    for (const Stacked& entry : std::vector<Stacked>(std::rbegin(kStackingOrder), std::rend(kStackingOrder)))
        controls.at(entry.name).at(entry.index)->raise();

    bindControls(window.titleLabel, controls, "titleLabel");
    bindControls(window.recordsButton, controls, "recordsButton");
    bindControls(window.quitButton, controls, "quitButton");
    bindControls(window.girlPicture, controls, "girlPicture");
    bindControls(window.boyPicture, controls, "boyPicture");
    bindControls(window.childrenPicture, controls, "childrenPicture");
    bindLanes(window, &LaneControls::namePanel, controls, "namePanel");
    bindLanes(window, &LaneControls::namePrompt, controls, "namePrompt");
    bindLanes(window, &LaneControls::nameBox, controls, "nameBox");
    bindLanes(window, &LaneControls::quotaFrame, controls, "quotaFrame");
    bindLanes(window, &LaneControls::startButton, controls, "startButton");
    bindLanes(window, &LaneControls::levelMenu, controls, "levelMenu");
    bindLanes(window, &LaneControls::keypad, controls, "keypad");
    bindLanes(window, &LaneControls::pointKey, controls, "pointKey");
    bindLanes(window, &LaneControls::eraseKey, controls, "eraseKey");
    bindLanes(window, &LaneControls::answerBox, controls, "answerBox");
    bindLanes(window, &LaneControls::checkButton, controls, "checkButton");
    bindLanes(window, &LaneControls::menuButton, controls, "menuButton");
    bindLanes(window, &LaneControls::perfectPanel, controls, "perfectPanel");
    bindLanes(window, &LaneControls::perfectMenuButton, controls, "perfectMenuButton");
    bindLanes(window, &LaneControls::finishedPanel, controls, "finishedPanel");
    bindLanes(window, &LaneControls::resultCount, controls, "resultCount");
    bindLanes(window, &LaneControls::finishedMenuButton, controls, "finishedMenuButton");
    const char* const quotaOptions[] = {"fiveOption", "eightOption", "tenOption"};
    for (std::size_t i = 0; i < std::size(quotaOptions); ++i) {
        const auto& options = controls.at(quotaOptions[i]);
        for (int lane = 0; lane < kLaneCount; ++lane)
            window.lanes[lane].controls.quotaOptions[i] = qobject_cast<QRadioButton*>(options.at(std::size_t(lane)));
    }
    for (int level = kLowestLevel; level <= kHighestLevel; ++level) {
        const auto& buttons = controls.at(levelButtonName(level));
        for (int lane = 0; lane < kLaneCount; ++lane)
            window.lanes[lane].controls.levelButtons[std::size_t(level - kLowestLevel)] =
                qobject_cast<QPushButton*>(buttons.at(std::size_t(lane)));
    }
    const auto& digitKeys = controls.at("digitKey"); // ten a lane, by digit
    for (int lane = 0; lane < kLaneCount; ++lane)
        for (int digit = 0; digit <= 9; ++digit)
            window.lanes[lane].controls.digitKeys[digit] =
                qobject_cast<QPushButton*>(digitKeys.at(std::size_t(10 * lane + digit)));

    for (const LaneView& view : window.lanes) {
        const LaneControls& lane = view.controls;
        // Of the panels only the name panel has a click handler, and so takes touches.
        enableTouch(lane.namePanel->client());
        lane.quotaOptions[1]->setChecked(true);
        lane.namePrompt->setAttribute(Qt::WA_TranslucentBackground);
        lane.resultCount->setAttribute(Qt::WA_TranslucentBackground);
    }
}
