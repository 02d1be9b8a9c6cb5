/*
 * Lists the stored calibration runs, draws the one the user opens, and passes that run with a time
 * range to the export. UpdateTable and pt_Query_clicked both fill the list through fillTable,
 * which stores the run name and an unfinished flag on each item; a double click hands these two to
 * openRun. openRun sets m_run, the chart and the range in m_rangeStart and m_rangeEnd, which the
 * range button may narrow later. The export slots ask exportable first and then pass this shared
 * state to runExport. Deleting the opened run empties it again through resetView.
 */
#include "calibration/DataExport.h"
#include "ui_DataExport.h"

#include "calibration/ChartView.h"
#include "calibration/ExportTypes.h"
#include "calibration/QWaiting.h"
#include "calibration/StoredSamples.h"
#include "widgets/DatabaseTrouble.h"
#include "widgets/Dialogs.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QHeaderView>
#include <QMenu>
#include <QRegExpValidator>

namespace {

// Item data keys. The visible text of an unfinished run carries a suffix, so code that needs the
// run name must read NameRole and not text().
constexpr int NameRole = Qt::UserRole;
constexpr int UnfinishedRole = Qt::UserRole + 1;

// Names of runs that have samples but no run record, optionally only those
// LIKE a pattern. The names are walked one by one through the index on
// CalibrationData(Name, ...), so a store of long runs is not scanned row by row.
QStringList unfinishedRuns(const QString &pattern)
{
    // Each step asks for the smallest name above the previous one. With rows A, A, B the walk
    // yields A, B and then NULL; the NULL row stops the recursion and the outer WHERE drops it. An
    // empty table yields NULL at once, hence no names. The IS NOT NULL inside the subquery
    // matters: a single NULL there would make NOT IN true for no name, and the list would come out
    // empty.
    QString statement = QStringLiteral(
        "WITH RECURSIVE run(Name) AS ("
        " SELECT MIN(Name) FROM CalibrationData"
        " UNION ALL SELECT (SELECT MIN(Name) FROM CalibrationData WHERE Name > run.Name)"
        " FROM run WHERE run.Name IS NOT NULL)"
        " SELECT Name, '', '', '' FROM run WHERE Name IS NOT NULL"
        " AND Name NOT IN (SELECT CalibrationName FROM Calibration WHERE CalibrationName IS NOT NULL)");
    QVariantList values;
    // Null, not empty, means no filter: UpdateTable passes QString(), while a search passes at
    // least "%%".
    if (!pattern.isNull()) {
        statement += QStringLiteral(" AND Name LIKE ?");
        values << pattern;
    }
    QList<Tool::Struct_CalibrationData> rows;
    Tool::queryCalibrationData(rows, statement, values);
    QStringList names;
    for (const Tool::Struct_CalibrationData &row : rows)
        names << row.Name;
    return names;
}

} // namespace

