#include "devices/Criteria1586A.h"

#include "devices/Fluke1586AProtocol.h"

namespace {
const QString LineEnd = QStringLiteral("\r\n");
constexpr int OpenChecks = 120;
constexpr int OpenIntervalMs = 100;
constexpr int ReadChecks = 100;
constexpr int ReadIntervalMs = 10;
constexpr int WritePauseMs = 200;
constexpr int TemperatureReads = 40;

bool fail(const QString &what)
{
    qCWarning(lcDevice).noquote() << "1586A:" << what;
    return false;
}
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
        return fail(QStringLiteral("mode %1 opens no link").arg(Mode));
    m_link.beginOpen();
    emit Open_signals(Mode, IP, Device::portNumber(Port));
    if (!m_link.waitOpen(OpenChecks, OpenIntervalMs))
        return fail(QStringLiteral("%1 %2 %3 did not open").arg(Mode, IP, Port));
    return true;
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
        if (!m_link.isOpen())
            break;   // the link is gone; nothing more will come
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
        return fail(QStringLiteral("identity: not open"));
    if (!Read(SerialNumber))
        return fail(QStringLiteral("no identity reply"));
    if (!Fluke1586A::isIdentity(SerialNumber))
        return fail(QStringLiteral("not a Fluke identity: %1").arg(SerialNumber));
    return true;
}

bool Criteria1586A::ReadTemperature(double &Value)
{
    if (!request(QStringLiteral("READ?")))
        return fail(QStringLiteral("reading: not open"));
    QString reply;
    for (int i = 0; i < TemperatureReads && m_link.isOpen(); ++i) {
        if (!Read(reply))
            continue;
        if (!Fluke1586A::parseReading(reply, Value))
            return fail(QStringLiteral("reading is not one number: %1").arg(reply));
        return true;
    }
    return fail(QStringLiteral("no reading"));
}

bool Criteria1586A::SetChannel(Struct_Channel Channel)
{
    // Refuse a record that cannot go out before resetting the instrument.
    QStringList lines;
    if (!Fluke1586A::channelLines(Channel, lines))
        return fail(QStringLiteral("channel %1 refused: a coefficient is not a number or a text holds a line "
                                   "break or \";\"").arg(Channel.Channel));
    if (!Write("*RST" + LineEnd) || !setRate(m_speeds.first()) || !configChannel(Channel))
        return fail(QStringLiteral("channel set-up: not open"));
    return true;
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
