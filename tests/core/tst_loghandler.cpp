// The daily log: line format, one file per day, whole lines from many
// threads, no deadlock on a message raised while writing, and the clean-up.

#include "core/LogHandler.h"
#include "TestSupport.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTextCodec>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Drops the final newline before splitting, so "a\nb\n" gives two lines and not three. A file that
// cannot be opened gives an empty list, while an empty file gives one empty string, so a size of 1
// alone does not prove that a line was written.
QStringList linesOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLocal8Bit(file.readAll());
    if (text.endsWith('\n'))
        text.chop(1);
    return text.split('\n');
}

// A locale codec that raises a warning whenever text is written through it.
class NoisyCodec : public QTextCodec
{
public:
    QByteArray name() const override { return "x-pcr-test-noisy"; }
    int mibEnum() const override { return -4711; }

protected:
    QString convertToUnicode(const char *in, int length, ConverterState *) const override
    {
        return QString::fromUtf8(in, length);
    }
    // The warning can itself be converted through this codec while it is being output, which would
    // recurse without end if the flag did not stop it. The flag is thread_local, so a conversion
    // in one thread does not silence the warning in another, and it is cleared afterwards so that
    // the next outer conversion warns again.
    QByteArray convertFromUnicode(const QChar *in, int length, ConverterState *) const override
    {
        static thread_local bool inside = false;
        if (!inside) {
            inside = true;
            qWarning("raised while the log line is written");
            inside = false;
        }
        return QString(in, length).toUtf8();
    }
};

} // namespace

// Qt Test runs the private slots in the order declared and uses a slot ending in _data to supply
// the rows of the test with the same name. Tests that touch files create their own ScratchDir
// first, because they go on to use relative file names.
class TestLogHandler : public QObject
{
    Q_OBJECT

private slots:
    void lineFormat_data();
    void lineFormat();
    void oneFilePerDay();
    void messageOutputAppendsToTodaysFile();
    void linesFromManyThreadsStayWhole();
    void messageRaisedWhileWritingIsDropped();
    void deleteOldLogs_data();
    void deleteOldLogs();
};

void TestLogHandler::lineFormat_data()
{
    QTest::addColumn<int>("type");
    // A plain literal is streamed into a row as a QString, so values for this column need the
    // explicit QByteArray. The order and types of the values in each row must match the columns.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("where");

    QTest::newRow("debug") << int(QtDebugMsg) << QByteArray("Tool.cpp") << 42 << "查询PCRDevice失败！"
                           << "Debug:" << "File:(Tool.cpp) Line:(42)";
    QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("a.cpp") << 1 << "w" << "Warning:"
                             << "File:(a.cpp) Line:(1)";
    QTest::newRow("critical") << int(QtCriticalMsg) << QByteArray("b.cpp") << 2 << "c" << "Critical:"
                              << "File:(b.cpp) Line:(2)";
    QTest::newRow("fatal") << int(QtFatalMsg) << QByteArray("c.cpp") << 3 << "f" << "Fatal:"
                           << "File:(c.cpp) Line:(3)";
    QTest::newRow("info has no label") << int(QtInfoMsg) << QByteArray("d.cpp") << 4 << "i" << ""
                                       << "File:(d.cpp) Line:(4)";
    QTest::newRow("no context") << int(QtDebugMsg) << QByteArray() << 0 << "m" << "Debug:"
                                << "File:() Line:(0)";
    // If the line were built with chained QString::arg calls, a later value could replace the %1
    // or %2 inside the message. This row requires the message to come out unchanged.
    QTest::newRow("placeholders in message kept") << int(QtDebugMsg) << QByteArray() << 0 << "a %1 b %2"
                                                  << "Debug:" << "File:() Line:(0)";
}

void TestLogHandler::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, message);
    QFETCH(QString, label);
    QFETCH(QString, where);
    // The context keeps just the pointer, so the byte array must outlive it. A null array becomes
    // a null file name, which the "no context" row expects to be printed as "File:()".
    const QMessageLogContext context(file.isNull() ? nullptr : file.constData(), line, nullptr, nullptr);
    const QDateTime now(QDate(2024, 3, 1), QTime(8, 9, 10));   // a Friday
    // Day 5 is Friday in Qt's numbering from Monday as 1. The name comes from the system locale,
    // so the expected text follows the machine the test runs on.
    const QString day = QLocale::system().dayName(5, QLocale::ShortFormat);
    // With an English locale the "warning" row gives "Warning: (2024-03-01 08:09:10 Fri)
    // File:(a.cpp) Line:(1) w". An empty label leaves the line starting with a space.
    const QString expected = label + " (2024-03-01 08:09:10 " + day + ")   " + where + " " + message;
    QCOMPARE(logLine(QtMsgType(type), context, message, now), expected);
}

void TestLogHandler::oneFilePerDay()
{
    ScratchDir dir;
    const QMessageLogContext context;
    // The two times are one millisecond apart on either side of midnight, so the file must be
    // chosen from the time passed in and not from the clock.
    writeLogLine(QtDebugMsg, context, "before", QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 999)));
    writeLogLine(QtDebugMsg, context, "after", QDateTime(QDate(2024, 3, 2), QTime(0, 0, 0, 0)));
    const QStringList first = linesOf("log_2024-03-01.log");
    const QStringList second = linesOf("log_2024-03-02.log");
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 1);
    QVERIFY(first[0].endsWith(" before"));
    QVERIFY(second[0].endsWith(" after"));
}