DataExport::DataExport(QWidget *parent)
    : QWidget(parent),
      ui(new Ui_DataExport)
{
    ui->setupUi(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(pal);

    // InitTable has to come before UpdateTable, because the rows need the column it creates.
    InitTable();
    m_chart = new ChartView;
    ui->verticalLayout_Chart->addWidget(m_chart);
    UpdateTable();

    m_menu = new QMenu(ui->tableWidget_Data);
    // Made once here, but put into the menu only when contextMenuEvent first opens it.
    m_deleteAction = new QAction(tr("删除项目"), this);
    connect(m_menu, &QMenu::triggered, this, &DataExport::onGrpMenuTriggered);

    connect(ui->pushButton_Query, &QPushButton::clicked, this, &DataExport::pt_Query_clicked);
    connect(ui->pushButton_DisplayRange, &QPushButton::clicked, this, &DataExport::pt_DisplayRange_clicked);
    connect(ui->pushButton_TimeAdd, &QPushButton::clicked, this, &DataExport::pt_TimeAdd_clicked);
    connect(ui->pushButton_TimeDelete, &QPushButton::clicked, this, &DataExport::pt_TimeDelete_clicked);
    connect(ui->pushButton_TempAdd, &QPushButton::clicked, this, &DataExport::pt_TempAdd_clicked);
    connect(ui->pushButton_TempDelete, &QPushButton::clicked, this, &DataExport::pt_TempDelet_clicked);
    connect(ui->pushButton_CalibrationReport, &QPushButton::clicked, this,
            &DataExport::pt_CalibrationReport_clicked);
    connect(ui->pushButton_OriginalRecord, &QPushButton::clicked, this, &DataExport::pt_OriginalRecord_clicked);
    connect(ui->pushButton_Custom, &QPushButton::clicked, this, &DataExport::pt_Custom_clicked);
    connect(ui->tableWidget_Data, &QTableWidget::cellDoubleClicked, this, &DataExport::pt_TableWidget_clicked);
}

DataExport::~DataExport()
{
    // The generated ui object is no QObject and has no parent, so it is freed by hand; the widgets
    // it set up belong to this page and go with it.
    delete ui;
}

void DataExport::InitTable()
{
    QTableWidget *table = ui->tableWidget_Data;
    table->setColumnCount(1);
    table->setHorizontalHeaderLabels({tr("项目名称")});
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);

    // The pattern limits the characters, not the form of the number. Each validator is a child of
    // its edit and is freed with it.
    const QRegExp number("[-0-9.]+$");
    ui->lineEdit_LeftRange1->setValidator(new QRegExpValidator(number, ui->lineEdit_LeftRange1));
    ui->lineEdit_LeftRange2->setValidator(new QRegExpValidator(number, ui->lineEdit_LeftRange2));
    ui->lineEdit_TempTagging->setValidator(new QRegExpValidator(number, ui->lineEdit_TempTagging));

    ui->label_LeftRange1->setText(Tool::TemperatureUnit + QStringLiteral(" -"));
    ui->label_LeftRange2->setText(Tool::TemperatureUnit);
    ui->label_TempTagging_1->setText(Tool::TemperatureUnit);

    // These rights are asked once, while the page is being built; the right to delete is asked
    // each time the context menu is requested.
    ui->pushButton_CalibrationReport->setEnabled(Tool::getRights(QStringLiteral("校准报告导出")));
    ui->pushButton_OriginalRecord->setEnabled(Tool::getRights(QStringLiteral("原始记录导出")));
    ui->pushButton_Custom->setEnabled(Tool::getRights(QStringLiteral("自定义导出")));
}

// Rebuilds the list: runs with a record first, then the unfinished ones. `search` has to be the
// same LIKE pattern that selected `runs`, or null for the full list, otherwise the two halves
// would answer different questions.
void DataExport::fillTable(const QList<Tool::Struct_Calibration> &runs, const QString &search)
{
    QTableWidget *table = ui->tableWidget_Data;
    // Dropping the rows also deletes their items; the table owns the items handed to setItem
    // below.
    table->setRowCount(0);
    const auto addRow = [table](const QString &text, const QString &name, bool unfinished) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto *item = new QTableWidgetItem(text);
        item->setData(NameRole, name);
        item->setData(UnfinishedRole, unfinished);
        table->setItem(row, 0, item);
    };
    for (const Tool::Struct_Calibration &run : runs)
        addRow(run.CalibrationName, run.CalibrationName, false);
    for (const QString &name : unfinishedRuns(search))
        addRow(name + tr("（未完成）"), name, true);
}

void DataExport::UpdateTable()
{
    QList<Tool::Struct_Calibration> runs;
    if (!Tool::getCalibration(runs, QString()))
        return;   // the table keeps what it showed; the log says why (a lock, the status bar too)
    fillTable(runs, QString());
}

void DataExport::pt_Query_clicked()
{
    // The search text keeps the LIKE wildcards; it is bound, never spliced in.
    const QString pattern = QStringLiteral("%") + ui->lineEdit_Query->text() + QStringLiteral("%");
    QList<Tool::Struct_Calibration> runs;
    // An empty search text gives "%%", which matches every name that is not NULL. As the wildcards
    // stay active, "a_b" also finds "axb".
    Tool::queryCalibration(runs,
                           QStringLiteral("SELECT CalibrationName, Company, ProjectRemarks, CalibrationDate, "
                                          "Interval, AmbientTemperature, AmbientHumidity, AmbientPressure, "
                                          "Calibrated, Checked, PCRDeviceName, PCRDeviceModel, PCRSerialNumber, "
                                          "PCRManufacturer, PCRCertificateNumber, ElectrometerName, "
                                          "StandardizerName, NumberChannels, ChannelNumbers, Parameters, "
                                          "Uniformity, Rate, CalibrationLinear, LayoutName, LayoutPoints "
                                          "FROM Calibration WHERE CalibrationName LIKE ?"),
                           {pattern});
    fillTable(runs, pattern);
}

