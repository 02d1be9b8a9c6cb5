// An office that hangs, at start, between documents or inside a request:
// every wait on it ends at its timeout with a failure, and the next document
// gets a fresh office. These wait out (shortened) timeouts.
#include "office/ExcelDocument.h"
#include "office/OfficeProcess.h"
#include "office/WordDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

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
    ::kill(-pid_t(hung), SIGSTOP);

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
    ::kill(-pid_t(hung), SIGSTOP);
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
