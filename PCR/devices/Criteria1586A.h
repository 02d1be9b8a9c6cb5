#pragma once
// Fluke 1586A precision temperature scanner as temperature standard, over a
// serial line or TCP, driven with SCPI text lines.

#include "devices/Device.h"
#include "devices/LinkMode.h"
#include "devices/DeviceLink.h"

class Criteria1586A : public Criteria
{
    Q_OBJECT
public:
    Criteria1586A();
    ~Criteria1586A() override;   // closes an open link

    // Test seam for drivers made afterwards: the simulator takes lines back
    // to back, so the fast tests need not wait out the scanner's pause.
    static void setWritePauseForTests(int ms);

    bool Open(QString Mode, QString IP, QString Port) override;
    bool Close() override;
    bool IsOpen() override;
    bool Read(QString &Data) override;
    bool Write(QString Data) override;
    bool GetSerialNumber(QString &SerialNumber) override;
    bool SetChannel(Struct_Channel Channel) override;
    bool ReadTemperature(double &Value) override;

private:
    bool setRate(QString Speed);
    bool configChannel(Struct_Channel Channel);

    const QStringList m_modes{modeSerial(), modeNetwork(), QString::fromUtf8(LinkMode::Manual)};
    const QStringList m_speeds{QStringLiteral("快速"), QStringLiteral("中速"), QStringLiteral("慢速")};
    // The link, in the link thread; disposed of there.
    DeviceLink::Owned m_link;
};
