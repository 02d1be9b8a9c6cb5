#pragma once
// A page or dialog that starts worker threads. While a worker is alive the
// object must not be left, closed or destroyed: the main window asks before
// switching pages or exiting, and the object itself refuses to close.

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

class WorkerHost
{
public:
    virtual ~WorkerHost() = default;
    virtual bool workerAlive() const = 0;
};

// The one owner of a page's worker thread and of the drivers that worker
// calls. Whatever way the page goes, the order is the same: the worker is
// started, asked to stop, joined, and only then are the drivers released, so
// nothing a worker uses is destroyed under it. Destroying the owner does all
// of it. GUI thread only, except stopFlag(), which the worker polls.
//
// Each start is a new run with a number of its own; the worker carries it
// in what it reports, and the page takes a report only while current() says
// that its run is still the latest one, so a late result of an old run never
// lands in a new one.
//
// A plain member of its page, not a child: it must go before the members the
// worker and the release use, and the page calls release() (or join()) first
// thing in its destructor all the same.
class PageWorker : public QObject
{
    Q_OBJECT
public:
    PageWorker();
    ~PageWorker() override;

    // How the drivers go; called by release() with no worker alive.
    void onRelease(std::function<void()> release);
    // What else a stop request must do, for a page whose worker also polls a
    // flag of its own.
    void onStop(std::function<void()> ask);

    // Starts body(run) on a thread of its own with a cleared stop flag; false,
    // and nothing started, while a worker is alive.
    bool start(std::function<void(quint64 run)> body);
    // Asks the worker to stop; it ends on its own, and finished() follows.
    void stop();
    // Asks the worker to stop and waits until it has ended. Reports it may
    // still have queued are dropped by current(); finished() is not emitted.
    void join();
    // join(), then the drivers go.
    void release();

    // From the start until the ended worker has been joined.
    bool alive() const;
    // The living worker has been asked to stop.
    bool stopRequested() const;
    // The worker's stop flag (set by stop(), join(), release()).
    const std::atomic_bool &stopFlag() const { return m_stop; }
    // The latest run started; 0 before the first.
    quint64 run() const { return m_run; }
    bool current(quint64 run) const { return run != 0 && run == m_run; }

signals:
    // The worker of `run` has ended by itself (or after a stop) and has been
    // joined.
    void finished(quint64 run);

private:
    void ended(quint64 run);

    QThread *m_thread = nullptr;
    quint64 m_run = 0;
    std::atomic_bool m_stop{false};
    std::function<void()> m_release;
    std::function<void()> m_askStop;
};

// Workers that are started and detached (the connection tests) outlive the
// dialog that started them by design. They count themselves here so that the
// program waits for them before it tears down what they still use.
namespace DetachedWorkers {

void begin();   // in the starting thread, before the worker starts
// By the worker, as its very last step, handing over what it shares with
// the page: its share is let go first (the last one sends the shared state
// to the GUI thread for deletion), so that once waitForAll has seen every
// worker end, what they shared has been let go too and its deletion is
// queued where waitForAll delivers it.
void end(std::shared_ptr<void> shared = {});
int alive();
// Runs the event loop (so that the workers' reports and deferred deletions
// are served) until none is alive; false when the time ran out.
bool waitForAll(int timeoutMs);

} // namespace DetachedWorkers
