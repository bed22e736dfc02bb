// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as it stands after start-up: what it shows, which panel takes a click where
// panels overlap, its frame, keypad and fonts, and what start-up reads from the clock and
// from RECDRV.DAT.

#include "app/main_window_layout.h"
#include "ui_support.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// The surface stands at (8, 2) with a two-pixel frame: its client area starts here in the window.
constexpr QPoint kSurfaceOrigin{10, 4};

// The colours the window must show, written out here so that a wrong colour in the layout shows.
const QColor kMargin{192, 255, 192};
const QColor kSurface{255, 255, 192};
const QColor kNamePanel{255, 224, 192};
const QColor kTitle{192, 255, 255};
const QColor kTopBarPink{255, 192, 192};
const QColor kStartGreen{192, 255, 192};

QColor windowPixel(const QImage& grab, QPoint surfacePoint) { return grab.pixelColor(kSurfaceOrigin + surfacePoint); }

// The colour that most of a button's face shows, inside its bevel: the caption's ink is a small part.
QColor faceColor(const QImage& grab, QWidget* window, QWidget* button)
{
    const QRect face = QRect(button->mapTo(window, QPoint(0, 0)), button->size()).adjusted(3, 3, -3, -3);
    std::map<QRgb, int> counts;
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x)
            ++counts[grab.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor(most->first);
}

