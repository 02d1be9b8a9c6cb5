/*
 * The three device fakes share one FakeBench: a test sets its fields beforehand, the code under
 * test drives the fakes through their device interfaces, and the test then reads the recorded
 * calls from the bench. A set point sent through FakeField lands in the bath temperature, from
 * which the standard and the probes derive their readings, so nothing needs time to settle. Each
 * fake keeps its own open flag, and the recorded lists are changed under the bench's mutex.
 */
#pragma once
// Instruments of a probe calibration as one scripted bench: a bath that is
// at its set point at once, a standard that reads the bath (or a script),
// an acquisition unit whose probes follow ln R = B0 + B1/T with a small
// error per channel. Thread-safe: the workers call them.

#include "core/Tool.h"
#include "devices/Device.h"


#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

struct FakeBench {
    std::mutex mutex;
    double bath = 25.0;
    QList<double> script;            // standard readings taken first, oldest first
    QList<double> setPointsSent;
    QList<Struct_Channel> channels;  // last SetChannels
    Struct_Channel standardChannel;
    int channelCount = 2;
    double probeError = 0.02;        // ℃ per channel index (channel c reads c × error off)
    bool failCollectionOpen = false;
    bool failBathOpen = false;
    bool failInit = false;
    bool shortReading = false;
    int standardOpenFailures = 0;    // calls of Open that fail before one succeeds
    int standardOpenCalls = 0;
    int standardReads = 0;
    int failStandardReadAt = -1;     // this read (from 1) fails
    int zeroValueAtRead = -1;        // this ReadValues (from 1) gives 0 for channel zeroValueChannel (from 0)
    int zeroValueChannel = 1;
    std::function<void(int)> onStandardRead;   // called with the read count, outside the lock
    QStringList closes;              // "bath", "standard", "unit": every Close, in order
    std::atomic_int readValues{0};
    std::atomic_bool bathOpened{false};
    std::atomic_bool standardOpened{false};

    // Takes the mutex itself, which is not recursive, so the caller must not hold it. The same
    // goes for reference().
    void closed(const char *which)
    {
        std::lock_guard<std::mutex> lock(mutex);
        closes << QString::fromLatin1(which);
    }
    // Uses up one script entry per call and falls back to the bath once the script is empty. A
    // temperature read from the bath takes an entry too, not only one from the standard.
    double reference()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return script.isEmpty() ? bath : script.takeFirst();
    }
    // Adds 273.15 to get kelvin: 25 ℃ gives -4 + 4000 / 298.15 = 9.416, a resistance of about
    // 12284 ohm.
    static double lnR(double celsius) { return -4.0 + 4000.0 / (celsius + 273.15); }
};

class FakeField : public Field
{
public:
    explicit FakeField(std::shared_ptr<FakeBench> bench) : m_bench(std::move(bench)) {}
    bool Open(QString, QString, QString) override
    {
        if (m_bench->failBathOpen || m_open)
            return false;
        m_open = true;
        // Stays true after Close, so a test can see that the bath was opened at some time.
        m_bench->bathOpened = true;
        return true;
    }
    bool Close() override
    {
        m_bench->closed("bath");
        m_open = false;
        return true;
    }
    bool IsOpen() override { return m_open; }
    bool Read(QString &) override { return false; }
    bool Write(QString) override { return false; }
    bool GetSerialNumber(QString &s) override { s = "BATH"; return true; }
    QStringList GetModels() override { return {}; }
    QStringList GetModes() override { return {QStringLiteral("串口")}; }
    void GetResolution(QString, QString &r) override { r = "0.01"; }
    void GetRange(QString, QString &a, QString &b) override { a = "-40"; b = "300"; }
    bool Init() override { return !m_bench->failInit; }
    bool ReadTemperature(double &v) override { v = m_bench->reference(); return m_open; }
    // Stores and records the value even while closed; only the result tells the caller.
    bool SetTemperature(double v) override
    {
        std::lock_guard<std::mutex> lock(m_bench->mutex);
        m_bench->bath = v;
        m_bench->setPointsSent << v;
        return m_open;
    }
    bool SetChannel(Struct_Channel) override { return true; }

private:
    std::shared_ptr<FakeBench> m_bench;
    std::atomic_bool m_open{false};
};