void TestLogHandler::messageOutputAppendsToTodaysFile()
{
    ScratchDir dir;
    const QMessageLogContext context("x.cpp", 7, nullptr, nullptr);
    messageOutput(QtInfoMsg, context, "第一");
    messageOutput(QtWarningMsg, context, "second");
    const QStringList lines = linesOf(logFileName(QDate::currentDate()));
    // QCOMPARE leaves the function on a mismatch, so the indexing below is reached with two lines
    // present. Two lines also show that the second call appended and did not truncate the file.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(" ("));   // empty label, then the time
    QVERIFY(lines[0].endsWith("   File:(x.cpp) Line:(7) 第一"));
    QVERIFY(lines[1].startsWith("Warning: ("));
}

void TestLogHandler::linesFromManyThreadsStayWhole()
{
    ScratchDir dir;
    // The handler is process-wide, so qDebug in the worker threads reaches messageOutput too.
    const QtMessageHandler previous = qInstallMessageHandler(messageOutput);
    constexpr int threads = 8;
    constexpr int perThread = 200;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        // The loop variable is captured by value because it changes while earlier workers are
        // already running.
        workers.emplace_back(QThread::create([t] {
            for (int i = 0; i < perThread; ++i)
                qDebug("thread %d message %d with some padding text", t, i);
        }));
        workers.back()->start();
    }
    // All workers must finish before the previous handler is put back, otherwise late messages
    // would bypass the file and the count of 8 * 200 = 1600 lines would fall short.
    for (auto &worker : workers)
        QVERIFY(worker->wait(60000));
    qInstallMessageHandler(previous);

    const QStringList lines = linesOf(logFileName(QDate::currentDate()));
    QCOMPARE(lines.size(), threads * perThread);
    // Anchored at both ends, so two messages mixed in one line or a line cut in half fails to
    // match. The single digit after "thread" covers numbers 0 to 7 and needs widening if there are
    // ever more than ten threads.
    const QRegularExpression whole("^Debug: \\(.+\\)   File:\\(.*\\) Line:\\(\\d+\\) "
                                   "thread \\d message \\d+ with some padding text$");
    for (const QString &line : lines)
        QVERIFY2(whole.match(line).hasMatch(), qPrintable(line));
}

// Without the guard the writing thread would re-enter the handler and block
// on the mutex it already holds. (The handler is called directly: Qt's own
// dispatch does not re-enter a handler that is running in the same thread.)
void TestLogHandler::messageRaisedWhileWritingIsDropped()
{
    ScratchDir dir;
    QTextCodec::setCodecForLocale(new NoisyCodec);   // owned by Qt's codec registry
    // The outer message is passed to the handler directly, but the codec's qWarning goes through
    // Qt, so the handler must be installed for the nested message to reach it.
    const QtMessageHandler previous = qInstallMessageHandler(messageOutput);
    std::unique_ptr<QThread> writer(QThread::create([] {
        messageOutput(QtDebugMsg, QMessageLogContext(), "outer message");
    }));
    writer->start();
    // The limited wait turns a deadlock into a false result instead of a test that hangs. The
    // handler and codec are restored before that result is checked, because a failing QVERIFY
    // returns at once and would leave both in place for later tests.
    const bool finished = writer->wait(20000);
    qInstallMessageHandler(previous);
    QTextCodec::setCodecForLocale(nullptr);
    QVERIFY2(finished, "the message handler deadlocked");

    const QStringList lines = linesOf(logFileName(QDate::currentDate()));
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].endsWith("outer message"));
}

void TestLogHandler::deleteOldLogs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isLink");
    QTest::addColumn<bool>("kept");

    // Must be the same date that deleteOldLogs() passes as today. Counting back from 2024-06-30,
    // 90 days is 2024-04-01, which is kept, and 91 days is 2024-03-31, which is deleted.
    const QDate today(2024, 6, 30);
    auto dated = [](const QDate &d) { return "log_" + d.toString("yyyy-MM-dd") + ".log"; };
    QTest::newRow("older than 90 days") << "log_2020-01-01.log" << false << false;
    QTest::newRow("91 days ago") << dated(today.addDays(-91)) << false << false;
    QTest::newRow("exactly 90 days ago") << dated(today.addDays(-90)) << false << true;
    QTest::newRow("today") << dated(today) << false << true;
    QTest::newRow("future") << dated(today.addDays(1)) << false << true;
    QTest::newRow("date does not parse") << "log_abc.log" << false << true;
    QTest::newRow("other name") << "other.log" << false << true;
    QTest::newRow("prefix case differs") << "Log_2020-01-01.log" << false << true;
    QTest::newRow("other extension") << "log_2020-01-01.txt" << false << true;
    // Old enough to be deleted by its name, so it is kept purely because it is a link.
    QTest::newRow("symbolic link") << "log_2020-01-02.log" << true << true;
}

// The free function is called with a leading :: because this slot has the same name and would hide
// it. The file is created in an inner scope so that it is closed before the clean-up runs.
void TestLogHandler::deleteOldLogs()
{
    QFETCH(QString, name);
    QFETCH(bool, isLink);
    QFETCH(bool, kept);
    ScratchDir dir;
    QFile target("target");
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.close();
    if (isLink) {
        QVERIFY(QFile::link("target", name));
    } else {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ::deleteOldLogs(QDir(dir.path()), QDate(2024, 6, 30));
    // exists() follows a link and is false when its target is gone, so isSymLink() is needed to
    // see a link that is still there but dangling.
    QCOMPARE(QFileInfo(dir.file(name)).exists() || QFileInfo(dir.file(name)).isSymLink(), kept);
}

QTEST_GUILESS_MAIN(TestLogHandler)
#include "tst_loghandler.moc"
