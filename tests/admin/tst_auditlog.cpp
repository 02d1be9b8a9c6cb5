// The audit-log page: listing, filters, and the PDF report, which must be a
// complete file with the Chinese texts in an installed CJK font.

#include "AdminFixture.h"
#include "ShownText.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "admin/AuditLog.h"
#include "admin/AuditLogModel.h"
#include "admin/AuditReport.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

#include <zlib.h>

using namespace AdminFixture;

namespace {

// Binds the values in the order of the column list, so a time, operator, type or details text
// needs no quoting. The time is stored as the given text, without a check of its form. A failing
// insert is recorded by QVERIFY, which returns from this helper alone: the calling test runs on to
// its next line.
void addEntry(const QString &time, const QString &op, const QString &type, const QString &details)
{
    QSqlQuery query;
    query.prepare("INSERT INTO AuditLog (Time, Operator, Type, Details) VALUES (?, ?, ?, ?)");
    query.addBindValue(time);
    query.addBindValue(op);
    query.addBindValue(type);
    query.addBindValue(details);
    QVERIFY(query.exec());
}

// Reads the shown text of the rows the model holds at this moment. It does not ask the model for
// more, so after opening a long list it gives the first page of entries unless fetchAll() ran
// before.
QStringList column(QTableView *table, int column)
{
    QStringList out;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        out << table->model()->index(row, column).data().toString();
    return out;
}

// Scrolls the list to its end, as a user would.
void fetchAll(QAbstractItemModel *model)
{
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

// `count` entries of 张三, several to each second, so that pages end inside a
// run of equal times; the details count up in the order written.
void addMany(int count)
{
    // One transaction around the loop spares a commit for each of the many inserts.
    QSqlDatabase::database().transaction();
    // Seven entries share a second, and 420 of them make a minute. For i = 1202 the minute is 1202
    // / 420 = 2 and the second 1202 / 7 % 60 = 171 % 60 = 51, giving 10:02:51. Even numbers are
    // logins, odd ones deletions.
    for (int i = 0; i < count; ++i)
        addEntry(QString("2024-05-01 10:%1:%2.000").arg(i / 420, 2, 10, QLatin1Char('0')).arg(i / 7 % 60, 2, 10, QLatin1Char('0')),
                 "张三", i % 2 ? "用户管理-删除" : "用户管理-登录", QString::number(i));
    QSqlDatabase::database().commit();
}

// Unpacks one zlib stream in a single call. The result holds at most the 1 MiB of the buffer;
// input that is not zlib data gives whatever was written before the error, often nothing.
QByteArray inflate(const QByteArray &data)
{
    QByteArray out(1 << 20, '\0');
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return QByteArray();
    // zlib takes a non-const input pointer but does not write through it, so casting the const
    // away leaves the data unchanged.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // With these arguments the call goes to zlib's function, found through the type of `stream`,
    // and not back into this helper. It stops at the end of the zlib data, so a line break left
    // before "endstream" does no harm.
    inflate(&stream, Z_FINISH);
    // Cuts the buffer to the bytes really written; the rest is still the NULs it was filled with.
    out.resize(int(stream.total_out));
    inflateEnd(&stream);
    return out;
}

// The PDF with its compressed streams unpacked, for looking at the text maps.
QByteArray unpacked(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray pdf = file.readAll();
    // The raw file stays in front of the unpacked streams, so text that was not compressed is
    // found as well.
    QByteArray out = pdf;
    int from = 0;
    while ((from = pdf.indexOf("stream", from)) >= 0) {
        // Six is the length of "stream". The data begins after the line end that follows the
        // keyword, which may be CR LF or a single LF; a byte too many or too few would make
        // inflate() fail.
        int start = from + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.at(start) == '\n')
            start += 1;
        const int end = pdf.indexOf("endstream", start);
        // A stream without its closing keyword ends the search, and what was unpacked so far is
        // returned.
        if (end < 0)
            break;
        out += inflate(pdf.mid(start, end - start));
        // Steps over the nine letters of "endstream". Without that the next search would find the
        // "stream" inside it and take the following objects for data.
        from = end + 9;
    }
    // Lower case lets callers look for hex digits and font names in one spelling, whatever the
    // writer used.
    return out.toLower();
}

// Whether the report's text maps name every character of `text`. A glyph
// shared with a compatibility character (用 and the radical ⽤) may be mapped
// to either, so both sides are compared in their NFKC form; 户 maps to a
// radical of another form and is left out of the texts looked for.
bool mapsText(const QByteArray &unpackedPdf, const QString &text)
{
    QSet<QString> mapped;
    // Matches four hex digits in angle brackets, in lower case only, so the input has to come from
    // unpacked().
    static const QRegularExpression hex(QStringLiteral("<([0-9a-f]{4})>"));
    // Binary streams hold NULs: the length is given, or the text would stop there.
    auto it = hex.globalMatch(QString::fromLatin1(unpackedPdf.constData(), unpackedPdf.size()));
    while (it.hasNext()) {
        // Four hex digits fit a ushort exactly: "<5f20>" becomes 0x5F20, the character 张.
        const ushort code = it.next().captured(1).toUShort(nullptr, 16);
        mapped.insert(QString(QChar(code)).normalized(QString::NormalizationForm_KC));
    }
    // Goes by UTF-16 units, which suits the texts used here, as each of their characters is one
    // unit. An empty text counts as mapped.
    for (const QChar c : text) {
        if (!mapped.contains(QString(c).normalized(QString::NormalizationForm_KC)))
            return false;
    }
    return true;
}

// Counts page objects in the raw file. The line break in the pattern keeps the page tree's "/Type
// /Pages" out of the count. An unreadable file gives -1, which no test expects as a number of
// pages.
int pageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().count("/Type /Page\n") + 0;
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each, and once
// more for each row of a `_data` slot. Every row therefore starts from a new database with the
// same users and four entries, whatever the row before wrote or deleted.
class TestAuditLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsEverythingNewestFirst();
    void search_data();
    void search();
    void searchLongOperatorName();
    void downloadGatedByRight();
    void reportFontIsInstalledCjk();
    void pdfWithChineseText();
    void pdfPages_data();
    void pdfPages();
    void pdfCancelled();
    void pdfUnwritable();
    void pdfSuffix_data();
    void pdfSuffix();
    void detailsTakeTheFreeWidth();
    void listFetchedAsScrolled_data();
    void listFetchedAsScrolled();
    void newestByTimeThenLatestWritten();
    void pdfHoldsEntriesNotScrolledTo();
    void dayFilterTakesInItsLastSecond();

private:
    // Also gives the paths for the files a test writes, through file().
    std::unique_ptr<ScratchDatabase> m_db;
    // Answers the page's dialogs from a queue and keeps what was asked in `seen`. An answer has to
    // be queued before the click, since the click runs through the dialogs before it returns.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

// The database comes first, as the users, the login and the entries are written to it. Three
// entries belong to 张三 and one to 李四, written from oldest to newest; several tests compare against
// this count of four to see whether an action logged anything.
void TestAuditLog::init()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isOpen());
    QVERIFY(insert(user("张三", "管理员")));
    QVERIFY(insert(user("李四", "操作员")));
    // The page preselects the logged-in user in its operator box, so this choice decides what the
    // box shows on opening.
    logIn(user("张三", "管理员"));
    addEntry("2024-01-01 08:00:00.000", "张三", "用户管理-登录", "用户登录。");
    addEntry("2024-01-02 09:00:00.000", "张三", "用户管理-删除", "删除用户：王五");
    addEntry("2024-01-03 10:00:00.000", "李四", "PCR设备管理-删除", "删除PCR设备：A1");
    addEntry("2024-02-01 10:00:00.000", "张三", "PCR设备管理-删除", "删除PCR设备：B2");
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

