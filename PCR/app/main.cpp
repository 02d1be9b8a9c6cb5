#include "core/ExitHook.h"
#include "core/LogHandler.h"
#include "app/PCR.h"
#include "core/Resources.h"
#include "core/Tool.h"
#include "core/WorkerHost.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qInstallMessageHandler(messageOutput);
    initPcrResources();

    // Training on the simulators only: PCR_WAIT_SCALE=0.05 runs every wait of
    // the program (bath settling, reading pauses, splash) twenty times faster.
    // Never set for a real calibration; the log says when it is.
    if (qEnvironmentVariableIsSet("PCR_WAIT_SCALE")) {
        bool ok = false;
        const double scale = qEnvironmentVariable("PCR_WAIT_SCALE").toDouble(&ok);
        if (ok && scale > 0.0 && scale <= 1.0) {
            Tool::setWaitScale(scale);
            qWarning().noquote() << "waits scaled by" << scale << "(PCR_WAIT_SCALE): simulator training only";
        }
    }

    // The constructor runs the whole start-up; a failed database or a login
    // that was not accepted ends the program before the event loop.
    PCR window;
    if (ExitHook::pending())
        return ExitHook::status();
    window.show();
    const int status = app.exec();
    // A connection test may still be waiting on a dead instrument; let it
    // finish before the drivers and the application go away.
    DetachedWorkers::waitForAll(60000);
    return status;
}
