// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The class board (いま取り組み中) as a teacher puts it on a projector: thirty pupils at work, four
// of whom need the teacher, in a window as it opens on the screen the test runs on (1024 x 768,
// and 1920 x 1080 in a second run). Those who need the teacher are in view without scrolling and
// stand out in black and white too; the names are large enough to read from the back of the
// room; the type zooms and the zoom is kept; F11 fills the screen.

#include "records/cp932.h"
#include "records/record_lines.h"
#include "records/utf8_path.h"
#include "report_window/at_work_page.h"
#include "report_window/class_page.h"
#include "report_window/report_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace {

const QStringList kCalm = {"あいか", "いずみ", "うたこ", "えいた", "おさむ", "かなこ", "きよし", "くるみ", "けいた",
                           "こはる", "さとし", "しおり", "すみれ", "せいや", "そうた", "たいが", "ちなつ", "つばさ",
                           "てつや", "ななみ", "にいな", "ぬまた", "ねね",   "のぞみ", "はるき", "ひなた"};
// Last in name order, first on the board.
const QStringList kGaveUpTwice = {"わかな", "わたる"};
const QStringList kLongOnProblem = {"よしき", "ゆうと"};

std::string lineBytes(const std::string& line) { return toCp932(line) + "\r\n"; }

void writeLanes(const std::filesystem::path& folder, const QDate& today)
{
    const auto write = [&](const QString& name, const std::string& start, const std::vector<std::string>& answers) {
        const std::string file =
            (name + QStringLiteral("_") + today.toString(QStringLiteral("MMdd")) + QStringLiteral("_1019.REC"))
                .toStdString();
        std::string bytes = lineBytes(headerLine(name.toStdString())) + lineBytes(levelStartLine(3, start));
        for (const std::string& answer : answers)
            bytes += lineBytes(answer);
        std::ofstream(folder / pathFromUtf8(file), std::ios::binary) << bytes;
    };
    for (const QString& name : kCalm)
        write(name, "10:29:00", {answerLine("3.6 X 7 = ", "25.2", true, 20, 20)});
    std::vector<std::string> twoGivenUp;
    for (long second = 10; second <= 60; second += 10)
        twoGivenUp.push_back(
            answerLine(second <= 30 ? "3.6 X 7 = " : "4.2 X 8 = ", "1", false, second, (second - 1) % 30 + 1));
    for (const QString& name : kGaveUpTwice)
        write(name, "10:29:00", twoGivenUp);
    for (const QString& name : kLongOnProblem)
        write(name, "10:20:00", {answerLine("3.6 X 7 = ", "25.2", true, 5, 5)});
}

// The height of the ink in a cell: the rows that hold a pixel far from the cell's background.
int inkHeight(const QImage& cell)
{
    const QColor background = cell.pixelColor(1, 1);
    int top = -1, bottom = -1;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const QColor c = cell.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                200) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

int grey(const QColor& colour) { return qGray(colour.rgb()); }

} // namespace

