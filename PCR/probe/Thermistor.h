#pragma once
// Page 8: automatic calibration and verification of a thermistor probe set
// in a temperature bath against a standard, and the door to the manual
// point-by-point dialog. The page owns its drivers and its worker; while the
// worker runs the page is not left and nothing it uses is replaced.

#include "core/Tool.h"
#include "core/WorkerHost.h"
#include "devices/Device.h"
#include "devices/DeviceParameter.h"
#include "probe/ProbeProgress.h"
#include "probe/ProbeRun.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <atomic>

class ChartView;
class QCheckBox;
class QLineEdit;
class QPushButton;
class Ui_Thermistor;
struct ThermistorSettings;

class Thermistor : public QWidget, public WorkerHost
{
    Q_OBJECT
public:
    explicit Thermistor(QWidget *parent = nullptr);
    ~Thermistor() override;

    // True from a worker's start until it has ended.
    bool isRunning() const { return m_Running; }
    bool workerAlive() const override;

    bool GetDevice();
    void SetRunning(bool running);
    void ReadSettings();
    void WriteSettings();
    // Before a run starts: take the chosen probe file, collect the set points
    // and decide, asking where the progress calls for it, whether the run
    // resumes; false when it does not start.
    bool GetParameter();    // calibration
    bool GetParameter1();   // verification

    const ProbeProgress &progress() const { return m_Progress; }

signals:
    void Save_signals();
    void Verification_signals();
    void MessageBox_signals(QString title, QString text);
    // Worker to page, carrying the run number.
    void SetTemp_signals(qulonglong run, double value);
    void Reading_signals(qulonglong run, QDateTime time, double value, double span);
    void Point_signals(qulonglong run, int k, QString temperature, QStringList values);
    void Ended_signals(qulonglong run, bool complete);

public slots:
    void pt_Scan1_clicked();
    void pt_Scan2_clicked();
    void pt_Scan3_clicked();
    void pt_Calibration_clicked();
    void pt_Verification_clicked();
    void pt_ManualCalibration_clicked();
    void pt_ManualVerification_clicked();
    void Save_slots();
    void Verification_slots();
    void MessageBox_slots(QString title, QString text);

private slots:
    void SetTemp_slots(qulonglong run, double value);
    void Reading_slots(qulonglong run, QDateTime time, double value, double span);
    void Point_slots(qulonglong run, int k, QString temperature, QStringList values);
    void Ended_slots(qulonglong run, bool complete);
    void probeFileChosen(int index);

private:
    struct Paused {
        bool valid = false;
        ProbeRunKind kind = ProbeRunKind::Calibration;
        Tool::Struct_Standardizer record;
        QList<double> setPoints;
        QList<bool> liquids;
        QStringList setPointTexts;   // the nine edits as the run started
        QList<bool> liquidBoxes;
    };

    void InitWidget();
    void runButton(ProbeRunKind kind);
    bool prepareRun(ProbeRunKind kind);
    bool selectRecord();
    bool takeOverProgress(const QString &name);
    bool confirmDiscard(const QString &text);
    void storeFit(const Tool::Struct_Standardizer &record);
    ThermistorSettings pageSettings() const;
    void writeRunSettings();
    void manual(ProbeRunKind kind);
    void scan(DeviceParameter &record, const QString &name);
    void deleteDevices();
    void showProbeFile(const QString &name);
    void enableButtons();
    void therad_Run(ProbeRunJob job);
    void reloadRecord();
    QPushButton *runButtonOf(ProbeRunKind kind) const;
    QStringList buttonTextsOf(ProbeRunKind kind) const;

    Ui_Thermistor *ui;
    QString m_InfoTitle;
    QString m_WarnTitle;
    QStringList m_Fields, m_Acquisitions, m_Criterias, m_Modes, m_ChannelNumbers;
    QStringList m_CalibrationTexts, m_VerificationTexts;
    ChartView *m_Chart = nullptr;
    QList<QLineEdit *> m_TempEdits;
    QList<QCheckBox *> m_LiquidBoxes;

    DeviceParameter m_FieldParameter;
    DeviceParameter m_CriteriaParameter;
    DeviceParameter m_CollectionParameter;
    Field *m_Field = nullptr;
    Collection *m_Collection = nullptr;
    Criteria *m_Criteria = nullptr;

    QList<Tool::Struct_Standardizer> m_Standardizers;
    Tool::Struct_Standardizer m_Standardizer;   // the record in work
    Tool::Struct_Standardizer m_RunRecord;      // the record of the last run
    ProbeRunKind m_RunKind = ProbeRunKind::Calibration;
    ProbeProgress m_Progress;
    QList<double> m_SetPoints;
    QList<bool> m_Liquids;
    QStringList m_RunSetPointTexts;   // the set-point edits of the run in work
    QList<bool> m_RunLiquidBoxes;
    Paused m_Paused;
    int m_Delay = 0;
    double m_Index = 0;

    std::atomic_bool m_Running{false};
    // Last, so that it goes first: the run's worker, then the drivers.
    PageWorker m_Worker;
};
