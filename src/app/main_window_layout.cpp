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
#include <vector>

namespace {

using DrillLayout::ControlRow;
using DrillLayout::Kind;

// Converts the layout table's own point to a Qt point, field by field, so that table rows can be
// handed to Qt calls.
QPoint toQPoint(DrillLayout::Point point) { return {point.x, point.y}; }
QSize toQSize(DrillLayout::Size size) { return {size.width, size.height}; }

using Registry = std::map<std::string, std::vector<QWidget*>>;

// The place where children of a control stand: a panel's client area, or the control itself.
QWidget* childArea(QWidget* container)
{
    // A Panel hands out its client widget as the parent for children; any other container, the
    // surface included, is used as it stands.
    if (auto* panel = qobject_cast<Panel*>(container))
        return panel->client();
    return container;
}

// Makes one control of the row's kind, parented to parent so that Qt deletes it with its
// container. DigitKeys gives nullptr here, because the caller builds those keys itself and never
// reaches this call for them.
QWidget* create(const ControlRow& row, QWidget* parent)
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
        // A picture is loaded only when the row names one; its path is the resource prefix
        // ":/art/" followed by the row's file name.
        if (row.picture)
            panel->setPicture(QStringLiteral(":/art/") + QString::fromUtf8(row.picture));
        return panel;
    }
    case Kind::Frame: return new QGroupBox(caption, parent);
    case Kind::Option: return new QRadioButton(caption, parent);
    case Kind::DigitKeys: break;
    }
    return nullptr;
}

// Applies the row's look to a made control: place and size first, then a back colour only if the
// row sets one, then the font and the row's visibility.
void dress(QWidget* widget, const ControlRow& row, QPoint pos, QSize size)
{
    placeControl(*widget, QRect(pos, size));
    if (row.back) {
        setBackColor(*widget, toQColor(*row.back));
    }
    setControlFont(*widget, fontFor(row.font));
    widget->setVisible(row.visible);
}

// Binds a single-instance control: the first widget made from the named row. controls.at throws
// std::out_of_range for an unknown name, and qobject_cast yields nullptr if the widget is not a T.
template <typename T> void bindControls(T*& target, const Registry& controls, const char* name)
{
    target = qobject_cast<T*>(controls.at(name).at(0));
}

// The control of each lane made from one row, put in that lane's controls.
template <typename T>
void bindLanes(MainWindow& window, T* LaneControls::*member, const Registry& controls, const char* name)
{
    // Instance k belongs to lane k because rows are created lane by lane in order; a row with
    // fewer than kLaneCount instances makes made.at throw.
    const auto& made = controls.at(name);
    for (int lane = 0; lane < kLaneCount; ++lane)
        window.lanes[lane].controls.*member = qobject_cast<T*>(made.at(std::size_t(lane)));
}

// For example, level 3 gives "levelButton3", the name its table row must carry.
std::string levelButtonName(int level) { return "levelButton" + std::to_string(level); }

} // namespace

QString mainWindowCaption()
{
    const QString makersLine = QStringLiteral("ミルテカ開発チーム　算数ドリル");
    // The blanks between title and maker's line are one ideographic space, 120 spaces, 8
    // ideographic spaces, 14 spaces and one more ideographic space.
    return kApplicationTitle + QStringLiteral(" Ver1.0.1") + QChar(0x3000) + QString(120, u' ') +
           QString(8, QChar(0x3000)) + QString(14, u' ') + QChar(0x3000) + makersLine;
}

void buildMainWindowControls(MainWindow& window)
{
    // Parented to the window, so the window owns the surface and every control built inside it.
    window.surface = new Surface(&window);
    window.surface->setObjectName(QStringLiteral("surface"));
    placeControl(*window.surface, QRect(kSurfacePos, kSurfaceSize));
    window.surface->setBackColor(Colors::kSurfaceBack);
    window.surface->setSurfaceFont(fontFor(FontRole::Surface));
    setControlFont(*window.surface->client(), fontFor(FontRole::Window));

    // Maps each row name to its widgets in creation order; the surface is entered first so that
    // rows can name it as their container.
    Registry controls;
    controls["surface"] = {window.surface};
    for (const ControlRow& row : DrillLayout::controls()) {
        auto& instances = controls[row.name];
        for (int lane = 0; lane < row.count; ++lane) {
            // A row's container must already be registered by an earlier row, or controls.at
            // throws.
            const auto& containers = controls.at(row.container);
            // The lane picks its own container instance, clamped to the last one: a one-instance
            // container such as the surface serves all lanes (lane 2 gives min(2, 0) = 0), while
            // three lane panels give lane 2 its own third panel.
            QWidget* parent = childArea(containers.at(std::min<int>(lane, int(containers.size()) - 1)));
            if (row.kind == Kind::DigitKeys) {
                // Ten keys a lane, by digit.
                for (int digit = 0; digit <= 9; ++digit) {
                    auto* key = new CommandButton(QString::number(digit), parent);
                    enableTouch(key);
                    // Digit d sits d pitches to the right of the row's lane position, with the
                    // row's key size.
                    dress(key, row, toQPoint(row.pos[lane]) + QPoint(DrillLayout::kDigitKeyPitch * digit, 0),
                          toQSize(row.size[lane]));
                    // Keys are pushed lane by lane, digits 0 to 9, so key d of lane k lands at
                    // index 10 * k + d.
                    instances.push_back(key);
                }
                continue;
            }
            QWidget* widget = create(row, parent);
            if (row.kind == Kind::Button || row.kind == Kind::TextBox || row.kind == Kind::Option)
                enableTouch(widget);
            // For example, the row "nameBox" for lane 1 is named "nameBox_1".
            widget->setObjectName(QStringLiteral("%1_%2").arg(QString::fromUtf8(row.name)).arg(lane));
            dress(widget, row, toQPoint(row.pos[lane]), toQSize(row.size[lane]));
            instances.push_back(widget);
        }
    }

    // Keys overlap their right-hand neighbour by a pixel; the later key lies on top.
    const auto stacking = DrillLayout::stackingOrder();
    // Each raise puts a control on top of its siblings, so walking backwards leaves the first
    // entry of the stacking order topmost.
    for (auto entry = stacking.rbegin(); entry != stacking.rend(); ++entry)
        controls.at(entry->name).at(std::size_t(entry->lane))->raise();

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
    // Index 0, 1, 2 of quotaOptions holds the five-, eight- and ten-problem options in that order.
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
        // Index 1, the eight-problem option, is each lane's preselected set length.
        lane.quotaOptions[1]->setChecked(true);
        lane.namePrompt->setAttribute(Qt::WA_TranslucentBackground);
        lane.resultCount->setAttribute(Qt::WA_TranslucentBackground);
    }
}
