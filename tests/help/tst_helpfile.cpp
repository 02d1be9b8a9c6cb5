// The compiled user guide: a CHM file that holds every page of the help
// project, and a project in which every page is listed and reachable from
// the table of contents.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// A file that cannot be opened gives the same empty array as an empty file. The callers therefore
// need their own checks that something was read: some test the text directly, others fail later
// because a list or set stays empty.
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
    // Splitting at "\n" leaves a "\r" at the end of each line when the project has Windows line
    // ends. trimmed() takes it off, and without that neither "[FILES]" nor a page name would
    // compare equal.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // A line in brackets opens a section and closes the one before, so entries count only
        // until the next bracket. From the lines "[FILES]", "index.html", "[OTHER]", "x" the
        // result is just "index.html".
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
    // The pattern fits one spelling of the entry: "name" before "value", double quotes and this
    // letter case. An entry written otherwise is not found, which makes pages() report its page as
    // absent from the contents.
    static const QRegularExpression local(QStringLiteral("<param name=\"Local\" value=\"([^\"]+)\">"));
    QSet<QString> targets;
    // The set keeps one copy of a page that several entries point to, as is usual in an index.
    for (auto it = local.globalMatch(text); it.hasNext();)
        targets << it.next().captured(1);
    return targets;
}

QStringList sourcePages()
{
    // These are bare file names in name order, without a path and without pages of subfolders.
    // They can thus be compared directly with the project's entries, and callers put the folder in
    // front when they read a page.
    return QDir(QStringLiteral(PCR_HELP_SOURCES)).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

} // namespace

// Qt Test pairs a slot with its "_data" slot by name alone, fills the table there and then runs
// the test once for each row. A rename must cover both slots, and a column name must match between
// addColumn() and QFETCH.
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
    void quotedMessagesExist_data();
    void quotedMessagesExist();
    void rightsAreThoseOfTheRightsWindow_data();
    void rightsAreThoseOfTheRightsWindow();
};

void TestHelpFile::isCompiledHelp()
{
    const QByteArray chm = readAll(QStringLiteral(PCR_HELP_CHM));
    // The size check also catches a file that could not be opened, since readAll() then returns no
    // bytes.
    QVERIFY2(chm.size() > 1000, PCR_HELP_CHM);
    // "ITSF" is the signature that a CHM file begins with.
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
    // A wrong or empty source folder stops here, with a clear failure, instead of producing a
    // table that tests no page.
    QVERIFY(pages.contains(QStringLiteral("index.html")));
    for (const QString &page : pages)
        QTest::newRow(qPrintable(page)) << page;
}

// Each page of help/ is in the project, in the contents and in the compiled file.
void TestHelpFile::pages()
{
    QFETCH(QString, page);
    // This is an exact comparison, so a project entry must be the plain file name, without a
    // folder in front of it.
    QVERIFY2(projectFiles().contains(page), "not listed in PCR.hhp");
    QVERIFY2(sitemapTargets(QStringLiteral("PCR.hhc")).contains(page), "not in the contents PCR.hhc");
    const QByteArray chm = readAll(QStringLiteral(PCR_HELP_CHM));
    // Names in the directory of a CHM file are stored uncompressed with a leading slash, so a
    // search of the raw bytes finds them. The slash also marks where the name begins:
    // "/users.html" is not satisfied by an entry "/all-users.html".
    QVERIFY2(chm.contains("/" + page.toUtf8()), "not in help.chm");
}

void TestHelpFile::sitemapsPointAtListedPages_data()
{
    QTest::addColumn<QString>("sitemap");
    QTest::newRow("contents") << QStringLiteral("PCR.hhc");
    QTest::newRow("index") << QStringLiteral("PCR.hhk");
}