void DataExport::pt_TableWidget_clicked(int row, int column)
{
    // The arguments are not needed: the run is read from the selected item, and the table has a
    // single column.
    Q_UNUSED(row)
    Q_UNUSED(column)
    const QList<QTableWidgetItem *> selected = ui->tableWidget_Data->selectedItems();
    if (selected.isEmpty())
        return;
    openRun(selected.first()->data(NameRole).toString(), selected.first()->data(UnfinishedRole).toBool());
}

// Makes a run the selected one and draws its samples. An unfinished run has no record to load, so
// an otherwise empty one is built around its name. If a record can't be found, the method returns
// before it changes anything.
void DataExport::openRun(const QString &name, bool unfinished)
{
    Tool::Struct_Calibration run;
    if (unfinished) {
        run.CalibrationName = name;
    } else {
        QList<Tool::Struct_Calibration> runs;
        Tool::getCalibration(runs, name);
        if (runs.isEmpty())
            return;
        run = runs.first();
    }
    m_run = run;
    m_runUnfinished = unfinished;

    // Both phases in time order; only the time and the values are used, so
    // name and phase are not copied out 86400 times for a day's run.
    QList<Tool::Struct_CalibrationData> samples;
    // The two empty strings hold the places of name and phase. rowid settles the order of samples
    // with equal times, so the curves come out the same at each opening.
    Tool::queryCalibrationData(samples,
                               QStringLiteral("SELECT '', '', Time, Data FROM CalibrationData "
                                              "WHERE Name = ? ORDER BY Time, rowid"),
                               {name});
    if (samples.isEmpty())
        return;
    const StoredSamples::Curves curves = StoredSamples::runCurves(
        samples, Tool::TemperatureUnit == QStringLiteral("℉"), Tool::TemperatureAccuracy);
    if (curves.isEmpty())
        return;

    const int n = curves.points.size();
    if (unfinished) {
        // No record tells the probes: number them as the samples hold them.
        QStringList numbers;
        // Three curves give NumberChannels "3" and ChannelNumbers "1,2,3". Only m_run is filled
        // in; nothing is written to the database.
        for (int i = 1; i <= n; ++i)
            numbers << QString::number(i);
        m_run.NumberChannels = QString::number(n);
        m_run.ChannelNumbers = numbers.join(',');
    }
    // A single curve gets a single name: with ChannelNumbers "2,5" and one curve, the chart is
    // given "2".
    const QString names = n == 1 ? m_run.ChannelNumbers.split(',').first() : m_run.ChannelNumbers;
    m_chart->setSeries(m_run.CalibrationName, names, Tool::TemperatureUnit);

    // One degree of margin on both sides: samples from 20 to 95 show as 19.00 to 96.00. The edits
    // receive the same limits as the chart, so applying them unchanged keeps the view to two
    // decimals.
    ui->lineEdit_LeftRange1->setText(QString::number(curves.lowest - 1, 'f', 2));
    ui->lineEdit_LeftRange2->setText(QString::number(curves.highest + 1, 'f', 2));
    m_chart->setRange(curves.lowest - 1, curves.highest + 1, curves.first, curves.last);
    for (int i = 0; i < n; ++i)
        m_chart->replaceSeries(i, curves.points[i]);

    // Reached only after the curves are drawn, so m_shownName names the run on the chart even
    // where m_run has already moved on to a run without samples.
    m_shownName = name;
    m_rangeStart = curves.first;
    m_rangeEnd = curves.last;
    ui->dateTimeEdit_DisplayRange1->setDateTime(m_rangeStart);
    ui->dateTimeEdit_TimeTagging->setDateTime(m_rangeStart);
    ui->dateTimeEdit_DisplayRange2->setDateTime(m_rangeEnd);

    // These buttons act on a drawn chart; resetView switches the same five off again, so keep both
    // lists alike.
    for (QPushButton *button : {ui->pushButton_DisplayRange, ui->pushButton_TimeAdd, ui->pushButton_TimeDelete,
                                ui->pushButton_TempAdd, ui->pushButton_TempDelete})
        button->setEnabled(true);
}

