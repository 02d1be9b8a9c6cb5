/*
 * Drives the bath by text lines sent through m_link, whose replies are cut up by
 * FieldTankProtocol::frameReplies. Queries share one pattern: requestLine sends, Read waits and
 * joins what has arrived, and a parser or prefix check decides whether it is the answer. A reply
 * that does not fit costs one of a fixed number of attempts, while a request the link refuses ends
 * the method at once. Set point and coefficients count as done only when the bath has confirmed
 * them.
 */
#include "devices/FieldTank.h"

#include "devices/PacingForTests.h"
#include "protocols/FieldTankProtocol.h"

#include <algorithm>
#include <cmath>

namespace {
// Needed only with Write, which hands its text on unchanged; requestLine is given the bare
// command.
const QString LineEnd = QStringLiteral("\r\n");
// How long an answer, and the port to open, are waited for, whatever the
// pacing's interval.
constexpr int ReadWindowMs = 6000;
constexpr int OpenWindowMs = 12000;
constexpr int Attempts = 3;

// Ties a command to the channel field that supplies its number and to the reply that confirms it.
// The member pointer lets SetChannel handle all rows in one loop.
struct Coefficient {
    const char *command;
    QString Struct_Channel::*field;
    const char *acknowledgement;
};
const Coefficient Coefficients[] = {
    {"Rtp=", &Struct_Channel::R0, "Rtp Save!"}, {"A=", &Struct_Channel::A, "A Save!"},
    {"B=", &Struct_Channel::B, "B Save!"},      {"C=", &Struct_Channel::C, "C Save!"},
    {"A4=", &Struct_Channel::A4, "A4 Save!"},   {"B4=", &Struct_Channel::B4, "B4 Save!"},
};
const char *const SetupCommands[] = {"lf=on", "u=C", "sa=n", "pc=s", "co=au", "hg=auto"};

// Logs the reason and returns false, so that callers can end with a single return.
bool fail(const QString &what)
{
    qCWarning(lcDevice).noquote() << "bath:" << what;
    return false;
}
}

FieldTank::FieldTank() : m_pacing(PacingForTests<FieldTank::Pacing>::current())
{
    for (const auto &model : FieldTankProtocol::models())
        m_models << QString::fromUtf8(model.name);
    DeviceLink::Settings settings;
    settings.tcp = false;   // the bath has a serial line only, whatever the mode says
    settings.writePauseMs = m_pacing.writePauseMs;
    // At least 1, because the next line divides by it. The default of 100 ms gives 12000 / 100 =
    // 120 checks; a pacing of 0 gives 12000 checks of 1 ms.
    settings.openIntervalMs = std::max(1, m_pacing.pollMs);
    settings.openChecks = OpenWindowMs / settings.openIntervalMs;
    m_link = DeviceLink::create(settings, FieldTankProtocol::frameReplies);
}

FieldTank::~FieldTank() = default;

void FieldTank::setPacingForTests(const Pacing &pacing)
{
    PacingForTests<FieldTank::Pacing>::set(pacing);
}

bool FieldTank::Open(QString Mode, QString IP, QString Port)
{
    // Opening twice is refused and leaves the existing connection as it is.
    if (m_link->isOpen())
        return false;
    if (!m_link->requestOpen(Mode, IP, Port))
        return fail(QStringLiteral("%1 %2 did not open").arg(IP, Port));
    return true;
}

bool FieldTank::Close()
{
    return m_link->requestClose();
}

bool FieldTank::IsOpen()
{
    return m_link->isOpen();
}

// Collects the answer to the line sent last. Everything queued is taken in one go, so the text may
// hold more than one reply and the caller has to parse it. Returns false with Data empty when the
// link is closed, the line was not sent or nothing came.
bool FieldTank::Read(QString &Data)
{
    Data.clear();
    qint64 sinceSent = 0;
    if (!m_link->isOpen() || !m_link->waitSent(&sinceSent))
        return false;
    // The first wait counts from when the command went out, not from this
    // call: the bath needs that long to answer in full.
    Device::Sleep(int(std::max<qint64>(0, m_pacing.firstReadWaitMs - sinceSent)));
    // Then the rest of the window, woken as soon as an answer is queued.
    if (!m_link->waitQueued(ReadWindowMs) && m_link->isOpen())
        m_link->drain();
    Data = FieldTankProtocol::joinReplies(m_link->takeAllReplies());
    return !Data.isEmpty();
}

bool FieldTank::Write(QString Data)
{
    return m_link->requestWrite(Data);
}

