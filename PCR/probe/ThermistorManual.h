#pragma once
// The manual point-by-point dialog: the engineer brings the bath to each
// temperature by hand and collects one point at a time (the standard read,
// or typed in for the standard "手动"), into the same progress as the
// automatic runs. One worker at a time; the dialog does not close under it.

#include "core/Tool.h"
#include "core/WorkerHost.h"
#include "devices/Device.h"
#include "devices/DeviceParameter.h"
#include "devices/Instruments.h"
#include "probe/ProbeProgress.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>

class QLineEdit;
class QPushButton;
class Ui_ThermistorManual;

class ThermistorManual : public QDialog, public WorkerHost
{
    Q_OBJECT
public:
    explicit ThermistorManual(QWidget *parent = nullptr);
    ~ThermistorManual() override;

    void SetMode(bool verification);
    bool GetChannelFile();
    bool GetDevice();
    bool SetCollection(bool Resistance);
    void ReadSettings();
    void WriteSettings();

    bool workerAlive() const override { return m_Worker.alive(); }
    // Refused while a worker runs, like closing.
    void done(int result) override;
    const ProbeProgress &progress() const { return m_Progress; }

signals:
    void PlainTextEdit_signals(QString text);
    void MessageBox_signals(QString title, QString text);
    void Opened_signals(bool ok, QString message);
    void Closed_signals();
    void Collected_signals(int index, QString temperature, QStringList values);

public slots:
    void pt_1_clicked();
    void pt_2_clicked();
    void pt_3_clicked();
    void pt_4_clicked();
    void pt_5_clicked();
    void pt_6_clicked();
    void pt_7_clicked();
    void pt_8_clicked();
    void pt_9_clicked();
    void pt_Open_clicked();
    void pt_Count_clicked();
    void PlainTextEdit_slots(QString text);
    void MessageBox_slots(QString title, QString text);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void Opened_slots(bool ok, QString message);
    void Closed_slots();
    void Collected_slots(int index, QString temperature, QStringList values);

private:
    void point(int index);
    bool refuseWhileWorking();
    void finish();
    void releaseDevices();
    bool bathIsStandard() const;
    bool startWorker(std::function<void()> body);
    void therad_Open();
    void therad_Close();
    void therad_Collection(int index, bool typed, double typedValue);
    ProbeRunKind kind() const { return m_Verification ? ProbeRunKind::Verification : ProbeRunKind::Calibration; }

    Ui_ThermistorManual *ui;
    QString m_InfoTitle;
    QString m_WarnTitle;
    QList<QLineEdit *> m_Edits;
    QList<QPushButton *> m_Buttons;
    bool m_Verification = false;
    bool m_CountAllowed = false;   // calibration mode with a usable progress

    DeviceParameter m_FieldParameter;
    DeviceParameter m_CriteriaParameter;
    DeviceParameter m_CollectionParameter;
    Struct_Channel m_CriteriaChannel;
    QList<Struct_Channel> m_ProbeChannels;
    ProbeProgress m_Progress;
    Tool::Struct_Standardizer m_Standardizer;

    Field *m_Field = nullptr;
    Collection *m_Collection = nullptr;
    Criteria *m_Criteria = nullptr;
    const Instrument *m_Standard = nullptr;   // the standard's row of the instrument table

    // Last, so that it goes first: the exchange in work, then the drivers.
    PageWorker m_Worker;
};
