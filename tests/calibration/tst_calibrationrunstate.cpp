// The calibration run's state as a table: from each state, each event gives
// the next state, what the page must do, the button's text and whether the
// worker may go on.

#include "calibration/CalibrationRunState.h"

#include <QtTest>

using State = CalibrationRunState::State;
using Event = CalibrationRunState::Event;
using Action = CalibrationRunState::Action;
using Outcome = CalibrationRunState::Outcome;
using Button = CalibrationRunState::Button;

// QTest::addColumn and QFETCH carry these enums through the meta-type system, which needs each of
// them declared at global scope before its first use in a table.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Button)

namespace {

// Drives a fresh state to a named starting point the way the page would.
bool reach(CalibrationRunState &s, const QString &from, bool twoPhases)
{
    // Uniformity is on in each of these runs, so twoPhases alone decides whether a rate phase
    // follows. Each step below checks the action it got, and && stops at the first wrong one, so a
    // broken path shows as a failed setup and not as a wrong result of the event under test.
    const auto startRun = [&] { return s.start(true, twoPhases) == Action::StartPhase; };
    if (from == "idle")
        return true;
    if (from == "phase 1")
        return startRun();
    // Works for a one-phase run only. With two phases the first press ends the phase without a
    // question, so this returns false.
    if (from == "asking 1")
        return startRun() && s.handle(Event::Pressed) == Action::AskStop;
    // The reverse of the case above: needs twoPhases, since a one-phase run would answer the press
    // with AskStop.
    if (from == "stopping")
        return startRun() && s.handle(Event::Pressed) == Action::EndPhase;
    // From here on the two-phase states pass true themselves, whatever the caller gave. Stopped
    // stands for a phase that ended with readings; StoppedEmpty would lead back to Idle.
    if (from == "between")
        return reach(s, "stopping", true) && s.handle(Event::Stopped) == Action::None
               && s.state() == State::BetweenPhases;
    if (from == "phase 2")
        return reach(s, "between", true) && s.handle(Event::Pressed) == Action::StartPhase;
    if (from == "asking 2")
        return reach(s, "phase 2", true) && s.handle(Event::Pressed) == Action::AskStop;
    // The state is Idle as in a fresh object, but the outcome is already Stored. The rows that
    // start here show that late events look at the outcome too.
    if (from == "idle, saved")
        return reach(s, "asking 1", twoPhases) && s.handle(Event::StopSave) == Action::SaveRun;
    if (from == "idle, discarded")
        return reach(s, "asking 1", twoPhases) && s.handle(Event::StopDiscard) == Action::DiscardRun;
    // Also Idle, with the outcome still Open: the run waits for FailureSave or FailureDiscard.
    if (from == "idle, failure asked")
        return startRun() && s.handle(Event::CommFailure) == Action::AskAfterFailure;
    // An unknown name fails the row's setup, so a typing error in the table cannot pass as a test
    // of the idle state.
    return false;
}

} // namespace

// Checks CalibrationRunState without page, worker or database: events go in through handle(), and
// the returned action and the getters are compared. One table covers single transitions, each from
// a state that reach() builds through real events. The other tests cover what a single step cannot
// show, such as the run number, the phase a sample belongs to, the button while a worker is still
// ending, and longer event sequences.
class tst_CalibrationRunState : public QObject
{
    Q_OBJECT
private slots:
    void transitions_data();
    void transitions();
    void startOnlyFromIdle();
    void phaseOfTheSamples_data();
    void phaseOfTheSamples();
    void buttonWaitsForTheWorker_data();
    void buttonWaitsForTheWorker();
    void runIsStoredOrDiscardedOnce();
};

