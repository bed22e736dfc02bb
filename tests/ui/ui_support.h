#pragma once

#include "app/form1.h"
#include "scripted_platform.h"

#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>

// Sets up the application as the drill does (style, fonts, translations).
void setUpTestApplication();

// A main window on a scripted platform in a fresh program folder, started at 10:00:00.
struct DrillFixture {
    explicit DrillFixture(const std::string& recdrv = {}, bool writeRecdrv = true);
    ~DrillFixture();

    std::filesystem::path folder() const;
    std::filesystem::path recordsFolder() const { return folder() / "records"; }
    std::filesystem::path copiesFolder() const { return folder() / "copies"; }
    // A RECDRV.DAT naming records/ and, when asked, copies/.
    static std::string standardRecdrv(const std::filesystem::path& folder, bool copies);

    QTemporaryDir dir;
    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<Form1> form;
};

// What the window shows, grabbed as an image in window coordinates.
QImage grabWindow(QWidget& window);
// The pixel at a point of the surface's client area.
QColor surfacePixel(Form1& form, int x, int y);
std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// A float answer as a pupil writes it: the shortest decimal that reads back as that float,
// without exponent and without trailing zeros.
QString pupilText(float answer);
// Sends Japanese (or any) text to a widget as typed input.
void typeText(QWidget* widget, const QString& text);