// This goes the opposite way to pages(), from the link to the project, and so finds entries for
// pages that were renamed or removed. The comparison is exact: a target "index.html#top" would not
// match the project line "index.html".
void TestHelpFile::sitemapsPointAtListedPages()
{
    QFETCH(QString, sitemap);
    const QSet<QString> targets = sitemapTargets(sitemap);
    // With no targets the loop below would have nothing to compare and the test would pass, so an
    // unreadable or differently written sitemap has to fail here.
    QVERIFY(!targets.isEmpty());
    const QStringList files = projectFiles();
    for (const QString &target : targets)
        QVERIFY2(files.contains(target), qPrintable(target));
}

// Statements of the guide that the program once contradicted: the toolbar
// is never greyed by rights (each page gates its own buttons), a restore is
// refused for this program's own running work only and for a database no
// administrator could log in to, and the Bluetooth thermometer is there.
// Also: every audit-log query filters one operator; a restore replaces the
// audit log with the backup's; the restore check is told as what it checks;
// the built-in fake thermometer is offered without an adapter; a locked
// administrator can also be recovered from the command line; the demo has
// 15 probes in a 3 x 5 map and steps of one minute.
void TestHelpFile::guideMatchesTheProgram_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    // true demands the wording in the page and false forbids it. Where both kinds exist for one
    // subject, the false row keeps a wrong statement out and the true row makes sure that the
    // right one is there, because deleting the whole paragraph would satisfy the false row alone.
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
    QTest::newRow("audit log: no optional operator") << "audit-log.html" << QStringLiteral("可选填“操作人：”") << false;
    QTest::newRow("audit log: one operator per query") << "audit-log.html"
                                                       << QStringLiteral("每次查询都按一个操作人筛选") << true;
    QTest::newRow("audit log: not beyond a restore") << "audit-log.html"
                                                     << QStringLiteral("审计日志不能在软件中修改或删除") << false;
    QTest::newRow("audit log: replaced by a restore") << "audit-log.html"
                                                      << QStringLiteral("审计日志随整个数据库一起被替换") << true;
    QTest::newRow("restore: no claim of a whole database") << "settings.html"
                                                           << QStringLiteral("确实是本系统完整的数据库") << false;
    QTest::newRow("restore: the tables and columns checked") << "settings.html"
                                                             << QStringLiteral("各表的列与本系统的一致") << true;
    QTest::newRow("Bluetooth: not only with an adapter") << "probe-calibration.html"
                                                         << QStringLiteral("只有本机有蓝牙适配器时") << false;
    QTest::newRow("Bluetooth: the fake without an adapter") << "probe-calibration.html"
                                                            << QStringLiteral("Backend=fake") << true;
    QTest::newRow("locked: not only by an administrator") << "login.html"
                                                          << QStringLiteral("只能由管理员解锁") << false;
    QTest::newRow("locked: nor only by one in the table") << "login.html" << QStringLiteral("只有管理员能解锁") << false;
    QTest::newRow("demo: not 16 probes") << "simulators.html" << QStringLiteral("16 通道探头文件") << false;
    QTest::newRow("demo: 15 probes") << "simulators.html" << QStringLiteral("15 通道探头文件") << true;
    // A forbidden text is looked for in the whole page, so this short one may not appear in
    // simulators.html in any other connection either.
    QTest::newRow("demo: not a 4 x 4 map") << "simulators.html" << QStringLiteral("4 × 4") << false;
    QTest::newRow("demo: a 3 x 5 map") << "simulators.html" << QStringLiteral("3 × 5 共 15 个点的布点图") << true;
    QTest::newRow("demo: not half-minute steps") << "simulators.html" << QStringLiteral("每步半分钟，升降温") << false;
    QTest::newRow("demo: one-minute steps") << "simulators.html" << QStringLiteral("每步 1 分钟，升降温") << true;
    QTest::newRow("layout: 长 is not the rows") << "layouts.html" << QStringLiteral("“长”填写孔的行数") << false;
    QTest::newRow("layout: 长 is the columns") << "layouts.html"
                                               << QStringLiteral("“长”填写每行的孔数（列数），“宽”填写每列的孔数（行数）")
                                               << true;
    QTest::newRow("layout: the 96-well example") << "layouts.html" << QStringLiteral("长 12、宽 8") << true;
    QTest::newRow("linearity: not only shown") << "calibration.html" << QStringLiteral("按“确定”关闭") << false;
    QTest::newRow("linearity: an input form") << "calibration.html" << QStringLiteral("这是一张填写表") << true;
    QTest::newRow("linearity: refused while a cell is empty") << "calibration.html"
                                                              << QStringLiteral("数据不保存，窗口也不关闭") << true;
    // The expected text includes the markup, which ties the name of the right to its row of the
    // table. The cells must follow each other without spaces; a line break between them is
    // harmless, because the test removes it.
    QTest::newRow("export rights: the record") << "data-browser.html"
                                               << QStringLiteral("<td>校准记录</td><td>原始记录（同上；最多 15 个探头）</td>"
                                                                 "<td class=\"right\">校准记录导出</td>")
                                               << true;
    QTest::newRow("export rights: the raw data") << "data-browser.html"
                                                 << QStringLiteral("<td class=\"right\">原始记录导出</td></tr></table>")
                                                 << true;
    QTest::newRow("sim-4306a: --pty is not an extra port") << "simulators.html"
                                                           << QStringLiteral("另外提供一个伪终端串口") << false;
    QTest::newRow("sim-4306a: --pty without TCP") << "simulators.html"
                                                  << QStringLiteral("只有同时给出 <code>--port</code> 才仍然监听 TCP 端口")
                                                  << true;
    QTest::newRow("sim-1586a: not only configuration") << "simulators.html" << QStringLiteral("记录它收到的配置命令")
                                                       << false;
    QTest::newRow("sim-1586a: every line appended") << "simulators.html"
                                                    << QStringLiteral("把收到的每一行（查询和配置命令都在内）追加到该文件末尾")
                                                    << true;
}

