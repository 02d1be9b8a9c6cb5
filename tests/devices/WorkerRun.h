#pragma once
// Runs a function on a worker thread while the calling (GUI) thread keeps
// its event loop going, as the drivers require.

#include <QEventLoop>
#include <QThread>

#include <utility>

template<typename F>
void runInWorker(F &&function)
{
    QThread *worker = QThread::create(std::forward<F>(function));
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
}
