#pragma once
// Page 3: set up and run the calibration of one PCR instrument. The page
// checks the set-up, starts one sampling worker per phase, stores every
// sample the worker hands over, and stores the run when it ends.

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
class QThread;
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
    // worker polls it as its stop request.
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
    // Samples cannot be stored for now (or, with 0, are all stored again).
    void storeTrouble(SampleStore::Trouble trouble);

private:
    enum class Outcome { Open, Stored, Discarded };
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

    void startPhase();
    void therad_StartUp(const SamplingJob &job);
    void askStop();
    void finishRun(bool save);
    void enterIdle();
    void enterBetweenPhases();
    void askAfterFailedContinue();
    void keepFirstPhase();
    void setButton(int index);
    void updateStartButton();
    void workerFinished();
    void stopWorker();

    Ui_Calibration *ui;
    QString m_InfoTitle;
    QString m_WarnTitle;
    QStringList m_ButtonTexts;
    ChartView *m_Chart;
    Collection *m_Collection;

    bool m_Rate = false;
    bool m_Linear = false;
    bool m_Uniformity = false;   // also the phase marker: true while uniformity runs
    bool m_FirstPhaseDone = false;   // a two-phase run has its uniformity phase behind it
    double m_Interval = 0;
    QTime m_TimeLong;
    QDateTime m_StartTime;
    Tool::Struct_Calibration m_Calibration;
    Tool::Struct_Standardizer m_Standardizer;
    Tool::Struct_Electrometer m_Electrometer;
    QPointer<CalibrationLinear> m_CalibrationLinear;

    bool m_MayStart = false;
    quint64 m_Run = 0;               // number of the current run
    Outcome m_Outcome = Outcome::Open;
    QSet<qulonglong> m_Discarded;    // runs whose late samples are dropped
    QThread *m_Worker = nullptr;
    bool m_AskingStop = false;
    QList<Deferred> m_Deferred;      // run ends that arrived during the stop question
    bool m_StoreTroubleShown = false;
};
