// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window at scales other than 1, set as the teacher's setting sets them: it shows what the
// window at scale 1 shows, enlarged or reduced; a click lands on the key drawn under it; and the
// problem display keeps measuring and placing in layout units.

#include "ui/scale.h"
#include "ui/screen_fit.h"
#include "ui_support.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// Builds the windows at a given scale while it lives; then the fit again.
struct AtScale {
    explicit AtScale(double scale) { chooseLayoutScale(ScaleSetting{scale}); }
    ~AtScale() { chooseLayoutScale(ScaleSetting{}); }
};

// A rectangle of the layout at a scale, its corners rounded: worked out here, not by the kit.
QRect onScreen(const QRect& rect, double scale)
{
    const auto at = [scale](int length) { return int(std::lround(length * scale)); };
    return QRect(QPoint(at(rect.left()), at(rect.top())),
                 QPoint(at(rect.left() + rect.width()) - 1, at(rect.top() + rect.height()) - 1));
}
QPoint onScreen(QPoint point, double scale)
{
    return {int(std::lround(point.x() * scale)), int(std::lround(point.y() * scale))};
}

// Where the surface's client area starts in the window, in layout units: the surface at (8, 2)
// and its frame of two.
constexpr QPoint kSurfaceOrigin{10, 4};
constexpr int bandTop(int lane) { return (lane - 1) * 220; }

// Each lane: a name, Start and level 1, so that the lane shows a problem and its keypad.
void startEveryLane(MainWindow& form)
{
    const QString names[] = {QStringLiteral("たろう"), QStringLiteral("はなこ"), QStringLiteral("じろう")};
    for (int i = 0; i < 3; ++i) {
        form.lanes[i].controls.nameBox->setText(names[i]);
        form.lanes[i].controls.startButton->click();
        form.lanes[i].controls.levelButton(1)->click();
    }
}

QString expressionOf(const MainWindow& form, int lane)
{
    // The lane's problem text is the expression followed by one blank.
    return QString::fromStdString(form.lanes[lane - 1].lane.problems.back().text).chopped(1);
}

// The window as it shows, and the boxes of its texts in layout units: every caption that lies
// on top where it stands and, with problems shown, the lines drawn on the surface.
struct Shown {
    QImage image;
    std::vector<QRect> textBoxes;
};

Shown showWindow(MainWindow& form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return {};
    Shown shown{grabWindow(form).convertToFormat(QImage::Format_RGB32), {}};
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        const bool text =
            qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) || qobject_cast<QGroupBox*>(widget);
        const QRect box(widget->mapTo(&form, QPoint(0, 0)), widget->size());
        QWidget* onTop = form.childAt(box.center());
        if (text && widget->isVisibleTo(&form) && (onTop == widget || widget->isAncestorOf(onTop)))
            shown.textBoxes.push_back(box);
    }
    return shown;
}

void addProblemLines(Shown& shown, MainWindow& form)
{
    for (int lane = 1; lane <= 3; ++lane) {
        const QPoint band = kSurfaceOrigin + QPoint(0, bandTop(lane));
        const int width = form.surface->textWidth(expressionOf(form, lane));
        shown.textBoxes.push_back(QRect(band + QPoint(30, 75), QSize(700, 34)));  // header
        shown.textBoxes.push_back(QRect(band + QPoint(80, 120), QSize(600, 34))); // prompt
        shown.textBoxes.push_back(QRect(band + QPoint(150, 160), QSize(width + 6, 34)));
    }
}

int colorDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The share of the pixels of one image that find no pixel of about their colour within reach of
// their place in the other: text drawn at its own size differs at the edges of its strokes, a
// control out of place or in another colour differs all over.
double strayShare(const QImage& image, const QImage& other, int reach)
{
    long stray = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb color = image.pixel(x, y);
            bool found = colorDistance(color, other.pixel(x, y)) <= 60;
            for (int v = std::max(0, y - reach); v <= std::min(other.height() - 1, y + reach) && !found; ++v)
                for (int u = std::max(0, x - reach); u <= std::min(other.width() - 1, x + reach) && !found; ++u)
                    found = colorDistance(color, other.pixel(u, v)) <= 60;
            stray += !found;
        }
    }
    return double(stray) / (double(image.width()) * image.height());
}

