// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The layout's JSON text, which the browser page draws from, against the window the drill builds
// from the same rows: every control there, at its place and size, with its caption, visibility
// and stacking; the fonts and pictures it names exist.

#include "drill_layout/drill_layout.h"
#include "ui_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Checks the layout's JSON text against the window that DrillFixture builds, with every slot
// reparsing the text through layoutObject. everyControlAsTheWindowBuildsIt walks the "controls"
// rows and finds each row's widget by the object name name_lane. It compares that widget's
// geometry, hidden state, caption and enclosing container. A "digitKeys" row instead stands for
// ten keys a lane, spread by "digitKeyPitch". The other slots check that the "stacking" list
// follows the order of the surface's children, and that every font role and every named picture is
// present.
QJsonObject layoutObject()
{
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(DrillLayout::drillLayoutJson()), &error);
    // A parse failure ends the whole test run rather than one slot, since every slot reads this
    // object.
    if (error.error != QJsonParseError::NoError)
        qFatal("the layout's JSON does not parse: %s at %d", qPrintable(error.errorString()), error.offset);
    return document.object();
}

QRect rectOf(const QJsonArray& pos, const QJsonArray& size)
{
    // Each argument is a two-element array, [x, y] and [width, height]; a missing element reads as
    // 0.
    return QRect(pos.at(0).toInt(), pos.at(1).toInt(), size.at(0).toInt(), size.at(1).toInt());
}

QString captionOf(QWidget* widget)
{
    // Buttons and labels give their text, group boxes their title, and any other widget an empty
    // caption.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return frame->title();
    return {};
}

} // namespace

class TestDrillLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void everyControlAsTheWindowBuildsIt();
    void stackingAsTheWindowStacksIt();
    void fontsAndPicturesExist();
};

void TestDrillLayout::everyControlAsTheWindowBuildsIt()
{
    DrillFixture drill;
    QWidget& window = *drill.form;
    const QJsonObject layout = layoutObject();
    QCOMPARE(layout["laneCount"].toInt(), 3);
    const QJsonArray controls = layout["controls"].toArray();
    QVERIFY(controls.size() > 30);
    int checked = 0;
    for (const QJsonValue& value : controls) {
        const QJsonObject row = value.toObject();
        const QString name = row["name"].toString();
        const QJsonArray positions = row["pos"].toArray();
        const QJsonArray sizes = row["size"].toArray();
        // A count of 1 marks a control of the whole window, and 3 marks one control per lane;
        // "pos" and "size" then hold one entry per lane.
        const int count = row["count"].toInt();
        QVERIFY2(count == 1 || count == 3, qPrintable(name));
        QCOMPARE(positions.size(), count);
        QCOMPARE(sizes.size(), count);
        for (int lane = 0; lane < count; ++lane) {
            const QRect placed = rectOf(positions.at(lane).toArray(), sizes.at(lane).toArray());
            // The row's rectangle is the key of digit 0; digit d sits d pitches to its right, so
            // with a pitch p digit 3 stands 3p further right.
            if (row["kind"] == "digitKeys") {
                // Ten keys a lane at their pitch, known by their digit.
                auto* keypad = window.findChild<QWidget*>(QStringLiteral("keypad_%1").arg(lane));
                QVERIFY(keypad);
                for (int digit = 0; digit <= 9; ++digit) {
                    QPushButton* key = nullptr;
                    // If two buttons carry the same digit, the last one found is checked.
                    for (QPushButton* button : keypad->findChildren<QPushButton*>())
                        if (button->text() == QString::number(digit))
                            key = button;
                    QVERIFY2(key, qPrintable(QStringLiteral("digit %1 of lane %2").arg(digit).arg(lane)));
                    QCOMPARE(key->geometry(), placed.translated(layout["digitKeyPitch"].toInt() * digit, 0));
                    ++checked;
                }
                // Digit keys skip the checks below: visibility, caption and container.
                continue;
            }
            const QString objectName =
                count == 1 ? name + QStringLiteral("_0") : name + QStringLiteral("_%1").arg(lane);
            auto* widget = window.findChild<QWidget*>(objectName);
            QVERIFY2(widget, qPrintable(objectName));
            QCOMPARE(widget->geometry(), placed);
            // isHidden reflects the widget's own hide, not a hidden ancestor's.
            QCOMPARE(widget->isHidden(), !row["visible"].toBool());
            // Captions are compared only when either side has one, so a plain widget with no JSON
            // caption passes.
            if (!row["caption"].toString().isEmpty() || !captionOf(widget).isEmpty())
                QCOMPARE(captionOf(widget), row["caption"].toString());
            // A control in another stands in that control of the same lane.
            const QString container = row["container"].toString();
            QWidget* parent = widget->parentWidget();
            // Finds the nearest ancestor whose name starts with the container's name. For
            // "surface" any such ancestor will do; any other container must be the same lane's,
            // e.g. "keypad" in lane 2 must be "keypad_2".
            while (parent && !parent->objectName().startsWith(container))
                parent = parent->parentWidget();
            QVERIFY2(parent, qPrintable(objectName + QStringLiteral(" outside ") + container));
            if (container != QStringLiteral("surface"))
                QCOMPARE(parent->objectName(), QStringLiteral("%1_%2").arg(container).arg(lane));
            ++checked;
        }
    }
    // Six controls of the window, thirty of each lane and its ten digit keys.
    QCOMPARE(checked, 6 + 3 * 30 + 3 * 10);
}

