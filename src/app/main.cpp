// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/scale_setting.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "records/config_places.h"
#include "ui/application.h"
#include "ui/screen_fit.h"

#include <QApplication>

#include <cstdio>

namespace {

// The arguments as QCoreApplication gives them on Unix. On Windows, argv is in the system's
// code page, which holds every option and scale there is.
QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments.append(QString::fromLocal8Bit(argv[k]));
    return arguments;
}

// Help, the version or a wrong option: printed to the console the drill was started from.
int answerOnly(const DrillCommandLine& commandLine)
{
    useParentConsole();
    switch (commandLine.action) {
    case DrillCommandLine::Action::ShowHelp: std::fputs(qPrintable(drillHelp()), stdout); return 0;
    case DrillCommandLine::Action::ShowVersion: std::fputs(qPrintable(drillVersion()), stdout); return 0;
    case DrillCommandLine::Action::Refuse:
    case DrillCommandLine::Action::Run: break;
    }
    std::fprintf(stderr, "miruteka: %s\n%s", qPrintable(commandLine.error), qPrintable(drillUsage()));
    return kWrongOptionsExit;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before the application, which needs a display.
    const DrillCommandLine commandLine = parseDrillCommandLine(argumentsOf(argc, argv));
    if (commandLine.action != DrillCommandLine::Action::Run)
        return answerOnly(commandLine);

    if (!displayOrSay("miruteka", argc, argv))
        return 1;
    QApplication app(argc, argv);
    setUpApplication(app);

    QtPlatform platform;
    chooseLayoutScale(
        teachersScaleSetting(commandLine.scale, loadSettings(platform.programFolder(), platform.installedPlaces())));
    MainWindow window(platform);
    platform.setDialogParent(&window);
    window.show();
    const int status = app.exec();
    exitLeavingPendingWrites(status); // a lane's write that hangs never holds the end
    return status;
}
