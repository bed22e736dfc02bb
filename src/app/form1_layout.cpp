// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1_layout.h"

#include "answer/keypad.h"
#include "app/form1.h"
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

// The kind decides what create builds. Panel and Artwork rows both yield a Panel and differ only
// in their framed and picture fields. DigitKeys is never built by create: buildForm1Controls
// expands it into ten keys per lane.
enum class Kind { Label, Button, TextBox, Panel, Artwork, Frame, Option, DigitKeys };

// One row per control (or per control array): per-lane controls give three positions and sizes.
struct ControlSpec {
    // This is the key under which the built widgets are registered. It must match the strings
    // given to bindControls and in kStackingOrder, because map::at throws on a missing name.
    const char* name;
    Kind kind;
    // This names a row that comes earlier in the table, or "Picture1". The registry holds only
    // controls already built, so a container listed later would make controls.at throw.
    const char* container;
    int count; // 3 for a control per lane, 1 for one control
    // Only the first count entries are read; a single control uses slot 0.
    std::array<QPoint, 3> pos;
    std::array<QSize, 3> size;
    std::optional<QColor> back; // none: the platform's colour
    FontRole font;
    const char* caption;
    bool visible;
    const char* picture = nullptr; // resource of the artwork
    bool framed = true;            // panels: the sunken frame
};

// Fills all three lane slots with one value, for rows whose position or size does not vary by
// lane.
template <typename T> constexpr std::array<T, 3> same(T value) { return {value, value, value}; }

// Every stacked lane panel of lane i stands at this same point, so the name panel, level menu and
// both result panels overlap exactly. The stacking order decides which of them is seen.
constexpr std::array<QPoint, 3> lanePanels{QPoint{kPanelLeft, kPanelTop[0]}, QPoint{kPanelLeft, kPanelTop[1]},
                                           QPoint{kPanelLeft, kPanelTop[2]}};
// The keypad-row controls of lanes 1 to 3 stand at y 200, 420 and 640, 220 apart like kPanelTop.
// For example, besideKeypad(512) puts Check at (512, 200) in the first lane.
constexpr std::array<QPoint, 3> besideKeypad(int x) { return {QPoint{x, 200}, QPoint{x, 420}, QPoint{x, 640}}; }