class FakeCriteria : public Criteria
{
public:
    explicit FakeCriteria(std::shared_ptr<FakeBench> bench) : m_bench(std::move(bench)) {}
    bool Open(QString, QString, QString) override
    {
        // Failed calls count too: with standardOpenFailures at 2, calls 1 and 2 fail and call 3
        // opens.
        int call = ++m_bench->standardOpenCalls;
        if (call <= m_bench->standardOpenFailures)
            return false;
        m_open = true;
        m_bench->standardOpened = true;
        return true;
    }
    bool Close() override
    {
        m_bench->closed("standard");
        m_open = false;
        return true;
    }
    bool IsOpen() override { return m_open; }
    bool SetChannel(Struct_Channel c) override
    {
        std::lock_guard<std::mutex> lock(m_bench->mutex);
        m_bench->standardChannel = c;
        return true;
    }
    bool ReadTemperature(double &v) override
    {
        int n = 0;
        std::function<void(int)> hook;
        {
            std::lock_guard<std::mutex> lock(m_bench->mutex);
            n = ++m_bench->standardReads;
            hook = m_bench->onStandardRead;
        }
        // The hook runs unlocked because it may lock the bench itself, and before the reading is
        // taken, so a bath it changes already shows in this read if the script is empty.
        if (hook)
            hook(n);
        // A failing read leaves v and the script untouched; the default -1 never matches, as n
        // starts at 1.
        if (n == m_bench->failStandardReadAt)
            return false;
        v = m_bench->reference();
        return m_open;
    }

private:
    std::shared_ptr<FakeBench> m_bench;
    std::atomic_bool m_open{false};
};

class FakeCollection : public Collection
{
public:
    explicit FakeCollection(std::shared_ptr<FakeBench> bench) : m_bench(std::move(bench)) {}
    bool Open(QString, QString, QString) override
    {
        if (m_bench->failCollectionOpen || m_open)   // as the drivers: an open link is not opened again
            return false;
        m_open = true;
        return true;
    }
    bool Close() override
    {
        m_bench->closed("unit");
        m_open = false;
        return true;
    }
    bool IsOpen() override { return m_open; }
    bool Read(QString &) override { return false; }
    bool Write(QString) override { return false; }
    bool GetSerialNumber(QString &s) override { s = "4306A"; return true; }
    QStringList GetModes() override { return {}; }
    bool SetChannels(QList<Struct_Channel> c) override
    {
        std::lock_guard<std::mutex> lock(m_bench->mutex);
        m_bench->channels = c;
        return m_open;
    }
    bool ReadValues(QStringList &values) override
    {
        const int read = ++m_bench->readValues;
        std::lock_guard<std::mutex> lock(m_bench->mutex);
        values.clear();
        // One value short of the channel list; an empty list gives -1 and so no values.
        const int n = m_bench->shortReading ? m_bench->channels.size() - 1 : m_bench->channels.size();
        // The first channel's unit decides for the whole reading.
        const bool ohm = !m_bench->channels.isEmpty() && m_bench->channels.first().Unit == QLatin1String("Ohm");
        for (int c = 0; c < n; ++c) {
            // With the bath at 40 and an error of 0.02, channel index 2 reads 40.04.
            const double t = m_bench->bath + c * m_bench->probeError;
            values << (ohm ? QString::number(std::exp(FakeBench::lnR(t)), 'f', 4) : QString::number(t, 'f', 4));
        }
        // The size check matters with shortReading: of two channels one value is left, and index 1
        // would be out of range.
        if (read == m_bench->zeroValueAtRead && m_bench->zeroValueChannel < values.size())
            values[m_bench->zeroValueChannel] = QStringLiteral("0.000000");
        return m_open;
    }

private:
    std::shared_ptr<FakeBench> m_bench;
    std::atomic_bool m_open{false};
};