void TestHelpFile::guideMatchesTheProgram()
{
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(bool, present);
    const QString html = QString::fromUtf8(readAll(QStringLiteral(PCR_HELP_SOURCES "/") + page));
    // A page that cannot be read contains no text at all, and every row with present = false would
    // pass on it.
    QVERIFY(!html.isEmpty());
    // Lines of the sources are broken anywhere; the text is looked for in one line.
    QString flat = html;
    // The breaks are removed without putting a space in their place, which suits Chinese text.
    // Indentation stays, so a wrapped line has to continue at its very start, and "pcr-initdb
    // --recover" broken at its space would become "pcr-initdb--recover" and not be found.
    flat.remove(QLatin1Char('\n'));
    QCOMPARE(flat.contains(text), present);
}

// Every message the guide quotes as the program's own is one the program
// has (a "…" stands for the part that varies).
void TestHelpFile::quotedMessagesExist_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("message");
    // The lazy ".*?" ends a message at the first closing span or td; a greedy one would run on to
    // the last of the line and join several messages. The search goes line by line, so a message
    // is collected when its opening and closing tags share a line.
    static const QRegularExpression quoted(QStringLiteral("class=\"msg\">(.*?)</(?:span|td)>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    int count = 0;
    for (const QString &page : sourcePages()) {
        const QString html = QString::fromUtf8(readAll(QStringLiteral(PCR_HELP_SOURCES "/") + page));
        for (const QString &line : html.split(QLatin1Char('\n'))) {
            for (auto it = quoted.globalMatch(line); it.hasNext();) {
                QString text = it.next().captured(1);
                text.remove(tag);
                // One cell may quote several messages: "A / B" gives two rows, while "A/B" without
                // the spaces stays one message.
                for (QString message : text.split(QStringLiteral(" / "))) {
                    message = message.trimmed();
                    // These are the curly quotation marks, removed wherever they stand, so “Saved”
                    // is looked for as Saved.
                    message.remove(QChar(0x201C)).remove(QChar(0x201D));
                    // The running number keeps the row names distinct, as one page yields many
                    // messages.
                    QTest::addRow("%s %d", qPrintable(page), ++count) << page << message;
                }
            }
        }
    }
    // If the class name or the markup of the messages changed, the pattern would find few or none,
    // and the test would go quiet without this lower limit.
    QVERIFY(count > 50);
}

void TestHelpFile::quotedMessagesExist()
{
    QFETCH(QString, page);
    QFETCH(QString, message);
    // The initializer runs once, at the first row, and later rows share the text; otherwise the
    // source trees would be read again for every message.
    static const QString program = [] {
        QString all;
        for (const char *root : {PCR_PROGRAM_SOURCES, PCR_TOOL_SOURCES}) {
            QDirIterator it(QString::fromUtf8(root), {QStringLiteral("*.cpp"), QStringLiteral("*.h"),
                                                      QStringLiteral("*.ui")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                all += QString::fromUtf8(readAll(it.next()));
        }
        return all;
    }();
    QVERIFY(!program.isEmpty());
    // The varying part splits a message into pieces that are looked for separately: "Reading …
    // failed" needs "Reading" and "failed" somewhere in the sources, in any order. The comparison
    // is with source text, so a piece that the code spreads over two string literals is not found.
    for (const QString &part : message.split(QRegularExpression(QStringLiteral("…|\\.\\.\\.")), Qt::SkipEmptyParts))
        QVERIFY2(program.contains(part.trimmed()), qPrintable(page + QStringLiteral(": ") + message));
}

// Every right the guide names ("“…”权限", or a cell of a rights column) is
// named as the rights window "详细权限" shows it, where users grant it.
void TestHelpFile::rightsAreThoseOfTheRightsWindow_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("right");
    // Several names may share one word 权限, as in “A”“B”权限. A repeated group keeps only its last
    // repetition, so this pattern captures the whole run and the next one takes the single names
    // out of it.
    static const QRegularExpression quotedRun(QStringLiteral("((?:“[^”]+”)+)权限"));
    static const QRegularExpression quoted(QStringLiteral("“([^”]+)”"));
    static const QRegularExpression cell(QStringLiteral("class=\"right\">([^<]+)<"));
    int count = 0;
    for (const QString &page : sourcePages()) {
        QString html = QString::fromUtf8(readAll(QStringLiteral(PCR_HELP_SOURCES "/") + page));
        // Without the line breaks, a run of names that wraps in the source is still seen as one.
        html.remove(QLatin1Char('\n'));
        for (auto run = quotedRun.globalMatch(html); run.hasNext();)
            for (auto it = quoted.globalMatch(run.next().captured(1)); it.hasNext();)
                QTest::addRow("%s %d", qPrintable(page), ++count) << page << it.next().captured(1);
        for (auto it = cell.globalMatch(html); it.hasNext();)
            QTest::addRow("%s %d", qPrintable(page), ++count) << page << it.next().captured(1);
    }
    // As with the messages, this lower limit notices when the patterns no longer fit the markup of
    // the guide.
    QVERIFY(count >= 12);
}

void TestHelpFile::rightsAreThoseOfTheRightsWindow()
{
    QFETCH(QString, page);
    QFETCH(QString, right);
    static const QStringList shown = [] {
        const QString form = QString::fromUtf8(readAll(QStringLiteral(PCR_PROGRAM_SOURCES "/admin/Jurisdiction.ui")));
        // The text property must follow the widget's tag directly, with no white space or other
        // property between. A check box written differently is left out of the list, which the
        // count in the test below then shows.
        static const QRegularExpression box(
            QStringLiteral("class=\"QCheckBox\"[^>]*><property name=\"text\"><string>([^<]+)</string>"));
        QStringList labels;
        for (auto it = box.globalMatch(form); it.hasNext();)
            labels << it.next().captured(1);
        return labels;
    }();
    // The exact number proves that the pattern read the whole form. Adding or removing a check box
    // there means changing this number too.
    QCOMPARE(shown.size(), 25);
    QVERIFY2(shown.contains(right), qPrintable(page + QStringLiteral(": ") + right));
}

// The tests only read files and compare strings, so they run without an application object and
// need no display.
QTEST_APPLESS_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
