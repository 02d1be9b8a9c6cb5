#pragma once
// Page 4: the stored calibration runs. Lists and searches them, shows the
// samples of the run the user opens as curves, narrows the time and
// temperature range that is shown and exported, puts marker lines on the
// chart, deletes a run with its samples, and hands a run to the export
// runner for its certificate, original record or raw data.
//
// Runs that have samples but no run record (ended by a crash or a power cut,
// the record being written only at the end) are listed as unfinished: they
// can be opened, exported as raw data and deleted.

#include "core/Tool.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

class ChartView;
class QAction;
class QMenu;
class Ui_DataExport;

class DataExport : public QWidget
{
    Q_OBJECT

public:
    explicit DataExport(QWidget *parent = nullptr);
    ~DataExport() override;

    // What the exports would use; empty CalibrationName when no run is selected.
    const Tool::Struct_Calibration &selectedRun() const { return m_run; }
    QDateTime rangeStart() const { return m_rangeStart; }
    QDateTime rangeEnd() const { return m_rangeEnd; }
    ChartView *chart() const { return m_chart; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void pt_Query_clicked();
    void pt_TempAdd_clicked();
    void pt_TempDelet_clicked();
    void pt_TimeAdd_clicked();
    void pt_TimeDelete_clicked();
    void pt_DisplayRange_clicked();
    void pt_Custom_clicked();
    void pt_OriginalRecord_clicked();
    void pt_CalibrationReport_clicked();
    void pt_TableWidget_clicked(int row, int column);
    void onGrpMenuTriggered(QAction *action);

private:
    void InitTable();
    void UpdateTable();
    void fillTable(const QList<Tool::Struct_Calibration> &runs, const QString &search);
    void openRun(const QString &name, bool unfinished);
    void deleteRun(const QString &name);
    void resetView();
    bool exportable(bool reportKind);
    void runExport(int kind, const QString &format, bool openFirst);
    void warn(const QString &text);

    Ui_DataExport *ui = nullptr;
    ChartView *m_chart = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_deleteAction = nullptr;
    Tool::Struct_Calibration m_run;
    bool m_runUnfinished = false;
    QString m_shownName;        // run whose samples the chart shows
    QString m_menuName;         // run under the pointer when the menu opened
    QDateTime m_rangeStart;
    QDateTime m_rangeEnd;
};
