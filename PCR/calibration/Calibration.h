#pragma once
// Page 3: set up and run the calibration of one PCR instrument. The page
// checks the set-up, starts one sampling worker per phase, stores every
// sample the worker hands over, and stores the run when it ends.

#include "calibration/CalibrationRunState.h"
#include "calibration/CalibrationSampler.h"
#include "core/SampleStore.h"
#include "core/Tool.h"
#include "core/WorkerHost.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <atomic>
#include <functional>

class ChartView;
class CalibrationLinear;
class Collection;
class QLabel;
class Ui_Calibration;

class Calibration : public QWidget, public WorkerHost
{
    Q_OBJECT
public:
    explicit Calibration(QWidget *parent = nullptr);
    ~Calibration() override;

    // Codes of SendOut_signals, worker to page.
    enum Code {
        CodeCovered = 0,        // the phase's duration is covered
        CodeMessage = 1,        // Arg1 title, Arg2 text
        CodeCommFailure = 3,    // a reading failed; the unit is closed; Arg1 the channel
                                // that gave no valid value, empty for the link
        CodeDeviceFailed = 4,   // open or channel set-up failed
        CodeStopped = 5,        // stopped; Arg1 the number of readings taken
    };

    // True from the start of a phase until the run is stored, discarded,
    // handed over to its second phase or ended by a device failure. The
    // worker polls it as its stop request. It mirrors the run's state.
    std::atomic_bool Running{false};

    // A run counts as alive also while a stopped worker is still ending.
    bool workerAlive() const override;

    int CheckParameter(QString &Message);
    void SaveCalibration();
    void SaveCalibrationData(const QString &Name, const QString &Model, const QDateTime &Time,
                             const QStringList &Values);

    // Test seam: makes the acquisition-unit driver (a Collection4306A when
    // unset). Takes effect for pages constructed afterwards.
    static void setCollectionFactory(std::function<Collection *()> factory);

signals:
    void SendOut_signals(qulonglong Run, int Code, QString Arg1, QString Arg2);
    void SampleOut_signals(qulonglong Run, QString Name, QString Model, QDateTime Time,
                           QStringList Values);

public slots:
    void pt_Rate_clicked();
    void pt_StartUp_clicked();
    void pt_Uniformity_clicked();
    void SendOut_slots(qulonglong Run, int Code, QString Arg1, QString Arg2);
    void SampleOut_slots(qulonglong Run, QString Name, QString Model, QDateTime Time,
                         QStringList Values);
    // Samples cannot be stored for now (or, with None, are all stored again).
    void storeTrouble(SampleStore::Trouble trouble);

private:
    using Event = CalibrationRunState::Event;
    using Action = CalibrationRunState::Action;
    struct Deferred {
        qulonglong run;
        int code;
        QString arg1;
        QString arg2;
    };

    void InitWidget();
    void InitComboBox();
    void ReadSettings();
    void WriteSettings();

    // Feeds one event to the run's state and brings the page in line with it.
    Action step(Event event);
    void perform(Action action);
    void syncPage();
    void startPhase();
    void therad_StartUp(const SamplingJob &job);
    void askStop();
    void askAfterFailure();
    void askAfterFailedContinue();
    void storeRun();
    void discardRun();
    void keepFirstPhase();

    Ui_Calibration *ui;
    QString m_InfoTitle;
    QString m_WarnTitle;
    QStringList m_ButtonTexts;
    ChartView *m_Chart;
    Collection *m_Collection;

    // What the last pre-start check found ticked; the phase that runs is
    // the run state's business.
    bool m_Rate = false;
    bool m_Linear = false;
    bool m_Uniformity = false;
    double m_Interval = 0;
    QTime m_TimeLong;
    QDateTime m_StartTime;
    Tool::Struct_Calibration m_Calibration;
    Tool::Struct_Standardizer m_Standardizer;
    Tool::Struct_Electrometer m_Electrometer;
    QPointer<CalibrationLinear> m_CalibrationLinear;

    bool m_MayStart = false;
    CalibrationRunState m_RunState;
    QSet<qulonglong> m_Discarded;    // runs whose late samples are dropped
    QList<Deferred> m_Deferred;      // worker reports that arrived during the stop question
    QString m_FailedChannel;   // the channel that gave no valid value, if that ended the run
    QLabel *m_StoreStatus = nullptr; // storage trouble while it lasts, then what became of the kept data
    // Last, so that it goes first: the phase's worker and the unit's driver.
    PageWorker m_Worker;
};