void tst_CalibrationRunState::transitions_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("twoPhases");
    QTest::addColumn<Event>("event");
    QTest::addColumn<State>("state");
    QTest::addColumn<Action>("action");
    QTest::addColumn<Button>("button");
    QTest::addColumn<bool>("running");
    QTest::addColumn<Outcome>("outcome");

    // Fills the columns in the order they were added above; a changed order must be changed in
    // both places. The outcome defaults to Open, so only rows in which the run is stored or
    // discarded name it.
    const auto row = [](const char *name, const char *from, bool two, Event e, State st, Action a, Button b,
                        bool running, Outcome o = Outcome::Open) {
        QTest::newRow(name) << QString::fromLatin1(from) << two << e << st << a << b << running << o;
    };
    const Outcome Stored = Outcome::Stored;
    const Outcome Discarded = Outcome::Discarded;

    // The button.
    row("idle: press checks", "idle", false, Event::Pressed, State::Idle, Action::Check, Button::Start, false);
    // The worker goes on while the question is open, so running stays true and Cancel loses no
    // samples.
    row("one phase: press asks", "phase 1", false, Event::Pressed, State::Asking, Action::AskStop, Button::Stop, true);
    // No question here, because ending the first phase early does not end the run. running turns
    // false at once to let the worker finish, while the text stays Stop until the worker reports.
    row("first of two: press ends the phase", "phase 1", true, Event::Pressed, State::Stopping, Action::EndPhase,
        Button::Stop, false);
    // A second press must not end the phase twice or start the next one while the first worker is
    // still ending.
    row("stopping: press does nothing", "stopping", true, Event::Pressed, State::Stopping, Action::None,
        Button::Stop, false);
    // Continuing goes straight to the phase, unlike a press in Idle, which first asks the page for
    // its checks.
    row("between: press continues", "between", true, Event::Pressed, State::Phase2Running, Action::StartPhase,
        Button::Stop, true);
    row("phase 2: press asks", "phase 2", true, Event::Pressed, State::Asking, Action::AskStop, Button::Stop, true);
    // Keeps a second press from opening a second question.
    row("asking: press does nothing", "asking 1", false, Event::Pressed, State::Asking, Action::None, Button::Stop,
        true);

    // The stop question.
    row("asking 1: save", "asking 1", false, Event::StopSave, State::Idle, Action::SaveRun, Button::Start, false,
        Stored);
    row("asking 1: no", "asking 1", false, Event::StopDiscard, State::Idle, Action::DiscardRun, Button::Start, false,
        Discarded);
    // Cancel returns to the phase in which the question was raised, so the state has to remember
    // it: phase 1 here, phase 2 in the row further down.
    row("asking 1: cancel", "asking 1", false, Event::StopCancel, State::Phase1Running, Action::None, Button::Stop,
        true);
    row("asking 2: save", "asking 2", true, Event::StopSave, State::Idle, Action::SaveRun, Button::Start, false,
        Stored);
    row("asking 2: no", "asking 2", true, Event::StopDiscard, State::Idle, Action::DiscardRun, Button::Start, false,
        Discarded);
    row("asking 2: cancel", "asking 2", true, Event::StopCancel, State::Phase2Running, Action::None, Button::Stop,
        true);
    // An answer counts only in Asking. Without this rule a stray StopSave would store a run that
    // is still reading.
    row("stop answer outside the question", "phase 1", false, Event::StopSave, State::Phase1Running, Action::None,
        Button::Stop, true);

    // The worker's reports wait while the stop question is open.
    const QList<QPair<const char *, Event>> reports{
        {"asking: message deferred", Event::Message},
        {"asking: covered deferred", Event::Covered},
        {"asking: stopped deferred", Event::Stopped},
        {"asking: stopped empty deferred", Event::StoppedEmpty},
        {"asking: device failure deferred", Event::DeviceFailed},
        {"asking: comm failure deferred", Event::CommFailure},
    };
    // Defer leaves the state untouched, so the report has had no effect yet and must be handed in
    // again after the answer. What it means then depends on that answer: after Cancel, Covered
    // stores the run; after Save it does nothing.
    for (const auto &report : reports)
        row(report.first, "asking 1", false, report.second, State::Asking, Action::Defer, Button::Stop, true);

    // The duration is covered.
    row("one phase covered: stored", "phase 1", false, Event::Covered, State::Idle, Action::StoreRun, Button::Start,
        false, Stored);
    // Nothing is stored yet and the outcome stays Open, because the run still has its second phase
    // to come.
    row("first of two covered: continue", "phase 1", true, Event::Covered, State::BetweenPhases, Action::None,
        Button::Continue, false);
    // The phase may reach its end just as the stop is requested. Covered then has to lead to the
    // same place as Stopped, or the page would wait for a report that has already come.
    row("stopping, covered meanwhile: continue", "stopping", true, Event::Covered, State::BetweenPhases,
        Action::None, Button::Continue, false);
    row("phase 2 covered: stored", "phase 2", true, Event::Covered, State::Idle, Action::StoreRun, Button::Start,
        false, Stored);
    // After Save the worker may still finish its phase. The outcome, already Stored, keeps this
    // late report from storing the run again.
    row("covered after save: nothing more", "idle, saved", false, Event::Covered, State::Idle, Action::None,
        Button::Start, false, Stored);
    // The same late report after a No: it must not bring a discarded run back.
    row("covered after no: nothing stored", "idle, discarded", false, Event::Covered, State::Idle, Action::None,
        Button::Start, false, Discarded);

    // Ended on the stop request.
    row("stopping with readings: continue", "stopping", true, Event::Stopped, State::BetweenPhases, Action::None,
        Button::Continue, false);
    // Without a reading there is no first phase to continue from, so the run ends here instead of
    // offering Continue. Its outcome stays Open, as nothing was stored or discarded.
    row("stopping before any reading: idle", "stopping", true, Event::StoppedEmpty, State::Idle, Action::None,
        Button::Start, false);
    row("stopped after save", "idle, saved", false, Event::Stopped, State::Idle, Action::None, Button::Start, false,
        Stored);

    // Messages are shown only while the run is open.
    row("message while running", "phase 1", false, Event::Message, State::Phase1Running, Action::ShowMessage,
        Button::Stop, true);
    // A message from a worker that is still ending would otherwise appear for a run the operator
    // has already dismissed.
    row("message after no", "idle, discarded", false, Event::Message, State::Idle, Action::None, Button::Start,
        false, Discarded);

    // The unit does not open or refuses its channels.
    row("device failure in phase 1", "phase 1", false, Event::DeviceFailed, State::Idle, Action::None,
        Button::Start, false);
    // A failure wins over the pending stop: the state goes to Idle, not to BetweenPhases.
    row("device failure while stopping", "stopping", true, Event::DeviceFailed, State::Idle, Action::None,
        Button::Start, false);
    // The only device failure that does not end in Idle. The first phase is complete by now, so
    // the state falls back to between the phases and the page asks whether to keep it; from there
    // both KeepFirstPhase and another press are possible.
    row("device failure at continue", "phase 2", true, Event::DeviceFailed, State::BetweenPhases,
        Action::AskKeepFirstPhase, Button::Continue, false);

    // A reading fails.
    row("comm failure in phase 1", "phase 1", false, Event::CommFailure, State::Idle, Action::AskAfterFailure,
        Button::Start, false);
    // The question comes even though a stop was already requested, since readings may have been
    // taken before the failure.
    row("comm failure while stopping", "stopping", true, Event::CommFailure, State::Idle, Action::AskAfterFailure,
        Button::Start, false);
    // Unlike a device failure, a failed reading in phase 2 goes to Idle and asks about the whole
    // run, not about the first phase alone.
    row("comm failure in phase 2", "phase 2", true, Event::CommFailure, State::Idle, Action::AskAfterFailure,
        Button::Start, false);
    // The run is already stored, so there is nothing left to ask.
    row("comm failure after save", "idle, saved", false, Event::CommFailure, State::Idle, Action::None,
        Button::Start, false, Stored);
    // The state is Idle before and after; what the answer changes is the outcome, from Open to
    // Stored.
    row("failure question: save", "idle, failure asked", false, Event::FailureSave, State::Idle, Action::SaveRun,
        Button::Start, false, Stored);
    row("failure question: no", "idle, failure asked", false, Event::FailureDiscard, State::Idle,
        Action::DiscardRun, Button::Start, false, Discarded);
    // The failure answers are tied to their own question, just as the stop answers are, and leave
    // a running phase alone.
    row("failure answer without the question", "phase 1", false, Event::FailureSave, State::Phase1Running,
        Action::None, Button::Stop, true);

    // The first phase kept alone (failed continue answered Save, or the page left).
    row("keep first phase between phases", "between", true, Event::KeepFirstPhase, State::Idle,
        Action::KeepFirstPhase, Button::Start, false, Stored);
    // Leaving the page in phase 2 stores the run with the first phase and ends the second, so
    // running turns false.
    row("keep first phase during phase 2", "phase 2", true, Event::KeepFirstPhase, State::Idle,
        Action::KeepFirstPhase, Button::Start, false, Stored);
    // Being in a two-phase run with its first phase finished is the condition for keeping; here
    // there is no second phase at all.
    row("nothing to keep in a one-phase run", "phase 1", false, Event::KeepFirstPhase, State::Phase1Running,
        Action::None, Button::Stop, true);
    // Here the run has two phases, but the first has not been reported as ended, so it cannot be
    // kept yet.
    row("nothing to keep in the first phase", "stopping", true, Event::KeepFirstPhase, State::Stopping,
        Action::None, Button::Stop, false);

    // Stored on request.
    row("store when idle", "idle", false, Event::Store, State::Idle, Action::StoreRun, Button::Start, false, Stored);
    // The first Store closes the outcome and a repeated request finds it closed, so the page may
    // ask again without a second record.
    row("store after save: once only", "idle, saved", false, Event::Store, State::Idle, Action::None, Button::Start,
        false, Stored);
    // A No is final for this run; only a new start opens the outcome again.
    row("store after no: never", "idle, discarded", false, Event::Store, State::Idle, Action::None, Button::Start,
        false, Discarded);
}

