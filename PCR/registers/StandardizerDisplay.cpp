/*
 * Shows one probe file, a row per channel, and exports its coefficients. SetData keeps its own
 * copy of the record, from which both the table and the export are taken.
 */
#include "registers/StandardizerDisplay.h"
#include "ui_StandardizerDisplay.h"

#include "widgets/Dialogs.h"
#include "registers/ProbeCoefficients.h"
#include "registers/RegisterTable.h"

StandardizerDisplay::StandardizerDisplay(QWidget *parent) : QDialog(parent), ui(new Ui::StandardizerDisplay)
{
    ui->setupUi(this);
    setModal(true);
    RegisterTable::setBackground(this);
    m_table = std::make_unique<RegisterTable>(ui->tableWidget_List,
                                              QStringList{tr("通道编号"), "B0", "B1", "B2", "B3"});
    m_table->finishFill();
    connect(ui->pushButton_Export, &QPushButton::clicked, this, &StandardizerDisplay::pt_Export_clicked);
}

StandardizerDisplay::~StandardizerDisplay()
{
    delete ui;
}

void StandardizerDisplay::SetData(Tool::Struct_Standardizer record)
{
    m_Data = record;
    ui->lineEdit_Number->setText(m_Data.Number);
    ui->lineEdit_Name->setText(m_Data.Name);
    ui->lineEdit_NumberChannels->setText(m_Data.NumberChannels);
    ui->lineEdit_TimeDate->setText(m_Data.TimeDate);
    UpdateTable();
}

void StandardizerDisplay::UpdateTable()
{
    const QStringList names = m_Data.ChannelNames.split(',');
    const ProbeCoefficients::Lists b = ProbeCoefficients::fromRecord(m_Data);

    // A damaged count must not build an enormous table; lists shorter than
    // the count leave their cells empty.
    bool ok = false;
    // "300" is cut to 256 and "-3" raised to 0. Text that is no number sets ok to false and gives
    // no rows.
    const int count = qBound(0, m_Data.NumberChannels.toInt(&ok), MaxRows);
    const int rows = ok ? count : 0;

    m_table->clear();
    // value(i) returns an empty string past the end of a list, where at(i) would be out of range.
    for (int i = 0; i < rows; ++i)
        m_table->appendRow({names.value(i), b.B0.value(i), b.B1.value(i), b.B2.value(i), b.B3.value(i)});
    m_table->finishFill();
}

void StandardizerDisplay::pt_Export_clicked()
{
    // Taken from the stored record and not from the table, so the row limit of the display does
    // not shorten the export.
    const ProbeCoefficients::Lists lists = ProbeCoefficients::fromRecord(m_Data);
    const QString path = Dialogs::getSaveFileName(this, tr("保存文件"), QString(), tr("Config Files (*.ini)"));
    if (path.isEmpty())
        return;
    if (!ProbeCoefficients::write(path, lists))
        Dialogs::warning(this, tr("警告"), tr("导出失败！"));
}
