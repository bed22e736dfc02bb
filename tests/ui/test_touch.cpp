// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Three pupils at one touch screen: fingers in different lanes act at the same time, each on
// its own control, and a whole set played by touch writes the same records as by mouse.

#include "records/record_paths.h"
#include "records_viewer/records_viewer.h"
#include "ui_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace {

QPointingDevice* touchScreen = nullptr; // created once: Qt keeps every device it is told of

// Where a finger or the mouse goes on a control: its middle, or an option button's circle.
QPoint spotOf(QWidget* control)
{
    if (qobject_cast<QRadioButton*>(control))
        return QPoint(8, control->height() / 2);
    return control->rect().center();
}

// Fingers on the touch screen over one window. Every frame also lists the fingers that stay
// down, as a touch screen reports them. A frame may be sent while another one is being
// handled (a modal window opened by a click), so each frame is a sequence of its own.
class Fingers {
public:
    // Fingers down at the same time need different numbers, also over different windows.
    explicit Fingers(QWidget& window, int firstId = 0) : window_(window), nextId_(firstId) {}

    int press(QWidget* control, std::optional<QPoint> at = {}) { return pressTogether({control}, at).front(); }
    QList<int> pressTogether(const QList<QWidget*>& controls, std::optional<QPoint> at = {})
    {
        QList<int> ids;
        std::map<int, Place> pressed;
        for (QWidget* control : controls) {
            ids << nextId_;
            pressed[nextId_++] = {control, at.value_or(spotOf(control))};
        }
        frame(pressed, {}, {});
        return ids;
    }
    void move(int id, QPoint at, QWidget* over = nullptr)
    {
        frame({}, {{id, {over ? over : down_.at(id).control, at}}}, {});
    }
    void release(int id) { releaseTogether({id}); }
    void releaseTogether(const QList<int>& ids) { frame({}, {}, ids); }
    // A tap: down and up again.
    void tap(QWidget* control, std::optional<QPoint> at = {}) { release(press(control, at)); }

private:
    struct Place {
        QWidget* control;
        QPoint at;
    };

    void frame(const std::map<int, Place>& pressed, const std::map<int, Place>& moved, const QList<int>& released)
    {
        auto sequence = QTest::touchEvent(&window_, touchScreen, false);
        for (const auto& [id, place] : down_) {
            if (moved.count(id))
                continue;
            sequence.move(id, place.at, place.control).stationary(id);
            if (released.contains(id))
                sequence.release(id, place.at, place.control);
        }
        for (const auto& [id, place] : moved)
            sequence.move(id, place.at, place.control);
        for (const auto& [id, place] : pressed)
            sequence.press(id, place.at, place.control);
        // Known before the frame is handled, for frames sent while it is.
        for (const auto& [id, place] : moved)
            down_[id] = place;
        for (const auto& [id, place] : pressed)
            down_[id] = place;
        for (const int id : released)
            down_.erase(id);
        sequence.commit();
    }

    QWidget& window_;
    std::map<int, Place> down_;
    int nextId_; // touch screens number their points from 0
};

// A mouse click as the window system brings it, so that modal windows hold it as they hold touches.
void mouseClick(QWidget* control)
{
    QWindow* window = control->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(control->mapToGlobal(spotOf(control))));
}

// The lines of a lane's record file.
QStringList recordLines(const MainWindow& form, const std::filesystem::path& folder, int i)
{
    const auto file = resolveRecordPath(form.lanes[i].lane.files.record, folder);
    if (!file)
        return {};
    return linesOf(*file);
}

QPushButton* digitKey(MainWindow& form, int i, int digit) { return form.lanes[i].controls.digitKeys[digit]; }

// The key that types a character of an answer in lane i.
QWidget* keyFor(MainWindow& form, int i, QChar ch)
{
    return ch == u'.' ? form.lanes[i].controls.pointKey : digitKey(form, i, ch.digitValue());
}

QString rightText(MainWindow& form, int i)
{
    const int n = int(form.lanes[i].lane.problemNumber());
    return pupilText(form.lanes[i].lane.problems.at(n - 1).generatedAnswer);
}