void tst_CalibrationRunState::transitions()
{
    QFETCH(QString, from);
    QFETCH(bool, twoPhases);
    QFETCH(Event, event);
    QFETCH(State, state);
    QFETCH(Action, action);
    QFETCH(Button, button);
    QFETCH(bool, running);
    QFETCH(Outcome, outcome);

    CalibrationRunState s;
    QVERIFY2(reach(s, from, twoPhases), qPrintable(from));
    // The action comes first because handle() makes the transition; the getters below then
    // describe the state after it. Each row has its own object, so no row depends on another.
    QCOMPARE(s.handle(event), action);
    QCOMPARE(s.state(), state);
    QCOMPARE(s.button(), button);
    QCOMPARE(s.running(), running);
    QCOMPARE(s.outcome(), outcome);
}

void tst_CalibrationRunState::startOnlyFromIdle()
{
    CalibrationRunState s;
    QCOMPARE(s.run(), quint64(0));
    QCOMPARE(s.start(true, false), Action::StartPhase);
    QCOMPARE(s.run(), quint64(1));
    // A refused start must not raise the number either, or the run under way would no longer match
    // its own number.
    QCOMPARE(s.start(true, false), Action::None);   // a run is under way
    QCOMPARE(s.run(), quint64(1));
    QCOMPARE(s.handle(Event::Pressed), Action::AskStop);
    QCOMPARE(s.handle(Event::StopSave), Action::SaveRun);

    // A new run: its own number, its outcome open again.
    QCOMPARE(s.start(true, true), Action::StartPhase);
    // The number grows by one for each accepted start, 0, 1, 2, and so tells one run from the
    // next.
    QCOMPARE(s.run(), quint64(2));
    QCOMPARE(s.outcome(), Outcome::Open);
    // The first run had one phase and was saved; nothing of it may make the new run look as if its
    // first phase were done.
    QVERIFY(!s.firstPhaseDone());
}