// Takes things down in the reverse order of init(), the dialogs before the database.
void TestAuditLog::cleanup()
{
    m_dialogs.reset();
    m_db.reset();
}

void TestAuditLog::listsEverythingNewestFirst()
{
    AuditLog page;
    // The entry of 李四 is in the list although the box stands on 张三: on opening, the preselected
    // operator does not filter yet.
    QCOMPARE(column(page.table(), 0), (QStringList{"2024-02-01 10:00:00.000", "2024-01-03 10:00:00.000",
                                                   "2024-01-02 09:00:00.000", "2024-01-01 08:00:00.000"}));
    QCOMPARE(page.table()->model()->index(3, 3).data().toString(), QStringLiteral("用户登录。"));
    QComboBox *operators = page.findChild<QComboBox *>("comboBox_Operator");
    QCOMPARE(operators->count(), 2);
    // 李四 was inserted second but comes first in the box, so the current item has to be set by name
    // and not left at index 0.
    QCOMPARE(operators->itemText(0), QStringLiteral("李四"));
    QCOMPARE(operators->currentText(), QStringLiteral("张三"));
}

void TestAuditLog::search_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QStringList>("details");
    // Later than every entry, so the rows that use it are not cut by the end time.
    const QDateTime late(QDate(2030, 1, 1), QTime(0, 0));
    QTest::newRow("one operator") << "张三" << "" << late
                                  << QStringList{"删除PCR设备：B2", "删除用户：王五", "用户登录。"};
    QTest::newRow("type contains 删除") << "张三" << "删除" << late << QStringList{"删除PCR设备：B2", "删除用户：王五"};
    // The end of 31 January drops the deletion of 1 February and leaves the one of 2 January.
    QTest::newRow("time range") << "张三" << "删除" << QDateTime(QDate(2024, 1, 31), QTime(0, 0))
                                << QStringList{"删除用户：王五"};
    // 李四 has a deletion but no login, so the operator and the type must both hold for an entry to
    // be listed.
    QTest::newRow("operator without entries") << "李四" << "登录" << late << QStringList{};
}