QString describe(const QColor& color)
{
    return QStringLiteral("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Whether a click on the middle of target reaches control or something inside it.
bool takesClickAt(MainWindow& form, QWidget* control, QWidget* target)
{
    const QPoint point = target->mapTo(form.surface->client(), target->rect().center());
    QWidget* hit = form.surface->client()->childAt(point);
    return hit && (hit == control || control->isAncestorOf(hit));
}

std::vector<QPushButton*> levelButtons(MainWindow& form, int i)
{
    return {form.lanes[i].controls.levelButton(1), form.lanes[i].controls.levelButton(2),
            form.lanes[i].controls.levelButton(3), form.lanes[i].controls.levelButton(4),
            form.lanes[i].controls.levelButton(5), form.lanes[i].controls.levelButton(6),
            form.lanes[i].controls.levelButton(7), form.lanes[i].controls.levelButton(8),
            form.lanes[i].controls.levelButton(9), form.lanes[i].controls.levelButton(10)};
}

// A main window built at a given time of day in a fresh program folder, with RECDRV.DAT
// holding the given bytes, or no RECDRV.DAT at all.
struct StartedDrill {
    StartedDrill(std::optional<QByteArray> recdrv, int hours, int minutes, double seconds)
    {
        const std::filesystem::path folder(dir.path().toStdString());
        if (recdrv)
            writeFile(folder / "RECDRV.DAT", recdrv->toStdString());
        platform = std::make_unique<ScriptedPlatform>(folder);
        platform->setClock(hours, minutes, seconds);
        // A seed left from before: start-up must replace it with its own.
        platform->randomize(4321);
        form = std::make_unique<MainWindow>(*platform);
    }

    QTemporaryDir dir;
    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<MainWindow> form;
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void startStateColours();
    void artworkStandsBesideTheLanes();
    void namePanelTakesTheLevelMenusClicks();
    void resultPanelsCoverTheLevelMenu();
    void levelMenuCoversTheWorkingControls();
    void windowFrameSizeAndCaption();
    void keypadKeysRunZeroToNine();
    void surfaceTextWidths();
    void everyTextHasItsGlyphs();
    void label2StartsSmallAndTransparent();
    void recdrvAtStartUp_data();
    void recdrvAtStartUp();
    void seedFromMinutesAndSeconds_data();
    void seedFromMinutesAndSeconds();
};

void TestMainWindow::startStateColours()
{
    DrillFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    const QImage grab = grabWindow(*f.form);

    struct Spot {
        const char* what;
        QPoint point; // in the surface
        QColor color;
    };
    std::vector<Spot> spots = {
        {"surface, right of the top bar", {700, 20}, kSurface},
        {"surface, between lanes 1 and 2", {400, 264}, kSurface},
        {"surface, between lanes 2 and 3", {400, 484}, kSurface},
        {"surface, below lane 3", {400, 705}, kSurface},
        {"surface, left of the girl", {790, 100}, kSurface},
        {"title line, below its text", {12, 39}, kTitle},
        {"title line, right end", {372, 22}, kTitle},
    };
    for (int lane = 0; lane < 3; ++lane) {
        spots.push_back({"name panel, top left", {20, 60 + 220 * lane}, kNamePanel});
        spots.push_back({"name panel, bottom right", {760, 250 + 220 * lane}, kNamePanel});
    }
    for (const Spot& spot : spots) {
        const QColor actual = windowPixel(grab, spot.point);
        QVERIFY2(actual == spot.color, qPrintable(QStringLiteral("%1 at (%2, %3) is %4")
                                                      .arg(QString::fromUtf8(spot.what))
                                                      .arg(spot.point.x())
                                                      .arg(spot.point.y())
                                                      .arg(describe(actual))));
    }

    std::vector<std::pair<QWidget*, QColor>> buttons = {{f.form->recordsButton, kTopBarPink},
                                                        {f.form->quitButton, kTopBarPink}};
    for (const LaneView& view : f.form->lanes)
        buttons.emplace_back(view.controls.startButton, kStartGreen);
    for (const auto& [button, color] : buttons) {
        const QColor face = faceColor(grab, f.form.get(), button);
        QVERIFY2(face == color, qPrintable(button->objectName() + QStringLiteral(" is ") + describe(face)));
    }

    // The margins round the surface, left, top and right of it, end where its frame begins.
    for (const QPoint margin : {QPoint{3, 300}, QPoint{7, 300}, QPoint{500, 0}, QPoint{500, 1}, QPoint{1017, 300}})
        QCOMPARE(grab.pixelColor(margin), kMargin);
    for (const QPoint frame : {QPoint{8, 300}, QPoint{500, 2}, QPoint{1016, 300}, QPoint{500, 714}})
        QVERIFY(grab.pixelColor(frame) != kMargin);
}

// The figures stand directly on the surface beside the lanes: their transparent parts show the
// surface colour, and where two of them meet the lower one lies on top.
void TestMainWindow::artworkStandsBesideTheLanes()
{
    DrillFixture f;
    const QImage surface = f.form->surface->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    struct Figure {
        const char* picture;
        QRect place; // in the surface
    };
    const Figure figures[] = {
        {":/art/girl.png", {804, 52, 173, 190}},
        {":/art/boy.png", {776, 248, 226, 239}},
        {":/art/children.png", {772, 484, 213, 227}},
    };
    QImage expected(surface.size(), QImage::Format_RGB32);
    expected.fill(kSurface);
    {
        QPainter painter(&expected);
        for (const Figure& figure : figures) {
            painter.fillRect(figure.place, kSurface);
            painter.drawImage(figure.place.topLeft(), QImage(QString::fromUtf8(figure.picture)));
        }
    }
    // Right of the lane panels and below the top bar there is nothing but the figures.
    const QRect besideLanes = QRect(QPoint(772, 44), QPoint(surface.width() - 1, surface.height() - 1));
    QCOMPARE(surface.copy(besideLanes), expected.copy(besideLanes));
    for (const Figure& figure : figures)
        QVERIFY(surface.pixelColor(figure.place.center()) != kSurface);
}

// At start-up every lane shows its name panel; its level menu is visible too but lies
// beneath it, so a click on a level button's place reaches the name panel.
void TestMainWindow::namePanelTakesTheLevelMenusClicks()
{
    DrillFixture f;
    MainWindow& form = *f.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    for (int i = 0; i < 3; ++i) {
        QVERIFY(form.lanes[i].controls.levelMenu->isVisible());
        for (QPushButton* button : levelButtons(form, i))
            QVERIFY(takesClickAt(form, form.lanes[i].controls.namePanel, button));

        QSignalSpy levelClicks(form.lanes[i].controls.levelButton(1), &QPushButton::clicked);
        const QPoint spot =
            form.lanes[i].controls.levelButton(1)->mapTo(&form, form.lanes[i].controls.levelButton(1)->rect().center());
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, spot);
        QCOMPARE(levelClicks.count(), 0);
        QCOMPARE(form.lanes[i].lane.level, 0);

        // Without the name panel the same click reaches the level button.
        form.lanes[i].controls.namePanel->hide();
        for (QPushButton* button : levelButtons(form, i))
            QVERIFY(takesClickAt(form, button, button));
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, spot);
        QCOMPARE(levelClicks.count(), 1);
    }
}

