#pragma once
// Where a calibration run on the page stands, and every way that changes.
//
// The page feeds in what happens (the button, the answers to its questions,
// the worker's reports) and carries out the action it gets back; the running
// flag, the button's text and whether it may be pressed are read from here,
// never the other way round. No widget, thread or database in here, so each
// transition can be checked on its own.

#include <QtGlobal>

class CalibrationRunState
{
public:
    enum class State {
        Idle,            // no run, or the last one has ended
        Phase1Running,   // the first (or only) phase samples
        BetweenPhases,   // a two-phase run waits for "继续"
        Phase2Running,   // the rate phase of a two-phase run samples
        Stopping,        // the first of two phases was asked to end; its worker has not yet
        Asking,          // the stop question is open; the run goes on meanwhile
    };
    // Whether the run's record and samples are kept: decided exactly once.
    enum class Outcome { Open, Stored, Discarded };
    // Indexes of the page's button texts "开始", "停止", "继续".
    enum class Button { Start = 0, Stop = 1, Continue = 2 };

    enum class Event {
        Pressed,          // the start/stop/continue button
        StopSave,         // answers to the stop question
        StopDiscard,
        StopCancel,
        Message,          // worker: a message for the user
        Covered,          // worker: the phase's duration is covered
        Stopped,          // worker: ended on the stop request after at least one reading
        StoppedEmpty,     // worker: ended on the stop request before its first reading
        DeviceFailed,     // worker: the unit did not open or refused its channels
        CommFailure,      // worker: a reading failed
        FailureSave,      // answers to the communication-failure question
        FailureDiscard,
        KeepFirstPhase,   // the rate phase will not follow: keep the first phase as the run
        Store,            // the run is to be stored now
    };

    enum class Action {
        None,
        Check,               // run the pre-start check; when it passes, start()
        StartPhase,          // start a worker for the current phase
        EndPhase,            // only the stop request: the worker ends the phase
        AskStop,             // ask whether to keep the run
        Defer,               // keep the worker's report until the question is answered
        ShowMessage,
        StoreRun,            // store the run record
        SaveRun,             // store the run record, audit "saved"
        DiscardRun,          // delete the run's samples, audit "not saved"
        AskAfterFailure,     // ask whether to keep the run after a failed reading
        AskKeepFirstPhase,   // the rate phase failed to start: keep the first phase or retry
        KeepFirstPhase,      // store the first phase alone as the run
    };

    // A valid start from Idle: a new run of one phase, or of two when both
    // kinds are ticked (uniformity first).
    Action start(bool uniformity, bool rate);
    Action handle(Event event);

    State state() const { return m_state; }
    Outcome outcome() const { return m_outcome; }
    quint64 run() const { return m_run; }
    bool twoPhases() const { return m_uniformity && m_rate; }
    // The phase that runs (or ran last) takes uniformity samples.
    bool uniformityPhase() const { return m_phase == 1 && m_uniformity; }
    bool firstPhaseDone() const { return m_firstPhaseDone; }

    // The worker's go-ahead; false asks it to stop.
    bool running() const;
    Button button() const;
    // A stopped worker must be gone before anything new starts.
    bool buttonEnabled(bool mayStart, bool workerAlive) const;

private:
    bool sampling() const
    {
        return m_state == State::Phase1Running || m_state == State::Phase2Running || m_state == State::Stopping;
    }
    bool inFirstOfTwo() const
    {
        return twoPhases() && (m_state == State::Phase1Running || m_state == State::Stopping);
    }
    Action settle(Outcome outcome, Action action);
    void enterBetweenPhases();

    State m_state = State::Idle;
    State m_resume = State::Idle;   // where a cancelled stop question returns to
    Outcome m_outcome = Outcome::Open;
    quint64 m_run = 0;
    bool m_uniformity = false;
    bool m_rate = false;
    int m_phase = 1;
    bool m_firstPhaseDone = false;
};
