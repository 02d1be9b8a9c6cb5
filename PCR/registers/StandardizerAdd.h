#pragma once
// Probe-file editor: composes a new probe file channel by channel, fills the
// coefficients from a probe-coefficient file or from the acquisition unit,
// and stores it.

#include "devices/DeviceParameter.h"
#include "core/WorkerHost.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <memory>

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
    void therad_GetDeviceData(quint64 run, int rows);

    bool workerAlive() const override { return m_Worker.alive(); }

    // A close while the read-out runs stops it and closes once it has ended,
    // so the worker never outlives the editor.
    void done(int result) override;

signals:
    // The read-out of `run` has filled the four coefficient lists.
    void AddData_signals(qulonglong run);
    void MessageBox_signals(QString title, QString text);

private slots:
    void pt_Set_clicked();
    void pt_Add_clicked();
    void pt_Clear_clicked();
    void pt_Device_clicked();
    void pt_Import_clicked();
    void tw_cellClicked(int row, int column);
    void tw_cellDoubleClicked(int row, int column);
    void AddData_slots(qulonglong run);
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
    // How the read-out ended, set by the worker and shown once it has been
    // joined (empty: nothing to say).
    QString m_OutcomeTitle, m_OutcomeText;

    // In-place cell editor.
    int m_EditRow = -1;
    int m_EditColumn = -1;
    bool m_Editing = false;
    QString m_EditText;
    QPointer<QLineEdit> m_Editor;

    std::unique_ptr<Collection4306A> m_Device;
    DeviceParameter m_Parameter;   // the read-out's connection, kept for the editor's life

    bool m_ClosePending = false;
    int m_PendingResult = Rejected;

    // Last, so that it goes first: the read-out, then the driver.
    PageWorker m_Worker;
};
