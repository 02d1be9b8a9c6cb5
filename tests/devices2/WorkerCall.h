#pragma once
// Runs a driver operation on a worker thread while this (GUI) thread keeps
// its event loop turning, as the drivers require.

#include <QEventLoop>
#include <QThread>

template <typename F>
auto onWorker(F f) -> decltype(f())
{
    decltype(f()) result{};
    QThread *thread = QThread::create([&] { result = f(); });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    return result;
}
