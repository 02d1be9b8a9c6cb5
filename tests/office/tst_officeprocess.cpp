// The office process's own life on a real headless LibreOffice: a program
// that is missing or ends at once fails the open and leaves nothing behind
// that stops a mended one from starting, and an office that dies under an
// open document is replaced on the next open. Two office starts in all: the
// failures start none, and the mended office is the one that is killed.
#include "office/ExcelDocument.h"
#include "office/OfficeProcess.h"
#include "office/WordDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {

QString writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

} // namespace

class TestOfficeProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void missingOrBrokenOffice_data();
    void missingOrBrokenOffice();
    void mendedOfficeStarts();
    void deadOfficeIsReplaced();

private:
    QString m_xlsTemplate;
    QString m_docTemplate;
    QString m_working;
    QTemporaryDir m_out;
};

void TestOfficeProcess::initTestCase()
{
    m_xlsTemplate = QFINDTESTDATA("small.fods");
    m_docTemplate = QFINDTESTDATA("small.fodt");
    QVERIFY(!m_xlsTemplate.isEmpty());
    QVERIFY(!m_docTemplate.isEmpty());
    QVERIFY(m_out.isValid());
    m_working = OfficeProcess::instance().program();
    QVERIFY(!OfficeProcess::instance().isRunning());
}

void TestOfficeProcess::cleanupTestCase()
{
    OfficeProcess &office = OfficeProcess::instance();
    office.setProgram(m_working);
    const qint64 group = office.processId();
    office.shutdown();
    QVERIFY(!office.isRunning());
    if (group > 0)
        QVERIFY(::kill(-pid_t(group), 0) != 0);
}

void TestOfficeProcess::missingOrBrokenOffice_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("not installed") << m_out.filePath("nowhere/soffice");
    QTest::newRow("ends at once") << writeScript(m_out.filePath("broken-soffice"), "exit 3");
}

void TestOfficeProcess::missingOrBrokenOffice()
{
    QFETCH(QString, program);
    OfficeProcess &office = OfficeProcess::instance();
    office.setProgram(program);
    ExcelDocument excel;
    QCOMPARE(excel.open(m_xlsTemplate), 1);
    QVERIFY(!excel.isOpen());
    WordDocument word;
    QCOMPARE(word.open(m_docTemplate), 1);
    QVERIFY(!office.lastError().isEmpty());
    QVERIFY(!office.isRunning());
    office.setProgram(m_working);
}

// After both failures above, the mended program starts at the next open.
void TestOfficeProcess::mendedOfficeStarts()
{
    OfficeProcess &office = OfficeProcess::instance();
    QCOMPARE(office.program(), m_working);
    WordDocument word;
    QCOMPARE(word.open(m_docTemplate), 0);
    QVERIFY(office.isRunning());
    word.close();
}

void TestOfficeProcess::deadOfficeIsReplaced()
{
    OfficeProcess &office = OfficeProcess::instance();
    QVERIFY(office.ensureRunning());
    const qint64 first = office.processId();
    const int starts = office.starts();
    {
        // Reused while it lives.
        ExcelDocument excel;
        QCOMPARE(excel.open(m_xlsTemplate), 0);
        QCOMPARE(office.processId(), first);
        QCOMPARE(office.starts(), starts);
        ::kill(-pid_t(first), SIGKILL);
        QTRY_VERIFY(::kill(-pid_t(first), 0) != 0);
        // The open document went with it: requests fail, nothing hangs.
        excel.setCell(1, 1, "x");
        QVERIFY(excel.failed());
        QVERIFY(!excel.saveAndClose(m_out.filePath("dead.xls")));
        QVERIFY(!QFileInfo::exists(m_out.filePath("dead.xls")));
    }
    WordDocument word;
    QCOMPARE(word.open(m_docTemplate), 0);
    QVERIFY(office.processId() != first);
    QCOMPARE(office.starts(), starts + 1);
}

QTEST_GUILESS_MAIN(TestOfficeProcess)
#include "tst_officeprocess.moc"
