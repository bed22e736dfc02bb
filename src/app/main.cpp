// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "app/scale_setting.h"
#include "platform/platform.h"
#include "ui/application.h"
#include "ui/screen_fit.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);

    QtPlatform platform;
    chooseLayoutScale(teachersScaleSetting(QApplication::arguments(), platform.programFolder()));
    Form1 form(platform);
    platform.setDialogParent(&form);
    form.show();
    return app.exec();
}
