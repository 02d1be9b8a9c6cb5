#pragma once
// An object (an instrument simulator, usually) made and served in a thread of
// its own, with its own event loop, so that it goes on answering while the
// test's thread is held up.

#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

#include <functional>
#include <memory>

template <class T>
class ObjectThread : public QThread
{
public:
    explicit ObjectThread(std::function<T *()> make) : m_make(std::move(make))
    {
        start();
        m_ready.acquire();
    }

    ~ObjectThread() override
    {
        quit();
        wait();
    }

    T *object() const { return m_object; }

    // Runs work on the object in its thread and waits for it.
    void call(const std::function<void(T &)> &work)
    {
        T *object = m_object;
        QMetaObject::invokeMethod(
            m_context, [object, &work] { work(*object); }, Qt::BlockingQueuedConnection);
    }

protected:
    void run() override
    {
        std::unique_ptr<T> object(m_make());
        QObject context;
        m_object = object.get();
        m_context = &context;
        m_ready.release();
        exec();
    }

private:
    std::function<T *()> m_make;
    QSemaphore m_ready;
    T *m_object = nullptr;
    QObject *m_context = nullptr;
};
