/*
 * Lets the user confirm where each step starts and ends, and cuts the samples accordingly. SetData
 * comes first: it stores the rows, steps, run and unit that the other methods use, draws the
 * curves and calls AutoSegment to place the markers. The chart holds the markers, and their
 * position in its list carries the meaning: marker i belongs to step i / 2, even ones start it and
 * odd ones end it. Add_clicked and Delete_clicked therefore work at the end of that list.
 * OK_clicked reads the markers back, and only a successful cut fills m_segments and accepts the
 * dialog.
 */
#include "calibration/DataExportConfirm.h"
#include "ui_DataExportConfirm.h"

#include "calibration/ChartView.h"
#include "calibration/ExportAnalysis.h"
#include "calibration/StepSegmentation.h"
#include "widgets/Dialogs.h"

#include <QRegExpValidator>

DataExportConfirm::DataExportConfirm(QWidget *parent)
    : QDialog(parent),
      ui(new Ui_DataExportConfirmClass)
{
    ui->setupUi(this);
    ui->lineEdit_Index->setValidator(new QRegExpValidator(QRegExp("[0-9.]+$"), ui->lineEdit_Index));
    m_chart = new ChartView;
    ui->verticalLayout_Chart->addWidget(m_chart);

    connect(ui->pushButton_OK, &QPushButton::clicked, this, &DataExportConfirm::OK_clicked);
    connect(ui->pushButton_Cancel, &QPushButton::clicked, this, &DataExportConfirm::Cancel_clicked);
    connect(ui->pushButton_Add, &QPushButton::clicked, this, &DataExportConfirm::Add_clicked);
    connect(ui->pushButton_Delete, &QPushButton::clicked, this, &DataExportConfirm::Delete_clicked);
    connect(ui->pushButton_Index, &QPushButton::clicked, this, &DataExportConfirm::Index_clicked);
}

DataExportConfirm::~DataExportConfirm()
{
    delete ui;
}

// The members are set before anything else because AutoSegment reads the unit, probe count and
// interval from them, not from its arguments.
void DataExportConfirm::SetData(Tool::Struct_Calibration Run, QString Unit, QList<Export::SampleRow> Rows,
                                QList<Export::Step> Steps)
{
    m_rows = Rows;
    m_steps = Steps;
    m_run = Run;
    m_unit = Unit;
    // The automatic index is a ℃ figure like the tolerances; the edit shows
    // it in the display unit, so that 刷新 without a change repeats it.
    const double index = ExportAnalysis::unitsFor(m_unit).difference(ExportAnalysis::StabilityIndex);
    // difference() scales without the offset of 32: an index of 0.1 ℃ shows as 0.18 in ℉.
    ui->lineEdit_Index->setText(QString::number(index));
    // Without rows there is no first or last time to span the chart, so neither curves nor markers
    // are made.
    if (m_rows.isEmpty())
        return;

    const int probes = m_run.NumberChannels.toInt();
    m_chart->setSeries(m_run.CalibrationName, m_run.ChannelNumbers, Unit);
    // A vector can't have a negative size; a probe count that is no number reads as 0 and gives no
    // curves.
    QVector<QVector<QPointF>> points(qMax(0, probes));
    double lowest = 0, highest = 0;
    // Lets the first value set both limits. Starting from 0 alone, samples from 20 to 95 would
    // report 0 as their lowest.
    bool any = false;
    for (const Export::SampleRow &row : m_rows) {
        const double x = double(row.Time.toMSecsSinceEpoch());
        // Tolerates rows of another length: surplus values are ignored, and missing ones leave a
        // gap in that probe's curve.
        for (int j = 0; j < probes && j < row.Values.size(); ++j) {
            const double v = row.Values[j];
            points[j].append(QPointF(x, v));
            if (!any || v < lowest)
                lowest = v;
            if (!any || v > highest)
                highest = v;
            any = true;
        }
    }
    // Five degrees of margin: 20 to 95 is shown as 15 to 100.
    m_chart->setRange(lowest - 5, highest + 5, m_rows.first().Time, m_rows.last().Time);
    for (int j = 0; j < points.size(); ++j)
        m_chart->replaceSeries(j, points[j]);

    AutoSegment(index, m_rows, m_steps);
}

