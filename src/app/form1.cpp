// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"

#include "app/form1_layout.h"
#include "platform/platform.h"
#include "records/form2.h"
#include "ui/scale.h"
#include "ui/screen_fit.h"

#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

// Members are initialised in declaration order, so module1 is built from the platform and a
// reference to this form before platform_ is set and before any control exists.
Form1::Form1(Platform& platform) : QWidget(nullptr), module1(platform, *this), platform_(platform)
{
    setFixedFrame(*this);
    setWindowTitle(form1Caption());
    setWindowIcon(QIcon(QStringLiteral(":/art/icon.png")));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colors::kWindowBack);
    setPalette(palette);
    setAutoFillBackground(true);
    setControlFont(*this, fontFor(FontRole::Window));

    // Order matters: buildControls fills the control pointers, which start as null, and
    // wireHandlers connects through them. Form_Load runs last, so it finds every control built and
    // every handler connected.
    buildControls();
    wireHandlers();
    Form_Load();
}

Form1::~Form1() = default;

void Form1::buildControls() { buildForm1Controls(*this); }

namespace {

// Connects every member of a control array to its handler with the member's index.
template <std::size_t N, typename Handler>
void onClick(Form1* form, const std::array<QPushButton*, N>& buttons, Handler handler)
{
    // Each lambda captures its own copy of i, so a press reports that button's position in the
    // array. For example, Command6[13] calls Command6_Click(13) through the member pointer.
    for (std::size_t i = 0; i < N; ++i)
        QObject::connect(buttons[i], &QPushButton::clicked, form, [form, handler, i] { (form->*handler)(int(i)); });
}

} // namespace

void Form1::wireHandlers()
{
    onClick(this, Command19, &Form1::Command19_Click);
    onClick(this, Command1, &Form1::Command1_Click);
    onClick(this, Command3, &Form1::Command3_Click);
    onClick(this, Command4, &Form1::Command4_Click);
    onClick(this, Command9, &Form1::Command9_Click);
    onClick(this, Command12, &Form1::Command12_Click);
    onClick(this, Command13, &Form1::Command13_Click);
    onClick(this, Command14, &Form1::Command14_Click);
    onClick(this, Command15, &Form1::Command15_Click);
    onClick(this, Command16, &Form1::Command16_Click);
    onClick(this, Command17, &Form1::Command17_Click);
    onClick(this, Command6, &Form1::Command6_Click);
    onClick(this, Command11, &Form1::Command11_Click);
    onClick(this, Command7, &Form1::Command7_Click);
    onClick(this, Command5, &Form1::Command5_Click);
    onClick(this, Command18, &Form1::Command18_Click);
    onClick(this, Command2, &Form1::Command2_Click);
    onClick(this, Command10, &Form1::Command10_Click);
    onClick(this, Command8, &Form1::Command8_Click);
    // Command20 is a single pointer rather than an array, so it is connected directly and its
    // handler takes no index.
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    // Text1 is a QLineEdit, which has no clicked signal. Each answer box is therefore watched
    // through this form's eventFilter, while the name panels emit Panel::clicked.
    for (int i = 0; i < kLaneCount; ++i) {
        connect(Picture8[i], &Panel::clicked, this, [this, i] { Picture8_Click(i); });
        Text1[i]->installEventFilter(this);
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // Only the release of a mouse button counts as a click. The watched object is matched against
    // the three answer boxes to recover the lane index.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < kLaneCount; ++i)
            if (watched == Text1[i])
                Text1_Click(i);
    }
    // The result of the base filter is returned, so the answer box still receives the release
    // itself.
    return QWidget::eventFilter(watched, event);
}
