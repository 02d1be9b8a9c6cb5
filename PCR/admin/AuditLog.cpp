#include "admin/AuditLog.h"
#include "ui_AuditLog.h"

#include "admin/AuditReport.h"
#include "widgets/Dialogs.h"
#include "core/Tool.h"
#include "registers/RegisterTable.h"

#include <QDateTime>
#include <QHeaderView>

namespace {
const char *const FilterFormat = "yyyy-MM-dd hh:mm:ss";
} // namespace

AuditLog::AuditLog(QWidget *parent) : QWidget(parent), ui(new Ui::AuditLog)
{
    m_information = tr("提示");
    m_start = QStringLiteral("2020-01-01 01:01:00");
    m_end = QStringLiteral("2040-01-01 01:01:59");
    ui->setupUi(this);
    RegisterTable::setBackground(this);
    InitOperator();
    InitTable();
    ShowTable(QString(), QString(), QString(), QString());
}

AuditLog::~AuditLog()
{
    delete ui;
}

QTableWidget *AuditLog::table() const
{
    return ui->tableWidget_List;
}

void AuditLog::InitOperator()
{
    QList<Tool::Struct_UesrManagement> users;
    if (!Tool::getUesrManagement(users, QString()))
        return;
    for (const Tool::Struct_UesrManagement &user : users)
        ui->comboBox_Operator->insertItem(0, user.Name);
    // Inserting at the top leaves the first name returned current.
    ui->comboBox_Operator->setCurrentIndex(ui->comboBox_Operator->count() - 1);
}

void AuditLog::InitTable()
{
    QTableWidget *table = ui->tableWidget_List;
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({tr("操作时间"), tr("操作人"), tr("操作类型"), tr("详细信息")});
    table->setColumnWidth(0, 300);
    table->setColumnWidth(1, 150);
    table->setColumnWidth(2, 300);
    table->verticalHeader()->setHidden(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);

    ui->dateTimeEdit_Start->setDateTime(QDateTime::fromString(m_start, QString::fromLatin1(FilterFormat)));
    ui->dateTimeEdit_End->setDateTime(QDateTime::fromString(m_end, QString::fromLatin1(FilterFormat)));
    ui->pushButton_Download->setEnabled(Tool::getRights(QStringLiteral("日志下载")));
}

void AuditLog::ShowTable(QString start, QString end, QString user, QString type)
{
    QTableWidget *table = ui->tableWidget_List;
    table->setRowCount(0);
    QList<Tool::Struct_AuditLog> entries;
    if (!Tool::getAuditLog(entries, start, end, user, type))
        return;
    // Newest first: each entry goes in at the top.
    for (const Tool::Struct_AuditLog &entry : entries) {
        table->insertRow(0);
        const QStringList cells{entry.Time, entry.Operator, entry.Type, entry.Details};
        for (int i = 0; i < cells.size(); ++i)
            table->setItem(0, i, new QTableWidgetItem(cells[i]));
    }
    stretchLastColumn();
}

void AuditLog::stretchLastColumn()
{
    QTableWidget *table = ui->tableWidget_List;
    const int used = table->columnWidth(0) + table->columnWidth(1) + table->columnWidth(2);
    table->setColumnWidth(3, qMax(100, table->viewport()->width() - used));
}

void AuditLog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    stretchLastColumn();
}

void AuditLog::pt_Search_clicked()
{
    m_start = ui->dateTimeEdit_Start->dateTime().toString(QString::fromLatin1(FilterFormat));
    m_end = ui->dateTimeEdit_End->dateTime().toString(QString::fromLatin1(FilterFormat));
    m_operator = ui->comboBox_Operator->currentText();
    m_type = ui->lineEdit_Type->text();
    ShowTable(m_start, m_end, m_operator, m_type);
}

void AuditLog::pt_Download_clicked()
{
    const QString path = Dialogs::getSaveFileName(this, tr("打开文件"), QString(), QStringLiteral("Image Files (*.pdf)"));
    if (path.isEmpty())
        return;
    QList<QStringList> rows;
    QTableWidget *table = ui->tableWidget_List;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        rows << cells;
    }
    if (!AuditReport::write(path, rows)) {
        Dialogs::warning(this, m_information, tr("数据导出失败！"));
        return;
    }
    Tool::SaveAuditLog(Tool::Audit::AuditLogDownload, QStringLiteral("下载审计日志。"));
    Dialogs::warning(this, m_information, tr("数据导出成功！"));
}
