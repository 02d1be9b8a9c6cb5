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
    void guideMatchesTheProgram_data();
    void guideMatchesTheProgram();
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

// Statements of the guide that the program once contradicted: the toolbar
// is never greyed by rights (each page gates its own buttons), a restore is
// refused for this program's own running work only and for a database no
// administrator could log in to, and the Bluetooth thermometer is there.
void TestHelpFile::guideMatchesTheProgram_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("present");
    QTest::newRow("no greyed toolbar for rights") << "index.html" << QStringLiteral("对应的工具栏按钮为灰色") << false;
    QTest::newRow("pages gate their buttons") << "index.html" << QStringLiteral("各页面按当前用户的权限") << true;
    QTest::newRow("users: no greyed toolbar") << "users.html" << QStringLiteral("按钮或工具栏项显示为灰色") << false;
    QTest::newRow("restore: no claim about calibrations") << "settings.html"
                                                          << QStringLiteral("确认没有校准或导出正在进行") << false;
    QTest::newRow("restore: own running work") << "settings.html" << QStringLiteral("本软件自己仍有后台任务") << true;
    QTest::newRow("restore: an administrator must log in") << "settings.html"
                                                           << QStringLiteral("所选数据库中没有能够登录的管理员") << true;
    QTest::newRow("Bluetooth thermometer") << "probe-calibration.html" << QStringLiteral("TAVRO 4309A") << true;
    QTest::newRow("recovery from the command line") << "login.html" << QStringLiteral("pcr-initdb --recover") << true;
}

void TestHelpFile::guideMatchesTheProgram()
{
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(bool, present);
    const QString html = QString::fromUtf8(readAll(QStringLiteral(PCR_HELP_SOURCES "/") + page));
    QVERIFY(!html.isEmpty());
    // Lines of the sources are broken anywhere; the text is looked for in one line.
    QString flat = html;
    flat.remove(QLatin1Char('\n'));
    QCOMPARE(flat.contains(text), present);
}

QTEST_APPLESS_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