QString problemText(MainWindow& form, int i) { return QString::fromStdString(form.lanes[i].lane.problems.back().text); }

// The drill on its active window, with fingers over it; startLanes() starts every lane at level 1.
struct Classroom {
    Classroom()
    {
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            qFatal("the window did not become active");
    }
    void startLanes()
    {
        const QStringList names{QStringLiteral("たろう"), QStringLiteral("はなこ"), QStringLiteral("じろう")};
        for (int i = 0; i < 3; ++i) {
            form.lanes[i].controls.nameBox->setText(names[i]);
            form.lanes[i].controls.startButton->click();
            form.lanes[i].controls.levelButton(1)->click();
        }
    }

    DrillFixture drill;
    MainWindow& form = *drill.form;
    ScriptedPlatform& platform = *drill.platform;
    Fingers fingers{form};
};

// A point of a panel's client area that no control covers.
QPoint bareSpot(QWidget* area)
{
    for (int y = 2; y < area->height(); y += 4)
        for (int x = 2; x < area->width(); x += 4)
            if (!area->childAt(x, y))
                return QPoint(x, y);
    qFatal("no bare spot");
}

// The scripted platform with real, modal message boxes, so that a test can try to act in the
// window while one is open. The box closes itself once the test's action has run.
class ModalBoxPlatform final : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    void showMessage(const QString& text) override
    {
        inner_.showMessage(text);
        QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok);
        QTimer::singleShot(0, &box, [&] {
            whileShown();
            box.accept();
        });
        box.exec();
    }
    void beep() override {}
    void quit() override {}

    std::function<void()> whileShown;

protected:
    void sleepTillNextSecond() override { inner_.advance(std::floor(inner_.now()) + 1 - inner_.now()); }
};

} // namespace

class TestTouch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setUpTestApplication();
        touchScreen = QTest::createTouchDevice();
    }

    void threeKeysTogetherTypeOneDigitEach();
    void threeChecksTogetherWriteThreeLines();
    void overlappingPressesClickOnceEach();
    void slidingOff_data();
    void slidingOff();
    void twoFingersOnOneKey_data();
    void twoFingersOnOneKey();
    void mouseWorksWhileAFingerIsHeld();
    void nameBoxTakesFocusWithoutCancellingAHeldPress();
    void restingFingersKeepNoOtherFromItsControl();
    void messageBoxBlocksEveryLane();
    void touchDuringThePauseWaitsForIt();
    void wholeSetsByTouchWriteWhatTheMouseWrites();
    void viewerWorksByTouch();
};

void TestTouch::threeKeysTogetherTypeOneDigitEach()
{
    Classroom room;
    room.startLanes();
    MainWindow& form = room.form;
    const QList<QWidget*> keys{digitKey(form, 0, 1), digitKey(form, 1, 2), digitKey(form, 2, 3)};

    const QList<int> fingers = room.fingers.pressTogether(keys);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(digitKey(form, i, i + 1)->isDown());
        QCOMPARE(form.lanes[i].controls.answerBox->text(), QString());
    }
    room.fingers.releaseTogether(fingers);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!digitKey(form, i, i + 1)->isDown());
        QCOMPARE(form.lanes[i].controls.answerBox->text(), QString::number(i + 1));
    }
}

// Each check writes its lane's line; the pause after each mark holds the next check back, so
// the three are handled one after another, two seconds apart.
void TestTouch::threeChecksTogetherWriteThreeLines()
{
    Classroom room;
    room.startLanes();
    MainWindow& form = room.form;
    QStringList problems, answers;
    for (int i = 0; i < 3; ++i) {
        problems << problemText(form, i);
        answers << rightText(form, i);
        form.lanes[i].controls.answerBox->setText(answers[i]);
    }
    room.platform.advance(7);

    room.fingers.releaseTogether(room.fingers.pressTogether(
        {form.lanes[0].controls.checkButton, form.lanes[1].controls.checkButton, form.lanes[2].controls.checkButton}));

    QList<int> times;
    for (int i = 0; i < 3; ++i) {
        const QStringList lines = recordLines(form, room.drill.folder(), i);
        QCOMPARE(lines.size(), 3);
        for (const int seconds : {7, 9, 11})
            if (lines.last() == expectedAnswerLine(problems[i], answers[i], true, seconds, seconds))
                times << seconds;
        QCOMPARE(int(form.lanes[i].lane.problemNumber()), 2);
    }
    std::sort(times.begin(), times.end());
    QCOMPARE(times, (QList<int>{7, 9, 11}));
}

