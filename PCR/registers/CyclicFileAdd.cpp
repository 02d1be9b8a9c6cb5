/*
 * Composes a cycle file in three parallel lists, m_steps, m_temperatures and m_times, and stores
 * it as comma-joined text. Each edit changes the lists first and then rebuilds the table from
 * them, so the table is never the source of the data. The lists must stay equally long, and
 * m_steps always reads 1 to n. m_selectedRow decides where a step is inserted, changed or removed.
 */
#include "registers/CyclicFileAdd.h"
#include "ui_CyclicFileAdd.h"

#include "widgets/Dialogs.h"
#include "core/Tool.h"
#include "registers/CyclicFile.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QPushButton>
#include <QRegularExpressionValidator>

CyclicFileAdd::CyclicFileAdd(QWidget *parent) : QDialog(parent), ui(new Ui::CyclicFileAdd)
{
    m_infoTitle = tr("提示");
    m_warningTitle = tr("警告");
    ui->setupUi(this);
    setModal(true);
    RegisterTable::setBackground(this);
    InitTable();
    // Enter in a field is no click: none of the buttons is the dialog's
    // default (删除 or 清空 would otherwise take steps with them).
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
}

CyclicFileAdd::~CyclicFileAdd()
{
    delete m_table;
    delete ui;
}

void CyclicFileAdd::closeEvent(QCloseEvent *event)
{
    // Closes without asking, so steps that were not stored are lost when the caller deletes the
    // editor.
    event->accept();
}

void CyclicFileAdd::InitTable()
{
    m_table = new RegisterTable(ui->tableWidget_List, {tr("步骤"), tr("设定点温度"), tr("设定温度持续时间")});
    // Whole numbers 0 to 999; one or two digits are taken as typed.
    const QRegularExpression threeDigits(QStringLiteral("[0-9][0-9][0-9]"));
    // A shorter text such as 7 is only an intermediate state for the validator, but text() returns
    // it all the same.
    ui->lineEdit_Number->setValidator(new QRegularExpressionValidator(threeDigits, this));
    ui->lineEdit_Temp->setValidator(new QRegularExpressionValidator(threeDigits, this));
    ui->lineEdit_TempTime->setValidator(new QRegularExpressionValidator(threeDigits, this));
}

void CyclicFileAdd::UpdateTable()
{
    m_table->clear();
    for (int i = 0; i < m_steps.size(); ++i)
        m_table->appendRow({m_steps.at(i), m_temperatures.value(i), m_times.value(i)});
    m_table->finishFill();
}

bool CyclicFileAdd::hasSelectedStep() const
{
    // The row can lie past the end after a deletion or a clearing, so it is checked against the
    // current length.
    return m_selectedRow >= 0 && m_selectedRow < m_steps.size();
}

void CyclicFileAdd::pt_TableWidget_clicked(int row, int)
{
    m_selectedRow = row;
    ui->lineEdit_Temp->setText(m_temperatures.value(row));
    ui->lineEdit_TempTime->setText(m_times.value(row));
}

void CyclicFileAdd::pt_Add_clicked()
{
    const QString temperature = ui->lineEdit_Temp->text();
    const QString time = ui->lineEdit_TempTime->text();
    if (temperature.isEmpty() || time.isEmpty()) {
        Dialogs::information(nullptr, m_warningTitle, tr("请先输入内容！"));
        return;
    }
    // The new step goes below the selected one and becomes the selected row itself, so repeated
    // adding keeps the typed order. With nothing selected, -1 becomes 0 and the step goes first;
    // with row 1 of 4 selected it lands at index 2.
    ++m_selectedRow;
    if (m_selectedRow <= m_temperatures.size()) {
        m_temperatures.insert(m_selectedRow, temperature);
        m_times.insert(m_selectedRow, time);
    } else {
        // Taken when the selected row lies past the end: after clearing with row 4 selected, 5 is
        // greater than 0 and the step is appended.
        m_temperatures.append(temperature);
        m_times.append(time);
    }
    m_steps.append(QString::number(m_steps.size() + 1));
    UpdateTable();
}

void CyclicFileAdd::pt_Set_clicked()
{
    const QString temperature = ui->lineEdit_Temp->text();
    const QString time = ui->lineEdit_TempTime->text();
    if (temperature.isEmpty() || time.isEmpty()) {
        Dialogs::information(nullptr, m_warningTitle, tr("请先输入内容！"));
        return;
    }
    if (!hasSelectedStep()) {
        Dialogs::information(nullptr, m_warningTitle, tr("请先选择内容！"));
        return;
    }
    m_temperatures[m_selectedRow] = temperature;
    m_times[m_selectedRow] = time;
    UpdateTable();
}

void CyclicFileAdd::pt_Delete_clicked()
{
    if (!hasSelectedStep()) {
        Dialogs::information(nullptr, m_warningTitle, tr("请先选择通道！"));
        return;
    }
    // Removing the last number instead of the selected one keeps the numbering whole: four steps
    // without the second still read 1, 2, 3. The row stays selected, so the step that moved up is
    // the next to be deleted.
    m_steps.removeLast();
    m_temperatures.removeAt(m_selectedRow);
    m_times.removeAt(m_selectedRow);
    UpdateTable();
}

void CyclicFileAdd::pt_Clear_clicked()
{
    if (!m_steps.isEmpty()
        && Dialogs::question(this, m_infoTitle, tr("是否清空表格中的所有步骤?"), QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No)
               != QMessageBox::Yes)
        return;
    m_steps.clear();
    m_temperatures.clear();
    m_times.clear();
    UpdateTable();
}

void CyclicFileAdd::pt_OK_clicked()
{
    const QString number = ui->lineEdit_Number->text();
    const QString name = ui->lineEdit_Name->text();
    if (number.isEmpty()) {
        Dialogs::information(nullptr, m_warningTitle, tr("编号不能为空！"));
        return;
    }
    if (name.isEmpty()) {
        Dialogs::information(nullptr, m_warningTitle, tr("名称不能为空！"));
        return;
    }
    if (m_steps.isEmpty()) {
        Dialogs::information(nullptr, m_warningTitle, tr("通道不能为空！"));
        return;
    }

    QStringList celsius;
    // Each value is a copy, so m_temperatures keeps the typed unit and a second OK does not
    // convert twice.
    for (QString value : m_temperatures) {
        Tool::fahrenheitToCelsius(value, 1, false);
        celsius.append(value);
    }
    Tool::Struct_CyclicFile record;
    record.Number = number;
    record.Name = name;
    record.StepCount = QString::number(m_steps.size());
    record.TimeDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The comma separates the items and the viewer splits at it again: three steps are stored as
    // 1,2,3 with a StepCount of 3.
    record.Steps = m_steps.join(QLatin1Char(','));
    record.Temperatures = celsius.join(QLatin1Char(','));
    record.Times = m_times.join(QLatin1Char(','));

    CyclicFile::describe().add(record);
}
