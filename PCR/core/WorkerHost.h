#pragma once
// A page or dialog that starts worker threads. While a worker is alive the
// object must not be left, closed or destroyed: the main window asks before
// switching pages or exiting, and the object itself refuses to close.

class WorkerHost
{
public:
    virtual ~WorkerHost() = default;
    virtual bool workerAlive() const = 0;
};

class QThread;

// Waits for a worker thread to end (it has been told to stop, or is ending)
// and deletes it; null afterwards. The drivers a worker calls are served by
// the link thread, so nothing needs to be pumped here while it finishes.
void joinWorker(QThread *&worker);

// Workers that are started and detached (the connection tests) outlive the
// dialog that started them by design. They count themselves here so that the
// program waits for them before it tears down what they still use.
namespace DetachedWorkers {

void begin();   // in the starting thread, before the worker starts
void end();     // by the worker, as its very last step
int alive();
// Runs the event loop (so that the workers' reports and deferred deletions
// are served) until none is alive; false when the time ran out.
bool waitForAll(int timeoutMs);

} // namespace DetachedWorkers