// The table is built once, on the first call, and returned by reference. Row order matters: a
// container row must come before its contents, as Picture8 before Label3, Frame1 before Option1,
// and Picture6 before Command6.
const std::vector<ControlSpec>& layoutTable()
{
    using K = Kind;
    using F = FontRole;
    namespace C = Colors;
    // One row per control: kept as the table it is.
    // clang-format off
    static const std::vector<ControlSpec> table = {
        // Top bar.
        {"Label1", K::Label, "Picture1", 1, same(QPoint{8, 4}), same(QSize{368, 37}), C::kTitleCyan, F::Title,
         "つぎの問だいをしましょう。", true},
        {"Command20", K::Button, "Picture1", 1, same(QPoint{388, 4}), same(QSize{197, 37}), C::kTopBarPink,
         F::ViewRecords, "学習記録を見る", true},
        {"Command8", K::Button, "Picture1", 1, same(QPoint{860, 4}), same(QSize{137, 37}), C::kTopBarPink, F::Large,
         "終わる", true},
        // The stacked panels of each lane.
        {"Picture8", K::Panel, "Picture1", 3, lanePanels, same(QSize{761, 213}), C::kNamePanel, F::Window, "", true},
        {"Picture5", K::Panel, "Picture1", 3, lanePanels, same(QSize{761, 213}), C::kWhite, F::Window, "", true},
        {"Picture9", K::Panel, "Picture1", 3, lanePanels, same(QSize{761, 217}), std::nullopt, F::Window, "", false,
         ":/art/perfect.png"},
        {"Picture7", K::Panel, "Picture1", 3, lanePanels, same(QSize{761, 217}), std::nullopt, F::Window, "", false,
         ":/art/finished.png"},
        {"Picture6", K::Panel, "Picture1", 3, besideKeypad(44), same(QSize{465, 41}), C::kKeyGreen, F::Window, "",
         false},
        {"Text1", K::TextBox, "Picture1", 3, {QPoint{556, 148}, QPoint{552, 368}, QPoint{560, 588}},
         {QSize{188, 44}, QSize{192, 44}, QSize{180, 44}}, std::nullopt, F::Window, "", false},
        {"Command5", K::Button, "Picture1", 3, besideKeypad(512), same(QSize{101, 39}), C::kKeyGreen, F::Medium,
         "ﾁｪｯｸ", false},
        {"Command18", K::Button, "Picture1", 3, besideKeypad(616), same(QSize{121, 39}), C::kMenuBlue,
         F::MediumGothic, "メニュー", true},
        // Name panel contents.
        {"Label3", K::Label, "Picture8", 3, same(QPoint{48, 36}), same(QSize{637, 35}), std::nullopt, F::Window,
         "ここを使う人は、名前をタイプしてください。", true},
        {"Text2", K::TextBox, "Picture8", 3, same(QPoint{184, 116}), same(QSize{233, 45}), std::nullopt, F::Window, "",
         true},
        {"Frame1", K::Frame, "Picture8", 3, {QPoint{428, 76}, QPoint{432, 72}, QPoint{432, 76}},
         same(QSize{141, 129}), C::kNamePanel, F::Medium, "出題数", true},
        {"Option1", K::Option, "Frame1", 3, same(QPoint{20, 28}), same(QSize{77, 25}), C::kNamePanel, F::Medium,
         "５問", true},
        {"Option2", K::Option, "Frame1", 3, same(QPoint{20, 60}), same(QSize{77, 21}), C::kNamePanel, F::Medium,
         "８問", true},
        {"Option3", K::Option, "Frame1", 3, same(QPoint{20, 92}), same(QSize{85, 25}), C::kNamePanel, F::Medium,
         "１０問", true},
        {"Command19", K::Button, "Picture8", 3, {QPoint{584, 112}, QPoint{584, 132}, QPoint{584, 116}},
         same(QSize{149, 45}), C::kKeyGreen, F::Window, "スタート", true},
        // Level menu: captions line the example problems up with ordinary and ideographic blanks.
        {"Command1", K::Button, "Picture5", 3, same(QPoint{16, 8}), same(QSize{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ1 \u3000 \u3000\u3000\u3000３.６×７", true},
        {"Command3", K::Button, "Picture5", 3, same(QPoint{16, 48}), same(QSize{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ2  \u3000\u3000\u3000１７.６×８", true},
        {"Command4", K::Button, "Picture5", 3, same(QPoint{16, 88}), same(QSize{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ3 \u3000４３．６×６２３", true},
        {"Command9", K::Button, "Picture5", 3, same(QPoint{16, 128}), same(QSize{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ4 \u3000  ４.３７×５.６", true},
        {"Command12", K::Button, "Picture5", 3, same(QPoint{16, 168}), same(QSize{321, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ5  \u3000 ２.３５×５.６", true},
        {"Command13", K::Button, "Picture5", 3, same(QPoint{348, 8}), same(QSize{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ6 \u3000\u3000 \u3000０.３７×２.７\u3000\u3000", true},
        {"Command14", K::Button, "Picture5", 3, same(QPoint{348, 48}), same(QSize{397, 35}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ7  \u3000\u3000０.３５４×６.８ \u3000 ", true},
        {"Command15", K::Button, "Picture5", 3, same(QPoint{348, 88}), same(QSize{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ8  \u3000４３.６×６.２×４.５", true},
        {"Command16", K::Button, "Picture5", 3, same(QPoint{348, 128}), same(QSize{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ9  \u3000３.５＋１.３６×７.２", true},
        {"Command17", K::Button, "Picture5", 3, same(QPoint{348, 168}), same(QSize{397, 37}), C::kKeyGreen, F::Large,
         "ﾚﾍﾞﾙ10  0.2×5.6＋3.4×5.6", true},
        // Keypad: digits 0 to 9 from the left at a pitch of 36, then the point and the erase key.
        {"Command6", K::DigitKeys, "Picture6", 3, same(QPoint{0, 0}), same(QSize{37, 37}), C::kKeyGreen, F::Window,
         "", true},
        {"Command11", K::Button, "Picture6", 3, same(QPoint{360, 0}), same(QSize{37, 37}), C::kKeyGreen, F::Window,
         "．", true},
        {"Command7", K::Button, "Picture6", 3, same(QPoint{396, 0}), same(QSize{65, 37}), C::kKeyGreen, F::Small,
         "けす", true},
        // Result panels.
        {"Command10", K::Button, "Picture9", 3, same(QPoint{560, 28}), same(QSize{145, 45}), C::kKeyGreen, F::Window,
         "メニュー", true},
        {"Label2", K::Label, "Picture7", 3, {QPoint{20, 8}, QPoint{20, 8}, QPoint{20, 12}}, same(QSize{105, 35}),
         std::nullopt, F::Window, "Label2", true},
        {"Command2", K::Button, "Picture7", 3, {QPoint{572, 20}, QPoint{572, 16}, QPoint{572, 20}},
         same(QSize{125, 37}), C::kKeyGreen, F::Large, "メニュー", true},
        // Artwork beside the lanes, standing directly on the surface.
        {"Picture2", K::Artwork, "Picture1", 1, same(QPoint{804, 52}), same(QSize{173, 190}), C::kSurfaceBack,
         F::Window, "", true, ":/art/girl.png", false},
        {"Picture3", K::Artwork, "Picture1", 1, same(QPoint{776, 248}), same(QSize{226, 239}), C::kSurfaceBack,
         F::Window, "", true, ":/art/boy.png", false},
        {"Picture4", K::Artwork, "Picture1", 1, same(QPoint{772, 484}), same(QSize{213, 227}), C::kSurfaceBack,
         F::Window, "", true, ":/art/children.png", false},
    };
    // clang-format on
    return table;
}

// Within the surface, topmost first. The lanes rely on three facts of it: the name panel lies
// above the level menu, both result panels above the level menu, and the level menu above
// the keypad, the answer box, Check and the menu button.
struct Stacked {
    // The list is walked from its last entry to its first, raising each control in turn. The first
    // entry is therefore raised last and ends up topmost. For example, lane 1's Picture8 ends
    // above its Picture5.
    const char* name;
    // This is the control index in the registry: the lane for per-lane controls, and 0 for single
    // ones.
    int index;
};
// clang-format off
constexpr Stacked kStackingOrder[] = {
    {"Picture8", 0}, {"Picture8", 1}, {"Picture8", 2}, {"Picture9", 2}, {"Picture9", 1}, {"Picture9", 0},
    {"Picture7", 2}, {"Picture7", 1}, {"Picture7", 0}, {"Picture5", 2}, {"Picture5", 1}, {"Command20", 0},
    {"Picture5", 0}, {"Command8", 0}, {"Picture6", 0}, {"Command5", 0}, {"Text1", 0}, {"Picture4", 0},
    {"Picture3", 0}, {"Picture2", 0}, {"Command18", 0}, {"Picture6", 1}, {"Command5", 1}, {"Command18", 1},
    {"Command18", 2}, {"Command5", 2}, {"Picture6", 2}, {"Text1", 2}, {"Text1", 1}, {"Label1", 0},
};
// clang-format on

using Registry = std::map<std::string, std::vector<QWidget*>>;

// The place where children of a control stand: a panel's client area, or the control itself.
QWidget* childArea(QWidget* container)
{
    // Children of a Panel go into its client area. Any other container, such as a group box
    // holding the options, takes them directly.
    if (auto* panel = qobject_cast<Panel*>(container))
        return panel->client();
    return container;
}

// Builds one unplaced, unstyled widget for the row, with its caption converted from UTF-8.
// Placement and look are left to dress.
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
        // The artwork rows pass framed as false, so the three pictures beside the lanes have no
        // sunken frame. The result panels keep the default frame and also carry a picture.
        auto* panel = new Panel(parent, row.framed);
        if (row.picture)
            panel->setPicture(QString::fromUtf8(row.picture));
        return panel;
    }
    case Kind::Frame: return new QGroupBox(caption, parent);
    case Kind::Option: return new QRadioButton(caption, parent);
    case Kind::DigitKeys: break;
    }
    // This is reached only for DigitKeys. The caller expands that kind itself and never calls
    // create with it, so no null widget is used.
    return nullptr;
}

// Applies the row's shared look to one widget. A row without a back colour keeps the platform's
// colour, and visibility is set last.
void dress(QWidget* widget, const ControlSpec& row, QPoint pos, QSize size)
{
    placeControl(*widget, QRect(pos, size));
    if (row.back) {
        setBackColor(*widget, *row.back);
    }
    setControlFont(*widget, fontFor(row.font));
    widget->setVisible(row.visible);
}

// Fills a control array from the first N registry entries of the name, each cast to T. at throws
// if fewer than N were built, and qobject_cast yields null if the widget is not a T. Command6
// fills 30 entries; the per-lane rows fill three.
template <typename T, std::size_t N>
void bindControls(std::array<T*, N>& target, const Registry& controls, const char* name)
{
    const auto& found = controls.at(name);
    for (std::size_t i = 0; i < N; ++i)
        target[i] = qobject_cast<T*>(found.at(i));
}

// For a single control, only registry entry 0 is taken.
template <typename T> void bindControls(T*& target, const Registry& controls, const char* name)
{
    target = qobject_cast<T*>(controls.at(name).at(0));
}

} // namespace

// After the application title and version come one ideographic blank, 120 ordinary blanks, eight
// ideographic blanks, 14 ordinary blanks and one more ideographic blank, then the makers' line.
QString form1Caption()
{
    const QString makersLine = QStringLiteral("ミルテカ開発チーム　算数ドリル");
    return kApplicationTitle + QStringLiteral(" Ver1.0.1") + QChar(0x3000) + QString(120, u' ') +
           QString(8, QChar(0x3000)) + QString(14, u' ') + QChar(0x3000) + makersLine;
}

// Picture1 is made and registered by hand, since no table row builds it. The rows are then built
// in table order, the controls are stacked, the form's pointers are bound from the registry, and
// the per-lane defaults are set last because they go through those pointers.
void buildForm1Controls(Form1& form)
{
    form.Picture1 = new Surface(&form);
    placeControl(*form.Picture1, QRect(kSurfacePos, kSurfaceSize));
    form.Picture1->setBackColor(Colors::kSurfaceBack);
    form.Picture1->setSurfaceFont(fontFor(FontRole::Surface));
    // The client area takes the window font for its child controls, apart from the font the
    // surface itself draws with.
    setControlFont(*form.Picture1->client(), fontFor(FontRole::Window));

    // Maps each control name to its widgets in control-index order. The widgets belong to their Qt
    // parents, not to this map.
    Registry controls;
    controls["Picture1"] = {form.Picture1};
    for (const ControlSpec& row : layoutTable()) {
        auto& instances = controls[row.name];
        for (int lane = 0; lane < row.count; ++lane) {
            const auto& containers = controls.at(row.container);
            // A per-lane row placed in a per-lane container takes its own lane's container, and a
            // row in a single container takes entry 0. For example, Label3 of lane 3 goes into
            // Picture8[2], while Text1 of lane 3 goes into Picture1[0].
            QWidget* parent = childArea(containers.at(std::min<int>(lane, int(containers.size()) - 1)));
            if (row.kind == Kind::DigitKeys) {
                // The resize to the same size is repeated on each lane's pass. Keys are stored by
                // digitKeyIndex rather than in push order, so the three passes fill disjoint
                // slots.
                instances.resize(kDigitKeyCount);
                for (int digit = 0; digit <= 9; ++digit) {
                    auto* key = new CommandButton(QString::number(digit), parent);
                    enableTouch(key);
                    // The keys stand 36 pixels apart but are 37 wide, so each overlaps its
                    // neighbour by one pixel. Digit 9 starts at x 324 and ends at 361, overlapping
                    // the point key at 360.
                    dress(key, row, row.pos[lane] + QPoint(36 * digit, 0), row.size[lane]);
                    instances[digitKeyIndex(lane, digit)] = key;
                }
                continue;
            }
            QWidget* widget = create(row, parent);
            // Only buttons, text boxes and options are touch-enabled here. Panels, labels and
            // frames are not, and the name panel's client gets touch after binding.
            if (row.kind == Kind::Button || row.kind == Kind::TextBox || row.kind == Kind::Option)
                enableTouch(widget);
            // Names such as "Text1_2" carry the lane index; digit keys get no object name.
            widget->setObjectName(QStringLiteral("%1_%2").arg(QString::fromUtf8(row.name)).arg(lane));
            dress(widget, row, row.pos[lane], row.size[lane]);
            // Appending in lane order keeps each widget's index in the registry equal to its lane.
            instances.push_back(widget);
        }
    }

    // Keys overlap their right-hand neighbour by a pixel; the later key lies on top.
    for (const Stacked& entry : std::vector<Stacked>(std::rbegin(kStackingOrder), std::rend(kStackingOrder)))
        controls.at(entry.name).at(entry.index)->raise();

    // Each name here must be a table row, or "Picture1"'s siblings registered above. A misspelt
    // name throws from map::at when the window is built.
    bindControls(form.Label1, controls, "Label1");
    bindControls(form.Command20, controls, "Command20");
    bindControls(form.Command8, controls, "Command8");
    bindControls(form.Picture8, controls, "Picture8");
    bindControls(form.Label3, controls, "Label3");
    bindControls(form.Text2, controls, "Text2");
    bindControls(form.Frame1, controls, "Frame1");
    bindControls(form.Option1, controls, "Option1");
    bindControls(form.Option2, controls, "Option2");
    bindControls(form.Option3, controls, "Option3");
    bindControls(form.Command19, controls, "Command19");
    bindControls(form.Picture5, controls, "Picture5");
    bindControls(form.Command1, controls, "Command1");
    bindControls(form.Command3, controls, "Command3");
    bindControls(form.Command4, controls, "Command4");
    bindControls(form.Command9, controls, "Command9");
    bindControls(form.Command12, controls, "Command12");
    bindControls(form.Command13, controls, "Command13");
    bindControls(form.Command14, controls, "Command14");
    bindControls(form.Command15, controls, "Command15");
    bindControls(form.Command16, controls, "Command16");
    bindControls(form.Command17, controls, "Command17");
    bindControls(form.Picture6, controls, "Picture6");
    bindControls(form.Command6, controls, "Command6");
    bindControls(form.Command11, controls, "Command11");
    bindControls(form.Command7, controls, "Command7");
    bindControls(form.Text1, controls, "Text1");
    bindControls(form.Command5, controls, "Command5");
    bindControls(form.Command18, controls, "Command18");
    bindControls(form.Picture9, controls, "Picture9");
    bindControls(form.Command10, controls, "Command10");
    bindControls(form.Picture7, controls, "Picture7");
    bindControls(form.Label2, controls, "Label2");
    bindControls(form.Command2, controls, "Command2");
    bindControls(form.Picture2, controls, "Picture2");
    bindControls(form.Picture3, controls, "Picture3");
    bindControls(form.Picture4, controls, "Picture4");

    for (int i = 0; i < kLaneCount; ++i) {
        // Of the panels only the name panel has a click handler, and so takes touches.
        enableTouch(form.Picture8[i]->client());
        // Every lane starts with the middle option checked, which is 8 problems per set.
        form.Option2[i]->setChecked(true);
        // Both labels stand on coloured panels; with a translucent background, the panel's colour
        // shows behind their text.
        form.Label3[i]->setAttribute(Qt::WA_TranslucentBackground);
        form.Label2[i]->setAttribute(Qt::WA_TranslucentBackground);
    }
}
