#include "core/ExitHook.h"
#include "core/LogHandler.h"
#include "app/PCR.h"
#include "core/Resources.h"
#include "core/WorkerHost.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qInstallMessageHandler(messageOutput);
    initPcrResources();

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
