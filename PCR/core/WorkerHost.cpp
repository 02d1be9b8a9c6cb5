#include "core/WorkerHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>

void joinWorker(QThread *&worker)
{
    if (!worker)
        return;
    worker->wait();
    delete worker;
    worker = nullptr;
}

namespace DetachedWorkers {
namespace {
std::atomic<int> g_alive{0};
} // namespace

void begin()
{
    ++g_alive;
}

void end()
{
    --g_alive;
}

int alive()
{
    return g_alive;
}

bool waitForAll(int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    if (g_alive > 0) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (g_alive == 0 || elapsed.hasExpired(timeoutMs))
                loop.quit();
        });
        poll.start(10);
        loop.exec();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return g_alive == 0;
}

} // namespace DetachedWorkers
