#include "registers/Standardizer.h"
#include "ui_Standardizer.h"

#include "registers/RegisterTable.h"
#include "registers/StandardizerAdd.h"
#include "registers/StandardizerDisplay.h"
#include "core/Tool.h"

Standardizer::Standardizer(QWidget *parent)
    : QDialog(parent), ui(new Ui::Standardizer), m_Info(tr("提示")), m_Warning(tr("警告"))
{
    ui->setupUi(this);
    setModal(true);
    RegisterTable::setBackground(this);
    connect(ui->pushButton_Add, &QPushButton::clicked, this, &Standardizer::pt_PCRAdd_clicked);
    connect(ui->pushButton_Delete, &QPushButton::clicked, this, &Standardizer::pt_PCRDelete_clicked);
    connect(ui->tableWidget_List, &QTableWidget::cellDoubleClicked, this, &Standardizer::pt_TableWidget_clicked);
    InitTable();
    UpdateTable();
}

Standardizer::~Standardizer()
{
    delete ui;
}

void Standardizer::InitTable()
{
    m_table = std::make_unique<RegisterTable>(
        ui->tableWidget_List, QStringList{tr("编号"), tr("配置文件名称"), tr("通道个数"), tr("配置时间")});
    m_table->finishFill();
    RegisterTable::enableByRight(ui->pushButton_Add, QStringLiteral("探头添加"));
    RegisterTable::enableByRight(ui->pushButton_Delete, QStringLiteral("探头删除"));
}

void Standardizer::UpdateTable()
{
    QList<Tool::Struct_Standardizer> list;
    Tool::getStandardizer(list, QString());
    QList<QStringList> rows;
    for (const Tool::Struct_Standardizer &record : list)
        rows << QStringList{record.Number, record.Name, record.NumberChannels, record.TimeDate};
    m_table->fill(rows);
}

void Standardizer::pt_PCRAdd_clicked()
{
    StandardizerAdd editor;
    editor.exec();
    UpdateTable();
}

void Standardizer::pt_TableWidget_clicked(int, int)
{
    const QString number = m_table->selectedKey();
    QList<Tool::Struct_Standardizer> list;
    Tool::getStandardizer(list, number);
    if (list.isEmpty())
        return;
    m_SelectedNumber = number;
    StandardizerDisplay viewer;
    viewer.SetData(list.first());
    viewer.exec();
    Tool::SaveAuditLog(Tool::Audit::StandardizerView, QStringLiteral("探头文件查看：") + list.first().Name);
}

void Standardizer::pt_PCRDelete_clicked()
{
    RegisterTable::Delete request;
    request.key = m_SelectedNumber;
    request.noSelectionTitle = m_Warning;
    request.noSelectionText = tr("请先选择设备!");
    request.questionTitle = m_Info;
    request.questionText = tr("是否删除编号") + m_SelectedNumber + "?";
    request.failureTitle = m_Warning;
    request.failureText = tr("删除数据库失败!");
    request.auditCode = Tool::Audit::StandardizerDelete;
    request.auditDetail = QStringLiteral("探头文件删除编号：") + m_SelectedNumber;
    request.remove = [](const QString &number) { return Tool::deleteStandardizer(number); };
    request.refresh = [this] { UpdateTable(); };
    RegisterTable::confirmDelete(request);
}