// A down, B down, A up, C down, B up, C up, on three keys of one lane: each clicks once, when
// its finger lifts, and shows itself pressed exactly while its finger is down.
void TestTouch::overlappingPressesClickOnceEach()
{
    Classroom room;
    room.startLanes();
    MainWindow& form = room.form;
    QPushButton* a = digitKey(form, 1, 1);
    QPushButton* b = digitKey(form, 1, 2);
    QPushButton* c = digitKey(form, 1, 3);
    auto state = [&] {
        return QStringLiteral("%1%2%3 %4")
            .arg(a->isDown() ? "A" : "-", b->isDown() ? "B" : "-", c->isDown() ? "C" : "-",
                 form.lanes[1].controls.answerBox->text());
    };

    const int fingerA = room.fingers.press(a);
    QCOMPARE(state(), QStringLiteral("A-- "));
    const int fingerB = room.fingers.press(b);
    QCOMPARE(state(), QStringLiteral("AB- "));
    room.fingers.release(fingerA);
    QCOMPARE(state(), QStringLiteral("-B- 1"));
    const int fingerC = room.fingers.press(c);
    QCOMPARE(state(), QStringLiteral("-BC 1"));
    room.fingers.release(fingerB);
    QCOMPARE(state(), QStringLiteral("--C 12"));
    room.fingers.release(fingerC);
    QCOMPARE(state(), QStringLiteral("--- 123"));
    QCOMPARE(form.lanes[0].controls.answerBox->text() + form.lanes[2].controls.answerBox->text(), QString());
}

void TestTouch::slidingOff_data()
{
    QTest::addColumn<QList<QPoint>>("path"); // where the finger moves on the key before it lifts
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("downBeforeLifting");
    QTest::newRow("within the key") << QList<QPoint>{{10, 10}, {25, 30}} << "7" << true;
    QTest::newRow("off to the next key") << QList<QPoint>{{30, 18}, {60, 18}} << "" << false;
    QTest::newRow("off the keypad") << QList<QPoint>{{18, -30}} << "" << false;
    QTest::newRow("off and back on") << QList<QPoint>{{18, -30}, {18, 18}} << "7" << true;
}

void TestTouch::slidingOff()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(QString, typed);
    QFETCH(bool, downBeforeLifting);
    Classroom room;
    room.startLanes();
    QPushButton* key = digitKey(room.form, 2, 7);

    const int finger = room.fingers.press(key);
    for (const QPoint at : path)
        room.fingers.move(finger, at);
    QCOMPARE(key->isDown(), downBeforeLifting);
    room.fingers.release(finger);

    QVERIFY(!key->isDown());
    QCOMPARE(room.form.lanes[2].controls.answerBox->text(), typed);
    QCOMPARE(room.form.lanes[1].controls.answerBox->text(), QString());
}

void TestTouch::twoFingersOnOneKey_data()
{
    QTest::addColumn<bool>("firstLiftsFirst");
    QTest::newRow("first finger lifts first") << true;
    QTest::newRow("second finger lifts first") << false;
}

