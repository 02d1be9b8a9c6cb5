#pragma once
// The one thread in which every instrument link lives: serial ports, TCP
// sockets and the Bluetooth LE objects are created, used and deleted there,
// in its own event loop. A reply is taken in and stamped the moment it
// arrives, and a request goes out the moment a worker hands it over, however
// busy the window is.
//
// The thread starts with the first link. It ends with shutdown(), last in the
// program's exit order: workers first, then the drivers (whose links are
// disposed of here), then this thread. The application's destruction calls
// shutdown() too, for programs that do not. Once ended it never starts
// again: work handed over later runs in its caller's thread, and an object
// made later stays in the thread that made it.

#include <functional>
#include <memory>

class QObject;
class QThread;

namespace LinkThread {

// Null once the thread has ended.
QThread *thread();

// Moves a parentless object of the calling thread, with its children, into
// the link thread; from then on only the link thread touches it. After
// shutdown the object stays where it is.
void adopt(QObject *object);

// Runs work in the link thread and returns when it is done (at once, in the
// calling thread, when that is the link thread or the link thread has ended).
// The link thread never waits for another thread, so this cannot deadlock;
// shutdown waits for the work already handed over.
void run(const std::function<void()> &work);

// Deletes an object of the link thread there, after the calls already queued
// for it, and returns when it is gone.
void dispose(QObject *object);

// Ends the thread after the work already handed over, once; the objects
// still in it stay as they are, with no thread of their own.
void shutdown();
bool ended();

struct Dispose {
    void operator()(QObject *object) const { dispose(object); }
};
// An object of the link thread, disposed of there when its owner lets go.
template <class T>
using Owned = std::unique_ptr<T, Dispose>;

} // namespace LinkThread
