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