// Leaves the start time as the page sets it, so the expected rows also need that default to lie
// before the first entry of 2024-01-01.
void TestAuditLog::search()
{
    QFETCH(QString, op);
    QFETCH(QString, type);
    QFETCH(QDateTime, end);
    QFETCH(QStringList, details);
    AuditLog page;
    page.findChild<QComboBox *>("comboBox_Operator")->setCurrentText(op);
    page.findChild<QLineEdit *>("lineEdit_Type")->setText(type);
    page.findChild<QDateTimeEdit *>("dateTimeEdit_End")->setDateTime(end);
    page.pt_Search_clicked();
    QCOMPARE(column(page.table(), 3), details);
    QVERIFY(auditEntries().size() == 4);   // searching writes nothing
}

// A name far longer than the box is shown cut, whole in its tool tip, and
// the search filters by the whole name.
void TestAuditLog::searchLongOperatorName()
{
    const QString name = QStringLiteral("W").repeated(300);
    QVERIFY(insert(user(name, "操作员")));
    addEntry("2024-01-04 10:00:00.000", name, "用户管理-登录", "用户登录。");
    AuditLog page;
    auto *operators = page.findChild<QComboBox *>("comboBox_Operator");
    // Looks the name up in the item's data, because the item's text is the cut form and would not
    // match.
    const int index = operators->findData(name);
    QVERIFY(index >= 0);
    QVERIFY(operators->itemText(index).size() < name.size());
    // U+2026 is the ellipsis that marks the cut.
    QVERIFY(operators->itemText(index).contains(QChar(0x2026)));
    QCOMPARE(toolTipText(operators->itemData(index, Qt::ToolTipRole).toString()), name);
    operators->setCurrentIndex(index);
    page.findChild<QDateTimeEdit *>("dateTimeEdit_End")->setDateTime(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    page.pt_Search_clicked();
    // The table's model gives the name in full, unlike the box. One row also shows that the filter
    // did not use the shortened text.
    QCOMPARE(column(page.table(), 1), QStringList{name});
    QCOMPARE(toolTipText(page.table()->model()->index(0, 1).data(Qt::ToolTipRole).toString()), name);
}

void TestAuditLog::downloadGatedByRight()
{
    // The user without the right logs in before the page is built, so the button's state is right
    // from the start. Searching stays open to that user.
    Tool::Struct_UesrManagement u = user("李四", "操作员");
    u.LogDownload = false;
    logIn(u);
    AuditLog page;
    QVERIFY(!page.findChild<QPushButton *>("pushButton_Download")->isEnabled());
    QVERIFY(page.findChild<QPushButton *>("pushButton_Search")->isEnabled());
}

// Qt quietly puts another font in place of a family it does not know, so the name is checked
// against the installed families, and then for Simplified Chinese support.
void TestAuditLog::reportFontIsInstalledCjk()
{
    const QString family = AuditReport::fontFamily();
    QVERIFY2(QFontDatabase().families().contains(family), qPrintable(family));
    QVERIFY(QFontDatabase().writingSystems(family).contains(QFontDatabase::SimplifiedChinese));
}

void TestAuditLog::pdfWithChineseText()
{
    AuditLog page;
    // The file name is Chinese too, so the path handling is tested along with the contents.
    const QString path = m_db->file("审计.pdf");
    m_dialogs->pushText(path);
    page.pt_Download_clicked();

    QCOMPARE(m_dialogs->seen[0].kind, Dialogs::Request::SaveFile);
    QCOMPARE(m_dialogs->seen[0].text, QString("Image Files (*.pdf)"));
    // The success message comes as a warning box, the second dialog after the save dialog.
    QCOMPARE(m_dialogs->seen[1].kind, Dialogs::Request::Warning);
    QCOMPARE(m_dialogs->seen[1].text, QStringLiteral("数据导出成功！"));
    QVERIFY(AuditReport::isCompletePdf(path));
    QVERIFY(QFileInfo(path).size() > 1000);
    QCOMPARE(pageCount(path), 1);

    const QByteArray pdf = unpacked(path);
    QVERIFY(pdf.contains("cjk"));   // the embedded font
    // The first two texts are in none of the entries, so they have to come from the report itself;
    // the others come from the entries. 李四 shows that the report follows the unfiltered list.
    for (const QString &text : {QStringLiteral("审计报告"), QStringLiteral("操作时间"), QStringLiteral("删除PCR设备：B2"),
                                QStringLiteral("王五"), QStringLiteral("张三"), QStringLiteral("李四")})
        QVERIFY2(mapsText(pdf, text), qPrintable(text));
    // A successful download is itself logged, as the newest entry.
    QCOMPARE(auditEntries().last(), audit(91, "下载审计日志。"));
}

// A page takes 24 rows: the 25th opens a second one, and an empty list still gives one page.
void TestAuditLog::pdfPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("empty table") << 0 << 1;
    QTest::newRow("24 rows") << 24 << 1;
    QTest::newRow("25 rows") << 25 << 2;
}

