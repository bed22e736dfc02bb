// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the pictures of the teachers' guide: the drill's window with its three lanes at work,
// and every tab of the report's window on a class of 30 over six weeks, nine of them at work now
// and two of those needing the teacher. Usage: guide_screenshots FOLDER. Fails when a picture
// cannot be made or a tab of the report has no picture name here, so that a new tab is noticed.

#include "problems/generator.h"
#include "records/cp932.h"
#include "records/record_lines.h"
#include "records/utf8_path.h"
#include "report_window/report_window.h"
#include "ui/application.h"
#include "ui_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <vector>

namespace {

using namespace std::chrono;

// The class's last day, a Friday; the report's clock stands at 10:40 on it.
constexpr sys_days kFirstDay = sys_days(year{2026} / October / 19);
constexpr sys_days kToday = sys_days(year{2026} / November / 27);
constexpr int kNow = 10 * 3600 + 40 * 60;

const char* const kPupils[] = {"あおい", "いつき", "うた",   "えいた", "おとは", "かいと",      "きほ",   "くるみ",
                               "けんた", "こはる", "さつき", "しゅん", "すず",   "せいや",      "そら",   "たいが",
                               "ちひろ", "つばさ", "てつや", "ともか", "なぎさ", "にこ",        "のぞむ", "はると",
                               "ひなた", "ふうか", "ほのか", "まひろ", "みお",   "たなか　ゆい"};
constexpr int kPupilCount = int(std::size(kPupils));

std::string twoDigits(int value) { return std::string(1, char('0' + value / 10)) + char('0' + value % 10); }
std::string timeText(int second)
{
    return twoDigits(second / 3600) + ":" + twoDigits(second / 60 % 60) + ":" + twoDigits(second % 60);
}
std::string dateText(sys_days day)
{
    const year_month_day date{day};
    return std::to_string(int(date.year())) + "/" + twoDigits(int(unsigned(date.month()))) + "/" +
           twoDigits(int(unsigned(date.day())));
}

// The right answer as a pupil types it: the exact decimal, without a trailing zero.
std::string rightText(int level, float answer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", answerPlaces(level), double(answer));
    std::string typed = text;
    if (typed.find('.') != std::string::npos) {
        while (typed.back() == '0')
            typed.pop_back();
        if (typed.back() == '.')
            typed.pop_back();
    }
    return typed;
}

// A wrong answer of the kinds children make: the point in the wrong place, a slip in a digit, a
// zero left at the end, the zero in front left out.
std::string wrongText(const std::string& right, std::mt19937& chance)
{
    const int kind = std::uniform_int_distribution<int>(0, 99)(chance);
    const std::size_t point = right.find('.');
    if (kind < 12 && right.starts_with("0."))
        return right.substr(1);
    if (kind < 27 && point != std::string::npos)
        return right + "0";
    if (kind < 65) {
        std::string digits = right;
        if (point != std::string::npos)
            digits.erase(point, 1);
        const std::size_t at = point == std::string::npos ? right.size() - 1 : (kind % 2 ? point + 1 : point - 1);
        if (at > 0 && at < digits.size())
            digits.insert(at, ".");
        while (digits.size() > 1 && digits[0] == '0' && digits[1] != '.')
            digits.erase(0, 1);
        if (digits != right)
            return digits;
    }
    std::string slip = right;
    const std::size_t last = slip.find_last_of("123456789");
    slip[last] = char('0' + (slip[last] - '0' + 1 + int(chance() % 8)) % 10);
    if (slip[last] == '0' && last + 1 == slip.size() && point != std::string::npos)
        slip[last] = '5';
    return slip;
}

struct ClassPupil {
    std::string name;
    double skill = 0.8; // the chance of a right first try at level 1
    int level = 1;      // the level the pupil has reached
    std::vector<float> earlier;
};

// One set's lines from its level start on. outcomes, when given, decides each problem: 'o'
// right at once, 'a' right at the second try, 'x' given up, 'u' one miss on the problem still
// on screen (the set goes on). Returns the seconds of the last line since the level start.
int playSet(std::vector<std::string>& lines, ClassPupil& pupil, int level, int quota, int start, SeededRandom& problems,
            std::mt19937& chance, const std::string& outcomes = {})
{
    const auto uniform = [&chance] { return std::uniform_real_distribution<double>(0, 1)(chance); };
    lines.push_back(levelStartLine(level, timeText(start)));
    int total = 0;
    const int count = outcomes.empty() ? quota : int(outcomes.size());
    for (int n = 0; n < count; ++n) {
        const Problem problem = generateProblem(level, problems, pupil.earlier);
        pupil.earlier.push_back(problem.answer);
        if (pupil.earlier.size() > 27)
            pupil.earlier.erase(pupil.earlier.begin());
        const std::string right = rightText(level, problem.answer);
        const std::string text = problem.expression + " ";
        const int shown = total;
        const double firstChance = pupil.skill - 0.035 * (level - 1);
        int misses = 0;
        if (outcomes.empty())
            while (misses < 3 && uniform() > firstChance + 0.15 * misses)
                ++misses;
        else
            misses = outcomes[n] == 'a' || outcomes[n] == 'u' ? 1 : outcomes[n] == 'x' ? 3 : 0;
        for (int miss = 0; miss < misses; ++miss) {
            total += 10 + 4 * level + int(chance() % 20);
            lines.push_back(answerLine(text, wrongText(right, chance), false, total, total - shown));
            total += 2; // the mark's pause
        }
        if (!outcomes.empty() && outcomes[n] == 'u')
            break;
        if (misses < 3) {
            total += 8 + 3 * level + int(chance() % 15);
            lines.push_back(answerLine(text, right, true, total, total - shown));
            total += 2;
        }
    }
    return total - 2;
}

void writeRecord(const std::filesystem::path& folder, const std::string& name, sys_days day, int start,
                 const std::vector<std::string>& lines, int lastSecond)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += toCp932(line) + "\r\n";
    const std::filesystem::path file = folder / pathFromUtf8(recordFileName("", name, dateText(day), timeText(start)));
    std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
    std::filesystem::last_write_time(file, file_clock::from_sys(sys_seconds(day) + seconds(lastSecond)));
}

