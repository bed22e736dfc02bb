#include "ui_support.h"

#include "ui/application.h"

#include <QApplication>
#include <QTest>

#include <charconv>
#include <fstream>
#include <sstream>

void setUpTestApplication() { setUpApplication(*qApp); }

DrillFixture::DrillFixture(const std::string& recdrv, bool writeRecdrv)
{
    std::filesystem::create_directories(folder() / "records");
    std::filesystem::create_directories(folder() / "copies");
    if (writeRecdrv)
        writeFile(folder() / "RECDRV.DAT", recdrv.empty() ? standardRecdrv(folder(), false) : recdrv);
    platform = std::make_unique<ScriptedPlatform>(folder());
    platform->setClock(10, 0, 0);
    form = std::make_unique<Form1>(*platform);
}

DrillFixture::~DrillFixture() = default;

std::filesystem::path DrillFixture::folder() const { return std::filesystem::path(dir.path().toStdString()); }

std::string DrillFixture::standardRecdrv(const std::filesystem::path& folder, bool copies)
{
    std::string text = (folder / "records").string() + "/\r\n";
    if (copies)
        text += (folder / "copies").string() + "/\r\n";
    return text;
}

QImage grabWindow(QWidget& window) { return window.grab().toImage(); }

QColor surfacePixel(Form1& form, int x, int y) { return form.Picture1->client()->grab().toImage().pixelColor(x, y); }

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QString pupilText(float answer)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, answer, std::chars_format::fixed).ptr;
    return QString::fromLatin1(text, int(end - text));
}