void TestAuditLog::pdfPages()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    exec("DELETE FROM AuditLog");
    // The row number is used as the second, which gives valid, distinct times for up to 60 rows.
    for (int i = 0; i < rows; ++i)
        addEntry(QString("2024-03-01 10:00:%1.000").arg(i, 2, 10, QLatin1Char('0')), "张三", "类型", QString::number(i));
    AuditLog page;
    QCOMPARE(page.table()->model()->rowCount(), rows);
    const QString path = m_db->file("pages.pdf");
    m_dialogs->pushText(path);
    page.pt_Download_clicked();
    QVERIFY(AuditReport::isCompletePdf(path));
    QCOMPARE(pageCount(path), pages);
}

void TestAuditLog::pdfCancelled()
{
    AuditLog page;
    m_dialogs->pushCancel();
    page.pt_Download_clicked();
    // After the cancelled save dialog no message follows, and the count of four shows that nothing
    // was logged.
    QCOMPARE(m_dialogs->seen.size(), 1);
    QCOMPARE(auditEntries().size(), 4);
}

void TestAuditLog::pdfUnwritable()
{
    AuditLog page;
    // The folder does not exist, so the file cannot be created. The page has to report the failure
    // and log no download.
    m_dialogs->pushText(m_db->file("no-such-folder/report.pdf"));
    page.pt_Download_clicked();
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("数据导出失败！"));
    QCOMPARE(auditEntries().size(), 4);
}

// A bare name gets ".pdf"; a name that gets it is not written over without
// asking, since the save dialog asked only about the name as typed.
void TestAuditLog::pdfSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("existing");
    // 0 stands for no question expected. An empty `written` means that no report may be written.
    QTest::addColumn<int>("answer");
    QTest::newRow("bare name") << "report" << "report.pdf" << false << 0;
    // ".2024" is not taken for a file suffix, so ".pdf" is added and does not replace it.
    QTest::newRow("name with a dot") << "report.2024" << "report.2024.pdf" << false << 0;
    QTest::newRow("already .pdf") << "report.pdf" << "report.pdf" << false << 0;
    QTest::newRow("upper-case suffix kept") << "report.PDF" << "report.PDF" << false << 0;
    QTest::newRow("existing file replaced on Yes") << "report" << "report.pdf" << true << int(QMessageBox::Yes);
    QTest::newRow("existing file kept on No") << "report" << "" << true << int(QMessageBox::No);
}

