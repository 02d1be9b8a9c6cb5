// An office that hangs, at start, between documents or inside a request:
// every wait on it ends at its timeout with a failure, and the next document
// gets a fresh office. These wait out (shortened) timeouts.
#include "office/ExcelDocument.h"
#include "office/OfficeProcess.h"
#include "office/WordDocument.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {

// The state letters of every thread of the processes in the group (zombies
// left out); empty when the group has no process.
QByteArray threadStates(qint64 group)
{
    const auto fields = [](const QString &statPath) {
        QFile stat(statPath);
        if (!stat.open(QIODevice::ReadOnly))
            return QList<QByteArray>();
        const QByteArray text = stat.readAll();
        return text.mid(text.lastIndexOf(')') + 2).split(' ');
    };
    QByteArray states;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QList<QByteArray> process = fields(QStringLiteral("/proc/%1/stat").arg(pid));
        if (process.value(2).toLongLong() != group || process.value(0) == "Z" || process.value(0) == "X")
            continue;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            states += fields(tasks.filePath(task) + QStringLiteral("/stat")).value(0);
    }
    return states;
}

// Makes the office hang: stops its process group and waits until every
// thread of it has stopped. kill() returns before they have: only one thread
// is woken to stop the others, and on a busy machine the rest run on a while
// and can still answer a request sent meanwhile.
bool hangOffice(qint64 group)
{
    if (::kill(-pid_t(group), SIGSTOP) != 0)
        return false;
    return waitUntil(
        [group] {
            const QByteArray states = threadStates(group);
            return !states.isEmpty() && states.count('T') + states.count('t') == states.size();
        },
        10000);
}

} // namespace

class TestOfficeWaits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void officeThatNeverListens();
    void officeHungBetweenDocuments();
    void officeHungInsideARequest();

private:
    QString m_xlsTemplate;
    QString m_docTemplate;
    QTemporaryDir m_out;
};

void TestOfficeWaits::initTestCase()
{
    m_xlsTemplate = QFINDTESTDATA("small.fods");
    m_docTemplate = QFINDTESTDATA("small.fodt");
    QVERIFY(!m_xlsTemplate.isEmpty() && !m_docTemplate.isEmpty());
    QVERIFY(m_out.isValid());
    // What is waited out here are hung offices; a working one may take its
    // time to start on a busy machine.
    OfficeProcess::instance().setStartTimeout(150000);
}

void TestOfficeWaits::cleanupTestCase()
{
    OfficeProcess::instance().shutdown();
}

void TestOfficeWaits::officeThatNeverListens()
{
    OfficeProcess &office = OfficeProcess::instance();
    const QString working = office.program();
    const int startTimeout = office.startTimeout();
    const QString path = m_out.filePath("silent-soffice");
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec sleep 600\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    office.setProgram(path);
    office.setStartTimeout(1500);
    QElapsedTimer clock;
    clock.start();
    WordDocument word;
    QCOMPARE(word.open(m_docTemplate), 1);
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(office.lastError().contains("1500"));
    QVERIFY(!office.isRunning());

    office.setStartTimeout(startTimeout);
    office.setProgram(working);
    QCOMPARE(word.open(m_docTemplate), 0);
}

void TestOfficeWaits::officeHungBetweenDocuments()
{
    OfficeProcess &office = OfficeProcess::instance();
    const int pingTimeout = office.pingTimeout();
    QVERIFY(office.ensureRunning());
    const qint64 hung = office.processId();
    QVERIFY(hangOffice(hung));

    office.setPingTimeout(1000);
    ExcelDocument excel;
    QCOMPARE(excel.open(m_xlsTemplate), 0);
    QVERIFY(office.processId() != hung);
    QTRY_VERIFY(::kill(-pid_t(hung), 0) != 0);   // the hung one is gone
    excel.setCell(1, 1, "fresh");
    QCOMPARE(excel.cellText(1, 1), QString("fresh"));
    office.setPingTimeout(pingTimeout);
}

void TestOfficeWaits::officeHungInsideARequest()
{
    OfficeProcess &office = OfficeProcess::instance();
    const int requestTimeout = office.requestTimeout();
    ExcelDocument excel;
    QCOMPARE(excel.open(m_xlsTemplate), 0);
    const qint64 hung = office.processId();

    office.setRequestTimeout(1000);
    QVERIFY(hangOffice(hung));
    QElapsedTimer clock;
    clock.start();
    excel.setCell(1, 1, "never");
    QVERIFY(excel.failed());
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(!excel.saveAndClose(m_out.filePath("never.xls")));
    QVERIFY(!QFile::exists(m_out.filePath("never.xls")));
    office.setRequestTimeout(requestTimeout);

    WordDocument word;
    QCOMPARE(word.open(m_docTemplate), 0);
    QVERIFY(office.processId() != hung);
}

QTEST_GUILESS_MAIN(TestOfficeWaits)
#include "tst_officewaits.moc"
