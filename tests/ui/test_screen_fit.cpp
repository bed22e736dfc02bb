// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and the viewer on a 1366 x 768 screen whose windows get a frame of two pixels
// from the window system: the window fits the screen, frame included, once the frame is known,
// or shows at the teacher's scale; and where the teacher's setting comes from.

#include "app/scale_setting.h"
#include "records/config_places.h"
#include "records_viewer/records_viewer.h"
#include "ui/scale.h"
#include "ui/screen_fit.h"
#include "ui_support.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

constexpr int kFrame = 2;
const QRect kScreen(0, 0, 1366, 768);

// The windows built while it lives show as the setting asks, as at start-up; then the fit again.
struct WithSetting {
    explicit WithSetting(std::optional<double> scale) { chooseLayoutScale(ScaleSetting{scale}); }
    ~WithSetting() { chooseLayoutScale(ScaleSetting{}); }
};

int at(int length, double scale) { return int(std::lround(length * scale)); }
QRect onScreen(const QRect& rect, double scale)
{
    return QRect(QPoint(at(rect.left(), scale), at(rect.top(), scale)),
                 QPoint(at(rect.left() + rect.width(), scale) - 1, at(rect.top() + rect.height(), scale) - 1));
}

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void fillsTheScreenFrameIncluded();
    void teachersScale_data();
    void teachersScale();
    void viewerOverTheMainWindow();
    void teachersSetting_data();
    void teachersSetting();
};

// The window is built before its frame is known and fits again once it is: every control ends up
// at the scale the frame leaves room for.
void TestScreenFit::fillsTheScreenFrameIncluded()
{
    WithSetting fit(std::nullopt);
    DrillFixture drill;
    MainWindow& form = *drill.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const double scale = double(768 - 2 * kFrame) / 715;
    QCOMPARE(layoutScale(), scale);
    const int width = at(1018, scale);
    QCOMPARE(form.size(), QSize(width, 764));
    QCOMPARE(form.frameGeometry(), QRect((1366 - width - 2 * kFrame) / 2, 0, width + 2 * kFrame, 768));

    QCOMPARE(form.surface->geometry(), onScreen(QRect(8, 2, 1009, 713), scale));
    QCOMPARE(form.surface->image().size(), form.surface->contentsRect().size());
    QCOMPARE(form.lanes[2].controls.namePanel->geometry(), onScreen(QRect(8, 488, 761, 213), scale));
    QCOMPARE(form.lanes[1].controls.keypad->geometry(), onScreen(QRect(44, 420, 465, 41), scale));
    QCOMPARE(form.lanes[1].controls.digitKeys[7]->geometry(), onScreen(QRect(252, 0, 37, 37), scale));
    QCOMPARE(form.titleLabel->font().pixelSize(), int(32 * scale));
    QCOMPARE(form.lanes[0].controls.quotaFrame->font().pixelSize(), int(24 * scale));
}

void TestScreenFit::teachersScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("frame");
    // Scale 1 at the corner, however much room is left; any other centred, but never off the
    // screen's top or left.
    QTest::newRow("1") << 1.0 << QRect(0, 0, 1018 + 4, 715 + 4);
    QTest::newRow("0.8") << 0.8 << QRect((1366 - 818) / 2, (768 - 576) / 2, 818, 576);
    QTest::newRow("1.5, larger than the screen") << 1.5 << QRect(0, 0, 1527 + 4, 1073 + 4);
}

void TestScreenFit::teachersScale()
{
    QFETCH(double, scale);
    QFETCH(QRect, frame);
    WithSetting setting(scale);
    DrillFixture drill;
    drill.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(drill.form.get()));
    QCOMPARE(layoutScale(), scale);
    QCOMPARE(drill.form->frameGeometry(), frame);
    QCOMPARE(drill.form->lanes[0].controls.startButton->geometry(), onScreen(QRect(584, 112, 149, 45), scale));
}

// The viewer stands over the main window at the same size and scale.
void TestScreenFit::viewerOverTheMainWindow()
{
    WithSetting fit(std::nullopt);
    DrillFixture drill;
    drill.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(drill.form.get()));
    RecordsViewer viewer(drill.form.get());
    QCOMPARE(viewer.size(), drill.form->size());
    QCOMPARE(viewer.pos(), drill.form->pos());
    QCOMPARE(viewer.backButton->geometry(), onScreen(QRect(752, 4, 245, 65), layoutScale()));
    QCOMPARE(viewer.backButton->font().pixelSize(), int(32 * layoutScale()));
}

