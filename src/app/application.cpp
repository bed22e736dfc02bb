#include "app/application.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

static void loadArtwork()
{
    // The pictures live in the drill's static library, whose resources need loading by name.
    Q_INIT_RESOURCE(assets);
}

void setUpApplication(QApplication& app)
{
    loadArtwork();
    // Fusion keeps a button's bevel and shows its colour on every platform.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

#ifndef Q_OS_WIN
    // The window asks for the Windows Japanese fonts by name; elsewhere the IPA fonts have the
    // same widths (half an em for ASCII in the Gothic, a full em for kana and marks).
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
#endif

    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

QFont japaneseFont(const char* family, int pixelSize, bool bold)
{
    QFont font(QFont::substitute(QString::fromUtf8(family)));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
