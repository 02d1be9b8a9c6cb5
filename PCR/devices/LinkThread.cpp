#include "devices/LinkThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QThread>
#include <QWriteLocker>

namespace {

struct LinkThreadState {
    // Held for reading by every run() handed to the thread, for writing by
    // shutdown(): the thread cannot end between a run()'s check and its
    // blocking call.
    QReadWriteLock running;
    QMutex lock;   // guards the members below
    QThread *thread = nullptr;
    QObject *context = nullptr;   // lives in the thread: the target of run()
    bool ended = false;
};

LinkThreadState &linkState()
{
    static LinkThreadState state;
    return state;
}

void stopAtExit()
{
    LinkThread::shutdown();
}

// The link thread, started on first use; null once it has ended for good.
QObject *linkContext()
{
    LinkThreadState &state = linkState();
    QMutexLocker lock(&state.lock);
    if (state.ended)
        return nullptr;
    if (!state.thread) {
        state.thread = new QThread;
        state.thread->setObjectName(QStringLiteral("links"));
        state.context = new QObject;
        state.context->moveToThread(state.thread);
        state.thread->start();
        qAddPostRoutine(stopAtExit);
    }
    return state.context;
}

} // namespace

namespace LinkThread {

QThread *thread()
{
    QObject *context = linkContext();
    return context ? context->thread() : nullptr;
}

void adopt(QObject *object)
{
    if (QThread *links = thread())
        object->moveToThread(links);
}

void run(const std::function<void()> &work)
{
    LinkThreadState &state = linkState();
    QObject *context = linkContext();
    if (!context || QThread::currentThread() == context->thread()) {
        work();
        return;
    }
    QReadLocker running(&state.running);
    bool ended;
    {
        QMutexLocker lock(&state.lock);
        ended = state.ended;
    }
    if (ended) {
        running.unlock();
        work();
        return;
    }
    QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
}

void dispose(QObject *object)
{
    if (object)
        run([object] { delete object; });
}

void shutdown()
{
    LinkThreadState &state = linkState();
    // Waits for the run() calls already handed over; later ones see it ended.
    QWriteLocker running(&state.running);
    QThread *links;
    QObject *context;
    {
        QMutexLocker lock(&state.lock);
        if (state.ended)
            return;
        state.ended = true;
        links = state.thread;
        context = state.context;
        state.thread = nullptr;
        state.context = nullptr;
    }
    // Not under the lock: what the thread still does may ask for it.
    if (!links)
        return;
    links->quit();
    links->wait();
    delete context;
    // Deleting the thread leaves the objects still in it with no thread of
    // their own, so that a late release can delete them in its caller's.
    delete links;
}

bool ended()
{
    LinkThreadState &state = linkState();
    QMutexLocker lock(&state.lock);
    return state.ended;
}

} // namespace LinkThread
