// The about box: its form, and the help viewers it starts as child
// processes and ends when it closes.

#include "app/Help.h"
#include "core/Resources.h"
#include "TestSupport.h"
#include "core/Tool.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include <csignal>

namespace {

// A stand-in viewer: notes its arguments, then waits to be ended.
QString writeViewer()
{
    const QString path = QDir::current().absoluteFilePath("viewer.sh");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    // The arguments go to a file in the working folder, which the child inherits. The exec turns
    // the shell itself into sleep, so ending the process the box knows leaves no second one
    // behind; after two minutes it would end by itself.
    script.write("#!/bin/sh\necho \"$@\" >> viewer-args.txt\nexec sleep 120\n");
    // Closed before it is run, because a system may refuse to execute a file that is still open
    // for writing.
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

QByteArray viewerArguments()
{
    QFile file("viewer-args.txt");
    // No file yet means that no viewer has written; the empty result lets the caller go on
    // polling.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool processGone(qint64 pid)
{
    // Signal 0 sends nothing and just tests whether the process exists. A child that has ended but
    // was not yet waited for still exists, so this turns true after its parent has collected it.
    return ::kill(pid_t(pid), 0) != 0;
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initPcrResources(); }
    void init();
    void cleanup();

    void form();
    void linesFitInEnglish();
    void viewersEndWithTheBox_data();
    void viewersEndWithTheBox();
    void viewerThatCannotStart();
    void defaultViewer();

private:
    std::unique_ptr<ScratchDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestHelp::init()
{
    m_dir = std::make_unique<ScratchDir>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestHelp::cleanup()
{
    m_dialogs.reset();
    m_dir.reset();
}

void TestHelp::form()
{
    Help help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QCOMPARE(help.size(), QSize(335, 375));
    // Equal minimum and maximum mean that the user cannot resize the box.
    QCOMPARE(help.minimumSize(), help.maximumSize());
    QCOMPARE(help.windowTitle(), QStringLiteral("关于"));
    QVERIFY(help.isModal());
    QVERIFY(!help.windowIcon().isNull());
    QCOMPARE(help.palette().color(QPalette::Window), QColor(240, 240, 240));
    QCOMPARE(help.findChild<QLabel *>("label_name")->text(), QString("Vantor"));
    QCOMPARE(help.findChild<QLabel *>("label_pic")->size(), QSize(91, 91));
    QCOMPARE(help.findChild<QPushButton *>("pushButton_Help")->text(), QStringLiteral("帮助"));
    QCOMPARE(help.findChild<QPushButton *>("pushButton_OK")->text(), QStringLiteral("确定"));
}

// No line of the box is clipped in English.
void TestHelp::linesFitInEnglish()
{
    QTranslator translator;
    QVERIFY(translator.load("pcr_en.qm", qEnvironmentVariable("PCR_BUILD_DIR")));
    QCoreApplication::installTranslator(&translator);
    Help help;
    // The box took its texts while it was constructed and keeps them, as the English title below
    // shows. Removing the translator here keeps it out of the following tests.
    QCoreApplication::removeTranslator(&translator);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QCOMPARE(help.windowTitle(), QStringLiteral("About"));
    for (QLabel *label : help.findChildren<QLabel *>()) {
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        // right() is the last column inside the label, so it must be below the width for the label
        // to end within the box.
        QVERIFY2(label->geometry().right() < help.width(), qPrintable(label->objectName()));
    }
    QVERIFY(help.height() == 375);
}

void TestHelp::viewersEndWithTheBox_data()
{
    QTest::addColumn<bool>("okButton");   // else the box is destroyed, as the main window does
    QTest::newRow("OK") << true;
    QTest::newRow("destroyed") << false;
}

void TestHelp::viewersEndWithTheBox()
{
    QFETCH(bool, okButton);
    const QString viewer = writeViewer();
    QVERIFY(!viewer.isEmpty());
    Tool::writeSetting("Help/Viewer", viewer);

    auto help = std::make_unique<Help>();
    help->show();
    auto *button = help->findChild<QPushButton *>("pushButton_Help");
    button->click();
    // The second click starts a second viewer beside the first, so closing has to end both.
    button->click();

    const QList<QProcess *> viewers = help->findChildren<QProcess *>();
    QCOMPARE(viewers.size(), 2);
    QList<qint64> pids;
    for (QProcess *process : viewers) {
        QVERIFY(process->waitForStarted(5000));
        QCOMPARE(process->program(), viewer);
        QCOMPARE(process->arguments(), QStringList{"./help.chm"});
        pids << process->processId();
    }
    // Polled, because a started process needs a moment to write its line. The two lines are equal,
    // so it does not matter which viewer writes first.
    QTRY_COMPARE(viewerArguments(), QByteArray("./help.chm\n./help.chm\n"));
    for (qint64 pid : pids)
        QVERIFY(!processGone(pid));

    if (okButton) {
        help->findChild<QPushButton *>("pushButton_OK")->click();
        QVERIFY(!help->isVisible());
    } else {
        help.reset();
    }
    // No waiting here: by the time the click or the destructor returns, the viewers must have
    // ended and been collected.
    for (qint64 pid : pids)
        QVERIFY(processGone(pid));
    QVERIFY(m_dialogs->seen.isEmpty());
}

void TestHelp::viewerThatCannotStart()
{
    Tool::writeSetting("Help/Viewer", m_dir->file("no-such-viewer"));
    Help help;
    help.show();
    help.findChild<QPushButton *>("pushButton_Help")->click();
    auto *process = help.findChild<QProcess *>();
    QVERIFY(process);
    QVERIFY(!process->waitForStarted(2000));
    // Gives a message box raised by the failed start the chance to appear before the check that
    // there is none.
    QCoreApplication::processEvents();
    QVERIFY(help.isVisible());
    QVERIFY(m_dialogs->seen.isEmpty());
}

void TestHelp::defaultViewer()
{
    // Keep a real viewer off any desktop the tests run on.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    {
        Help help;
        help.findChild<QPushButton *>("pushButton_Help")->click();
        auto *process = help.findChild<QProcess *>();
        QVERIFY(process);
        // The scratch folder is new for this test and no "Help/Viewer" is written, so the built-in
        // choice applies.
        QCOMPARE(process->program(), QString("xchm"));
        QCOMPARE(process->arguments(), QStringList{"./help.chm"});
    }
    // Put back after the box is gone with the block above, and just when there was a value;
    // otherwise the variable stays unset as it was.
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