void TestTouch::twoFingersOnOneKey()
{
    QFETCH(bool, firstLiftsFirst);
    Classroom room;
    room.startLanes();
    QPushButton* key = digitKey(room.form, 0, 4);

    const int first = room.fingers.press(key, QPoint(8, 8));
    const int second = room.fingers.press(key, QPoint(28, 28));
    room.fingers.release(firstLiftsFirst ? first : second);
    QCOMPARE(room.form.lanes[0].controls.answerBox->text(), firstLiftsFirst ? QStringLiteral("4") : QString());
    QCOMPARE(key->isDown(), !firstLiftsFirst);
    room.fingers.release(firstLiftsFirst ? second : first);

    QCOMPARE(room.form.lanes[0].controls.answerBox->text(), QStringLiteral("4"));
    QVERIFY(!key->isDown());
}

void TestTouch::mouseWorksWhileAFingerIsHeld()
{
    Classroom room;
    room.startLanes();
    MainWindow& form = room.form;

    const int finger = room.fingers.press(digitKey(form, 0, 5));
    mouseClick(digitKey(form, 1, 6));
    mouseClick(form.lanes[1].controls.pointKey);
    QCOMPARE(form.lanes[1].controls.answerBox->text(), QStringLiteral("6."));
    QVERIFY(digitKey(form, 0, 5)->isDown());
    QCOMPARE(form.lanes[0].controls.answerBox->text(), QString());

    room.fingers.release(finger);
    QCOMPARE(form.lanes[0].controls.answerBox->text(), QStringLiteral("5"));
    // And the mouse goes on working once the finger is gone.
    mouseClick(form.lanes[1].controls.eraseKey);
    QCOMPARE(form.lanes[1].controls.answerBox->text(), QString());
}

// One pupil holds Start while another touches a name box and types, and a third chooses a set
// length: nobody's press is lost.
void TestTouch::nameBoxTakesFocusWithoutCancellingAHeldPress()
{
    Classroom room;
    MainWindow& form = room.form;
    form.lanes[0].controls.nameBox->setText(QStringLiteral("たろう"));

    const int start = room.fingers.press(form.lanes[0].controls.startButton);
    room.fingers.tap(form.lanes[1].controls.nameBox);
    QVERIFY(form.lanes[1].controls.nameBox->hasFocus());
    typeText(QApplication::focusWidget(), QStringLiteral("はなこ"));
    room.fingers.tap(form.lanes[2].controls.quotaOptions[2]);
    QVERIFY(form.lanes[0].controls.startButton->isDown());
    room.fingers.release(start);

    QVERIFY(form.lanes[0].controls.namePanel->isHidden());
    QCOMPARE(form.lanes[1].controls.nameBox->text(), QStringLiteral("はなこ"));
    QVERIFY(form.lanes[2].controls.quotaOptions[2]->isChecked());
    QVERIFY(!form.lanes[2].controls.quotaOptions[1]->isChecked());
    QVERIFY(form.lanes[1].controls.quotaOptions[1]->isChecked());

    // The name panel's own click sends the typing to its name box.
    room.fingers.tap(form.lanes[2].controls.namePanel->client(), bareSpot(form.lanes[2].controls.namePanel->client()));
    QVERIFY(form.lanes[2].controls.nameBox->hasFocus());

    // A touch on the answer box colours it as a click does, and it takes the typing.
    form.lanes[0].controls.levelButton(1)->click();
    QLineEdit& box = *form.lanes[0].controls.answerBox;
    QPalette white = box.palette();
    white.setColor(QPalette::Base, Qt::white);
    box.setPalette(white);
    room.fingers.tap(&box);
    QCOMPARE(box.palette().color(QPalette::Base), QColor(255, 200, 200));
    QVERIFY(box.hasFocus());
}

