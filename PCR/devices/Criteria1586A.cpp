#include "Criteria1586A.h"

#include "Fluke1586AProtocol.h"

namespace {
const QString LineEnd = QStringLiteral("\r\n");
constexpr int OpenChecks = 120;
constexpr int OpenIntervalMs = 100;
constexpr int ReadChecks = 100;
constexpr int ReadIntervalMs = 10;
constexpr int WritePauseMs = 200;
constexpr int TemperatureReads = 40;
}

Criteria1586A::Criteria1586A()
{
    m_link.setFramer(Fluke1586A::frameLines);
    connect(this, &Criteria1586A::Open_signals, this, &Criteria1586A::Open_slots);
    connect(this, &Criteria1586A::Write_signals, this, &Criteria1586A::Write_slots);
    connect(this, &Criteria1586A::Close_signals, this, &Criteria1586A::Close_slots);
    connect(&m_link, &DeviceLink::serialDataArrived, this, &Criteria1586A::SerialReadData_slots);
    connect(&m_link, &DeviceLink::netDataArrived, this, &Criteria1586A::NetReadData_slots);
}

Criteria1586A::~Criteria1586A() = default;

bool Criteria1586A::Open(QString Mode, QString IP, QString Port)
{
    if (m_link.isOpen())
        return false;
    // "手动" and unknown modes have no link to wait for.
    if (Mode != m_modes.at(0) && Mode != m_modes.at(1))
        return false;
    m_link.beginOpen();
    emit Open_signals(Mode, IP, Device::portNumber(Port));
    return m_link.waitOpen(OpenChecks, OpenIntervalMs);
}

bool Criteria1586A::Close()
{
    if (!m_link.isOpen())
        return false;
    m_link.markClosed();
    emit Close_signals();
    return true;
}

bool Criteria1586A::IsOpen()
{
    return m_link.isOpen();
}

bool Criteria1586A::Read(QString &Data)
{
    for (int i = 0; i < ReadChecks; ++i) {
        Device::Sleep(ReadIntervalMs);
        QByteArray reply;
        if (m_link.takeReply(reply)) {
            Data = Fluke1586A::replyText(reply);
            return true;
        }
    }
    return false;
}

bool Criteria1586A::Write(QString Data)
{
    if (!m_link.isOpen())
        return false;
    emit Write_signals(Data);
    Device::Sleep(WritePauseMs);
    return true;
}

bool Criteria1586A::request(const QString &line)
{
    m_link.clearReplies();
    return Write(line + LineEnd);
}

bool Criteria1586A::GetSerialNumber(QString &SerialNumber)
{
    if (!request(QStringLiteral("*IDN?")))
        return false;
    if (!Read(SerialNumber))
        return false;
    return Fluke1586A::isIdentity(SerialNumber);
}

bool Criteria1586A::ReadTemperature(double &Value)
{
    if (!request(QStringLiteral("READ?")))
        return false;
    QString reply;
    for (int i = 0; i < TemperatureReads; ++i) {
        if (Read(reply))
            return Fluke1586A::parseReading(reply, Value);
    }
    return false;
}

bool Criteria1586A::SetChannel(Struct_Channel Channel)
{
    // Refuse a record that cannot go out before resetting the instrument.
    QStringList lines;
    if (!Fluke1586A::channelLines(Channel, lines))
        return false;
    if (!Write("*RST" + LineEnd))
        return false;
    if (!setRate(m_speeds.first()))
        return false;
    return configChannel(Channel);
}

bool Criteria1586A::setRate(QString Speed)
{
    return Write(Fluke1586A::rateLine(Speed) + LineEnd);
}

bool Criteria1586A::configChannel(Struct_Channel Channel)
{
    QStringList lines;
    if (!Fluke1586A::channelLines(Channel, lines))
        return false;
    for (const QString &line : qAsConst(lines))
        if (!Write(line + LineEnd))
            return false;
    return true;
}

void Criteria1586A::Open_slots(QString Mode, QString IP, int Port)
{
    if (Mode == m_modes.at(0))
        m_link.openSerial(IP, Port);
    else if (Mode == m_modes.at(1))
        m_link.openTcp(IP, Port);
}

void Criteria1586A::Write_slots(QString Data)
{
    m_link.write(Data.toLatin1());
}

void Criteria1586A::Close_slots()
{
    m_link.close();
}

void Criteria1586A::SerialReadData_slots()
{
    m_link.receive();
}

void Criteria1586A::NetReadData_slots()
{
    m_link.receive();
}
