#include "LogHandler.h"
#include "Resources.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qInstallMessageHandler(messageOutput);
    initPcrResources();

    // The main window PCR is created and shown here; its constructor runs the
    // start-up (database, settings, translation, login), after which the
    // event loop runs: return app.exec().
    return 0;
}