void TestMainWindow::resultPanelsCoverTheLevelMenu()
{
    DrillFixture f;
    MainWindow& form = *f.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int i = 0; i < 3; ++i) {
        form.lanes[i].controls.namePanel->hide();
        for (Panel* result : {form.lanes[i].controls.perfectPanel, form.lanes[i].controls.finishedPanel}) {
            result->show();
            for (QPushButton* button : levelButtons(form, i))
                QVERIFY(takesClickAt(form, result, button));
            result->hide();
        }
    }
}

// A lane back at its menu keeps its keypad, answer box and Check button visible beneath it.
void TestMainWindow::levelMenuCoversTheWorkingControls()
{
    DrillFixture f;
    MainWindow& form = *f.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int i = 0; i < 3; ++i) {
        form.lanes[i].controls.namePanel->hide();
        form.lanes[i].controls.keypad->show();
        form.lanes[i].controls.answerBox->show();
        form.lanes[i].controls.checkButton->show();
        std::vector<QWidget*> working = {form.lanes[i].controls.answerBox, form.lanes[i].controls.checkButton,
                                         form.lanes[i].controls.menuButton, form.lanes[i].controls.eraseKey,
                                         form.lanes[i].controls.pointKey};
        for (QPushButton* key : form.lanes[i].controls.digitKeys)
            working.push_back(key);

        for (QWidget* control : working)
            QVERIFY(takesClickAt(form, form.lanes[i].controls.levelMenu, control));
        form.lanes[i].controls.levelMenu->hide();
        for (QWidget* control : working)
            QVERIFY(takesClickAt(form, control, control));
    }
}

void TestMainWindow::windowFrameSizeAndCaption()
{
    DrillFixture f;
    MainWindow& form = *f.form;
    QCOMPARE(form.size(), QSize(1018, 715));
    QCOMPARE(form.minimumSize(), QSize(1018, 715));
    QCOMPARE(form.maximumSize(), QSize(1018, 715));
    QCOMPARE(form.pos(), QPoint(0, 0));

    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // Without it Windows gives the frame an edge to resize it by.
    QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);

    // The blanks push the maker's line to the right-hand end of the title bar.
    const QString blanks =
        QChar(0x3000) + QString(120, u' ') + QString(8, QChar(0x3000)) + QString(14, u' ') + QChar(0x3000);
    const QString caption = form.windowTitle();
    QVERIFY2(caption.startsWith(QStringLiteral("ミルテカ(５年生) Ver1.0.1") + blanks), qPrintable(caption));
    const QString makersLine = caption.mid(QStringLiteral("ミルテカ(５年生) Ver1.0.1").size() + blanks.size());
    QVERIFY(!makersLine.trimmed().isEmpty());
    QVERIFY(!makersLine.front().isSpace());

    QVERIFY(!form.windowIcon().isNull());
    QVERIFY(!form.windowIcon().pixmap(16, 16).isNull());
}

// The digits run 0 to 9 from the left in every lane.
void TestMainWindow::keypadKeysRunZeroToNine()
{
    DrillFixture f;
    MainWindow& form = *f.form;
    QCOMPARE(form.lanes[1].controls.digitKeys[7]->text(), QStringLiteral("7"));
    QCOMPARE(form.lanes[1].controls.digitKeys[7]->x(), 252);
    QCOMPARE(form.lanes[1].controls.digitKeys[7]->parentWidget(), form.lanes[1].controls.keypad->client());

    std::set<QPushButton*> keys;
    for (int i = 0; i < 3; ++i) {
        for (int digit = 0; digit <= 9; ++digit) {
            QPushButton* key = form.lanes[i].controls.digitKeys[digit];
            QCOMPARE(key->text(), QString::number(digit));
            QCOMPARE(key->parentWidget(), form.lanes[i].controls.keypad->client());
            QCOMPARE(key->geometry(), QRect(36 * digit, 0, 37, 37));
            keys.insert(key);
        }
        QCOMPARE(form.lanes[i].controls.pointKey->parentWidget(), form.lanes[i].controls.keypad->client());
        QCOMPARE(form.lanes[i].controls.eraseKey->parentWidget(), form.lanes[i].controls.keypad->client());
    }
    QCOMPARE(keys.size(), std::size_t(30));
    // The keys fill the keypad's client area.
    QCOMPARE(form.lanes[0].controls.keypad->contentsRect().size(), QSize(461, 37));
}

