#pragma once
// A driver's pacing (the pauses and windows a real instrument needs) that a
// test program may replace for the drivers it makes afterwards. One store per
// pacing type, made on first use: test programs set it while statics are
// initialised.

#include <QMutex>
#include <QMutexLocker>

template <class Pacing>
class PacingForTests
{
public:
    static Pacing current()
    {
        QMutexLocker lock(&store().lock);
        return store().pacing;
    }

    static void set(const Pacing &pacing)
    {
        QMutexLocker lock(&store().lock);
        store().pacing = pacing;
    }

private:
    struct Store {
        QMutex lock;
        Pacing pacing;
    };

    static Store &store()
    {
        static Store instance;
        return instance;
    }
};
