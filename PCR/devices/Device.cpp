/*
 * Gives the drivers a shared monotonic wait, port parsing and mode texts, and implements the
 * temperature standard that answers through a bath. Criteria::Open copies the bath's open state
 * into m_open, while readings, channel and serial number go straight to the bath without
 * consulting that flag.
 */
#include "devices/Device.h"
#include "devices/LinkMode.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <thread>

Q_LOGGING_CATEGORY(lcDevice, "pcr.device")

Device::Device() = default;
Device::~Device() = default;

void Device::Sleep(int ms)
{
    if (ms <= 0)
        return;
    // Short slices so that a long wait does not oversleep by much, without
    // burning a core the way a spinning loop would.
    constexpr qint64 slice = 5;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Recomputed from the start each pass, so late wake-ups do not add up: 12 ms sleeps about
        // 5, 5 and 2.
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, slice)));
    }
}

// " 9600 " gives 9600; "COM3" or a number too large for int gives 0. DeviceLink uses the result as
// baud rate on serial links.
int Device::portNumber(const QString &Port)
{
    bool ok = false;
    const int value = Port.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString Device::modeSerial() { return QString::fromUtf8(LinkMode::Serial); }
QString Device::modeNetwork() { return QString::fromUtf8(LinkMode::Network); }
QString Device::modeBluetooth() { return QString::fromUtf8(LinkMode::Bluetooth); }

// ---------------------------------------------------------------------------

Criteria::Criteria() = default;

Criteria::Criteria(Field *bath)
    : m_bath(bath)
{
}

bool Criteria::Open(QString, QString, QString)
{
    if (!m_bath)
        return false;
    m_open = m_bath->IsOpen();
    return m_open;
}

bool Criteria::Close()
{
    m_open = false;
    return true;
}

bool Criteria::IsOpen()
{
    return m_open;
}

// Succeeds without touching the argument, so true does not mean text arrived.
bool Criteria::Read(QString &)
{
    return true;
}

bool Criteria::Write(QString)
{
    return true;
}

bool Criteria::GetSerialNumber(QString &SerialNumber)
{
    return m_bath && m_bath->GetSerialNumber(SerialNumber);
}

bool Criteria::SetChannel(Struct_Channel Channel)
{
    return m_bath && m_bath->SetChannel(Channel);
}

// Without a bath, Value keeps what the caller had.
bool Criteria::ReadTemperature(double &Value)
{
    return m_bath && m_bath->ReadTemperature(Value);
}
