/*
 * Drives a Bluetooth LE thermometer through a link object living in the link thread. The two sides
 * meet in one TavroState, guarded by its lock: requests go out through the link, and the phase,
 * frame count and latest temperature are read from the state. Open is called repeatedly until the
 * phase reaches Linked, SetChannel then starts the measurement and waits for a frame, and
 * ReadTemperature hands out the latest value while it is fresh enough.
 */
#include "devices/CriteriaTavro4309.h"

#include "devices/BleBackends.h"
#include "devices/PacingForTests.h"
#include "devices/TavroLink.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {

// Open calls of one attempt that may still fail; the next one gives up.
constexpr int OpenCallsPerAttempt = 10;

const char *phaseName(CriteriaTavro4309::Phase phase)
{
    switch (phase) {
    case CriteriaTavro4309::Phase::Idle: return "idle";
    case CriteriaTavro4309::Phase::Connecting: return "connecting";
    case CriteriaTavro4309::Phase::Ready: return "ready";
    case CriteriaTavro4309::Phase::Linked: return "linked";
    }
    return "";
}

bool fail(const QString &what)
{
    qCWarning(lcDevice).noquote() << "TAVRO 4309A:" << what;
    return false;
}

} // namespace

// A null backend means the one BleBackends::create() picks from the settings.
CriteriaTavro4309::CriteriaTavro4309(BleBackend *backend)
    : m_pacing(PacingForTests<CriteriaTavro4309::Pacing>::current()), m_state(std::make_shared<TavroState>())
{
    // As with every driver, the driver stays where it was made and its link
    // objects (here the backend) live in the link thread.
    auto *link = new TavroLink(backend ? backend : BleBackends::create(), m_state, m_pacing.writePauseMs);
    LinkThread::adopt(link);
    m_link.reset(link);
}

// No worker is left: the link stops a measurement and drops the link in its
// own thread, after the requests already queued there.
CriteriaTavro4309::~CriteriaTavro4309() = default;

void CriteriaTavro4309::setPacingForTests(const Pacing &pacing)
{
    PacingForTests<CriteriaTavro4309::Pacing>::set(pacing);
}

QBluetoothUuid CriteriaTavro4309::notifyServiceUuid()
{
    return QBluetoothUuid(QStringLiteral("0000ffe0-0000-1000-8000-00805f9b34fb"));
}

QBluetoothUuid CriteriaTavro4309::notifyCharacteristicUuid()
{
    return QBluetoothUuid(QStringLiteral("0000ffe4-0000-1000-8000-00805f9b34fb"));
}

QBluetoothUuid CriteriaTavro4309::writeServiceUuid()
{
    return QBluetoothUuid(QStringLiteral("0000ffe5-0000-1000-8000-00805f9b34fb"));
}

QBluetoothUuid CriteriaTavro4309::writeCharacteristicUuid()
{
    return QBluetoothUuid(QStringLiteral("0000ffe9-0000-1000-8000-00805f9b34fb"));
}

QString CriteriaTavro4309::checksum(QString command)
{
    return Tavro4309::checksum(command);
}

// One limit with two uses: the greatest age of a reading that IsOpen and ReadTemperature accept,
// and the time SetChannel waits for a frame.
void CriteriaTavro4309::setMaxReadingAge(int ms)
{
    QMutexLocker lock(&m_state->lock);
    m_state->maxAgeMs = ms;
}

CriteriaTavro4309::Phase CriteriaTavro4309::phase() const
{
    QMutexLocker lock(&m_state->lock);
    return m_state->phase;
}

int CriteriaTavro4309::openCalls() const
{
    QMutexLocker lock(&m_state->lock);
    return m_state->calls;
}

int CriteriaTavro4309::droppedPieces() const
{
    QMutexLocker lock(&m_state->lock);
    return m_state->assembler.dropped();
}

// --- worker side -----------------------------------------------------------

bool CriteriaTavro4309::Open(QString Mode, QString IP, QString)
{
    // phase() takes the state lock itself, so it has to be called before the lock is taken below;
    // the mutex is not recursive.
    qCDebug(lcDevice).noquote() << "Open: " << phaseName(phase());
    if (Mode != Device::modeBluetooth())
        return fail(QStringLiteral("mode %1 is not Bluetooth LE").arg(Mode));

    TavroState &state = *m_state;
    QMutexLocker lock(&state.lock);
    if (state.phase == Phase::Linked)
        return fail(QStringLiteral("already linked"));   // a second Open changes nothing
    // Only a call that finds Idle starts an attempt; later calls just look at how far it has got.
    // The fields are set before the request goes out, so nothing the link reports afterwards is
    // overwritten here.
    if (state.phase == Phase::Idle) {
        state.deviceName = IP;
        state.setPhase(Phase::Connecting);
        state.calls = 0;
        state.linkObjects = true;
        // A reading from an earlier link must not pass as fresh on this one.
        state.lastAt.invalidate();
        // Released so that the link can take the lock while handling the request. The phase may
        // have changed by the relock, which is why it is tested anew below.
        lock.unlock();
        m_link->requestOpen();
        lock.relock();
    }
    ++state.calls;
    if (state.phase == Phase::Ready) {
        state.setPhase(Phase::Linked);
        return true;
    }
    // Calls 1 to 10 may end without a link; call 11 gives up, and call 12 would start again with
    // the count at 1. Ready is tested first, so a link that is ready by call 11 still succeeds.
    if (state.phase == Phase::Connecting && state.calls > OpenCallsPerAttempt) {
        state.setPhase(Phase::Idle);   // the next call starts a new discovery
        return fail(QStringLiteral("%1 not linked after %2 calls").arg(state.deviceName).arg(state.calls));
    }
    // Not linked yet: the caller is expected to call again.
    return false;
}

