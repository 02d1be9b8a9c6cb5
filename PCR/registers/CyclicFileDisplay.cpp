/*
 * Fills a read-only form from one record and splits its comma-joined lists into table rows.
 * SetData() keeps a copy in m_record, which UpdateTable() then reads, so the record must be set
 * before the table is built.
 */
#include "registers/CyclicFileDisplay.h"
#include "ui_CyclicFileDisplay.h"

CyclicFileDisplay::CyclicFileDisplay(QWidget *parent) : QDialog(parent), ui(new Ui::CyclicFileDisplay)
{
    ui->setupUi(this);
    setModal(true);
    RegisterTable::setBackground(this);
    m_table = new RegisterTable(ui->tableWidget_List, {tr("步骤"), tr("设定点温度"), tr("设定温度持续时间")});
}

CyclicFileDisplay::~CyclicFileDisplay()
{
    delete m_table;
    delete ui;
}

void CyclicFileDisplay::SetData(Tool::Struct_CyclicFile record)
{
    m_record = record;
    ui->lineEdit_Number->setText(record.Number);
    ui->lineEdit_Name->setText(record.Name);
    ui->lineEdit_NumberChannels->setText(record.StepCount);
    ui->lineEdit_TimeDate->setText(record.TimeDate);
    UpdateTable();
}

int CyclicFileDisplay::rowCount(const Tool::Struct_CyclicFile &record)
{
    bool ok = false;
    const int count = record.StepCount.trimmed().toInt(&ok, 10);
    if (!ok || count <= 0)
        return 0;
    // With a count of 5 and lists of 3, 3 and 2 items the table gets min(5, 3) = 3 rows. Splitting
    // an empty text still gives one empty item, so items is at least 1.
    const int items = qMax(record.Steps.split(QLatin1Char(',')).size(),
                           qMax(record.Temperatures.split(QLatin1Char(',')).size(),
                                record.Times.split(QLatin1Char(',')).size()));
    return qMin(count, items);
}

void CyclicFileDisplay::UpdateTable()
{
    const QStringList steps = m_record.Steps.split(QLatin1Char(','));
    const QStringList temperatures = m_record.Temperatures.split(QLatin1Char(','));
    const QStringList times = m_record.Times.split(QLatin1Char(','));

    m_table->clear();
    const int rows = rowCount(m_record);
    for (int i = 0; i < rows; ++i) {
        // value() gives an empty text past the end, so a shorter list leaves blank cells. The
        // conversion changes this copy, not the record.
        QString temperature = temperatures.value(i);
        Tool::celsiusToFahrenheit(temperature, 1, false);
        m_table->appendRow({steps.value(i), temperature, times.value(i)});
    }
    m_table->finishFill();
}
