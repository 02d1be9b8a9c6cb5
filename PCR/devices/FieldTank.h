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

signals:
    void Open_signals(QString Mode, QString IP, int Port);
    void Write_signals(QString Data);
    void Close_signals();

private slots:
    void Open_slots(QString Mode, QString IP, int Port);
    void Write_slots(QString Data);
    void Close_slots();
    void SerialReadData_slots();

private:
    bool setPoint(double Value);
    // Sends a command that is answered; replies still queued from earlier
    // commands are dropped first so they cannot be joined into this answer.
    bool request(const QString &line);

    const QStringList m_modes{modeSerial()};
    QStringList m_models;
    DeviceLink m_link;
};
