#include "core/WorkerHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

PageWorker::PageWorker() = default;

PageWorker::~PageWorker()
{
    release();
}

void PageWorker::onRelease(std::function<void()> release)
{
    m_release = std::move(release);
}

void PageWorker::onStop(std::function<void()> ask)
{
    m_askStop = std::move(ask);
}

bool PageWorker::start(std::function<void(quint64 run)> body)
{
    if (m_thread)
        return false;
    const quint64 run = ++m_run;
    m_stop = false;
    m_thread = QThread::create([body = std::move(body), run] { body(run); });
    // The run travels with the notice: one of a run joined already (and
    // perhaps followed by a new one) finds another run current and is dropped.
    connect(m_thread, &QThread::finished, this, [this, run] { ended(run); });
    m_thread->start();
    return true;
}

void PageWorker::stop()
{
    m_stop = true;
    if (m_askStop)
        m_askStop();
}

void PageWorker::join()
{
    stop();
    if (!m_thread)
        return;
    // The drivers a worker calls are served by the link thread, so nothing
    // needs to be pumped here while it finishes.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void PageWorker::release()
{
    join();
    if (m_release)
        m_release();
}

bool PageWorker::alive() const
{
    return m_thread != nullptr;
}

bool PageWorker::stopRequested() const
{
    return m_thread && m_stop;
}

void PageWorker::ended(quint64 run)
{
    if (!m_thread || run != m_run)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit finished(run);
}

namespace DetachedWorkers {
namespace {
std::atomic<int> g_alive{0};
} // namespace

void begin()
{
    ++g_alive;
}

void end(std::shared_ptr<void> shared)
{
    shared.reset();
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