void TestAuditLog::pdfSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, existing);
    QFETCH(int, answer);
    // The known text lets the No case prove that the file was left untouched. The block closes the
    // file before the page writes to the same path.
    if (existing) {
        QFile old(m_db->file("report.pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older report");
    }
    AuditLog page;
    m_dialogs->pushText(m_db->file(typed));
    if (answer)
        m_dialogs->pushButton(QMessageBox::StandardButton(answer));
    page.pt_Download_clicked();

    // No file may be left under the name as typed, unless that is the name the report was to get.
    QVERIFY(!QFile::exists(m_db->file(typed)) || typed == written);
    if (written.isEmpty()) {
        // The question is the last dialog, so no message of success or failure came after the No.
        QCOMPARE(m_dialogs->seen.last().kind, Dialogs::Request::Question);
        QFile old(m_db->file("report.pdf"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("older report"));
        QCOMPARE(auditEntries().size(), 4);
    } else {
        QVERIFY(AuditReport::isCompletePdf(m_db->file(written)));
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("数据导出成功！"));
    }
}

// The last column stretches over what the first three leave, at once and
// after a resize, so the details are not cut at a fixed width.
void TestAuditLog::detailsTakeTheFreeWidth()
{
    exec("DELETE FROM AuditLog");
    addEntry("2024-01-01 08:00:00.000", "张三", "类型", QString(300, QLatin1Char('d')));
    AuditLog page;
    page.resize(1600, 600);
    page.show();
    // The widths mean something only once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = page.table();
    // Works out the width anew at each call, so the same check serves before and after the resize.
    auto freeWidth = [table] {
        return table->viewport()->width() - table->columnWidth(0) - table->columnWidth(1) - table->columnWidth(2);
    };
    QCOMPARE(table->columnWidth(1), 150);
    // The layout follows through the event loop, so the comparison is repeated until it holds or
    // times out.
    QTRY_COMPARE(table->columnWidth(3), freeWidth());
    // Guards against a match at a small width: the column must really have gained from the 1600
    // pixel window.
    QVERIFY2(table->columnWidth(3) > 500, qPrintable(QString::number(table->columnWidth(3))));
    page.resize(2000, 600);
    QTRY_COMPARE(table->columnWidth(3), freeWidth());
    QCOMPARE(toolTipText(table->model()->index(0, 3).data(Qt::ToolTipRole).toString()), QString(300, QLatin1Char('d')));
}

// Opening the page or searching reads one page of entries; scrolling brings
// the rest, each exactly once, in the list's order.
void TestAuditLog::listFetchedAsScrolled_data()
{
    QTest::addColumn<bool>("search");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("expected");
    // The numbers add the entries of init() to the 1203 new ones: all four on opening, the three
    // of 张三 when searching. Of the numbers 0 to 1202, 602 are even and so logins, and 张三 has one
    // more login from init().
    QTest::newRow("opening the page") << false << "" << 1203 + 4;
    QTest::newRow("searching") << true << "" << 1203 + 3;
    QTest::newRow("searching a type") << true << "登录" << 602 + 1;
}

