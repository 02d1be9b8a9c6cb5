#pragma once
// Probe-file editor: composes a new probe file channel by channel, fills the
// coefficients from a probe-coefficient file or from the acquisition unit,
// and stores it.

#include "devices/DeviceParameter.h"
#include "core/WorkerHost.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

namespace Ui {
class StandardizerAdd;
}
class Collection4306A;
class QLineEdit;

class StandardizerAdd : public QDialog, public WorkerHost
{
    Q_OBJECT

public:
    explicit StandardizerAdd(QWidget *parent = nullptr);
    ~StandardizerAdd() override;

    void SetTable();
    void therad_GetDeviceData(int rows);

    bool workerAlive() const override { return m_Running; }

    // A close while the read-out runs stops it and closes once it has ended,
    // so the worker never outlives the editor.
    void done(int result) override;

signals:
    void AddData_signals();
    void MessageBox_signals(QString title, QString text);
    void ReadOutEnded_signals();

private slots:
    void pt_Set_clicked();
    void pt_Add_clicked();
    void pt_Clear_clicked();
    void pt_Device_clicked();
    void pt_Import_clicked();
    void tw_cellClicked(int row, int column);
    void tw_cellDoubleClicked(int row, int column);
    void AddData_slots();
    void MessageBox_slots(QString title, QString text);
    void ReadOutEnded_slots();

private:
    friend class tst_StandardizerReadOut;

    void startReadOut();
    QString cellText(int row, int column) const;
    void setCoefficients(int row, const QString &b0, const QString &b1, const QString &b2, const QString &b3);
    void finishColumns();
    void commitCellEditor();
    void dropCellEditor();

    Ui::StandardizerAdd *ui;
    QString m_Info;
    QString m_Warning;

    // Filled by the read-out worker, read in the GUI thread after AddData.
    QStringList m_B0, m_B1, m_B2, m_B3;

    // In-place cell editor.
    int m_EditRow = -1;
    int m_EditColumn = -1;
    bool m_Editing = false;
    QString m_EditText;
    QPointer<QLineEdit> m_Editor;

    std::unique_ptr<Collection4306A> m_Device;
    DeviceParameter m_Parameter;   // the read-out's connection, kept for the editor's life

    std::thread m_Worker;
    bool m_Running = false;            // GUI thread: worker started and not yet reported its end
    std::atomic_bool m_Stop{false};
    bool m_ClosePending = false;
    int m_PendingResult = Rejected;
};
