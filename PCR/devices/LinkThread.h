#pragma once
// The one thread in which every instrument link lives: serial ports, TCP
// sockets and the Bluetooth LE objects are created, used and deleted there,
// in its own event loop. A reply is taken in and stamped the moment it
// arrives, and a request goes out the moment a worker hands it over, however
// busy the window is.
//
// The thread starts with the first link and ends with the application.

#include <functional>
#include <memory>

class QObject;
class QThread;

namespace LinkThread {

QThread *thread();

// Moves a parentless object of the calling thread, with its children, into
// the link thread; from then on only the link thread touches it.
void adopt(QObject *object);

// Runs work in the link thread and returns when it is done (at once, in the
// calling thread, when that is the link thread or the link thread has ended).
// The link thread never waits for another thread, so this cannot deadlock.
void run(const std::function<void()> &work);

// Deletes an object of the link thread there, after the calls already queued
// for it, and returns when it is gone.
void dispose(QObject *object);

struct Dispose {
    void operator()(QObject *object) const { dispose(object); }
};
// An object of the link thread, disposed of there when its owner lets go.
template <class T>
using Owned = std::unique_ptr<T, Dispose>;

} // namespace LinkThread