void TestDrillLayout::stackingAsTheWindowStacksIt()
{
    DrillFixture drill;
    const QJsonArray stacking = layoutObject()["stacking"].toArray();
    QVERIFY(!stacking.isEmpty());
    // Topmost first: among the surface's children each stands above the next.
    int above = -1;
    QWidget* surface = nullptr;
    for (const QJsonValue& value : stacking) {
        const QJsonArray entry = value.toArray();
        // Each entry is a pair [name, lane] that makes the object name.
        const QString name = entry.at(0).toString() + QStringLiteral("_%1").arg(entry.at(1).toInt());
        auto* widget = drill.form->findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        if (!surface)
            surface = widget->parentWidget();
        QCOMPARE(widget->parentWidget(), surface);
        // Qt stacks a widget's children in the order of this list, later ones above, so indexes
        // must fall along the topmost-first list.
        const int index = int(surface->children().indexOf(widget));
        // above starts at -1, so the first entry only fixes the surface and its index.
        if (above >= 0)
            QVERIFY2(index < above, qPrintable(name));
        above = index;
    }
}

void TestDrillLayout::fontsAndPicturesExist()
{
    const QJsonObject layout = layoutObject();
    const QJsonObject fonts = layout["fonts"].toObject();
    for (const DrillLayout::FontRole role : DrillLayout::kFontRoles) {
        // A role missing from "fonts" gives an empty object, and then the file check fails.
        const QJsonObject font = fonts[QString::fromUtf8(DrillLayout::fontRoleName(role))].toObject();
        QVERIFY(font["file"].toString().endsWith(QStringLiteral(".ttf")));
        QVERIFY(font["pixelSize"].toInt() >= 19);
    }
    QCOMPARE(layout["surface"].toObject()["font"].toString(), QStringLiteral("surface"));
    QCOMPARE(fonts["surface"].toObject()["family"].toString(), QStringLiteral("IPAGothic"));
    int pictures = 0;
    for (const QJsonValue& value : layout["controls"].toArray()) {
        const QString picture = value.toObject()["picture"].toString();
        if (picture.isEmpty())
            continue;
        // Pictures are looked up in the program's Qt resources under :/art/.
        QVERIFY2(QFile::exists(QStringLiteral(":/art/") + picture), qPrintable(picture));
        ++pictures;
    }
    // Exactly five control rows name a picture.
    QCOMPARE(pictures, 5);
}

QTEST_MAIN(TestDrillLayout)
#include "test_drill_layout.moc"