bool FieldTank::GetSerialNumber(QString &SerialNumber)
{
    // Each attempt sends the request again. A silent bath can hold the caller for 3 × 6 s = 18 s
    // in the read windows alone.
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (!m_link->requestLine(QStringLiteral("sn")))
            return fail(QStringLiteral("identity: not open"));
        QString reply;
        if (Read(reply) && FieldTankProtocol::parseSerial(reply, SerialNumber))
            return true;
    }
    return fail(QStringLiteral("no identity reply"));
}

QStringList FieldTank::GetModels()
{
    return m_models;
}

QStringList FieldTank::GetModes()
{
    return m_modes;
}

void FieldTank::GetResolution(QString, QString &Resolution)
{
    Resolution = QStringLiteral("0.01");
}

void FieldTank::GetRange(QString Model, QString &Min, QString &Max)
{
    // The constructor filled m_models from models() in order, so an index in one is valid in the
    // other. An unknown model gets the range 0 to 0.
    const int index = m_models.indexOf(Model);
    if (index < 0) {
        Min = Max = QStringLiteral("0");
        return;
    }
    const auto &model = FieldTankProtocol::models().at(index);
    Min = QString::fromUtf8(model.min);
    Max = QString::fromUtf8(model.max);
}

bool FieldTank::Init()
{
    // No reply is read here, so true means that each line was accepted for sending, not that the
    // bath obeyed it.
    for (const char *command : SetupCommands)
        if (!Write(QString::fromUtf8(command) + LineEnd))
            return fail(QStringLiteral("set-up: not open"));
    return true;
}

bool FieldTank::ReadTemperature(double &Value)
{
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (!m_link->requestLine(QStringLiteral("r")))
            return fail(QStringLiteral("temperature: not open"));
        QString reply;
        if (Read(reply) && FieldTankProtocol::parseValue(reply, QStringLiteral("r:"), Value))
            return true;
    }
    return fail(QStringLiteral("no temperature reply"));
}

bool FieldTank::SetTemperature(double Value)
{
    return setPoint(Value);
}

// Sends the set point and asks for it until the bath reports the same one. Each of up to three
// rounds writes once and queries up to three times, so a late or garbled reply costs a query
// before the command is repeated: at most 3 writes and 9 queries.
bool FieldTank::setPoint(double Value)
{
    // NaN and infinity are turned away before anything reaches the bath.
    if (!std::isfinite(Value))
        return fail(QStringLiteral("set point is not a number"));
    // The read-back is compared with this text and not with Value, since the text is what the bath
    // was given.
    const QString sent = FieldTankProtocol::setPointText(Value);
    for (int round = 0; round < Attempts; ++round) {
        if (!Write("s=" + sent + LineEnd))
            return fail(QStringLiteral("set point: not open"));
        for (int query = 0; query < Attempts; ++query) {
            if (!m_link->requestLine(QStringLiteral("s")))
                return fail(QStringLiteral("set point: not open"));
            QString reply;
            double readBack = 0.0;
            if (Read(reply) && FieldTankProtocol::parseValue(reply, QStringLiteral("set:"), readBack)
                && FieldTankProtocol::sameSetPoint(sent, readBack))
                return true;
        }
    }
    return fail(QStringLiteral("set point %1 not confirmed").arg(sent));
}

bool FieldTank::SetChannel(Struct_Channel Channel)
{
    if (Channel.SensorType != QStringLiteral("铂电阻") || Channel.SensorModel != QStringLiteral("ITS90")
        || Channel.Wiring != QStringLiteral("四线制"))
        return fail(QStringLiteral("coefficients only for a four-wire ITS-90 thermometer"));
    // Every value must be a number before the first one goes out: a text
    // that is none would otherwise load 0 into the bath's thermometer.
    QStringList values;
    for (const Coefficient &c : Coefficients) {
        QString value;
        if (!FieldTankProtocol::coefficientText(Channel.*c.field, value))
            return fail(QStringLiteral("coefficient %1 is not a number").arg(QString::fromUtf8(c.command)));
        values << value;
    }
    // values was filled in table order, so stepping i along with the second loop gives each
    // command its own number.
    int i = 0;
    for (const Coefficient &c : Coefficients) {
        const QString line = QString::fromUtf8(c.command) + values.at(i++);
        bool acknowledged = false;
        for (int attempt = 0; attempt < Attempts && !acknowledged; ++attempt) {
            if (!m_link->requestLine(line))
                return fail(QStringLiteral("coefficients: not open"));
            QString reply;
            // Only the start has to match, so text after the acknowledgement does no harm. Without
            // a match after three tries the method ends and the later coefficients are not sent.
            acknowledged = Read(reply) && reply.startsWith(QString::fromUtf8(c.acknowledgement));
        }
        if (!acknowledged)
            return fail(QStringLiteral("%1 not acknowledged").arg(line));
    }
    return true;
}

