#pragma once
// Driver of the 4306A acquisition unit (16 thermistor channels) over a serial
// line or TCP. Frames travel as hex text through Read/Write; the exchanges
// inside the driver check every reply against the request it answers.

#include "devices/Device.h"
#include "devices/DeviceLink.h"
#include "protocols/Protocol4306A.h"

#include <atomic>
#include <functional>

class Collection4306A : public Collection
{
    Q_OBJECT
public:
    Collection4306A();
    ~Collection4306A() override;   // closes an open link

    bool Open(QString Mode, QString IP, QString Port) override;
    bool Close() override;
    bool IsOpen() override;
    bool Read(QString &Data) override;     // oldest reply frame, lower-case hex
    bool Write(QString Data) override;     // a frame as hex text
    bool GetSerialNumber(QString &SerialNumber) override;
    QStringList GetModes() override;
    bool ReadValues(QStringList &Values) override;
    bool SetChannels(QList<Struct_Channel> Channels) override;
    qint64 lastReadingArrival() const override { return m_readingArrival; }
    int refusedChannel() const override;

    // Coefficient block of the channel at position Channel (0..15), as
    // decimal texts with 8 decimals.
    bool GetChannel(int Channel, QString &C1, QString &C2, QString &C3, QString &C4);

    static QString CRC16(QString hex);
    static QString floatToHex(float value);
    static float hexToFloat(QString hex);   // 0 for text that is not 8 hex digits

    // The link, for tests.
    DeviceLink &link() const { return *m_link; }

private:
    enum class Exchange { WriteFailed, NoReply, Answered };
    using Accepts = std::function<bool(const QByteArray &)>;

    bool waitReply(QByteArray &frame, qint64 *arrivedAt = nullptr);
    void awaitQuiet();
    Exchange exchange(const QByteArray &request, const Accepts &accepts, QByteArray &reply,
                      qint64 *arrivedAt = nullptr);
    bool readValues(quint16 reg, QStringList &Values);
    bool readTemperatures(QStringList &Values);
    bool readResistances(QStringList &Values);
    bool readChannel(int channel, Protocol4306A::Coefficients &values);
    bool writeChannel(int channel, const Protocol4306A::Coefficients &values);

    // The unit's address learned by the handshake, -1 before; the receive
    // side drops frames from any other address.
    std::atomic_int m_address{-1};
    // Set when an attempt went unanswered or was answered wrongly: the next
    // request waits for the link to fall quiet first.
    std::atomic_bool m_guardNeeded{false};
    // When the reply of the last reading was received (DeviceLink clock).
    std::atomic<qint64> m_readingArrival{-1};
    // The channel of the last answer that carried no number, -1 when none.
    std::atomic_int m_refusedChannel{-1};
    int m_channelCount = 0;
    bool m_resistanceMode = false;
    // Last, so that it goes first: its framer may read the members above.
    DeviceLink::Owned m_link;
};
