#include "registers/Standardizer.h"
#include "ui_Standardizer.h"

#include "registers/RegisterTable.h"
#include "registers/StandardizerAdd.h"
#include "registers/StandardizerDisplay.h"
#include "core/Tool.h"

#include <QCoreApplication>

Standardizer::Standardizer(QWidget *parent)
    : QDialog(parent), ui(new Ui::Standardizer), m_Info(tr("提示")), m_Warning(tr("警告"))
{
    ui->setupUi(this);
    setModal(true);
    RegisterTable::setBackground(this);
    connect(ui->pushButton_Add, &QPushButton::clicked, this, &Standardizer::pt_PCRAdd_clicked);
    connect(ui->pushButton_Delete, &QPushButton::clicked, this, &Standardizer::pt_PCRDelete_clicked);
    connect(ui->tableWidget_List, &QTableWidget::cellDoubleClicked, this, &Standardizer::pt_TableWidget_clicked);
    m_register = describe();
    m_register.refresh = [this] { UpdateTable(); };
    InitTable();
    UpdateTable();
}

Register<Tool::Struct_Standardizer> Standardizer::describe()
{
    Register<Tool::Struct_Standardizer> r;
    RegisterDescription &t = r.texts;
    t.infoTitle = QCoreApplication::translate("Standardizer", "提示");
    t.warningTitle = QCoreApplication::translate("Standardizer", "警告");
    t.separatorInKeyText = QCoreApplication::translate("Standardizer", "编号不能包含“--”！");
    t.add.doneTitle = t.infoTitle;
    t.add.doneText = QCoreApplication::translate("StandardizerAdd", "添加成功！");
    t.add.failedTitle = t.warningTitle;
    t.add.failedText = QCoreApplication::translate("StandardizerAdd", "添加数据失败！");
    t.add.auditCode = Tool::Audit::StandardizerAdd;
    t.add.auditPrefix = QStringLiteral("探头文件添加：");
    t.add.auditFailure = false;
    t.remove.noSelectionText = QCoreApplication::translate("Standardizer", "请先选择设备!");
    t.remove.questionPrefix = QCoreApplication::translate("Standardizer", "是否删除编号");
    t.remove.failedTitle = t.warningTitle;
    t.remove.failedText = QCoreApplication::translate("Standardizer", "删除数据库失败!");
    t.remove.auditCode = Tool::Audit::StandardizerDelete;
    t.remove.auditPrefix = QStringLiteral("探头文件删除编号：");
    t.viewCode = Tool::Audit::StandardizerView;
    t.viewPrefix = QStringLiteral("探头文件查看：");
    r.insert = [](const Tool::Struct_Standardizer &record) { return Tool::addStandardizer(record); };
    r.erase = [](const QString &number) { return Tool::deleteStandardizer(number); };
    r.name = [](const Tool::Struct_Standardizer &record) { return record.Name; };
    r.key = [](const Tool::Struct_Standardizer &record) { return record.Number; };
    return r;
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
    if (!Tool::getStandardizer(list, QString()))
        return;   // the table keeps what it showed; the log says why (a lock, the status bar too)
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
    m_register.viewed(list.first());
}

void Standardizer::pt_PCRDelete_clicked()
{
    m_register.remove(m_SelectedNumber);
}