void tst_CalibrationRunState::phaseOfTheSamples_data()
{
    QTest::addColumn<bool>("uniformity");
    QTest::addColumn<bool>("rate");
    QTest::addColumn<bool>("firstPhase");
    QTest::addColumn<bool>("secondPhase");
    QTest::newRow("uniformity alone") << true << false << true << false;
    QTest::newRow("rate alone") << false << true << false << false;
    // secondPhase is read only in this row. The two rows above end with their single phase, and
    // their last value is a filler.
    QTest::newRow("both: uniformity, then rate") << true << true << true << false;
}

void tst_CalibrationRunState::phaseOfTheSamples()
{
    QFETCH(bool, uniformity);
    QFETCH(bool, rate);
    QFETCH(bool, firstPhase);
    QFETCH(bool, secondPhase);
    CalibrationRunState s;
    s.start(uniformity, rate);
    QCOMPARE(s.uniformityPhase(), firstPhase);
    // With both phases chosen, Covered only leads to the pause between them; with one phase it
    // ends the run with StoreRun.
    QCOMPARE(s.handle(Event::Covered), uniformity && rate ? Action::None : Action::StoreRun);
    if (!(uniformity && rate))
        return;
    // The last sample of the first phase is still a uniformity sample.
    QCOMPARE(s.uniformityPhase(), firstPhase);
    // Only the press that starts the second phase switches the kind of sample, not the end of the
    // first.
    QCOMPARE(s.handle(Event::Pressed), Action::StartPhase);
    QCOMPARE(s.uniformityPhase(), secondPhase);
}