// Fingers that rest where there is no control, or on a name panel, leave every other finger
// to its own control, in that lane and in others. Qt gives a new finger to the control of the
// nearest finger down when one control holds the other: a tap on Start or on a set length
// beside a finger resting on the name panel reaches the panel first.
void TestTouch::restingFingersKeepNoOtherFromItsControl()
{
    Classroom room;
    MainWindow& form = room.form;
    form.lanes[1].controls.nameBox->setText(QStringLiteral("はなこ"));
    form.lanes[1].controls.startButton->click();
    form.lanes[1].controls.levelButton(1)->click();

    QWidget* surface = form.surface->client();
    const QPoint betweenTopButtons(700, 20);
    QVERIFY(!surface->childAt(betweenTopButtons));
    const int onSurface = room.fingers.press(surface, betweenTopButtons);
    QWidget* namePanel = form.lanes[0].controls.namePanel->client();
    const QPoint belowStart(650, 185);
    QVERIFY(!namePanel->childAt(belowStart));
    const int onPanel = room.fingers.press(namePanel, belowStart);
    QVERIFY(form.lanes[0].controls.nameBox->hasFocus());

    room.fingers.tap(digitKey(form, 1, 8));
    QCOMPARE(form.lanes[1].controls.answerBox->text(), QStringLiteral("8"));
    typeText(QApplication::focusWidget(), QStringLiteral("たろう"));
    room.fingers.tap(form.lanes[0].controls.quotaOptions[0]);
    QVERIFY(form.lanes[0].controls.quotaOptions[0]->isChecked());
    room.fingers.tap(form.lanes[0].controls.startButton);
    QVERIFY(form.lanes[0].controls.namePanel->isHidden());
    QCOMPARE(form.lanes[0].lane.quota, 5);
    QCOMPARE(recordLines(form, room.drill.folder(), 0), QStringList{QStringLiteral("ミルテカ 'たろう'")});

    room.fingers.releaseTogether({onSurface, onPanel});
    room.fingers.tap(digitKey(form, 1, 9));
    QCOMPARE(form.lanes[1].controls.answerBox->text(), QStringLiteral("89"));
}

// A message box holds every lane: a tap meanwhile does nothing, and a finger held since before
// it opened lets its key go without a click. Afterwards every lane takes touches again.
void TestTouch::messageBoxBlocksEveryLane()
{
    DrillFixture drill;
    drill.form.reset();
    ModalBoxPlatform modal(*drill.platform);
    MainWindow form(modal);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Fingers fingers(form);
    for (int i = 0; i < 3; ++i) {
        form.lanes[i].controls.nameBox->setText(QStringLiteral("たろう"));
        form.lanes[i].controls.startButton->click();
        form.lanes[i].controls.levelButton(1)->click();
    }

    const int held = fingers.press(digitKey(form, 2, 3));
    QStringList whileShown;
    modal.whileShown = [&] {
        fingers.tap(digitKey(form, 1, 2));
        fingers.release(held);
        mouseClick(digitKey(form, 1, 4));
        whileShown = QStringList{form.lanes[1].controls.answerBox->text(), form.lanes[2].controls.answerBox->text()};
    };
    fingers.tap(form.lanes[0].controls.checkButton); // an empty answer: the message box

    QCOMPARE(drill.platform->messages, QStringList{QStringLiteral("こたえをタイプしてください。")});
    QCOMPARE(whileShown, (QStringList{QString(), QString()}));
    QCOMPARE(form.lanes[1].controls.answerBox->text(), QString());
    QCOMPARE(form.lanes[2].controls.answerBox->text(), QString());
    QVERIFY(!digitKey(form, 2, 3)->isDown());

    fingers.releaseTogether(fingers.pressTogether({digitKey(form, 1, 2), digitKey(form, 2, 3)}));
    QCOMPARE(form.lanes[1].controls.answerBox->text(), QStringLiteral("2"));
    QCOMPARE(form.lanes[2].controls.answerBox->text(), QStringLiteral("3"));
}

