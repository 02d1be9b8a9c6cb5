#pragma once
// The driver interface shared by every instrument: Device with its three
// families Collection (acquisition units), Criteria (temperature standards,
// and the bath adapter) and Field (temperature baths).
//
// Thread model, the same for every driver:
//  - The driver object stays in the thread that made it (a page's or a
//    dialog's, so the GUI thread) and never moves.
//  - Its link object (DeviceLink for serial and TCP, TavroLink for Bluetooth
//    LE), with the port, socket or backend below it, lives in the one link
//    thread (LinkThread), moved there by the driver's constructor. The link's
//    slots and every report of a port, socket or backend run in that thread.
//  - Worker threads call the driver's public operations. An operation that
//    needs the link emits the link's own signal (Open_signals, Write_signals,
//    Close_signals), which is queued into the link thread; an operation that
//    waits sleeps on the state driver and link share (under one lock) and is
//    woken the moment what it waits for is there, up to a monotonic deadline;
//    it never looks on a timer.
//  - The driver itself has no signals. A link's request signals are emitted
//    in the calling worker's thread, its reports (lost) and the backend's in
//    the link thread; a receiver elsewhere gets them queued, alike for every
//    driver.
//  - The link thread serves nothing else, so an operation may also be
//    called from the GUI thread, but one that waits blocks that thread for
//    as long. Every failure is a false result.
//  - Deleting a driver disposes of its link in the link thread, after the
//    requests already queued there, and returns when it is gone; no worker
//    may use the driver by then. At program exit: workers first, then the
//    drivers, then the link thread (LinkThread::shutdown).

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
