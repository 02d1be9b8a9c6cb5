// The compiled user guide: a CHM file that holds every page of the help
// project, and a project in which every page is listed and reachable from
// the table of contents.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of the [FILES] section of the project.
QStringList projectFiles()
{
    const QString text = QString::fromUtf8(readAll(QStringLiteral(PCR_HELP_SOURCES "/PCR.hhp")));
    QStringList files;
    bool inFiles = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inFiles = line == QLatin1String("[FILES]");
        else if (inFiles && !line.isEmpty())
            files << line;
    }
    return files;
}

// The pages a sitemap (.hhc contents or .hhk index) points to.
QSet<QString> sitemapTargets(const QString &name)
{
    const QString text = QString::fromUtf8(readAll(QStringLiteral(PCR_HELP_SOURCES "/") + name));
    static const QRegularExpression local(QStringLiteral("<param name=\"Local\" value=\"([^\"]+)\">"));
    QSet<QString> targets;
    for (auto it = local.globalMatch(text); it.hasNext();)
        targets << it.next().captured(1);
    return targets;
}

QStringList sourcePages()
{
    return QDir(QStringLiteral(PCR_HELP_SOURCES)).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

} // namespace

class TestHelpFile : public QObject
{
    Q_OBJECT

private slots:
    void isCompiledHelp();
    void pages_data();
    void pages();
    void sitemapsPointAtListedPages_data();
    void sitemapsPointAtListedPages();
};

void TestHelpFile::isCompiledHelp()
{
    const QByteArray chm = readAll(QStringLiteral(PCR_HELP_CHM));
    QVERIFY2(chm.size() > 1000, PCR_HELP_CHM);
    QCOMPARE(chm.left(4), QByteArray("ITSF"));
    // The compiler adds its own system files; their presence shows a complete
    // directory, not just a header.
    QVERIFY(chm.contains("/#SYSTEM"));
    QVERIFY(chm.contains("/#TOPICS"));
}

void TestHelpFile::pages_data()
{
    QTest::addColumn<QString>("page");
    const QStringList pages = sourcePages();
    QVERIFY(pages.contains(QStringLiteral("index.html")));
    for (const QString &page : pages)
        QTest::newRow(qPrintable(page)) << page;
}

// Each page of help/ is in the project, in the contents and in the compiled file.
void TestHelpFile::pages()
{
    QFETCH(QString, page);
    QVERIFY2(projectFiles().contains(page), "not listed in PCR.hhp");
    QVERIFY2(sitemapTargets(QStringLiteral("PCR.hhc")).contains(page), "not in the contents PCR.hhc");
    const QByteArray chm = readAll(QStringLiteral(PCR_HELP_CHM));
    QVERIFY2(chm.contains("/" + page.toUtf8()), "not in help.chm");
}

void TestHelpFile::sitemapsPointAtListedPages_data()
{
    QTest::addColumn<QString>("sitemap");
    QTest::newRow("contents") << QStringLiteral("PCR.hhc");
    QTest::newRow("index") << QStringLiteral("PCR.hhk");
}

void TestHelpFile::sitemapsPointAtListedPages()
{
    QFETCH(QString, sitemap);
    const QSet<QString> targets = sitemapTargets(sitemap);
    QVERIFY(!targets.isEmpty());
    const QStringList files = projectFiles();
    for (const QString &target : targets)
        QVERIFY2(files.contains(target), qPrintable(target));
}

QTEST_APPLESS_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
