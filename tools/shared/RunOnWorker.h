#pragma once
// Runs work on a thread of its own while this thread's event loop turns and
// serves what the work hands over to it (a driver's link, queued samples);
// returns when the work has ended.

#include <QEventLoop>
#include <QThread>

#include <functional>

inline void runOnWorker(const std::function<void()> &work)
{
    QThread *thread = QThread::create(work);
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
}
