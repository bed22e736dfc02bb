// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records_viewer/records_viewer.h"

#include "platform/platform_log.h"
#include "platform/record_log.h"
#include "records/line_reader.h"
#include "records/record_folder.h"
#include "records/record_paths.h"
#include "ui/look.h"
#include "ui/scale.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>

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
    Place textView, backButton, fileList;
} kLayout = {
    {"ＭＳ Ｐゴシック", 16},                            // 12 pt
    {{4, 4, 709, 725}, Typeface{"ＭＳ ゴシック", 19}},  // 14.25 pt
    {{752, 4, 245, 65}, Typeface{"ＭＳ ゴシック", 32}}, // 24 pt
    {{752, 76, 245, 374}, std::nullopt},
};

void place(QWidget* control, const Place& where)
{
    placeControl(*control, where.rect);
    if (where.font)
        setControlFont(*control, fontOf(*where.font));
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

RecordsViewer::RecordsViewer(QWidget* parent) : QDialog(parent)
{
    // An ordinary frame: resizable, with minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("記録を見る"));
    setControlFont(*this, fontOf(kLayout.window));

    // Created in tab order: fileList, textView, backButton.
    setObjectName(QStringLiteral("recordsViewer"));
    fileList = new QListWidget(this);
    fileList->setObjectName(QStringLiteral("fileList"));
    place(fileList, kLayout.fileList);

    textView = new QPlainTextEdit(QStringLiteral("Text1"), this); // cleared whenever the viewer opens
    textView->setObjectName(QStringLiteral("textView"));
    textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textView->setTabChangesFocus(true);
    place(textView, kLayout.textView);

    backButton = new QPushButton(QStringLiteral("もどる"), this);
    backButton->setObjectName(QStringLiteral("backButton"));
    backButton->setAutoDefault(false); // Enter in the list must not close the viewer
    place(backButton, kLayout.backButton);

    // A file is read when its name is chosen, by mouse or keys; a click on the name already
    // chosen reads it again, but a click that chooses a name reads it only once.
    connect(fileList, &QListWidget::itemSelectionChanged, this, [this] {
        readSincePress_ = true;
        fileChosen();
    });
    connect(fileList, &QListWidget::itemClicked, this, [this] {
        if (!readSincePress_) {
            readSincePress_ = true;
            fileChosen();
        }
    });
    fileList->viewport()->installEventFilter(this);
    connect(backButton, &QPushButton::clicked, this, [this] { backPressed(); });

    placeOverOwner();
}

void RecordsViewer::placeOverOwner()
{
    resize(scaled(kClientSize));
    move(parentWidget() ? parentWidget()->pos() : QPoint(0, 0));
}

void RecordsViewer::setFolder(const std::string& recordDrive, const std::filesystem::path& programFolder,
                              const std::vector<std::string>& names)
{
    recordDrive_ = recordDrive;
    programFolder_ = programFolder;
    fileList->clear();
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), fileList);
        // The name byte for byte, even where it is not valid UTF-8.
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
    // No name is current, so that the first Down in the list chooses the first name.
    fileList->setCurrentIndex(QModelIndex());
}

void RecordsViewer::fileChosen()
{
    const QListWidgetItem* chosen = fileList->currentItem();
    if (!chosen || !chosen->isSelected())
        return;
    // The record folder text followed directly by the name, as the record files are named.
    const std::string name = chosen->data(Qt::UserRole).toByteArray().toStdString();
    const auto file = resolveRecordPath(recordDrive_ + name, programFolder_);
    if (file)
        showFile(*file);
    else
        textView->clear();
}

void RecordsViewer::showFile(const std::filesystem::path& file, std::size_t limit)
{
    std::error_code error;
    std::string bytes = readUpTo(file, limit + 1, error);
    if (error)
        qCWarning(lcRecords).noquote() << QStringLiteral("records viewer: cannot read %1: %2")
                                              .arg(QString::fromStdU16String(file.u16string()),
                                                   QString::fromLocal8Bit(error.message()));
    QString text = textBoxText(viewerText(wholeLinesWithin(bytes, limit)));
    bytes = std::string(); // a large file need not be held twice over
    // Setting the text puts the cursor and the view on the first line.
    textView->setPlainText(text);
}

void RecordsViewer::backPressed() { hide(); }

bool RecordsViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fileList->viewport() && event->type() == QEvent::MouseButtonPress)
        readSincePress_ = false;
    return QDialog::eventFilter(watched, event);
}

void RecordsViewer::keyPressEvent(QKeyEvent* event)
{
    // Only "もどる" and the close box close the viewer; Escape does not.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