// The surface font gives ASCII half an em and kana and marks a full em, at 32 pixels.
void TestMainWindow::surfaceTextWidths()
{
    DrillFixture f;
    Surface& surface = *f.form->surface;
    QCOMPARE(surface.textWidth(QStringLiteral("43.6 X 623 =")), 192);
    QCOMPARE(surface.textWidth(QStringLiteral("0.2 X 5.6 ＋ 3.4 X 5.6 =")), 22 * 16 + 32);
    QCOMPARE(surface.textWidth(QStringLiteral("○△×")), 96);
    QCOMPARE(surface.textWidth(QStringLiteral("レベル 3 ( 1)  せいせき：")), 8 * 32 + 9 * 16);
}

// No text of the window falls back to another font or shows as empty boxes.
// Whether a family is the Japanese font the drill names or one that stands in for it: on
// Windows the font itself (under Wine, the IPA fonts under its names), elsewhere the IPA fonts.
bool isDrillFont(const QString& family, const QString& named)
{
    // Qt keeps the substitutes' names in lower case; a family's name has no case that matters.
    return family.compare(named, Qt::CaseInsensitive) == 0 ||
           QFont::substitutes(named).contains(family, Qt::CaseInsensitive);
}

void TestMainWindow::everyTextHasItsGlyphs()
{
    DrillFixture f;
    MainWindow& form = *f.form;

    const auto checkFont = [](const QFont& font, const QString& text, const QString& where) {
        const QString family = QFontInfo(font).family();
        QVERIFY2(isDrillFont(family, font.family()), qPrintable(where + QStringLiteral(": ") + family));
        const QFontMetrics metrics(font);
        for (const char32_t ch : text.toUcs4())
            QVERIFY2(metrics.inFontUcs4(ch),
                     qPrintable(where + QStringLiteral(": no glyph for ") + QString::fromUcs4(&ch, 1)));
    };

    QVERIFY2(isDrillFont(QFontInfo(form.font()).family(), QStringLiteral("ＭＳ Ｐ明朝")),
             qPrintable(QFontInfo(form.font()).family()));
    const QFont surface = fontFor(FontRole::Surface);
    QVERIFY2(isDrillFont(QFontInfo(surface).family(), QStringLiteral("ＭＳ ゴシック")),
             qPrintable(QFontInfo(surface).family()));
    checkFont(fontFor(FontRole::Surface),
              QStringLiteral("レベル ( )  せいせき：○△×次の計算をしましょう。0123456789.X=+＋"),
              QStringLiteral("surface"));

    int texts = 0;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* frame = qobject_cast<QGroupBox*>(widget))
            text = frame->title();
        else if (!qobject_cast<QLineEdit*>(widget))
            continue;
        checkFont(widget->font(), text, widget->objectName() + QLatin1Char(' ') + text);
        ++texts;
    }
    QVERIFY(texts > 100); // every caption of every lane, the keys included
}

void TestMainWindow::label2StartsSmallAndTransparent()
{
    DrillFixture f;
    MainWindow& form = *f.form;
    for (int i = 0; i < 3; ++i) {
        QLabel& label = *form.lanes[i].controls.resultCount;
        QCOMPARE(label.text(), QStringLiteral("Label2"));
        QCOMPARE(label.size(), QSize(105, 35));

        // Without text the label shows nothing but the panel's picture beneath it.
        form.lanes[i].controls.finishedPanel->show();
        const QImage withLabel = form.lanes[i].controls.finishedPanel->client()->grab().toImage();
        label.hide();
        const QImage withoutLabel = form.lanes[i].controls.finishedPanel->client()->grab().toImage();
        label.show();
        label.setText(QString());
        const QImage emptyLabel = form.lanes[i].controls.finishedPanel->client()->grab().toImage();
        QVERIFY(withLabel != withoutLabel); // the text shows
        QCOMPARE(emptyLabel, withoutLabel);
    }
}