// Adds to the markers already present, so the chart must hold none when it is called. `Index` is
// expected in the display unit, whereas the plateau tolerance is a ℃ figure and is converted here.
void DataExportConfirm::AutoSegment(double Index, const QList<Export::SampleRow> &Rows,
                                    const QList<Export::Step> &Steps)
{
    const ExportAnalysis::Units units = ExportAnalysis::unitsFor(m_unit);
    QList<QDateTime> starts, ends;
    const StepSegmentation::AutoResult result = StepSegmentation::autoSegment(
        Index, Rows, Steps, m_run.NumberChannels.toInt(), m_run.Interval.toDouble(),
        units.difference(ExportAnalysis::PlateauTolerance), starts, ends);
    // Too few rows end quietly, without markers; a failed detection is reported. In both cases the
    // user can still place markers by hand.
    if (result == StepSegmentation::AutoTooFewRows)
        return;
    if (result == StepSegmentation::AutoFailed) {
        inform(tr("自动识别错误，请手动分段！"));
        return;
    }
    // Start and end alternate, step by step, which is the order OK_clicked passes on. A step at 95
    // gets the labels "95开始" and "95结束".
    for (int k = 0; k < Steps.size(); ++k) {
        m_chart->addTimeTag(starts[k], QString::number(Steps[k].Temperature, 'f', 0) + tr("开始"), 1);
        m_chart->addTimeTag(ends[k], QString::number(Steps[k].Temperature, 'f', 0) + tr("结束"), 1);
    }
}

QString DataExportConfirm::stepLabel(int step, bool end) const
{
    // value() gives a default step for an index out of range, where operator[] would not be
    // allowed.
    return QString::number(m_steps.value(step).Temperature, 'f', 0) + (end ? tr("结束") : tr("开始"));
}

void DataExportConfirm::inform(const QString &text)
{
    Dialogs::information(this, tr("提示"), text);
}

void DataExportConfirm::Index_clicked()
{
    // Removes hand-placed markers too. Left in place, they would add to the new set and exceed the
    // two per step that OK_clicked demands.
    m_chart->clearTimeTags();
    AutoSegment(ui->lineEdit_Index->text().toDouble(), m_rows, m_steps);
}

void DataExportConfirm::Add_clicked()
{
    const int n = m_chart->timeTagCount();
    // Two markers per step: four steps allow eight.
    if (n >= 2 * m_steps.size()) {
        inform(tr("标注线已全部添加！"));
        return;
    }
    if (m_rows.isEmpty())
        return;
    // The first marker goes to the start of the data, each further one just
    // after the last one added (markers run in time order), never onto
    // another marker: the user drags it into place from there.
    QDateTime preferred = m_rows.first().Time;
    // Required by timeTag() but not used here.
    int id = 0;
    if (n > 0)
        m_chart->timeTag(n - 1, id, preferred);
    const QDateTime at = m_chart->freeTagTime(preferred, m_rows.first().Time, m_rows.last().Time);
    // With three markers present, n / 2 is 1 and n % 2 is 1, so the new one is labelled as the end
    // of the second step.
    m_chart->addTimeTag(at, stepLabel(n / 2, n % 2 == 1), 1);
}

// Takes away the last marker, so the remaining ones keep their places and Add_clicked continues
// with the right label.
void DataExportConfirm::Delete_clicked()
{
    const int n = m_chart->timeTagCount();
    if (n > 0)
        m_chart->removeTimeTag(n - 1);
    else
        inform(tr("标注线已全部删除！"));
}

void DataExportConfirm::Cancel_clicked()
{
    reject();
}

// Every refusal below returns without closing the dialog, so the user can correct the markers and
// press OK again.
void DataExportConfirm::OK_clicked()
{
    const int count = m_chart->timeTagCount();
    if (count != 2 * m_steps.size()) {
        inform(tr("标注线不全不能生成报告！"));
        return;
    }
    QList<QDateTime> markers;
    for (int i = 0; i < count; ++i) {
        int id = 0;
        QDateTime time;
        if (!m_chart->timeTag(i, id, time)) {
            inform(tr("获取数据错误！"));
            return;
        }
        markers.append(time);
    }

    const ExportAnalysis::Units units = ExportAnalysis::unitsFor(m_unit);
    QList<Export::Segment> segments;
    // Rows and steps are in the display unit, so the tolerance is converted to it. The result goes
    // into a local list, so a refused cut leaves m_segments untouched.
    const int code = StepSegmentation::cutSegments(markers, m_rows, m_steps,
                                                   units.difference(ExportAnalysis::PlateauTolerance), segments);
    switch (code) {
    case StepSegmentation::CutOk:
        // Stored before accept(), so that segments() is filled by the time the dialog reports
        // success.
        m_segments = segments;
        accept();
        return;
    case StepSegmentation::CutIncomplete:
        inform(tr("标注线不全不能生成报告！"));
        return;
    case StepSegmentation::CutNotIncreasing:
        inform(tr("标注线时间必须为递增的！"));
        return;
    case StepSegmentation::CutNoMarkers:
        inform(tr("没有检测到标注线！"));
        return;
    case StepSegmentation::CutBeforeFirstRow:
        inform(tr("标注线时间小于开始时间！"));
        return;
    case StepSegmentation::CutAfterLastRow:
        inform(tr("标注线时间大于结束时间！"));
        return;
    case StepSegmentation::CutNoData:
        inform(tr("未找到数据！"));
        return;
    default:
        inform(tr("截取的数据不匹配循环文件！"));
        return;
    }
}