// The bounding box of what is drawn in a box: its pixels far from the box's most common colour.
QRect inkBounds(const QImage& image, const QRect& box)
{
    std::map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb back =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    QRect ink;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (colorDistance(image.pixel(x, y), back) > 3 * 96)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QString describe(const QRect& r)
{
    return QStringLiteral("(%1, %2 %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The centre of a keypad key in the window, in layout units: the keypad of lane i stands at
// (44, 200 + 220 i) on the surface with a frame of two; the digits at a pitch of 36 from its left,
// 37 wide, then the point key.
QPoint keyCentre(int i, int position)
{
    return kSurfaceOrigin + QPoint(44 + 2 + 36 * position + 18, 200 + 220 * i + 2 + 18);
}

} // namespace

class TestFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void showsTheLayoutScaled_data();
    void showsTheLayoutScaled();
    void scales_data();
    void clicksLandOnTheKeyDrawnThere_data() { scales_data(); }
    void clicksLandOnTheKeyDrawnThere();
    void answerBoxInLayoutUnits_data() { scales_data(); }
    void answerBoxInLayoutUnits();
    void markShowsDuringThePause_data() { scales_data(); }
    void markShowsDuringThePause();
};

void TestFit::showsTheLayoutScaled_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("playing");
    for (const double scale : {0.8, 1.5, 2.25}) {
        QTest::addRow("%.2f, start", scale) << scale << false;
        QTest::addRow("%.2f, a problem in every lane", scale) << scale << true;
    }
}

// The window at a scale against the window at 1 enlarged or reduced to the same size (each pixel
// taken from the nearest one, so that no colour is made up): the same colours at the same places,
// and every text inside the same box.
void TestFit::showsTheLayoutScaled()
{
    QFETCH(double, scale);
    QFETCH(bool, playing);

    Shown reference;
    {
        DrillFixture drill;
        if (playing)
            startEveryLane(*drill.form);
        reference = showWindow(*drill.form);
        if (playing)
            addProblemLines(reference, *drill.form);
    }
    QImage shown;
    {
        AtScale setting(scale);
        DrillFixture drill;
        if (playing)
            startEveryLane(*drill.form);
        shown = showWindow(*drill.form).image;
    }
    QCOMPARE(shown.size(), onScreen(QRect(0, 0, 1018, 715), scale).size());
    const QImage expected = reference.image.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);

    // Reach: the rounding of nested places, a pixel or two.
    const int reach = int(std::ceil(scale)) + 1;
    const double stray = std::max(strayShare(shown, expected, reach), strayShare(expected, shown, reach));
    QVERIFY2(stray < 0.02, qPrintable(QStringLiteral("%1 % of the pixels stray").arg(stray * 100)));

    // Text drawn at its own size runs a little longer or shorter than enlarged text: a font has
    // whole pixel sizes only.
    if (runsUnderWine() && scale > 2)
        QSKIP("Under Wine, Qt's offscreen platform hints every glyph's advance to whole pixels, so "
              "that the small text at scale 1 runs about 4 % longer than the text at this scale");
    QVERIFY(reference.textBoxes.size() > 20);
    for (const QRect& layoutBox : reference.textBoxes) {
        const QRect box = onScreen(layoutBox, scale) & shown.rect();
        const QRect ink = inkBounds(shown, box);
        const QRect wanted = inkBounds(expected, box);
        const int tolerance = int(std::max(3.0, 3 * scale) + 0.015 * box.width());
        const bool same = ink.isNull() == wanted.isNull() &&
                          (ink.isNull() || (std::abs(ink.left() - wanted.left()) <= tolerance &&
                                            std::abs(ink.right() - wanted.right()) <= tolerance &&
                                            std::abs(ink.top() - wanted.top()) <= tolerance &&
                                            std::abs(ink.bottom() - wanted.bottom()) <= tolerance));
        QVERIFY2(same, qPrintable(QStringLiteral("text in %1: ink %2, at scale 1 %3")
                                      .arg(describe(layoutBox), describe(ink), describe(wanted))));
    }
}

void TestFit::scales_data()
{
    QTest::addColumn<double>("scale");
    for (const double scale : {0.8, 1.0, 1.5, 2.25})
        QTest::addRow("%.2f", scale) << scale;
}