void TestScreenFit::teachersSetting_data()
{
    QTest::addColumn<QString>("option");    // --scale's value; none: no option
    QTest::addColumn<QByteArray>("beside"); // miruteka.ini beside the program; none: no file
    QTest::addColumn<QByteArray>("users");  // in the user's settings folder
    QTest::addColumn<QByteArray>("system"); // in the administrator's
    QTest::addColumn<double>("scale");      // 0: fit the screen

    const QString noOption;
    const QByteArray none;
    QTest::newRow("nothing set: fit") << noOption << none << none << none << 0.0;
    QTest::newRow("--scale=1.5") << QStringLiteral("1.5") << none << none << none << 1.5;
    QTest::newRow("the file's line") << noOption << QByteArray("scale=1\r\n") << none << none << 1.0;
    QTest::newRow("the file's line in its section")
        << noOption << QByteArray("[General]\nscale=0.8\n") << none << none << 0.8;
    QTest::newRow("a file written with a byte-order mark")
        << noOption << QByteArray("\xEF\xBB\xBFscale=1.25\r\n") << none << none << 1.25;
    QTest::newRow("the option before the file")
        << QStringLiteral("fit") << QByteArray("scale=1\n") << none << none << 0.0;
    QTest::newRow("an option that is no setting leaves the file's")
        << QStringLiteral("large") << QByteArray("scale=1\n") << none << none << 1.0;
    QTest::newRow("a comma is no decimal point") << noOption << QByteArray("scale=1,5\n") << none << none << 0.0;
    QTest::newRow("out of range") << noOption << QByteArray("scale=9\n") << none << none << 0.0;
    QTest::newRow("another key") << noOption << QByteArray("zoom=2\n") << none << none << 0.0;

    // The places of RECDRV.DAT, in its order: the scale from the first that sets one.
    QTest::newRow("the administrator's file alone") << noOption << none << none << QByteArray("scale=2\n") << 2.0;
    QTest::newRow("the administrator's before the user's")
        << noOption << none << QByteArray("scale=1.5\n") << QByteArray("scale=2\n") << 2.0;
    QTest::newRow("the one beside the program before both")
        << noOption << QByteArray("scale=1\n") << QByteArray("scale=1.5\n") << QByteArray("scale=2\n") << 1.0;
    QTest::newRow("a file without the line hides nothing")
        << noOption << QByteArray("zoom=2\n") << none << QByteArray("scale=2\n") << 2.0;
    QTest::newRow("the administrator's wrong line leaves the fit, not the user's")
        << noOption << none << QByteArray("scale=1.5\n") << QByteArray("scale=9\n") << 0.0;

    QFile shipped(QStringLiteral(MIRUTEKA_SHIPPED_SETTINGS));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QTest::newRow("the package's commented file sets nothing") << noOption << none << none << shipped.readAll() << 0.0;
}

void TestScreenFit::teachersSetting()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, beside);
    QFETCH(QByteArray, users);
    QFETCH(QByteArray, system);
    QFETCH(double, scale);

    QTemporaryDir folder;
    const std::filesystem::path root(folder.path().toStdString());
    const InstalledPlaces places{root / "config", root / "etc", root / "home"};
    const std::filesystem::path files[] = {root / "bin" / kSettingsFileName,
                                           places.userConfigFolder / kSettingsFileName,
                                           places.systemConfigFolder / kSettingsFileName};
    const QByteArray contents[] = {beside, users, system};
    for (std::size_t k = 0; k < std::size(files); ++k) {
        if (contents[k].isNull())
            continue;
        std::filesystem::create_directories(files[k].parent_path());
        writeFile(files[k], contents[k].toStdString());
    }
    const ScaleSetting setting = teachersScaleSetting(option.isNull() ? std::nullopt : std::optional(option),
                                                      loadSettings(root / "bin", places));
    QCOMPARE(setting.scale.value_or(0.0), scale);
}

QTEST_MAIN(TestScreenFit)
#include "test_screen_fit.moc"
