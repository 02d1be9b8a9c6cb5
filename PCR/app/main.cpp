#include "widgets/Dialogs.h"
#include "core/ExitHook.h"
#include "core/FolderLock.h"
#include "core/LogHandler.h"
#include "app/PCR.h"
#include "core/Resources.h"
#include "core/Tool.h"
#include "core/WorkerHost.h"
#include "devices/LinkThread.h"
#include "office/OfficeProcess.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QTranslator>

namespace {

// Said before the main window exists, so in the language of config.ini
// through a translator of its own.
void refuseSecondCopy(const FolderLock &lock)
{
    Tool::readSystemSet();
    QTranslator translator;
    translator.load(Tool::Language == QStringLiteral("中文") ? "pcr_zh.qm" : "pcr_en.qm");
    QCoreApplication::installTranslator(&translator);
    qWarning().noquote() << "working folder in use by process" << lock.holder() << "(" + lock.path() + ")";
    Dialogs::warning(nullptr, QCoreApplication::translate("main", "警告"),
                     QCoreApplication::translate("main", "本程序已在文件夹%1中运行，同一文件夹只能运行一个程序！")
                         .arg(QDir::toNativeSeparators(QDir::currentPath())));
    QCoreApplication::removeTranslator(&translator);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qInstallMessageHandler(messageOutput);
    initPcrResources();

    // Training on the simulators only: PCR_WAIT_SCALE=0.05 runs the waits
    // that stand for the bath, the stabilisation and a run's duration twenty
    // times faster (instruments keep their own pace). Never set for a real
    // calibration: the titles, the run pages and the audit entries of run
    // starts say when it is.
    if (qEnvironmentVariableIsSet("PCR_WAIT_SCALE")) {
        bool ok = false;
        const double scale = qEnvironmentVariable("PCR_WAIT_SCALE").toDouble(&ok);
        if (ok && scale > 0.0 && scale < 1.0) {
            Tool::setTrainingScale(scale);
            qWarning().noquote() << "waits scaled by" << scale << "(PCR_WAIT_SCALE): simulator training only";
        }
    }

    // Held to the end of the program: a second copy on this folder could
    // replace PCR.db3 under this one's calibration.
    FolderLock lock(QDir::currentPath());
    switch (lock.take()) {
    case FolderLock::Result::Taken:
        break;
    case FolderLock::Result::InUse:
        refuseSecondCopy(lock);
        return ExitHook::FolderInUse;
    case FolderLock::Result::Unwritable:
        // Nothing can replace PCR.db3 in a folder that cannot be written;
        // the start-up reports the database.
        qWarning().noquote() << "no lock file in a read-only working folder:" << lock.path();
        break;
    }

    // An office that a killed program left running (its guardian killed as
    // well) goes now, with its profile, before it is forgotten for good.
    OfficeProcess::removeLeftovers();

    // The order at exit: the workers end, then the drivers go, then the link
    // thread that served them.
    int status = 0;
    {
        // The constructor runs the whole start-up; a failed database or a
        // login that was not accepted ends the program before the event loop.
        PCR window;
        if (ExitHook::pending())
            return ExitHook::status();
        window.show();
        status = app.exec();
        // Leaving this scope deletes the pages, each stopping and joining its
        // worker before it releases its drivers.
    }
    // A connection test may still be waiting on a dead instrument; it ends
    // here, and what it shared with its page (the test driver), let go by
    // the page above and by the worker as it ends, is deleted with it.
    DetachedWorkers::waitForAll(60000);
    LinkThread::shutdown();
    return status;
}