// The class's folder: two or three lessons a week for six weeks, a level up after a good set;
// today nine pupils at work, one after two problems given up in a row, one long on a problem.
// Two files that a teacher finds in such a folder: an empty one, and one with a broken line.
void writeClass(const std::filesystem::path& folder)
{
    std::mt19937 chance(27);
    SeededRandom problems(5);
    std::vector<ClassPupil> pupils;
    for (int i = 0; i < kPupilCount; ++i)
        pupils.push_back({kPupils[i], 0.62 + 0.33 * ((i * 7) % kPupilCount) / kPupilCount, 1, {}});
    for (sys_days day = kFirstDay; day < kToday; day += days(1)) {
        const weekday weekDay{day};
        if (weekDay == Saturday || weekDay == Sunday || weekDay == Wednesday)
            continue;
        for (ClassPupil& pupil : pupils) {
            if (chance() % 10 < 3)
                continue; // absent, or on the other computer's turn
            const int start = 9 * 3600 + int(chance() % (5 * 3600));
            // A name typed with a half-width blank now and then.
            std::string name = pupil.name;
            if (name == "たなか　ゆい" && chance() % 4 == 0)
                name = "たなか ゆい";
            std::vector<std::string> lines = {headerLine(name)};
            int clock = start + 5;
            for (int set = 0, sets = 1 + int(chance() % 3); set < sets; ++set) {
                const int level = std::max(1, pupil.level - int(chance() % 3 == 0));
                const std::size_t firstLine = lines.size();
                clock += playSet(lines, pupil, level, 5, clock, problems, chance) + 1;
                lines.push_back(menuReturnLine(timeText(clock)));
                const auto right =
                    std::count_if(lines.begin() + std::ptrdiff_t(firstLine), lines.end(),
                                  [](const std::string& line) { return line.find("○") != std::string::npos; });
                const auto tries = std::count_if(lines.begin() + std::ptrdiff_t(firstLine), lines.end(),
                                                 [](const std::string& line) { return line.starts_with("'"); });
                if (level == pupil.level && tries <= 6 && right >= 4 && pupil.level < 7)
                    ++pupil.level;
                clock += 20 + int(chance() % 40);
            }
            writeRecord(folder, name, day, start, lines, clock);
        }
    }
    // Today, nine at work: the marks so far of each one's set, and how long ago the last line.
    const std::vector<std::pair<std::string, int>> atWork = {{"oao", 20},  {"oaxx", 25}, {"oo", 160},
                                                             {"ooao", 40}, {"oa", 5},    {"ooo", 55},
                                                             {"au", 12},   {"o", 30},    {"ooou", 8}};
    for (std::size_t i = 0; i < atWork.size(); ++i) {
        ClassPupil& pupil = pupils[i * 3 + 1];
        std::vector<std::string> lines;
        const int length = playSet(lines, pupil, pupil.level, 10, 0, problems, chance, atWork[i].first);
        const int lastLine = kNow - atWork[i].second;
        const int start = lastLine - length;
        lines[0] = levelStartLine(pupil.level, timeText(start));
        lines.insert(lines.begin(), headerLine(pupil.name));
        writeRecord(folder, pupil.name, kToday, start - 20, lines, lastLine);
    }
    // A file left empty, and one with a line of broken bytes in it.
    std::ofstream(folder / pathFromUtf8("ふじた_1105_1010.REC"), std::ios::binary);
    std::ofstream(folder / pathFromUtf8("みお_1105_1012.REC"), std::ios::binary | std::ios::app)
        << toCp932(headerLine("みお")) << "\r\n"
        << toCp932(levelStartLine(3, "10:12:40")) << "\r\n"
        << "'4.2 X 8 = ','33.6',\x81\r\n";
    for (const char* name : {"ふじた_1105_1010.REC", "みお_1105_1012.REC"})
        std::filesystem::last_write_time(
            folder / pathFromUtf8(name),
            file_clock::from_sys(sys_seconds(sys_days(year{2026} / November / 5)) + hours(10) + minutes(15)));
}

