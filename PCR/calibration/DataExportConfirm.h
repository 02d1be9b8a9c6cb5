#pragma once
// Confirmation of the step segments before a certificate or an original
// record is written: the uniformity samples as curves, a start and an end
// marker per step of the cycle file placed by plateau detection, markers
// added, dragged and removed by hand, and on OK the checks that cut the
// samples into one segment per step.

#include "calibration/ExportTypes.h"
#include "core/Tool.h"

#include <QDialog>
#include <QList>
#include <QString>

class ChartView;
class Ui_DataExportConfirmClass;

class DataExportConfirm : public QDialog
{
    Q_OBJECT

public:
    explicit DataExportConfirm(QWidget *parent = nullptr);
    ~DataExportConfirm() override;

    // Rows in time order and steps in step order, both in the display unit
    // `Unit`. Draws the curves and runs the detection with the index 0.1.
    void SetData(Tool::Struct_Calibration Run, QString Unit, QList<Export::SampleRow> Rows,
                 QList<Export::Step> Steps);
    // Places two markers per step, or says that the detection failed.
    void AutoSegment(double Index, const QList<Export::SampleRow> &Rows, const QList<Export::Step> &Steps);

    // One segment per step once OK has been accepted; empty before.
    const QList<Export::Segment> &segments() const { return m_segments; }
    ChartView *chart() const { return m_chart; }

private slots:
    void OK_clicked();
    void Cancel_clicked();
    void Add_clicked();
    void Delete_clicked();
    void Index_clicked();

private:
    QString stepLabel(int step, bool end) const;
    void inform(const QString &text);

    Ui_DataExportConfirmClass *ui = nullptr;
    ChartView *m_chart = nullptr;
    QList<Export::SampleRow> m_rows;
    QList<Export::Step> m_steps;
    Tool::Struct_Calibration m_run;
    QString m_unit;
    QList<Export::Segment> m_segments;
};
