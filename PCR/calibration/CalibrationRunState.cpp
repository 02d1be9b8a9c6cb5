/*
 * Decides what a calibration run does next: each event moves the state, and the returned action
 * tells the caller what to carry out. A press while idle only asks for the check; start() then
 * opens the run. State and outcome are kept apart, because a run can be idle and still open,
 * waiting for the user's answer after a failed reading. Once the outcome is settled, late reports
 * and repeated answers can no longer store or discard the run.
 */
#include "calibration/CalibrationRunState.h"

using State = CalibrationRunState::State;
using Event = CalibrationRunState::Event;
using Action = CalibrationRunState::Action;
using Outcome = CalibrationRunState::Outcome;

// Works only from idle, so a second call during a run changes nothing. Both phases of a run share
// the number taken here.
CalibrationRunState::Action CalibrationRunState::start(bool uniformity, bool rate)
{
    if (m_state != State::Idle)
        return Action::None;
    ++m_run;
    m_uniformity = uniformity;
    m_rate = rate;
    m_phase = 1;
    m_firstPhaseDone = false;
    m_outcome = Outcome::Open;
    m_state = State::Phase1Running;
    return Action::StartPhase;
}

CalibrationRunState::Action CalibrationRunState::settle(Outcome outcome, Action action)
{
    m_outcome = outcome;
    m_state = State::Idle;
    return action;
}

// The flag outlasts this state, so the first phase can still be kept after the second has begun.
void CalibrationRunState::enterBetweenPhases()
{
    m_state = State::BetweenPhases;
    m_firstPhaseDone = true;
}

CalibrationRunState::Action CalibrationRunState::handle(Event event)
{
    const bool open = m_outcome == Outcome::Open;

    // While the stop question is open the answer decides how the run ends;
    // what the worker reports meanwhile waits for it.
    if (m_state == State::Asking) {
        switch (event) {
        case Event::StopSave:
            return settle(Outcome::Stored, Action::SaveRun);
        case Event::StopDiscard:
            return settle(Outcome::Discarded, Action::DiscardRun);
        case Event::StopCancel:
            m_state = m_resume;
            return Action::None;
        case Event::Message:
        case Event::Covered:
        case Event::Stopped:
        case Event::StoppedEmpty:
        case Event::DeviceFailed:
        case Event::CommFailure:
            // The report changes nothing here, so the caller must keep it and feed it in again
            // after the answer.
            return Action::Defer;
        default:
            return Action::None;
        }
    }

    switch (event) {
    case Event::Pressed:
        switch (m_state) {
        case State::Idle:
            return Action::Check;
        case State::BetweenPhases:
            m_phase = 2;
            m_state = State::Phase2Running;
            return Action::StartPhase;
        case State::Phase1Running:
            // Stopping the uniformity phase of a two-phase run only ends the phase.
            if (twoPhases()) {
                // A further press in this state does nothing, and running() turns false, which
                // ends the sampling.
                m_state = State::Stopping;
                return Action::EndPhase;
            }
            // Remembered so that a cancelled stop question returns to the phase it interrupted.
            m_resume = m_state;
            m_state = State::Asking;
            return Action::AskStop;
        case State::Phase2Running:
            m_resume = m_state;
            m_state = State::Asking;
            return Action::AskStop;
        default:
            return Action::None;
        }

    case Event::Message:
        return open ? Action::ShowMessage : Action::None;

    case Event::Covered:
        if (!sampling())
            return Action::None;
        if (open && inFirstOfTwo()) {
            enterBetweenPhases();
            return Action::None;
        }
        // A run settled earlier keeps its outcome and only goes idle, so it is not stored twice.
        return open ? settle(Outcome::Stored, Action::StoreRun) : settle(m_outcome, Action::None);

    case Event::Stopped:
    case Event::StoppedEmpty:
        if (!sampling())
            return Action::None;
        // A first phase stopped before any reading leaves nothing to continue.
        if (open && inFirstOfTwo() && event == Event::Stopped)
            enterBetweenPhases();
        else
            m_state = State::Idle;
        return Action::None;

    case Event::DeviceFailed:
        if (!sampling())
            return Action::None;
        // The uniformity samples are stored already; they must not be left
        // without a run because the rate phase could not begin.
        if (open && m_state == State::Phase2Running) {
            // Back between the phases, the user can either keep the first phase or press again to
            // retry the second.
            enterBetweenPhases();
            return Action::AskKeepFirstPhase;
        }
        m_state = State::Idle;
        return Action::None;

    case Event::CommFailure:
        if (!sampling())
            return Action::None;
        // Idle with the outcome still open is exactly what the save and discard answers below
        // require.
        m_state = State::Idle;
        return open ? Action::AskAfterFailure : Action::None;

    case Event::FailureSave:
    case Event::FailureDiscard:
        if (m_state != State::Idle || !open)
            return Action::None;
        return event == Event::FailureSave ? settle(Outcome::Stored, Action::SaveRun)
                                           : settle(Outcome::Discarded, Action::DiscardRun);

    case Event::KeepFirstPhase:
        if (!open || !m_firstPhaseDone || (m_state != State::BetweenPhases && m_state != State::Phase2Running))
            return Action::None;
        // Cleared before the run is stored, since no completed rate phase belongs to it.
        m_rate = false;
        return settle(Outcome::Stored, Action::KeepFirstPhase);

    case Event::Store:
        // Accepted in any state but the stop question; the open outcome alone prevents a second
        // store.
        return open ? settle(Outcome::Stored, Action::StoreRun) : Action::None;

    case Event::StopSave:
    case Event::StopDiscard:
    case Event::StopCancel:
        return Action::None;
    }
    return Action::None;
}

bool CalibrationRunState::running() const
{
    // The stop question counts as running so that sampling goes on until the user answers, and a
    // cancel loses no readings.
    return m_state == State::Phase1Running || m_state == State::Phase2Running || m_state == State::Asking;
}

CalibrationRunState::Button CalibrationRunState::button() const
{
    switch (m_state) {
    case State::Idle:
        return Button::Start;
    case State::BetweenPhases:
        return Button::Continue;
    default:
        return Button::Stop;
    }
}

bool CalibrationRunState::buttonEnabled(bool mayStart, bool workerAlive) const
{
    // While a phase runs the button must work as a stop. Otherwise it waits for the old worker to
    // end, so a press between the phases cannot start a second worker beside it.
    return mayStart && (running() || !workerAlive);
}