// Touches that come while the mark shows are handled after the pause, in the order they came;
// so is the lifting of a finger that was down before the check.
void TestTouch::touchDuringThePauseWaitsForIt()
{
    Classroom room;
    room.startLanes();
    MainWindow& form = room.form;
    const QString answer = rightText(form, 0);
    form.lanes[0].controls.answerBox->setText(answer);

    const int held = room.fingers.press(digitKey(form, 1, 9));
    QStringList atPauseEnd;
    room.platform.duringPause = [&] {
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                room.fingers.release(held);
                room.fingers.tap(digitKey(form, 1, 7));
                room.fingers.tap(digitKey(form, 0, 5));
                room.fingers.tap(digitKey(form, 1, 3));
            },
            Qt::QueuedConnection);
        room.platform.duringPause = [&] {
            atPauseEnd = {form.lanes[0].controls.answerBox->text(), form.lanes[1].controls.answerBox->text()};
        };
    };
    room.fingers.tap(form.lanes[0].controls.checkButton);

    QCOMPARE(atPauseEnd, (QStringList{answer, QString()}));
    QCOMPARE(int(form.lanes[0].lane.problemNumber()), 2);
    QCoreApplication::processEvents();
    QCOMPARE(form.lanes[0].controls.answerBox->text(), QStringLiteral("5"));
    QCOMPARE(form.lanes[1].controls.answerBox->text(), QStringLiteral("973"));
}

namespace {

// How the pupils reach their controls: with one mouse, one after another, or with their
// fingers, all pressing together and lifting in the order given.
class Hands {
public:
    virtual ~Hands() = default;
    virtual void tap(const QList<QWidget*>& controls) = 0;
};

class MouseHand final : public Hands {
public:
    void tap(const QList<QWidget*>& controls) override
    {
        for (QWidget* control : controls)
            mouseClick(control);
    }
};

class TouchHands final : public Hands {
public:
    explicit TouchHands(QWidget& window) : fingers_(window) {}
    void tap(const QList<QWidget*>& controls) override
    {
        for (const int finger : fingers_.pressTogether(controls))
            fingers_.release(finger);
    }

private:
    Fingers fingers_;
};

// Three pupils play: lane 1 a set of five at level 1 with one wrong answer, then one problem
// of level 2 and back to the menu; lane 2 a set of eight at level 4; lane 3 a set of five at
// level 9, erasing a slip before its check. Every press goes through the hands given.
void playTogether(DrillFixture& drill, Hands& hands)
{
    MainWindow& form = *drill.form;
    ScriptedPlatform& platform = *drill.platform;
    const QStringList names{QStringLiteral("たろう"), QStringLiteral("はなこ"), QStringLiteral("じろう")};
    for (int i = 0; i < 3; ++i) {
        hands.tap({form.lanes[i].controls.nameBox});
        typeText(QApplication::focusWidget(), names[i]);
    }
    hands.tap({form.lanes[0].controls.quotaOptions[0], form.lanes[1].controls.quotaOptions[1],
               form.lanes[2].controls.quotaOptions[0]});
    hands.tap(
        {form.lanes[0].controls.startButton, form.lanes[1].controls.startButton, form.lanes[2].controls.startButton});
    platform.advance(1);
    hands.tap({form.lanes[0].controls.levelButton(1), form.lanes[1].controls.levelButton(4),
               form.lanes[2].controls.levelButton(9)});

    auto working = [&](int i) {
        return form.lanes[i].controls.perfectPanel->isHidden() && form.lanes[i].controls.finishedPanel->isHidden();
    };
    // Every working lane types its text at once, key by key, and then checks.
    auto typeAndCheck = [&](const std::map<int, QString>& typed) {
        for (int k = 0;; ++k) {
            QList<QWidget*> keys;
            for (const auto& [i, text] : typed)
                if (k < text.size())
                    keys << (text[k] == u'E' ? form.lanes[i].controls.eraseKey : keyFor(form, i, text[k]));
            if (keys.isEmpty())
                break;
            hands.tap(keys);
        }
        platform.advance(1);
        QList<QWidget*> checks;
        for (const auto& [i, text] : typed)
            checks << form.lanes[i].controls.checkButton;
        hands.tap(checks);
    };
    for (int round = 1; working(0) || working(1) || working(2); ++round) {
        std::map<int, QString> typed;
        for (int i = 0; i < 3; ++i)
            if (working(i))
                typed[i] = rightText(form, i);
        if (round == 2)
            typed[2] = rightText(form, 2) + QStringLiteral("1E") + rightText(form, 2);
        if (round == 3)
            typed[0] = rightText(form, 0) + QStringLiteral("1");
        typeAndCheck(typed);
        if (round == 3)
            typeAndCheck({{0, rightText(form, 0)}});
    }
    hands.tap({form.lanes[0].controls.finishedMenuButton, form.lanes[1].controls.perfectMenuButton,
               form.lanes[2].controls.perfectMenuButton});

    platform.advance(1);
    hands.tap({form.lanes[0].controls.levelButton(2)});
    typeAndCheck({{0, rightText(form, 0)}});
    platform.answerNext(true);
    hands.tap({form.lanes[0].controls.menuButton});
    platform.answerNext(false);
    hands.tap({form.quitButton});
}

} // namespace

