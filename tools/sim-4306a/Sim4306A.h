#pragma once
// A simulated 4306A acquisition unit: 16 channels whose temperatures follow
// a programmed profile with per-channel offsets and noise, coefficient blocks
// that can be written and read back, and resistances derived from those
// blocks (ln R = B0 + B1·x + B2·x² + B3·x³, x = 1/(T + 273.15)).
// It serves any number of TCP clients and one pseudo-terminal, and can
// misbehave on request.

#include "protocols/Protocol4306A.h"
#include "SimProfile.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <random>

class QTcpServer;
class SimSession;

class Sim4306A : public QObject
{
    Q_OBJECT
public:
    enum class Fault {
        None,
        NoReply,        // requests are ignored
        Late,           // the reply comes after lateMs
        Split,          // the reply arrives in several pieces (within the read window)
        Merge,          // a reply is held back and sent glued to the next one
        BadChecksum,    // the CRC is wrong
        WrongAddress,   // the reply carries another address (valid CRC)
        Garbage,        // random bytes instead of the reply
        Short,          // valid frame whose length fields do not match the request
        NotANumber,     // measured values are NaN
        Disconnect,     // the connection is closed instead of answering
    };
    static QStringList faultNames();
    static bool faultFromName(const QString &name, Fault &fault);
    static QString faultName(Fault fault);

    struct Config {
        quint8 address = 0x01;
        QByteArray identity = "4306A00001";   // ten ASCII bytes
        SimProfile profile;
        // Programmes of a run's phases. When there are any, every channel
        // set-up (a write of the first channel's coefficients that is not a
        // retry of the request before it) starts the next of them in turn,
        // afresh from the start temperature, as an engineer starts the
        // instrument's programme with each phase. Until the first set-up,
        // `profile` plays.
        QList<SimProfile> phases;
        double timeScale = 1.0;                // simulated seconds per real second
        double offsetSpread = 0.1;             // ℃; channel offsets drawn from ±spread
        double noise = 0.02;                   // ℃, standard deviation
        quint32 seed = 1;
        int lateMs = 800;                      // longer than the driver's read window
        int splitGapMs = 30;                   // between the pieces of a split reply
    };

    explicit Sim4306A(const Config &config, QObject *parent = nullptr);

    // Probes in a bath: every channel sits at the source's temperature plus
    // its offset; a probe's resistance follows its own thermistor (10 kΩ at
    // 25 ℃, β = 3950 K) whatever coefficients are written, and a
    // temperature is that resistance converted with the channel's written
    // coefficients, as the unit does. An empty function restores the profile.
    void setTemperatureSource(std::function<double()> source) { m_source = std::move(source); }
    ~Sim4306A() override;

    bool listenTcp(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost);
    quint16 tcpPort() const;
    // Opens a pseudo-terminal in raw mode; returns its /dev/pts path, or an
    // empty text on failure.
    QString openPty();
    QString ptyPath() const { return m_ptyPath; }

    // times < 0: until changed; otherwise for that many replies, then None.
    void setFault(Fault fault, int times = -1);
    Fault fault() const { return m_fault; }

    // The unit's answer to one request frame; empty when it stays silent.
    QByteArray answer(const QByteArray &request);

    // Profile temperature of a channel now, offset included, noise excluded.
    double channelTemperature(int channel) const;
    double resistanceAt(int channel, double celsius) const;
    Protocol4306A::Coefficients coefficients(int channel) const { return m_blocks.at(channel); }
    void setSimulatedTime(double seconds);
    double simulatedTime() const;
    // The phase programme playing, counted from 0; -1 before the first set-up.
    int phase() const { return m_phase; }
    int requestCount() const { return m_requests; }
    void disconnectAll();

signals:
    void requestReceived(const QByteArray &request);
    // Bytes of an answer have just gone out on a connection.
    void replySent(const QByteArray &bytes);
    void clientConnected();
    void clientDisconnected();

private:
    friend class SimSession;
    void handle(SimSession *session, const QByteArray &bytes);
    void deliver(SimSession *session, QByteArray reply);
    void sendOut(SimSession *session, const QByteArray &bytes);
    QByteArray measured(quint16 reg, int registers);
    float reading(int channel, bool resistance);
    void startNextPhase();

    Config m_config;
    std::function<double()> m_source;
    std::array<Protocol4306A::Coefficients, Protocol4306A::ChannelCount> m_blocks;
    std::array<double, Protocol4306A::ChannelCount> m_offsets;
    std::mt19937 m_random;
    QElapsedTimer m_clock;
    double m_timeShift = 0.0;
    int m_phase = -1;
    double m_phaseStart = 0.0;
    QByteArray m_lastRequest;
    Fault m_fault = Fault::None;
    int m_faultTimes = -1;
    int m_requests = 0;
    QTcpServer *m_server = nullptr;
    SimSession *m_pty = nullptr;
    QString m_ptyPath;
};
