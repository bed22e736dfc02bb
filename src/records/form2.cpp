#include "records/form2.h"

#include "app/application.h"
#include "app/form1_layout.h"
#include "records/line_reader.h"
#include "records/record_paths.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace {

// Fonts are pixel sizes of a 96-dpi screen.
struct Typeface {
    const char* family;
    int pixelSize;
};

QFont fontOf(Typeface face) { return japaneseFont(face.family, face.pixelSize); }

// Where a control stands in the client area, and its font; none means the window's.
struct Place {
    QRect rect;
    std::optional<Typeface> font;
};

// The layout of the viewer.
const struct {
    Typeface window;
    Place Text1, Command1, File1;
} kLayout = {
    {"ＭＳ Ｐゴシック", 16},                            // 12 pt
    {{4, 4, 709, 725}, Typeface{"ＭＳ ゴシック", 19}},  // 14.25 pt
    {{752, 4, 245, 65}, Typeface{"ＭＳ ゴシック", 32}}, // 24 pt
    {{752, 76, 245, 374}, std::nullopt},
};

void place(QWidget* control, const Place& where)
{
    control->setGeometry(where.rect);
    if (where.font)
        control->setFont(fontOf(*where.font));
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool isRecordFileName(std::string_view name)
{
    constexpr std::string_view extension = ".rec";
    return name.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                      [](char want, char c) { return want == asciiLower(c); });
}

// At most limit bytes of a file: what could be read, empty when it cannot be opened. Only a
// regular file is opened, so a name that meanwhile became a pipe or a device cannot block.
std::string readUpTo(const std::filesystem::path& file, std::size_t limit)
{
    std::string bytes;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return bytes;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return bytes;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error)
        bytes.reserve(std::size_t(std::min<std::uintmax_t>(size, limit)));
    std::array<char, 1 << 16> chunk;
    while (bytes.size() < limit) {
        in.read(chunk.data(), std::streamsize(std::min(chunk.size(), limit - bytes.size())));
        bytes.append(chunk.data(), std::size_t(in.gcount()));
        if (!in)
            break;
    }
    return bytes;
}

// Lines of a record file per paragraph of the text box. A paragraph costs the text box far
// more than a line inside one, so a paragraph per line would take seconds for a file of a few
// megabytes; a paragraph is laid out whole when seen, so it must stay short.
constexpr int kLinesPerParagraph = 100;

// The viewer's text (every line followed by CR LF) as the text box takes it: each CR LF becomes
// a line break inside a paragraph, every kLinesPerParagraph-th a paragraph end. A line feed
// alone is part of its line in a record file, but a text box would break the line there: it is
// shown as a return arrow, which the fonts at hand can draw.
QString textBoxText(const std::string& viewerText)
{
    QString text = QString::fromUtf8(viewerText);
    // Rewritten in place: what is written never runs ahead of what is read.
    QChar* out = text.data();
    const QChar* const end = text.cend();
    int lines = 0;
    for (const QChar* in = out; in != end; ++in) {
        if (*in == u'\r' && in + 1 != end && in[1] == u'\n') {
            ++in;
            *out++ = ++lines % kLinesPerParagraph == 0 ? QChar(QChar::ParagraphSeparator) : QChar(QChar::LineSeparator);
        } else if (*in == u'\n') {
            *out++ = QChar(0x21B5);
        } else {
            *out++ = *in;
        }
    }
    text.truncate(out - text.constData());
    return text;
}

} // namespace

std::optional<std::vector<std::string>> recordFileNames(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return std::nullopt;
    // Each name with its sort key: the name in lower case, then the name itself.
    std::vector<std::pair<std::string, std::string>> keyed;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code unreadable; // an entry that cannot be examined is left out
        if (!entries->is_regular_file(unreadable))
            continue;
        const std::u8string name = entries->path().filename().u8string();
        std::string plain(name.begin(), name.end());
        if (!isRecordFileName(plain))
            continue;
        std::string key = plain;
        std::transform(key.begin(), key.end(), key.begin(), asciiLower);
        keyed.emplace_back(std::move(key), std::move(plain));
    }
    if (error)
        return std::nullopt;
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> names;
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
    return names;
}

Form2::Form2(QWidget* parent) : QDialog(parent)
{
    // An ordinary frame: resizable, with minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("記録を見る"));
    setFont(fontOf(kLayout.window));

    // Created in tab order: File1, Text1, Command1.
    File1 = new QListWidget(this);
    place(File1, kLayout.File1);

    Text1 = new QPlainTextEdit(QStringLiteral("Text1"), this);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setTabChangesFocus(true);
    place(Text1, kLayout.Text1);

    Command1 = new QPushButton(QStringLiteral("もどる"), this);
    Command1->setAutoDefault(false); // Enter in the list must not close the viewer
    place(Command1, kLayout.Command1);

    // A file is read when its name is chosen, by mouse or keys; a click on the name already
    // chosen reads it again, but a click that chooses a name reads it only once.
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] {
        readSincePress_ = true;
        File1_Click();
    });
    connect(File1, &QListWidget::itemClicked, this, [this] {
        if (!readSincePress_) {
            readSincePress_ = true;
            File1_Click();
        }
    });
    File1->viewport()->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    Form_Load();
}

void Form2::Form_Load()
{
    resize(kClientSize);
    move(0, 0);
}

void Form2::setFolder(const std::string& recordDrive, const std::filesystem::path& programFolder,
                      const std::vector<std::string>& names)
{
    recordDrive_ = recordDrive;
    programFolder_ = programFolder;
    File1->clear();
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), File1);
        // The name byte for byte, even where it is not valid UTF-8.
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
    // No name is current, so that the first Down in the list chooses the first name.
    File1->setCurrentIndex(QModelIndex());
}

void Form2::File1_Click()
{
    const QListWidgetItem* chosen = File1->currentItem();
    if (!chosen || !chosen->isSelected())
        return;
    // The record folder text followed directly by the name, as the record files are named.
    const std::string name = chosen->data(Qt::UserRole).toByteArray().toStdString();
    const auto file = resolveRecordPath(recordDrive_ + name, programFolder_);
    if (file)
        showFile(*file);
    else
        Text1->clear();
}

void Form2::showFile(const std::filesystem::path& file, std::size_t limit)
{
    std::string bytes = readUpTo(file, limit + 1);
    // A file cut short at the limit ends with its last whole line.
    if (bytes.size() > limit) {
        bytes.resize(limit);
        if (const std::size_t lastCr = bytes.rfind('\r'); lastCr != std::string::npos)
            bytes.resize(lastCr);
    }
    QString text = textBoxText(viewerText(bytes));
    bytes = std::string(); // a large file need not be held twice over
    // Setting the text puts the cursor and the view on the first line.
    Text1->setPlainText(text);
}

void Form2::Command1_Click() { hide(); }

bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == File1->viewport() && event->type() == QEvent::MouseButtonPress)
        readSincePress_ = false;
    return QDialog::eventFilter(watched, event);
}

void Form2::keyPressEvent(QKeyEvent* event)
{
    // Only "もどる" and the close box close the viewer; Escape does not.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
