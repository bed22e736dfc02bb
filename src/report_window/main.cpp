// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's report: a window by default, or files written from the command line with no
// window at all (see report/command_line.h).

#include "platform/console.h"
#include "platform/installed_places.h"
#include "records/utf8_path.h"
#include "report/command_line.h"
#include "report/report_texts.h"
#include "report_window/qt_text.h"
#include "report_window/report_window.h"
#include "ui/application.h"

#include <QApplication>
#include <QStandardPaths>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::filesystem::path pathOf(const QString& text) { return std::filesystem::path(text.toStdU16String()); }

std::filesystem::path programFolder() { return pathOf(QCoreApplication::applicationDirPath()); }

std::filesystem::path cacheFolder() { return pathOf(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)); }

// The arguments in UTF-8 without the program's name. Qt gives them so on every system (a
// Windows program's argv is in the system's code page), without Qt's own options.
std::vector<std::string> argumentsOf(const QCoreApplication& app)
{
    std::vector<std::string> arguments;
    for (const QString& argument : app.arguments().mid(1))
        arguments.push_back(argument.toStdString());
    return arguments;
}

std::optional<report::CommandLine> commandLineOf(const std::vector<std::string>& arguments)
{
    auto parsed = report::parseCommandLine(arguments);
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        useParentConsole();
        std::cerr << report::errorLine(*message) << report::kUsage << "\n";
        return std::nullopt;
    }
    return std::get<report::CommandLine>(std::move(parsed));
}

// Japanese window texts, also in Qt's own dialogs (はい, キャンセル).
void setUpJapanese(QApplication& app)
{
    installJapaneseQtTexts(app);
    // A Japanese face where one is installed under this name (Linux); elsewhere the system's own.
    QFont font = app.font();
    font.setFamilies({QStringLiteral("IPAPGothic"), font.family()});
    app.setFont(font);
}

constexpr int kWrongOptions = 2;

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("miruteka-report"));
    // Wrong options end the program before anything needs a display.
    const auto firstLook = commandLineOf(std::vector<std::string>(argv + 1, argv + argc));
    if (!firstLook)
        return kWrongOptions;
    if (firstLook->help || firstLook->version) {
        useParentConsole();
        std::cout << (firstLook->help ? std::string(report::kHelp) : report::versionLine());
        return 0;
    }
    if (firstLook->writesFiles()) {
        useParentConsole();
        QCoreApplication app(argc, argv);
        const auto commandLine = commandLineOf(argumentsOf(app));
        if (!commandLine)
            return kWrongOptions;
        return report::runCommandLine(*commandLine, programFolder(), cacheFolder(), std::cout, std::cerr,
                                      installedPlacesOf(programFolder()), japaneseNameOrder());
    }

    if (!displayOrSay("miruteka-report", argc, argv))
        return 1;
    QApplication app(argc, argv);
    const auto commandLine = commandLineOf(argumentsOf(app));
    if (!commandLine)
        return kWrongOptions;
    setUpJapanese(app);
    ReportWindow window(cacheFolder());
    window.show();
    if (commandLine->folder) {
        window.openFolder(pathFromUtf8(*commandLine->folder));
        return app.exec();
    }
    const auto installed = installedPlacesOf(programFolder());
    logUnreadableSettings(loadSettings(programFolder(), installed).unreadable);
    const auto folder = report::defaultRecordFolder(programFolder(), installed);
    window.openFolder(
        folder, folder ? QString() : QString::fromStdString(report::noRecordFolderReason(programFolder(), installed)));
    return app.exec();
}