bool save(const QImage& image, const QDir& out, const QString& name)
{
    // A picture of one colour means nothing was drawn.
    const QImage small = image.scaled(64, 64);
    bool drawn = false;
    for (int y = 0; y < small.height() && !drawn; ++y)
        for (int x = 0; x < small.width() && !drawn; ++x)
            drawn = small.pixel(x, y) != small.pixel(0, 0);
    const QString file = out.filePath(name);
    if (!drawn || !image.save(file)) {
        std::cerr << "guide_screenshots: cannot make " << file.toStdString() << "\n";
        return false;
    }
    std::cout << file.toStdString() << "\n";
    return true;
}

// The drill as a class uses it: a name being typed, a level menu, a problem being answered.
bool drillPicture(const QDir& out)
{
    DrillFixture drill;
    typeText(drill.form->lanes[0].controls.nameBox, QStringLiteral("はると"));
    Pupil second = pupilOf(drill, 1);
    second.start(QStringLiteral("さつき"));
    Pupil third = pupilOf(drill, 2);
    third.start(QStringLiteral("ひなた"));
    third.pressLevel(4);
    third.check(third.rightText());
    third.check(third.wrongText());
    third.check(third.rightText());
    third.type(third.rightText().left(3));
    drill.form->show();
    QApplication::processEvents();
    return save(grabWindow(*drill.form), out, QStringLiteral("drill.png"));
}

// Every tab of the report, named by its title; a title not listed here fails.
bool reportPictures(const QDir& out, const std::filesystem::path& records)
{
    const std::map<QString, QString> pictures = {
        {QStringLiteral("クラス"), QStringLiteral("report-class.png")},
        {QStringLiteral("ひとりずつ"), QStringLiteral("report-pupil.png")},
        {QStringLiteral("いま取り組み中"), QStringLiteral("report-now.png")},
        {QStringLiteral("まちがいの多い問題"), QStringLiteral("report-missed.png")},
        {QStringLiteral("まちがいの種類"), QStringLiteral("report-kinds.png")},
        {QStringLiteral("読めなかった記録"), QStringLiteral("report-unread.png")},
    };
    ReportWindow window({});
    window.setClock([] { return std::int64_t(sys_seconds(kToday).time_since_epoch().count()) + kNow; });
    window.show();
    window.setWindowState(Qt::WindowNoState);
    window.resize(1200, 760); // every figure of a cell whole, and type large enough on paper
    QSignalSpy read(&window, &ReportWindow::readingFinished);
    window.openFolder(records);
    if (!read.wait(60000))
        return false;
    auto* tabs = window.findChild<QTabWidget*>();
    if (!tabs)
        return false;
    bool ok = true;
    for (int i = 0; i < tabs->count(); ++i) {
        // A title may carry counts after its name ("いま取り組み中 9人 ！2").
        const QString title = tabs->tabText(i).section(QLatin1Char(' '), 0, 0);
        const auto picture = pictures.find(title);
        if (picture == pictures.end()) {
            std::cerr << "guide_screenshots: the tab " << title.toStdString() << " has no picture for the guide\n";
            ok = false;
            continue;
        }
        tabs->setCurrentIndex(i);
        if (auto* pupil = tabs->widget(i)->findChild<QComboBox*>(); pupil && title == QStringLiteral("ひとりずつ"))
            pupil->setCurrentText(QStringLiteral("たなか　ゆい"));
        QApplication::processEvents();
        ok = save(window.grab().toImage(), out, picture->second) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    // The records' times are the school's clock: UTC here, so that they read as written.
    setenv("TZ", "UTC", 1);
    tzset();
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: guide_screenshots FOLDER\n";
        return 2;
    }
    setUpTestApplication();
    QFont font = app.font();
    font.setFamilies({QStringLiteral("IPAPGothic"), font.family()});
    app.setFont(font);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;
    // The folder named as a teacher would name it, without the temporary folder's random name.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    // The windows as they first open, whatever a user of this computer chose in them.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const std::filesystem::path records = pathFromUtf8("5年1組の記録");
    std::filesystem::create_directories(records);
    writeClass(records);
    const bool drill = drillPicture(out);
    const bool report = reportPictures(out, records);
    return drill && report ? 0 : 1;
}
