// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real message boxes: one about a lane stands centred over that lane's band, modal all the
// same, and a question gives the pupil's answer back.

#include "platform/platform.h"
#include "ui_support.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestMessagePlace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }

    void aMessageStandsOverItsArea_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::newRow("the top lane's band") << QRect(12, 60, 761, 213);
        QTest::newRow("the bottom lane's band") << QRect(12, 500, 761, 213);
    }

    void aMessageStandsOverItsArea()
    {
        QFETCH(QRect, area);
        QtPlatform platform;
        QWidget window;
        window.setGeometry(0, 0, 1000, 740);
        window.show();
        platform.setDialogParent(&window);

        QPoint centre;
        bool modal = false;
        // Arms a zero-delay timer before the blocking call, so it fires inside the message box's
        // own event loop, records whether the box is modal and where its frame's centre lies, then
        // clicks the given button to close it.
        const auto answer = [&](QMessageBox::StandardButton button) {
            QTimer::singleShot(0, &window, [&, button] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                modal = box->isModal();
                centre = box->frameGeometry().center();
                box->button(button)->click();
            });
        };
        answer(QMessageBox::Ok);
        platform.showMessageOver(area, QStringLiteral("記録をのこすフォルダが見つかりません。"));
        QVERIFY(modal);
        // Allows two pixels of rounding in all; for the top band QRect(12, 60, 761, 213) the
        // centre is ((12+772)/2, (60+272)/2) = (392, 166).
        QVERIFY2((centre - area.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("centre (%1, %2)").arg(centre.x()).arg(centre.y())));

        // Each timer fires once, so an answer is armed again before every dialog; a No must make
        // the question return false.
        answer(QMessageBox::No);
        QVERIFY(!platform.askYesNoOver(area, QStringLiteral("名前の画面にもどりますか？")));
        QVERIFY((centre - area.center()).manhattanLength() <= 2);
        answer(QMessageBox::Yes);
        QVERIFY(platform.askYesNoOver(area, QStringLiteral("名前の画面にもどりますか？")));
    }
};

QTEST_MAIN(TestMessagePlace)
#include "test_message_place.moc"