void TestAuditLog::listFetchedAsScrolled()
{
    QFETCH(bool, search);
    QFETCH(QString, type);
    QFETCH(int, expected);
    addMany(1203);
    AuditLog page;
    if (search) {
        page.findChild<QComboBox *>("comboBox_Operator")->setCurrentText("张三");
        page.findChild<QLineEdit *>("lineEdit_Type")->setText(type);
        page.findChild<QDateTimeEdit *>("dateTimeEdit_End")->setDateTime(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
        page.pt_Search_clicked();
    }
    QAbstractItemModel *model = page.table()->model();
    // Checked before anything is fetched: if the page read the whole list at once, the row count
    // would already be the full one.
    QCOMPARE(model->rowCount(), AuditLogReader::PageSize);
    QVERIFY(model->canFetchMore(QModelIndex()));
    fetchAll(model);
    QCOMPARE(model->rowCount(), expected);

    // Newest first; of equal times the later written first; each once.
    QList<Tool::Struct_AuditLog> all;
    // Builds the expected list apart from the page's own reading. The index in `all` stands for
    // the order of writing, so it relies on this call returning the entries in that order.
    QVERIFY(Tool::getAuditLog(all, QString(), QString(), QString(), QString()));
    QList<QPair<QString, int>> written;
    for (int i = 0; i < all.size(); ++i) {
        if (!search || (all[i].Operator == "张三" && all[i].Type.contains(type)))
            written << qMakePair(all[i].Time, i);
    }
    // The times can be compared as text, since they have a fixed width with the year first. Of the
    // entries numbered 0 to 6, which share 10:00:00.000, number 6 comes first.
    std::sort(written.begin(), written.end(), [](const QPair<QString, int> &a, const QPair<QString, int> &b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    QStringList want;
    for (const auto &entry : written)
        want << all[entry.second].Details;
    // The details are running numbers, so an entry missing, doubled or out of place at the border
    // of two pages shows up here.
    QCOMPARE(column(page.table(), 3), want);
}

// The order is that of the times, not of the writing, should a clock have
// been set back.
void TestAuditLog::newestByTimeThenLatestWritten()
{
    exec("DELETE FROM AuditLog");
    // "b" and "c" share a time and "a", written between them, is older. Sorting by order of
    // writing alone would give c, a, b.
    addEntry("2024-01-02 00:00:00.000", "张三", "类型", "b");
    addEntry("2024-01-01 00:00:00.000", "张三", "类型", "a");
    addEntry("2024-01-02 00:00:00.000", "张三", "类型", "c");
    AuditLog page;
    QCOMPARE(column(page.table(), 3), (QStringList{"c", "b", "a"}));
}

// The report holds the whole list, also the entries not scrolled to yet, in
// the list's order.
void TestAuditLog::pdfHoldsEntriesNotScrolledTo()
{
    exec("DELETE FROM AuditLog");
    addMany(AuditLogReader::PageSize + 10);
    AuditLog page;
    // Makes sure that ten entries are still unread when the download starts; otherwise the test
    // would prove nothing.
    QCOMPARE(page.table()->model()->rowCount(), AuditLogReader::PageSize);
    const QString path = m_db->file("all.pdf");
    m_dialogs->pushText(path);
    page.pt_Download_clicked();
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("数据导出成功！"));
    // Adding 23 before dividing by 24 rounds up: 24 entries give 47 / 24 = 1 page, 25 give 48 / 24
    // = 2.
    QCOMPARE(pageCount(path), (AuditLogReader::PageSize + 10 + 23) / 24);
}

// A day searched as 00:00 to 23:59 ends at 23:59:59, while entries carry
// milliseconds: the list and its report hold what was written during that
// last second too, and nothing of the next day.
void TestAuditLog::dayFilterTakesInItsLastSecond()
{
    exec("DELETE FROM AuditLog");
    // The entries lie on both sides of each border: one millisecond before the day, its first
    // instant, half a second into its last second, and the first instant of the next day.
    addEntry("2024-01-04 23:59:59.999", "张三", "类型", "前一天");
    addEntry("2024-01-05 00:00:00.000", "张三", "类型", "零点");
    addEntry("2024-01-05 23:59:59.500", "张三", "类型", "深夜鑫");
    addEntry("2024-01-06 00:00:00.000", "张三", "类型", "次日犇");
    AuditLog page;
    page.findChild<QComboBox *>("comboBox_Operator")->setCurrentText("张三");
    page.findChild<QDateTimeEdit *>("dateTimeEdit_Start")->setDateTime(QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
    // Taken as an exact instant, this end would be 23:59:59.000 and would lose the entry at .500.
    page.findChild<QDateTimeEdit *>("dateTimeEdit_End")->setDateTime(QDateTime(QDate(2024, 1, 5), QTime(23, 59, 59)));
    page.pt_Search_clicked();
    QCOMPARE(column(page.table(), 3), (QStringList{"深夜鑫", "零点"}));

    const QString path = m_db->file("day.pdf");
    m_dialogs->pushText(path);
    page.pt_Download_clicked();
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("数据导出成功！"));
    const QByteArray pdf = unpacked(path);
    // 鑫 and 犇 each occur in a single entry, so their presence in the text maps tells whether that
    // entry was drawn in the report.
    QVERIFY(mapsText(pdf, QStringLiteral("鑫")));
    QVERIFY(!mapsText(pdf, QStringLiteral("犇")));
}

// The page is a widget, so the tests need the application object this macro creates. The moc file
// is included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestAuditLog)
#include "tst_auditlog.moc"