void TestTouch::wholeSetsByTouchWriteWhatTheMouseWrites()
{
    auto play = [](bool byTouch) {
        auto drill = std::make_unique<DrillFixture>();
        writeFile(drill->folder() / "RECDRV.DAT", DrillFixture::standardRecdrv(drill->folder(), true));
        drill->form = std::make_unique<MainWindow>(*drill->platform);
        drill->form->show();
        drill->form->activateWindow();
        if (!QTest::qWaitForWindowActive(drill->form.get()))
            qFatal("the window did not become active");
        MouseHand mouse;
        TouchHands touch(*drill->form);
        playTogether(*drill, byTouch ? static_cast<Hands&>(touch) : mouse);
        return drill;
    };
    const auto byMouse = play(false);
    const auto byTouch = play(true);

    QCOMPARE(byTouch->platform->messages, QStringList());
    QCOMPARE(byTouch->platform->questions, byMouse->platform->questions);
    QCOMPARE(byTouch->platform->questions.size(), 2);
    QCOMPARE(byTouch->platform->quits, 0);
    const QList<int> lineCounts{12, 11, 8};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(recordLines(*byMouse->form, byMouse->folder(), i).size(), lineCounts[i]);
        QCOMPARE(recordLines(*byTouch->form, byTouch->folder(), i), recordLines(*byMouse->form, byMouse->folder(), i));
        const std::string copy = byMouse->form->lanes[i].lane.files.copy;
        QCOMPARE(readFile(*resolveRecordPath(byTouch->form->lanes[i].lane.files.copy, byTouch->folder())),
                 readFile(*resolveRecordPath(copy, byMouse->folder())));
    }
}

// The records viewer opens by touch and works by touch, also while a finger rests in a lane:
// Qt makes mouse input of the finger on a window whose controls do not take touches, and one
// pupil at a time uses the viewer.
void TestTouch::viewerWorksByTouch()
{
    Classroom room;
    room.startLanes();
    MainWindow& form = room.form;

    QString shown;
    bool hidden = false;
    const int resting = room.fingers.press(digitKey(form, 2, 5));
    const int finger = room.fingers.press(form.recordsButton);
    QTimer::singleShot(0, &form, [&] {
        RecordsViewer& viewer = *form.viewer();
        Fingers fingers(viewer, 100);
        const QList<QListWidgetItem*> found =
            viewer.fileList->findItems(QStringLiteral("はなこ_1211_1000.REC"), Qt::MatchExactly);
        if (found.size() == 1)
            fingers.tap(viewer.fileList->viewport(), viewer.fileList->visualItemRect(found.first()).center());
        shown = viewer.textView->toPlainText();
        fingers.tap(viewer.backButton);
        hidden = viewer.isHidden();
    });
    room.fingers.release(finger);

    QCOMPARE(shown, QStringLiteral("ミルテカ 'はなこ'\nレベル01,'スタート','10:00:00'\n"));
    QVERIFY(hidden);
    room.fingers.release(resting);
    QCOMPARE(form.lanes[2].controls.answerBox->text(), QStringLiteral("5"));
    room.fingers.tap(digitKey(form, 1, 2));
    QCOMPARE(form.lanes[1].controls.answerBox->text(), QStringLiteral("2"));
}

QTEST_MAIN(TestTouch)
#include "test_touch.moc"
