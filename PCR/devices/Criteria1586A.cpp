#include "devices/Criteria1586A.h"

#include "protocols/Fluke1586AProtocol.h"

#include <atomic>

namespace {
const QString LineEnd = QStringLiteral("\r\n");
// The read window: 100 looks 10 ms apart, as the scanner's software did;
// the wait ends as soon as a reply is queued.
constexpr int ReadWindowMs = 100 * 10;
// The scanner needs this long after each line before it takes the next.
std::atomic<int> g_writePauseMs{200};
constexpr int TemperatureReads = 40;

bool fail(const QString &what)
{
    qCWarning(lcDevice).noquote() << "1586A:" << what;
    return false;
}
}

Criteria1586A::Criteria1586A()
{
    DeviceLink::Settings settings;
    settings.writePauseMs = g_writePauseMs.load();
    m_link = DeviceLink::create(settings, Fluke1586A::frameLines);
}

Criteria1586A::~Criteria1586A() = default;

void Criteria1586A::setWritePauseForTests(int ms)
{
    g_writePauseMs.store(ms);
}

bool Criteria1586A::Open(QString Mode, QString IP, QString Port)
{
    if (m_link->isOpen())
        return false;
    // "手动" and unknown modes have no link to wait for.
    if (Mode != m_modes.at(0) && Mode != m_modes.at(1))
        return fail(QStringLiteral("mode %1 opens no link").arg(Mode));
    if (!m_link->requestOpen(Mode, IP, Port))
        return fail(QStringLiteral("%1 %2 %3 did not open").arg(Mode, IP, Port));
    return true;
}

bool Criteria1586A::Close()
{
    return m_link->requestClose();
}

bool Criteria1586A::IsOpen()
{
    return m_link->isOpen();
}

bool Criteria1586A::Read(QString &Data)
{
    QByteArray reply;
    if (!m_link->waitReply(reply, ReadWindowMs))
        return false;
    Data = Fluke1586A::replyText(reply);
    return true;
}

bool Criteria1586A::Write(QString Data)
{
    return m_link->requestWrite(Data);
}

bool Criteria1586A::GetSerialNumber(QString &SerialNumber)
{
    // A reply that came after its request had given up cannot pass for the
    // answer to this one: requestLine drops it.
    if (!m_link->requestLine(QStringLiteral("*IDN?")))
        return fail(QStringLiteral("identity: not open"));
    if (!Read(SerialNumber))
        return fail(QStringLiteral("no identity reply"));
    if (!Fluke1586A::isIdentity(SerialNumber))
        return fail(QStringLiteral("not a Fluke identity: %1").arg(SerialNumber));
    return true;
}

bool Criteria1586A::ReadTemperature(double &Value)
{
    if (!m_link->requestLine(QStringLiteral("READ?")))
        return fail(QStringLiteral("reading: not open"));
    QString reply;
    for (int i = 0; i < TemperatureReads && m_link->isOpen(); ++i) {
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

