#pragma once
// Page 1: the register of the measuring instruments (acquisition units) with
// their connection settings, and the connection test on a worker thread.

#include "devices/Collection4306A.h"
#include "registers/Register.h"
#include "registers/RegisterTable.h"
#include "core/Tool.h"
#include "core/WorkerHost.h"

#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>

namespace Ui {
class Electrometer;
}

// What the page shares with its test worker: the test driver and the way the
// result travels back. Both sides hold it, and the last one lets it go to the
// GUI thread for deletion, so the driver outlives any worker even when the
// page is deleted during a test; the result of such a test is then dropped.
class PageReads;

class ElectrometerScan : public QObject
{
    Q_OBJECT
public:
    Collection4306A driver;
    std::atomic_bool running{false};

signals:
    void finished(QString title, QString text, QString serialNumber);
};

class Electrometer : public QWidget, public WorkerHost
{
    Q_OBJECT

public:
    explicit Electrometer(QWidget *parent = nullptr);
    ~Electrometer() override;

    bool workerAlive() const override;

signals:
    void MessageBox_signals(QString title, QString text);

private slots:
    void pt_Scan_clicked();
    void pt_Add_clicked();
    void pt_Modify_clicked();
    void pt_Delete_clicked();
    void cb_Communication_clicked(QString mode);
    void pt_TableWidget_clicked(int row, int column);
    void MessageBox_slots(QString title, QString text);
    void scanFinished(QString title, QString text, QString serialNumber);

private:
    void describe();
    void InitTable();
    // GetData's code for a validity that is no date.
    static constexpr int InvalidValidity = 4;
    int GetData(Tool::Struct_Electrometer &record);
    static bool readValidity(const QString &text, QString &stored);
    bool UpdateTable();
    // The remembered combo values and the table; false when a read failed.
    bool readAll();
    static void therad_Scan(std::shared_ptr<ElectrometerScan> scan, QString mode, QString address,
                            QString port);

    Ui::Electrometer *ui;
    RegisterTable *m_table = nullptr;
    QString m_infoTitle;
    QString m_warningTitle;
    QStringList m_modes;
    QStringList m_states;
    QStringList m_baudRates;
    QString m_shownNumber;
    Register<Tool::Struct_Electrometer> m_register;
    RegisterTable::RememberOutcome m_remembered;
    PageReads *m_reads = nullptr;
    std::shared_ptr<ElectrometerScan> m_scan;
};