void tst_CalibrationRunState::buttonWaitsForTheWorker_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("mayStart");
    QTest::addColumn<bool>("workerAlive");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("idle") << "idle" << true << false << true;
    // The right to start is needed even when no worker is in the way.
    QTest::newRow("idle without the right") << "idle" << false << false << false;
    // Save closes the run before its worker has ended. A press now could start a second worker
    // beside it, so the button waits.
    QTest::newRow("saved, worker still reading") << "idle, saved" << true << true << false;
    QTest::newRow("saved, worker gone") << "idle, saved" << true << false << true;
    // A live worker does not block the button as such: while a phase runs, the button is the way
    // to stop it.
    QTest::newRow("running") << "phase 1" << true << true << true;
    // The stop is already requested and another press would do nothing, so the button is disabled
    // until the worker has gone.
    QTest::newRow("stopping") << "stopping" << true << true << false;
    QTest::newRow("between, worker still ending") << "between" << true << true << false;
    QTest::newRow("between") << "between" << true << false << true;
}

void tst_CalibrationRunState::buttonWaitsForTheWorker()
{
    QFETCH(QString, from);
    QFETCH(bool, mayStart);
    QFETCH(bool, workerAlive);
    QFETCH(bool, enabled);
    CalibrationRunState s;
    // These two starting points belong to a two-phase run; the other names in this table are
    // reached with one phase.
    QVERIFY(reach(s, from, from == "stopping" || from == "between"));
    QCOMPARE(s.buttonEnabled(mayStart, workerAlive), enabled);
}

// Whatever order the answers and the worker's reports come in, a run is
// stored or discarded exactly once.
void tst_CalibrationRunState::runIsStoredOrDiscardedOnce()
{
    // Mixes answers, late reports and repeated requests. The last order for one phase: Pressed
    // asks, Covered is deferred, StopCancel resumes, CommFailure asks again, FailureDiscard
    // discards, and Store then finds the outcome closed, which makes one end.
    const QList<QList<Event>> orders{
        {Event::Pressed, Event::StopSave, Event::Covered, Event::Store, Event::CommFailure, Event::FailureSave},
        {Event::Pressed, Event::StopDiscard, Event::Covered, Event::FailureSave, Event::Store},
        {Event::Pressed, Event::StopCancel, Event::Covered, Event::Store, Event::Pressed},
        {Event::CommFailure, Event::FailureSave, Event::FailureDiscard, Event::Store, Event::Covered},
        {Event::Pressed, Event::Covered, Event::StopCancel, Event::CommFailure, Event::FailureDiscard, Event::Store},
    };
    // The same events mean different things with two phases: the first Pressed ends the phase
    // instead of asking, so the StopSave after it has no question to answer.
    for (bool two : {false, true}) {
        for (const QList<Event> &order : orders) {
            CalibrationRunState s;
            s.start(true, two);
            int ends = 0;
            for (Event e : order) {
                const Action a = s.handle(e);
                // These four actions are the ones that go with a Stored or Discarded outcome in
                // the table above. The Ask actions are left out because the run is still open
                // after them.
                if (a == Action::StoreRun || a == Action::SaveRun || a == Action::DiscardRun
                    || a == Action::KeepFirstPhase)
                    ++ends;
            }
            // Checked as an upper limit, so a sequence that leaves a run open also passes.
            QVERIFY(ends <= 1);
        }
    }
}

// No QApplication is needed, since the state has no widgets.
QTEST_GUILESS_MAIN(tst_CalibrationRunState)
#include "tst_calibrationrunstate.moc"
