#pragma once
// An acquisition unit that answers from a script: reads that fail at a given
// index, take a given time, or wait until released. For the paths a real
// unit cannot be made to take on cue.

#include "devices/Device.h"
#include "devices/DeviceLink.h"

#include <QMutex>
#include <QThread>

#include <atomic>

class FakeCollection : public Collection
{
public:
    // Script, set before the worker starts.
    bool openResult = true;
    bool setChannelsResult = true;
    int failAtRead = -1;           // this read (0-based) fails
    int refused = -1;              // the channel it blames (refusedChannel())
    int readDelayMs = 0;           // real time every read takes
    int holdAtRead = -1;           // this read waits until release()
    QStringList values = QVector<QString>(4, QStringLiteral("25.000000")).toList();

    // Observations.
    std::atomic_int opens{0};
    std::atomic_int closes{0};
    std::atomic_int reads{0};
    std::atomic_bool holding{false};   // a held read is waiting

    void release() { m_released = true; }
    QList<Struct_Channel> channels() const
    {
        QMutexLocker lock(&m_lock);
        return m_channels;
    }

    bool Open(QString, QString, QString) override
    {
        ++opens;
        m_open = openResult;
        return openResult;
    }
    bool Close() override
    {
        if (!m_open.exchange(false))
            return false;
        ++closes;
        return true;
    }
    bool IsOpen() override { return m_open; }
    bool Read(QString &) override { return false; }
    bool Write(QString) override { return false; }
    bool GetSerialNumber(QString &) override { return false; }
    QStringList GetModes() override { return {}; }

    bool ReadValues(QStringList &Values) override
    {
        const int index = reads++;
        if (index == holdAtRead) {
            holding = true;
            while (!m_released)
                QThread::msleep(1);
            holding = false;
        }
        if (readDelayMs > 0)
            QThread::msleep(readDelayMs);
        if (index == failAtRead) {
            m_refused = refused;
            return false;
        }
        m_refused = -1;
        Values = values;
        // The answer is complete now, after the read's own time.
        m_arrival = DeviceLink::arrivalNow();
        return true;
    }
    qint64 lastReadingArrival() const override { return m_arrival; }
    int refusedChannel() const override { return m_refused; }

    bool SetChannels(QList<Struct_Channel> Channels) override
    {
        QMutexLocker lock(&m_lock);
        m_channels = Channels;
        return setChannelsResult;
    }

private:
    std::atomic_bool m_open{false};
    std::atomic_bool m_released{false};
    std::atomic<qint64> m_arrival{-1};
    std::atomic_int m_refused{-1};
    mutable QMutex m_lock;
    QList<Struct_Channel> m_channels;
};
