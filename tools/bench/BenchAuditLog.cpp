// The audit-log page on a log of one million entries in a scratch database:
// opening the page, a search, the PDF of one operator's day, and scrolling
// the whole list, each against a bare read of the same rows; with the
// resident memory each adds.
#include "Bench.h"
#include "admin/AuditLog.h"
#include "admin/AuditLogModel.h"
#include "widgets/Dialogs.h"
#include "core/Tool.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTextStream>

#include <unistd.h>

namespace {

// The size of the log; PCR_BENCH_AUDIT_ENTRIES makes a smaller one, for a
// quick look or a check of the figures themselves.
int entries()
{
    return Bench::sizeFromEnvironment("PCR_BENCH_AUDIT_ENTRIES", 1000000);
}
// Entry i belongs to Operators[i % 5], so at the default size 200 000 entries fall to each name.
// The searches and the PDF use 张工, entries 1, 6, 11 and so on; a name missing from this list would
// leave them nothing to find.
const QStringList Operators{QStringLiteral("admin"), QStringLiteral("张工"), QStringLiteral("李工"),
                            QStringLiteral("王主管"), QStringLiteral("赵操作员")};
// Entry i is stamped i minutes and i % 1000 ms after this: entry 0 at 08:00:00.000, entry 1 at
// 08:01:00.001. A million entries reach into late 2024.
const QDateTime First(QDate(2023, 1, 1), QTime(8, 0, 0));
// Year first and fixed width, so comparing the stored texts compares the times; ORDER BY Time and
// BETWEEN rely on that.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
const int Codes[] = {84, 11, 12, 14, 24, 33, 43, 53, 61, 62, 71, 72, 73, 81, 82, 91, 1, 2, 7};

// Resident memory of the process now, in MiB.
double residentMiB()
{
    // The second field of statm is the resident size in pages: 25600 pages of 4096 bytes come out
    // as 100 MiB. Where the file can't be opened the result is 0, and so are the differences the
    // section prints.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// One entry a minute (about 1.9 years for a million), operators in turn.
bool fillLog(QTextStream &out)
{
    // The users are inserted before the transaction starts, so each row is committed by itself.
    // They bear the same names that the log entries carry as Operator.
    for (const QString &name : Operators) {
        Tool::Struct_UesrManagement user;
        user.Name = name;
        user.Password = QStringLiteral("x");
        user.Rights = QStringLiteral("管理员");
        user.State = QStringLiteral("正常");
        QSqlQuery add;
        add.prepare(QStringLiteral("INSERT INTO UesrManagement (Name, Password, Rights, State) VALUES (?, ?, ?, ?)"));
        add.addBindValue(user.Name);
        add.addBindValue(user.Password);
        add.addBindValue(user.Rights);
        add.addBindValue(user.State);
        if (!add.exec())
            return false;
    }
    QSqlDatabase db = QSqlDatabase::database();
    // One transaction for the whole log: without it SQLite would commit each insert on its own,
    // and a million commits would dominate the filling.
    if (!db.transaction())
        return false;
    QSqlQuery insert;
    // Prepared once and run again for each entry; after an exec the next addBindValue starts over
    // at the first placeholder, so the four values must be bound in column order.
    insert.prepare(QStringLiteral("INSERT INTO AuditLog (Time, Operator, Type, Details) VALUES (?, ?, ?, ?)"));
    const int codes = int(sizeof(Codes) / sizeof(Codes[0]));
    const int count = entries();
    for (int i = 0; i < count; ++i) {
        // Steps of 7 through 19 codes: the two share no factor, so 19 entries in a row use each
        // code once. Entries 0, 1, 2, 3 take indexes 0, 7, 14, 2, that is codes 84, 53, 82, 12. As
        // 5 and 19 share no factor either, every operator gets every code within 95 entries.
        const int code = Codes[(i * 7) % codes];
        insert.addBindValue(First.addSecs(qint64(i) * 60).addMSecs(i % 1000).toString(TimeFormat));
        insert.addBindValue(Operators[i % Operators.size()]);
        insert.addBindValue(Tool::getAuditLogType(Tool::Audit::Code(code)));
        // The certificate number is i itself, so no two entries have the same details text, while
        // the device numbers repeat after 977.
        insert.addBindValue(QStringLiteral("修改PCR设备信息：编号 PCR-%1，证书 CNAS-%2").arg(i % 977).arg(i));
        if (!insert.exec()) {
            out << "  insert failed\n";
            return false;
        }
    }
    return db.commit();
}

// The rows of a statement read as plainly as Qt allows, every cell as text.
qint64 bareRead(const QString &statement, const QVariantList &values, int *rows)
{
    // Started before the query exists, so preparing, binding and running the statement count as
    // well as reading its rows.
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query;
    // Forward only, so that Qt needn't keep the rows already passed; otherwise the baseline would
    // also pay for caching up to a million of them.
    query.setForwardOnly(true);
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    int count = 0;
    qint64 chars = 0;
    while (query.next()) {
        for (int i = 0; i < 4; ++i)
            chars += query.value(i).toString().size();
        ++count;
    }
    *rows = count;
    // The summed text lengths prove that the cells were really converted. Rows without a single
    // character give -1 in place of a time, while an empty result still counts as a valid reading.
    return chars > 0 || count == 0 ? timer.nsecsElapsed() : -1;
}

// Time alone could leave equal stamps in an undefined order; rowid settles ties, newest first. The
// text ends after ORDER BY so that a LIMIT can be appended to it.
const QString Newest = QStringLiteral("SELECT Time, Operator, Type, Details FROM AuditLog ORDER BY Time DESC, rowid DESC");

// Answers the program's dialogs in place of a user, since a modal dialog would hold up the run. A
// save request gets `path`; other kinds get a default-constructed Answer.
class NoDialogs : public Dialogs::Backend
{
public:
    // Must be set before a download starts; until then a save request is answered with an empty
    // name.
    QString path;
    Dialogs::Answer answer(const Dialogs::Request &request) override
    {
        Dialogs::Answer a;
        if (request.kind == Dialogs::Request::SaveFile)
            a.text = path;
        return a;
    }
};

// Medians are compared, so one slow round on either side hardly moves the ratio.
void printRatio(const QString &label, const Bench::Stats &page, const Bench::Stats &bare)
{
    Bench::printValue(label, page.median / bare.median, QStringLiteral("x (goal <= 2)"));
}

} // namespace

PCR_BENCH_SECTION(auditLogSection, "auditlog",
                  "audit-log page on 1 000 000 entries: open, search, PDF of a day, scroll all, vs bare reads")
{
    Bench::ScratchDatabase scratch;
    QTextStream out(stdout);
    if (!scratch.ready(out))
        return 1;
    int result = 0;
    // Nobody signs in here, so the current user is filled in by hand, with the download right
    // switched on, before the first page is built.
    Tool::CurrentUser.Name = Operators.first();
    Tool::CurrentUser.LogDownload = true;
    NoDialogs dialogs;
    Dialogs::setBackend(&dialogs);

    if (!Bench::timedFill(out, QStringLiteral("make the log (%1 entries)").arg(entries()),
                          [&out] { return fillLog(out); })) {
        // No early return: both outcomes must pass the setBackend(nullptr) at the end, because
        // `dialogs` lives on this stack.
        result = 1;
    } else {
        const int rounds = 5;
        int rows = 0;

        // Opening the page, and its list of the newest entries against a bare
        // read of those rows.
        QVector<qint64> opened;
        double addedByOpen = 0;
        // A new page each round, so construction, layout and first paint are all measured;
        // processEvents delivers the pending show and paint events inside the timed stretch. The
        // memory figure is overwritten each round, so the one printed is the fifth round's.
        for (int i = 0; i < rounds; ++i) {
            const double before = residentMiB();
            QElapsedTimer timer;
            timer.start();
            AuditLog page;
            page.resize(1245, 603);
            page.show();
            QCoreApplication::processEvents();
            opened.append(timer.nsecsElapsed());
            addedByOpen = residentMiB() - before;
            // A newly opened page must hold exactly one page of entries. The check therefore needs
            // a log of at least PageSize entries, which sets a lower limit for
            // PCR_BENCH_AUDIT_ENTRIES.
            if (page.model()->rowCount() != AuditLogReader::PageSize) {
                out << "  the page did not list the newest entries\n";
                result = 1;
            }
        }
        Bench::printStats(QStringLiteral("open the page and paint it"), Bench::summarize(opened));
        Bench::printValue(QStringLiteral("memory added by the open page"), addedByOpen, QStringLiteral("MiB"));

        QVector<qint64> bareFirst, listed;
        {
            // This page is already listed and painted before the loop, so the rounds measure
            // ShowTable alone. The block destroys it before the page for the searches is made.
            AuditLog page;
            page.resize(1245, 603);
            page.show();
            QCoreApplication::processEvents();
            for (int i = 0; i < rounds; ++i) {
                // The bare read and the page's listing alternate, so both sides meet much the same
                // cache and machine load in a round.
                bareFirst.append(bareRead(Newest + QStringLiteral(" LIMIT ?"), {AuditLogReader::PageSize}, &rows));
                QElapsedTimer timer;
                timer.start();
                page.ShowTable(QString(), QString(), QString(), QString());
                listed.append(timer.nsecsElapsed());
            }
        }
        const Bench::Stats bareFirstStats = Bench::summarize(bareFirst);
        const Bench::Stats listedStats = Bench::summarize(listed);
        Bench::printStats(QStringLiteral("bare read of the newest %1 rows").arg(rows), bareFirstStats);
        Bench::printStats(QStringLiteral("the page lists them (ShowTable)"), listedStats);
        printRatio(QStringLiteral("ratio list / bare read (median)"), listedStats, bareFirstStats);

        // One page serves the three searches and the PDF, and it keeps the filter of the last
        // search between them.
        AuditLog page;
        page.resize(1245, 603);
        page.show();
        QCoreApplication::processEvents();
        // The fields are found by object name, so renaming one in the page breaks this lambda with
        // a null pointer. The timer starts once they are filled: reactions to the edits don't
        // count, the click and the repaint do.
        auto search = [&page](const QString &user, const QDateTime &from, const QDateTime &to, const QString &type) {
            page.findChild<QComboBox *>(QStringLiteral("comboBox_Operator"))->setCurrentText(user);
            page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_Start"))->setDateTime(from);
            page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_End"))->setDateTime(to);
            page.findChild<QLineEdit *>(QStringLiteral("lineEdit_Type"))->setText(type);
            QElapsedTimer timer;
            timer.start();
            page.pt_Search_clicked();
            QCoreApplication::processEvents();
            return timer.nsecsElapsed();
        };

        // A wide filter (every entry of one operator), one that matches nothing
        // (it reads the whole range), and one day of one operator.
        const QDateTime wideFrom(QDate(2020, 1, 1), QTime(1, 1));
        const QDateTime wideTo(QDate(2040, 1, 1), QTime(1, 1));
        // Without a clock change in between, entry 216960 is the first of this day (151 days of
        // 1440 minutes, less the 480 before 08:00). Entries up to 218398 fall in the range, 288 of
        // them 张工's. A log shorter than that has no rows here.
        const QDateTime dayFrom(QDate(2023, 6, 1), QTime(0, 0));
        const QDateTime dayTo(QDate(2023, 6, 1), QTime(23, 59));
        struct Case {
            QString label;
            QDateTime from, to;
            QString type;
        };
        // The order matters: the one-day case must stay last, because the PDF below is made from
        // the filter it leaves on the page.
        const Case cases[] = {{QStringLiteral("search: one operator, all times"), wideFrom, wideTo, QString()},
                              {QStringLiteral("search: a type no entry has"), wideFrom, wideTo, QStringLiteral("不存在")},
                              {QStringLiteral("search: one operator, one day"), dayFrom, dayTo, QString()}};
        for (const Case &c : cases) {
            QVector<qint64> times;
            for (int i = 0; i < rounds; ++i)
                times.append(search(QStringLiteral("张工"), c.from, c.to, c.type));
            Bench::printStats(c.label, Bench::summarize(times));
        }

        // The PDF of that day against a bare read of its rows.
        QVector<qint64> bareDay, pdf;
        const QString dayStatement =
            QStringLiteral("SELECT Time, Operator, Type, Details FROM AuditLog WHERE Time BETWEEN ? AND ? "
                           "AND Operator = ? AND Type LIKE ? ESCAPE '\\' ORDER BY Time DESC, rowid DESC");
        // Without milliseconds the upper bound is "2023-06-01 23:59:00", which as text sorts
        // before a stored "23:59:00.399", so an entry within that last minute is outside the
        // range.
        const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        dialogs.path = scratch.filePath(QStringLiteral("day.pdf"));
        for (int i = 0; i < rounds; ++i) {
            bareDay.append(bareRead(dayStatement,
                                    {dayFrom.toString(format), dayTo.toString(format), QStringLiteral("张工"),
                                     QStringLiteral("%")},
                                    &rows));
            // The previous round's PDF is deleted before the timer starts, so each round writes a
            // new file and the deletion isn't measured.
            QFile::remove(dialogs.path);
            QElapsedTimer timer;
            timer.start();
            page.pt_Download_clicked();
            pdf.append(timer.nsecsElapsed());
        }
        Bench::printStats(QStringLiteral("bare read of one operator's day (%1 rows)").arg(rows), Bench::summarize(bareDay));
        Bench::printStats(QStringLiteral("PDF of that day"), Bench::summarize(pdf));

        // Scrolling to the very end of the whole list against a bare read of
        // all the rows in the same order.
        QVector<qint64> bareAll, scrolled;
        double addedByAll = 0;
        // The bare read comes first in each round because its row count is what the page's list is
        // checked against afterwards.
        for (int i = 0; i < 3; ++i) {
            bareAll.append(bareRead(Newest, {}, &rows));
            AuditLog whole;
            whole.resize(1245, 603);
            whole.show();
            QCoreApplication::processEvents();
            // Read after the page is up with its first entries, so the figure covers the further
            // rows and leaves out the page itself.
            const double before = residentMiB();
            QElapsedTimer timer;
            timer.start();
            // Fetching until the model has no more does what repeated scrolling to the end would
            // do; the scroll and processEvents then paint the last rows within the same timing.
            QAbstractItemModel *model = whole.table()->model();
            while (model->canFetchMore(QModelIndex()))
                model->fetchMore(QModelIndex());
            whole.table()->scrollToBottom();
            QCoreApplication::processEvents();
            scrolled.append(timer.nsecsElapsed());
            // The later rounds list into the heap the first one freed, and
            // seem to add nothing: the figure is the first listing's.
            if (i == 0)
                addedByAll = residentMiB() - before;
            if (model->rowCount() != rows) {
                out << "  the list ended after " << model->rowCount() << " entries\n";
                result = 1;
            }
        }
        const Bench::Stats bareAllStats = Bench::summarize(bareAll);
        const Bench::Stats scrolledStats = Bench::summarize(scrolled);
        Bench::printStats(QStringLiteral("bare read of all %1 rows, newest first").arg(rows), bareAllStats);
        Bench::printStats(QStringLiteral("scroll the page to the end of all of them"), scrolledStats);
        printRatio(QStringLiteral("ratio scroll all / bare read all (median)"), scrolledStats, bareAllStats);
        Bench::printValue(QStringLiteral("memory added by listing all of them (first time)"), addedByAll,
                          QStringLiteral("MiB"));

        // Where the time of the whole list goes.
        {
            // One stopwatch runs through both steps without a restart; the model's share is the
            // second reading less the first.
            QElapsedTimer step;
            step.start();
            // Braces are needed: with round brackets this line would declare a function taking a
            // function, not create a reader.
            AuditLogReader reader{AuditLogFilter()};
            QVector<Tool::Struct_AuditLog> page;
            int read = 0;
            // Ends at the first failed read or empty page. The `page` here is a list of entries
            // and hides the widget of that name outside the block.
            while (reader.readPage(page) && !page.isEmpty())
                read += page.size();
            const qint64 pages = step.nsecsElapsed();
            AuditLogModel model;
            model.setFilter(AuditLogFilter());
            while (model.canFetchMore(QModelIndex()))
                model.fetchMore(QModelIndex());
            const qint64 modelled = step.nsecsElapsed();
            Bench::printValue(QStringLiteral("  of which: %1 rows read a page at a time").arg(read), pages / 1e6,
                              QStringLiteral("ms"));
            Bench::printValue(QStringLiteral("  of which: the same into the model, no view"), (modelled - pages) / 1e6,
                              QStringLiteral("ms"));
        }
    }
    // The backend is a local object, so the pointer to it must be withdrawn before the function
    // returns.
    Dialogs::setBackend(nullptr);
    return result;
}