// A click at the centre of each key as the layout scaled places it types that key, in every lane.
void TestFit::clicksLandOnTheKeyDrawnThere()
{
    QFETCH(double, scale);
    AtScale setting(scale);
    DrillFixture drill;
    MainWindow& form = *drill.form;
    startEveryLane(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    for (int i = 0; i < 3; ++i) {
        QString typed;
        for (int position = 0; position <= 10; ++position) {
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, onScreen(keyCentre(i, position), scale));
            typed += position < 10 ? QString::number(position) : QStringLiteral(".");
            QCOMPARE(form.lanes[i].controls.answerBox->text(), typed);
        }
        // The erase key, 65 wide after the point key.
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                          onScreen(kSurfaceOrigin + QPoint(44 + 2 + 396 + 32, 200 + 220 * i + 2 + 18), scale));
        QVERIFY(form.lanes[i].controls.answerBox->text().isEmpty());
    }
}

// The expression's width is measured in layout units at every scale, the answer box stands 10
// after it, and on the screen the drawn expression ends just before the box.
void TestFit::answerBoxInLayoutUnits()
{
    QFETCH(double, scale);
    AtScale setting(scale);
    DrillFixture drill;
    MainWindow& form = *drill.form;
    startEveryLane(form);

    const QImage surface = form.surface->image();
    for (int lane = 1; lane <= 3; ++lane) {
        const QString expression = expressionOf(form, lane);
        int width = 0;
        for (const QChar ch : expression)
            width += ch.unicode() < 0x80 ? 16 : 32; // half an em for ASCII, at 32 layout pixels
        QCOMPARE(form.surface->textWidth(expression), width);

        const QLineEdit& box = *form.lanes[lane - 1].controls.answerBox;
        const int boxWidth[] = {188, 192, 180};
        QCOMPARE(box.geometry(), onScreen(QRect(150 + width + 10, bandTop(lane) + 155, boxWidth[lane - 1], 44), scale));

        // The rightmost ink of the expression's line, in the surface's pixels.
        const QRect line = onScreen(QRect(150, bandTop(lane) + 160, width + 10, 32), scale);
        int inkEnd = -1;
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x <= line.right(); ++x)
                if (qGray(surface.pixel(x, y)) < 128)
                    inkEnd = std::max(inkEnd, x);
        QVERIFY2(
            inkEnd <= box.x() - onScreen(QPoint(10, 0), scale).x() &&
                inkEnd >= box.x() - onScreen(QPoint(20, 0), scale).x(),
            qPrintable(
                QStringLiteral("lane %1: ink ends at %2, the box starts at %3").arg(lane).arg(inkEnd).arg(box.x())));
    }
}

// The mark is on the screen while the pause holds everything else up: the surface shows what
// was drawn at once, where it stands at the scale.
void TestFit::markShowsDuringThePause()
{
    QFETCH(double, scale);
    AtScale setting(scale);
    DrillFixture drill;
    MainWindow& form = *drill.form;
    startEveryLane(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QImage screen;
    drill.platform->duringPause = [&] {
        if (screen.isNull())
            screen = form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const int lane = 2;
    for (const QChar key : pupilText(form.lanes[lane - 1].lane.problems.at(0).generatedAnswer)) {
        if (key == u'.')
            form.lanes[lane - 1].controls.pointKey->click();
        else
            form.lanes[lane - 1].controls.digitKeys[key.digitValue()]->click();
    }
    form.lanes[lane - 1].controls.checkButton->click();
    QCOMPARE(form.lanes[lane - 1].lane.problemNumber(), 2);

    // The mark's square beside the expression: (110, 160) from the lane's band top, 26 wide.
    const QRect mark = onScreen(QRect(kSurfaceOrigin + QPoint(110, bandTop(lane) + 160), QSize(26, 26)), scale);
    int red = 0;
    for (int y = mark.top(); y <= mark.bottom(); ++y)
        for (int x = mark.left(); x <= mark.right(); ++x)
            red += qRed(screen.pixel(x, y)) > 200 && qGreen(screen.pixel(x, y)) < 100;
    QVERIFY2(red > mark.width() * mark.height() / 10, qPrintable(QStringLiteral("%1 red pixels").arg(red)));
}

QTEST_MAIN(TestFit)
#include "test_fit.moc"
