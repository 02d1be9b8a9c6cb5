#include "devices/LinkThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

namespace {

struct LinkThreadState {
    QMutex lock;
    QThread *thread = nullptr;
    QObject *context = nullptr;   // lives in the thread: the target of run()
};

LinkThreadState &linkState()
{
    static LinkThreadState state;
    return state;
}

// With the application: the links' owners are gone by then.
void stopLinkThread()
{
    LinkThreadState &state = linkState();
    QMutexLocker lock(&state.lock);
    if (!state.thread)
        return;
    state.thread->quit();
    state.thread->wait();
    delete state.context;
    delete state.thread;
    state.thread = nullptr;
    state.context = nullptr;
}

QObject *linkContext()
{
    LinkThreadState &state = linkState();
    QMutexLocker lock(&state.lock);
    if (!state.thread) {
        state.thread = new QThread;
        state.thread->setObjectName(QStringLiteral("links"));
        state.context = new QObject;
        state.context->moveToThread(state.thread);
        state.thread->start();
        qAddPostRoutine(stopLinkThread);
    }
    return state.context;
}

} // namespace

namespace LinkThread {

QThread *thread()
{
    return linkContext()->thread();
}

void adopt(QObject *object)
{
    object->moveToThread(thread());
}

void run(const std::function<void()> &work)
{
    QObject *context = linkContext();
    QThread *links = context->thread();
    if (QThread::currentThread() == links || !links->isRunning()) {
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

} // namespace LinkThread
