#pragma once
// Temperature bath over a serial line: identity, set-up, temperature, set
// point with read-back, and the ITS-90 coefficients of its own reference
// thermometer.

#include "devices/Device.h"
#include "devices/DeviceLink.h"

class FieldTank : public Field
{
    Q_OBJECT
public:
    FieldTank();
    ~FieldTank() override;   // closes an open port

    // The bath's pacing: the pause it needs after each line, how long after
    // a request went out its answer is first looked for, and the interval
    // its windows are counted in (the open window is a whole number of them).
    // Within a window the driver is woken when the answer or the port is
    // there; it does not look on a timer.
    struct Pacing {
        int writePauseMs = 200;
        int firstReadWaitMs = 300;
        int pollMs = 100;
    };
    // Test seam for drivers made afterwards: the simulator answers at once,
    // so the fast tests need not wait out the bath's pauses. Pacing() is the
    // bath's own.
    static void setPacingForTests(const Pacing &pacing);

    bool Open(QString Mode, QString IP, QString Port) override;
    bool Close() override;
    bool IsOpen() override;
    bool Read(QString &Data) override;
    bool Write(QString Data) override;
    bool GetSerialNumber(QString &SerialNumber) override;

    QStringList GetModels() override;
    QStringList GetModes() override;
    void GetResolution(QString Model, QString &Resolution) override;
    void GetRange(QString Model, QString &Min, QString &Max) override;
    bool Init() override;
    bool ReadTemperature(double &Value) override;
    bool SetTemperature(double Value) override;
    bool SetChannel(Struct_Channel Channel) override;

    // The link, for tests.
    DeviceLink &link() const { return *m_link; }

private:
    bool setPoint(double Value);

    const Pacing m_pacing;
    const QStringList m_modes{modeSerial()};
    QStringList m_models;
    // The link, in the link thread; disposed of there.
    DeviceLink::Owned m_link;
};
