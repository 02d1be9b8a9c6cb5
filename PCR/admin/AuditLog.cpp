#include "admin/AuditLog.h"
#include "ui_AuditLog.h"

#include "admin/AuditLogModel.h"
#include "admin/AuditReport.h"
#include "widgets/Dialogs.h"
#include "widgets/LongNames.h"
#include "widgets/NarrowRow.h"
#include "widgets/PageReads.h"
#include "core/Tool.h"
#include "registers/RegisterTable.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>

namespace {
const char *const FilterFormat = "yyyy-MM-dd hh:mm:ss";
} // namespace

AuditLog::AuditLog(QWidget *parent) : QWidget(parent), ui(new Ui::AuditLog), m_model(new AuditLogModel(this))
{
    m_information = tr("提示");
    m_start = QStringLiteral("2020-01-01 01:01:00");
    m_end = QStringLiteral("2040-01-01 01:01:59");
    ui->setupUi(this);
    RegisterTable::setBackground(this);
    // On a small screen the query half of the filter goes under the dates.
    NarrowRow::stackWhenNarrow(ui->horizontalLayout_Filter);
    InitTable();
    // The operators are read once; the list at the opening and at each search.
    m_reads = new PageReads(ui->tableWidget_List, [this] {
        m_operatorsRead = m_operatorsRead || InitOperator();
        return ShowTable(m_shown.start, m_shown.end, m_shown.user, m_shown.type) && m_operatorsRead;
    });
    m_reads->read();
}

AuditLog::~AuditLog()
{
    delete ui;
}

QTableView *AuditLog::table() const
{
    return ui->tableWidget_List;
}

AuditLogModel *AuditLog::model() const
{
    return m_model;
}

bool AuditLog::InitOperator()
{
    QList<Tool::Struct_UesrManagement> users;
    if (!Tool::getUesrManagement(users, QString()))
        return false;
    for (const Tool::Struct_UesrManagement &user : users)
        LongNames::addName(ui->comboBox_Operator, user.Name, 0);
    // Inserting at the top leaves the first name returned current.
    ui->comboBox_Operator->setCurrentIndex(ui->comboBox_Operator->count() - 1);
    return true;
}

void AuditLog::InitTable()
{
    QTableView *table = ui->tableWidget_List;
    m_model->setHeaders({tr("操作时间"), tr("操作人"), tr("操作类型"), tr("详细信息")});
    table->setModel(m_model);
    table->setColumnWidth(0, 300);
    table->setColumnWidth(1, 150);
    table->setColumnWidth(2, 300);
    // The details take whatever width is left, now and after every resize.
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setHidden(true);
    // Every row one line high, set once: the view never measures the rows.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setWordWrap(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);

    ui->dateTimeEdit_Start->setDateTime(QDateTime::fromString(m_start, QString::fromLatin1(FilterFormat)));
    ui->dateTimeEdit_End->setDateTime(QDateTime::fromString(m_end, QString::fromLatin1(FilterFormat)));
    ui->pushButton_Download->setEnabled(Tool::getRights(QStringLiteral("日志下载")));
}

bool AuditLog::ShowTable(QString start, QString end, QString user, QString type)
{
    return m_model->setFilter({start, end, user, type});
}

void AuditLog::pt_Search_clicked()
{
    m_start = ui->dateTimeEdit_Start->dateTime().toString(QString::fromLatin1(FilterFormat));
    m_end = ui->dateTimeEdit_End->dateTime().toString(QString::fromLatin1(FilterFormat));
    m_operator = LongNames::name(ui->comboBox_Operator);
    m_type = ui->lineEdit_Type->text();
    m_shown = {m_start, m_end, m_operator, m_type};
    m_reads->read();
}

// The file the user chose, with ".pdf" added to a bare name; empty when the
// user cancelled or declined to replace an existing file of the new name
// (the save dialog asked only about the name as typed).
QString AuditLog::reportPath()
{
    QString path = Dialogs::getSaveFileName(this, tr("保存文件"), QString(), tr("Image Files (*.pdf)"));
    if (path.isEmpty() || QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return path;
    path += QStringLiteral(".pdf");
    if (QFileInfo::exists(path)
        && Dialogs::question(this, m_information, tr("%1 已存在，是否替换？").arg(QFileInfo(path).fileName()))
               != QMessageBox::Yes)
        return QString();
    return path;
}

void AuditLog::pt_Download_clicked()
{
    const QString path = reportPath();
    if (path.isEmpty())
        return;
    // Every entry of the list, also those not scrolled to yet, read again a
    // page at a time so that a long list is never held whole.
    AuditLogReader reader(m_model->filter());
    const bool written = AuditReport::write(path, [&reader](QStringList &row) {
        Tool::Struct_AuditLog entry;
        if (!reader.next(entry))
            return false;
        row = QStringList{entry.Time, entry.Operator, entry.Type, entry.Details};
        return true;
    });
    if (!written || reader.failed()) {
        Dialogs::warning(this, m_information, tr("数据导出失败！"));
        return;
    }
    Tool::SaveAuditLog(Tool::Audit::AuditLogDownload, QStringLiteral("下载审计日志。"));
    Dialogs::warning(this, m_information, tr("数据导出成功！"));
}