class TestClassBoard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QVERIFY(dir.isValid());
        folder = std::filesystem::path(dir.path().toStdU16String()) / "records";
        std::filesystem::create_directories(folder);
        const QDate today = QDate::currentDate();
        writeLanes(folder, today);
        now = QDate(1970, 1, 1).daysTo(today) * 86400 + 10 * 3600 + 30 * 60;
    }

    // Opens the window as a teacher does and turns to the board.
    std::unique_ptr<ReportWindow> openBoard()
    {
        auto window = std::make_unique<ReportWindow>(std::filesystem::path());
        window->setClock([this] { return now; });
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        window->openFolder(folder);
        if (!QTest::qWaitFor([&] { return !window->reading(); }, 10000))
            return nullptr;
        window->tabs->setCurrentWidget(window->atWorkPage);
        QCoreApplication::processEvents();
        return window;
    }

    void whoNeedsTheTeacherIsInViewAndReadableFromTheBack()
    {
        const auto window = openBoard();
        QVERIFY(window);
        const QSize screen = window->screen()->size();
        QCOMPARE(window->size(), window->screen()->availableSize()); // opens as large as the screen
        const QTableWidget* board = window->atWorkPage->table;
        QCOMPARE(board->rowCount(), 30);
        QVERIFY(window->tabs->tabText(window->tabs->currentIndex()).contains(QStringLiteral("！4")));

        // The four who need the teacher come first, each whole in view without scrolling, with
        // the mark and words saying why.
        const QRect viewport = board->viewport()->rect();
        for (int row = 0; row < 4; ++row) {
            const QString name = board->item(row, 0)->text();
            QVERIFY2((kGaveUpTwice + kLongOnProblem).contains(name), qPrintable(name));
            QVERIFY2(viewport.contains(board->visualItemRect(board->item(row, 0))), qPrintable(name));
            const QString why = board->item(row, 6)->text();
            QVERIFY(why.startsWith(QStringLiteral("！ ")) && why.size() > 8);
            QVERIFY2(viewport.contains(board->visualItemRect(board->item(row, 6)).topLeft()), qPrintable(why));
        }
        QCOMPARE(board->item(4, 6)->text(), QString());

        // In black and white, a row that needs the teacher is far darker than the others, and its
        // type light on it.
        const QImage picture = board->viewport()->grab().toImage();
        const QRect needs = board->visualItemRect(board->item(0, 1)), calm = board->visualItemRect(board->item(4, 1));
        const int needsGrey = grey(picture.pixelColor(needs.topLeft() + QPoint(3, 3)));
        const int calmGrey = grey(picture.pixelColor(calm.topLeft() + QPoint(3, 3)));
        QVERIFY2(calmGrey - needsGrey > 150, qPrintable(QStringLiteral("%1 against %2").arg(needsGrey).arg(calmGrey)));
        QVERIFY(grey(board->item(0, 0)->foreground().color()) - needsGrey > 150);

        // The names' ink, on every row in view.
        const int least = screen.height() >= 1080 ? 32 : 24;
        int smallest = 1000, shown = 0;
        for (int row = 0; row < board->rowCount(); ++row) {
            const QRect cell = board->visualItemRect(board->item(row, 0));
            if (!viewport.contains(cell))
                continue;
            ++shown;
            smallest = std::min(smallest, inkHeight(picture.copy(cell)));
        }
        qInfo("screen %dx%d: %d rows in view, names %d px high (ink), at least %d asked", screen.width(),
              screen.height(), shown, smallest, least);
        QVERIFY2(smallest >= least, qPrintable(QString::number(smallest)));
        // No column hides behind a scroll bar.
        QHeaderView* header = board->horizontalHeader();
        QVERIFY(header->sectionViewportPosition(6) + header->sectionSize(6) <= viewport.width());
    }

    void zoomIsKeptAndF11FillsTheScreen()
    {
        auto window = openBoard();
        QVERIFY(window);
        const int names = window->atWorkPage->namePixels();
        const int classRows = window->classPage->view->verticalHeader()->defaultSectionSize();
        QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(window->atWorkPage->namePixels() > names);
        QVERIFY(window->classPage->view->verticalHeader()->defaultSectionSize() > classRows);
        // Ctrl and the wheel, anywhere in the window.
        const double zoomed = window->zoom();
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->atWorkPage->table->viewport(), &wheel);
        QVERIFY(window->zoom() > zoomed);

        window = openBoard(); // the next opening keeps the size
        QVERIFY(window);
        QVERIFY(window->atWorkPage->namePixels() > names);
        QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(window->atWorkPage->namePixels(), names);
        window = openBoard();
        QVERIFY(window);
        QCOMPARE(window->zoom(), 1.0);

        QTest::keyClick(window.get(), Qt::Key_F11);
        QVERIFY(window->windowState() & Qt::WindowFullScreen);
        QTest::keyClick(window.get(), Qt::Key_F11);
        QVERIFY(!(window->windowState() & Qt::WindowFullScreen));
    }

private:
    QTemporaryDir dir;
    std::filesystem::path folder;
    std::int64_t now = 0;
};

QTEST_MAIN(TestClassBoard)

#include "test_class_board.moc"