bool CriteriaTavro4309::Close()
{
    bool wasActive;
    bool wasLinked;
    bool objects;
    {
        TavroState &state = *m_state;
        QMutexLocker lock(&state.lock);
        // The old state is noted and reset in one locked step, so a second Close finds Idle and no
        // link objects, and requests nothing.
        wasActive = state.phase != Phase::Idle;
        wasLinked = state.phase == Phase::Linked;
        objects = state.linkObjects;
        state.setPhase(Phase::Idle);
        state.linkObjects = false;
        state.lastAt.invalidate();
    }
    // Requested ahead of the close, while there is still a link to carry it.
    if (wasLinked)
        m_link->requestWrite(Tavro4309::stopCommand());
    // Also after a failed attempt or a lost link, whose controller may still
    // be there.
    if (objects)
        m_link->requestClose();
    // False after an attempt that had already given up, even though its link objects are closed
    // here.
    return wasActive;
}

bool CriteriaTavro4309::IsOpen()
{
    QMutexLocker lock(&m_state->lock);
    // Linked alone is not enough: this stays false after a successful Open until a measurement
    // arrives, and turns false again when readings stop for longer than the age limit.
    return m_state->phase == Phase::Linked && freshReading(nullptr);
}

bool CriteriaTavro4309::Read(QString &)
{
    return false;
}

bool CriteriaTavro4309::Write(QString Data)
{
    if (!Tavro4309::isHexText(Data))
        return fail(QStringLiteral("not a hex command: %1").arg(Data));
    if (phase() != Phase::Linked)
        return fail(QStringLiteral("write: not linked"));
    m_link->requestWrite(Data);
    // Holds the calling thread for the write pause without the lock, so frames can be recorded
    // meanwhile.
    Device::Sleep(m_pacing.writePauseMs);
    return true;
}

bool CriteriaTavro4309::GetSerialNumber(QString &SerialNumber)
{
    QMutexLocker lock(&m_state->lock);
    // The name given to Open stands in for a serial number; the thermometer is not asked, so this
    // succeeds without a link too.
    SerialNumber = m_state->deviceName;
    return true;
}

bool CriteriaTavro4309::SetChannel(Struct_Channel)
{
    TavroState &state = *m_state;
    quint64 before;
    qint64 waitMs;
    {
        QMutexLocker lock(&state.lock);
        // Counted before the start command goes out, because a frame may arrive during the pause
        // in Write. With 7 before and 8 after that pause, the loop below returns at once instead
        // of waiting for a ninth.
        before = state.frames;
        waitMs = state.maxAgeMs;
    }
    if (!Write(Tavro4309::startCommand()))
        return fail(QStringLiteral("start: not linked"));
    // The command goes out without response: only a frame shows that it
    // arrived and the thermometer measures. Woken by each frame and by a
    // change of phase.
    const QDeadlineTimer deadline(waitMs, Qt::PreciseTimer);
    QMutexLocker lock(&state.lock);
    for (;;) {
        // Tested before the frame count, so a link lost after a frame came in is still reported as
        // lost.
        if (state.phase != Phase::Linked) {
            lock.unlock();
            return fail(QStringLiteral("start: link lost"));
        }
        if (state.frames > before)
            return true;
        // Tested after the count, so a frame that arrives just as the time runs out still counts.
        if (deadline.hasExpired()) {
            lock.unlock();
            return fail(QStringLiteral("start: no measurement within %1 ms").arg(waitMs));
        }
        // Gives up the lock while asleep and holds it again on return. The deadline is fixed, so
        // repeated wake-ups do not lengthen the wait.
        state.changed.wait(&state.lock, deadline);
    }
}

bool CriteriaTavro4309::ReadTemperature(double &Value)
{
    QMutexLocker lock(&m_state->lock);
    if (m_state->phase != Phase::Linked) {
        lock.unlock();
        return fail(QStringLiteral("reading: not linked"));
    }
    if (!freshReading(&Value)) {
        // A reference into the shared state, so the age text is made before the lock is released.
        const QElapsedTimer &lastAt = m_state->lastAt;
        const QString age = lastAt.isValid() ? QStringLiteral("%1 ms old").arg(lastAt.elapsed())
                                             : QStringLiteral("none yet");
        lock.unlock();
        return fail(QStringLiteral("reading: %1").arg(age));
    }
    return true;
}

// The caller must hold the state lock. The limit is inclusive: with maxAgeMs 3000, a reading 3000
// ms old passes and one of 3001 ms does not. When it fails, value is left untouched.
bool CriteriaTavro4309::freshReading(double *value) const
{
    const TavroState &state = *m_state;
    if (!state.lastAt.isValid() || state.lastAt.elapsed() > state.maxAgeMs)
        return false;
    if (value)
        *value = state.lastTemperature;
    return true;
}