// Both pairs are checked before anything changes, so a refused entry leaves the chart and the
// export range as they were. Equal limits pass both checks.
void DataExport::pt_DisplayRange_clicked()
{
    const QDateTime t1 = ui->dateTimeEdit_DisplayRange1->dateTime();
    const QDateTime t2 = ui->dateTimeEdit_DisplayRange2->dateTime();
    if (t2 < t1) {
        warn(tr("时间设置错误！"));
        return;
    }
    // Text that is no number, an empty edit included, counts as 0.
    const double y1 = ui->lineEdit_LeftRange1->text().toDouble();
    const double y2 = ui->lineEdit_LeftRange2->text().toDouble();
    if (y1 > y2) {
        warn(tr("温度设置错误！"));
        return;
    }
    // The time limits also become the range that runExport passes on; the temperature limits go to
    // the chart alone.
    m_rangeStart = t1;
    m_rangeEnd = t2;
    m_chart->setRange(y1, y2, t1, t2);
}

void DataExport::pt_TimeAdd_clicked()
{
    if (ui->lineEdit_TimeRemarks->text().isEmpty()) {
        warn(tr("请设置标注线备注!"));
        return;
    }
    m_chart->addTimeTag(ui->dateTimeEdit_TimeTagging->dateTime(), ui->lineEdit_TimeRemarks->text(), 0);
}

void DataExport::pt_TempAdd_clicked()
{
    if (ui->lineEdit_TempRemarks->text().isEmpty()) {
        warn(tr("请设置标注线备注!"));
        return;
    }
    // The value is taken in the display unit, as the label beside the edit shows, and is not
    // converted.
    m_chart->addValueLine(ui->lineEdit_TempTagging->text().toDouble(), ui->lineEdit_TempRemarks->text(), 0);
}

void DataExport::pt_TimeDelete_clicked()
{
    m_chart->clearTimeTags();
}

void DataExport::pt_TempDelet_clicked()
{
    m_chart->clearValueLines();
}

void DataExport::contextMenuEvent(QContextMenuEvent *event)
{
    if (!Tool::getRights(QStringLiteral("数据删除")))
        return;
    QTableWidget *table = ui->tableWidget_Data;
    // itemAt expects viewport coordinates, hence the mapping from the global position. Below the
    // last row there is no item and no menu opens.
    const QTableWidgetItem *item = table->itemAt(table->viewport()->mapFromGlobal(event->globalPos()));
    if (!item)
        return;
    // The run under the pointer is the one deleted, whatever row is selected.
    m_menuName = item->data(NameRole).toString();
    table->selectRow(item->row());
    if (m_menu->actions().isEmpty())
        m_menu->addAction(m_deleteAction);
    // exec() blocks, and onGrpMenuTriggered works with m_menuName, so the name has to be set
    // before this call.
    m_menu->exec(event->globalPos());
    event->accept();
}

void DataExport::onGrpMenuTriggered(QAction *action)
{
    Q_UNUSED(action)
    const QString name = m_menuName;
    // The name serves for one choice only. A menu closed without a choice leaves it set, but the
    // next opening overwrites it.
    m_menuName.clear();
    if (name.isEmpty())
        return;
    if (Dialogs::question(this, tr("提示"), tr("确定删除项目“%1”及其全部数据？").arg(name))
        != QMessageBox::Yes)
        return;
    deleteRun(name);
}

