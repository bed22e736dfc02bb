// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The teachers' guide as a reader follows it: a page every browser reads the same way (well-formed,
// in Japanese, so that a browser picks Japanese glyphs), every link leading somewhere, every
// picture there and described, and no picture in its folder that the page does not show.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

struct Page {
    QString error;
    QString language;
    QSet<QString> ids;
    QStringList duplicateIds;
    QStringList links;    // href of every a and link
    QStringList pictures; // src of every img
    QStringList picturesWithoutText;
};

Page readPage(const QString& file)
{
    Page page;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        page.error = in.errorString();
        return page;
    }
    QXmlStreamReader xml(&in);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString id = attributes.value(QStringLiteral("id")).toString();
        if (page.ids.contains(id))
            page.duplicateIds << id;
        else if (!id.isEmpty())
            page.ids.insert(id);
        const auto name = xml.name();
        if (name == QStringLiteral("html"))
            page.language = attributes.value(QStringLiteral("lang")).toString();
        if ((name == QStringLiteral("a") || name == QStringLiteral("link")) &&
            attributes.hasAttribute(QStringLiteral("href")))
            page.links << attributes.value(QStringLiteral("href")).toString();
        if (name == QStringLiteral("img")) {
            const QString source = attributes.value(QStringLiteral("src")).toString();
            page.pictures << source;
            if (attributes.value(QStringLiteral("alt")).trimmed().isEmpty())
                page.picturesWithoutText << source;
        }
    }
    if (xml.hasError())
        page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

} // namespace

class TestGuide : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        guide = QDir(qEnvironmentVariable("MIRUTEKA_GUIDE"));
        QVERIFY2(guide.exists(QStringLiteral("index.html")), qPrintable(guide.path()));
        page = readPage(guide.filePath(QStringLiteral("index.html")));
    }

    void pageReadsTheSameInEveryBrowser()
    {
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        QCOMPARE(page.language, QStringLiteral("ja"));
        QVERIFY2(page.duplicateIds.isEmpty(), qPrintable(page.duplicateIds.join(u' ')));
    }

    // Within the page to an id that exists; to a file of the guide that exists; nothing that
    // would be fetched from elsewhere, since the guide is read on computers without the internet.
    void everyLinkLeadsSomewhere()
    {
        QVERIFY(!page.links.isEmpty());
        for (const QString& link : page.links) {
            const QUrl url(link);
            QVERIFY2(url.isRelative(), qPrintable(link + QStringLiteral(": not within the guide")));
            const QString file = url.path();
            if (!file.isEmpty())
                QVERIFY2(QFileInfo(guide.filePath(file)).isFile(), qPrintable(link + QStringLiteral(": no such file")));
            if (url.hasFragment() && (file.isEmpty() || file == QStringLiteral("index.html")))
                QVERIFY2(page.ids.contains(url.fragment()), qPrintable(link + QStringLiteral(": no such place")));
        }
    }

    void everyPictureIsThereAndDescribed()
    {
        QVERIFY(!page.pictures.isEmpty());
        for (const QString& source : page.pictures) {
            QVERIFY2(QUrl(source).isRelative(), qPrintable(source));
            const QImage picture(guide.filePath(source));
            QVERIFY2(!picture.isNull(), qPrintable(source + QStringLiteral(": missing or not a picture")));
        }
        QVERIFY2(page.picturesWithoutText.isEmpty(), qPrintable(page.picturesWithoutText.join(u' ')));
        const QDir images(guide.filePath(QStringLiteral("images")));
        for (const QString& file : images.entryList(QDir::Files))
            QVERIFY2(page.pictures.contains(QStringLiteral("images/") + file),
                     qPrintable(file + QStringLiteral(": in the guide's folder but not on its page")));
    }

private:
    QDir guide;
    Page page;
};

QTEST_GUILESS_MAIN(TestGuide)
#include "test_guide.moc"
