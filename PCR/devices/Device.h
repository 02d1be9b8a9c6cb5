#pragma once
// The driver interface shared by every instrument: Device with its three
// families Collection (acquisition units), Criteria (temperature standards,
// and the bath adapter) and Field (temperature baths).
//
// Calling pattern: a driver's link objects live in the link thread
// (LinkThread), whatever thread made the driver. Worker threads call the
// public operations; an operation that needs the link emits a signal (queued
// into the link thread) and then polls the driver's guarded state with
// Device::Sleep. The link thread serves nothing else, so an operation may
// also be called from the GUI thread, but one that waits blocks that thread
// for as long. Every failure is a false result.

#include "protocols/Channel.h"

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

// Drivers log each failure once, here, and return false; they never show it.
Q_DECLARE_LOGGING_CATEGORY(lcDevice)

class Device : public QObject
{
    Q_OBJECT
public:
    Device();
    ~Device() override;

    virtual bool Open(QString Mode, QString IP, QString Port) = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen() = 0;
    virtual bool Read(QString &Data) = 0;
    virtual bool Write(QString Data) = 0;
    virtual bool GetSerialNumber(QString &SerialNumber) = 0;

    // Blocking wait of ms milliseconds against a monotonic clock, sleeping in
    // short slices; processes no events and holds no lock.
    static void Sleep(int ms);

    // The Port argument of Open: decimal text, 0 when it is no number.
    static int portNumber(const QString &Port);

    // Mode texts of Open.
    static QString modeSerial();      // "串口"
    static QString modeNetwork();     // "网络"
    static QString modeBluetooth();   // "蓝牙"
};

// Multi-channel acquisition unit.
class Collection : public Device
{
    Q_OBJECT
public:
    virtual QStringList GetModes() = 0;
    virtual bool ReadValues(QStringList &Values) = 0;
    virtual bool SetChannels(QList<Struct_Channel> Channels) = 0;

    // When the reply that carried the values of the last successful
    // ReadValues was received, in nanoseconds of the steady clock
    // (DeviceLink::arrivalNow); -1 when the driver cannot tell. This, not the
    // moment the values were asked for, is the time of the reading.
    virtual qint64 lastReadingArrival() const { return -1; }
    // After a failed ReadValues: the position of the channel whose value the
    // unit sent as no number (an open or shorted probe), so that the caller
    // can name the probe rather than blame the link; -1 when the failure
    // was of the link, or the last ReadValues did not fail.
    virtual int refusedChannel() const { return -1; }
};

class Field;

// Temperature standard. Concrete: bound to a bath it stands in for the bath's
// own reference thermometer and forwards to it; without a bath it refuses.
// The adapter does not own the bath and never opens or closes it.
class Criteria : public Device
{
    Q_OBJECT
public:
    Criteria();
    explicit Criteria(Field *bath);

    bool Open(QString Mode, QString IP, QString Port) override;
    bool Close() override;
    bool IsOpen() override;
    bool Read(QString &Data) override;
    bool Write(QString Data) override;
    bool GetSerialNumber(QString &SerialNumber) override;

    virtual bool SetChannel(Struct_Channel Channel);
    virtual bool ReadTemperature(double &Value);

private:
    Field *m_bath = nullptr;
    std::atomic_bool m_open{false};
};

// Temperature bath.
class Field : public Device
{
    Q_OBJECT
public:
    virtual QStringList GetModels() = 0;
    virtual QStringList GetModes() = 0;
    virtual void GetResolution(QString Model, QString &Resolution) = 0;
    virtual void GetRange(QString Model, QString &Min, QString &Max) = 0;
    virtual bool Init() = 0;
    virtual bool ReadTemperature(double &Value) = 0;
    virtual bool SetTemperature(double Value) = 0;
    virtual bool SetChannel(Struct_Channel Channel) = 0;
};