void TestMainWindow::recdrvAtStartUp_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("recordDrive");
    QTest::addColumn<QString>("copyFolder");

    QTest::newRow("no file") << false << QByteArray() << QStringLiteral("A:\\") << QString();
    QTest::newRow("empty file") << true << QByteArray() << QStringLiteral("A:\\") << QString();
    QTest::newRow("one line") << true << QByteArray("C:\\KIROKU\\\r\n") << QStringLiteral("C:\\KIROKU\\") << QString();
    QTest::newRow("one line without its end")
        << true << QByteArray("C:\\KIROKU\\") << QStringLiteral("C:\\KIROKU\\") << QString();
    QTest::newRow("empty second line") << true << QByteArray("C:\\KIROKU\\\r\n\r\n") << QStringLiteral("C:\\KIROKU\\")
                                       << QString();
    QTest::newRow("CR LF") << true << QByteArray("C:\\KIROKU\\\r\nD:\\COPY\\\r\n") << QStringLiteral("C:\\KIROKU\\")
                           << QStringLiteral("D:\\COPY\\");
    QTest::newRow("LF") << true << QByteArray("C:\\KIROKU\\\nD:\\COPY\\\n") << QStringLiteral("C:\\KIROKU\\")
                        << QStringLiteral("D:\\COPY\\");
    QTest::newRow("CR only") << true << QByteArray("C:\\KIROKU\\\rD:\\COPY\\\r") << QStringLiteral("C:\\KIROKU\\")
                             << QStringLiteral("D:\\COPY\\");
    QTest::newRow("third line ignored") << true << QByteArray("C:\\K\\\r\nD:\\C\\\r\nE:\\X\\\r\n")
                                        << QStringLiteral("C:\\K\\") << QStringLiteral("D:\\C\\");
    QTest::newRow("empty first line") << true << QByteArray("\r\nD:\\COPY\\\r\n") << QString()
                                      << QStringLiteral("D:\\COPY\\");
    QTest::newRow("blanks kept") << true << QByteArray(" C:\\K \r\n D:\\C \r\n") << QStringLiteral(" C:\\K ")
                                 << QStringLiteral(" D:\\C ");
    QTest::newRow("Shift-JIS folder") << true << QByteArray("C:\\\x8b\x4c\x98\x5e\\\r\n")
                                      << QStringLiteral("C:\\記録\\") << QString();
}

void TestMainWindow::recdrvAtStartUp()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, recordDrive);
    QFETCH(QString, copyFolder);

    const StartedDrill drill(exists ? std::optional(bytes) : std::nullopt, 10, 0, 0);
    QCOMPARE(QString::fromStdString(drill.form->folders.record), recordDrive);
    QCOMPARE(QString::fromStdString(drill.form->folders.copy), copyFolder);
    QVERIFY(drill.platform->messages.isEmpty());
}

void TestMainWindow::seedFromMinutesAndSeconds_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("seed");

    QTest::newRow("10:00:00") << 10 << 0 << 0.0 << 0;
    QTest::newRow("10:59:59") << 10 << 59 << 59.0 << 5959;
    QTest::newRow("09:12:34") << 9 << 12 << 34.0 << 1234;
    QTest::newRow("14:12:34, the hour does not count") << 14 << 12 << 34.0 << 1234;
    QTest::newRow("23:05:09") << 23 << 5 << 9.0 << 509;
    QTest::newRow("00:00:07.9, whole seconds") << 0 << 0 << 7.9 << 7;
}

void TestMainWindow::seedFromMinutesAndSeconds()
{
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(double, seconds);
    QFETCH(int, seed);

    const StartedDrill drill(std::nullopt, hours, minutes, seconds);
    QCOMPARE(drill.platform->lastSeed(), std::uint32_t(seed));
    SeededRandom expected{std::uint32_t(seed)};
    for (int draw = 0; draw < 3; ++draw)
        QCOMPARE(drill.platform->random().next(), expected.next());
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