// Deletes record and samples as two separate steps and judges them together. Samples deleted with
// no record present count as done; neither part present counts as failed; a record deleted while
// the samples statement fails is also failed, and then the plain text is shown, since something
// did change.
void DataExport::deleteRun(const QString &name)
{
    qDebug().noquote() << name;
    // A run may lack its record (left unfinished) or its samples; either
    // part missing is no failure, both missing or a failed statement is.
    const bool runDeleted = Tool::deleteCalibration(name);
    // Asked before the second delete runs, because the answer concerns the latest change.
    const bool runFailed = !runDeleted && !Tool::lastChangeFoundNoRow();
    const bool samplesDeleted = Tool::deleteCalibrationData(name);
    const bool samplesFailed = !samplesDeleted && !Tool::lastChangeFoundNoRow();
    // Every attempt is audited; one that failed, even halfway, says so.
    const bool done = !runFailed && !samplesFailed && (runDeleted || samplesDeleted);
    // Told by why it failed, before the audit uses the database; "nothing
    // changed" only where nothing was.
    const QString failedText =
        runDeleted || samplesDeleted ? tr("删除失败！") : DatabaseTrouble::changeFailedText(tr("删除失败！"));
    Tool::SaveAuditOutcome(Tool::Audit::CalibrationDataDelete, QStringLiteral("校准数据删除：") + name, done);
    if (!done)
        warn(failedText);
    // Brings back the full list, even after a search. If the record went but the samples stayed,
    // the run now appears as unfinished and can be deleted from there.
    UpdateTable();
    // Both names are compared because they can differ: openRun sets m_run before it looks for
    // samples and m_shownName only after drawing. The view is reset even when the deletion failed.
    if (name == m_run.CalibrationName || name == m_shownName)
        resetView();
}

void DataExport::resetView()
{
    // The empty CalibrationName is what makes exportable refuse until another run is opened.
    m_run = Tool::Struct_Calibration();
    m_runUnfinished = false;
    m_shownName.clear();
    m_rangeStart = QDateTime();
    m_rangeEnd = QDateTime();
    // A fresh chart: no curves, no markers of the deleted run.
    ui->verticalLayout_Chart->removeWidget(m_chart);
    // A pointer obtained earlier from chart() ends here; callers have to ask for it again.
    delete m_chart;
    m_chart = new ChartView;
    ui->verticalLayout_Chart->addWidget(m_chart);
    for (QPushButton *button : {ui->pushButton_DisplayRange, ui->pushButton_TimeAdd, ui->pushButton_TimeDelete,
                                ui->pushButton_TempAdd, ui->pushButton_TempDelete})
        button->setEnabled(false);
}

// Gate for the three exports; it tells the user why it refuses. `reportKind` is true for the
// certificate and the original record, which need a run record, and false for raw data, which an
// unfinished run can supply too.
bool DataExport::exportable(bool reportKind)
{
    if (m_run.CalibrationName.isEmpty()) {
        warn(tr("请先选择需要导出的数据！"));
        return false;
    }
    if (reportKind && m_runUnfinished) {
        warn(tr("未完成的校准只能导出原始记录！"));
        return false;
    }
    return true;
}

// `openFirst` decides only whether the waiting window opens before or after the export is started;
// the arguments are the same either way.
void DataExport::runExport(int kind, const QString &format, bool openFirst)
{
    QWaiting waiting;
    if (openFirst) {
        waiting.open();
        waiting.StartExport(kind, format, m_run, m_rangeStart, m_rangeEnd);
    } else {
        waiting.StartExport(kind, format, m_run, m_rangeStart, m_rangeEnd);
        waiting.open();
    }
    // `waiting` lives on the stack, so this blocking call is what keeps it alive while the window
    // is up.
    waiting.exec();
}

void DataExport::pt_CalibrationReport_clicked()
{
    if (exportable(true))
        runExport(Export::KindCertificate, Tool::Format, false);
}

void DataExport::pt_OriginalRecord_clicked()
{
    if (!exportable(true))
        return;
    // 15 probes pass, 16 are refused. The limit applies to the original record only; the other two
    // exports do not check it.
    if (m_run.NumberChannels.toInt() >= 16) {
        warn(tr("不支持导出超过15个探头！"));
        return;
    }
    runExport(Export::KindOriginalRecord, Tool::Format, true);
}

// Raw data ignores the format set in Tool::Format and asks for Excel each time.
void DataExport::pt_Custom_clicked()
{
    if (exportable(false))
        runExport(Export::KindRawData, QStringLiteral("Excel"), false);
}

void DataExport::warn(const QString &text)
{
    Dialogs::information(nullptr, tr("警告"), text);
}
