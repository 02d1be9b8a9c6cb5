#include "registers/CyclicFile.h"
#include "ui_CyclicFile.h"

#include "registers/CyclicFileAdd.h"
#include "registers/CyclicFileDisplay.h"
#include "core/Tool.h"

CyclicFile::CyclicFile(QWidget *parent) : QDialog(parent), ui(new Ui::CyclicFile)
{
    m_infoTitle = tr("提示");
    m_warningTitle = tr("警告");
    ui->setupUi(this);
    setModal(true);
    RegisterTable::setBackground(this);
    InitTable();
    UpdateTable();
}

CyclicFile::~CyclicFile()
{
    delete m_table;
    delete ui;
}

void CyclicFile::InitTable()
{
    m_table = new RegisterTable(ui->tableWidget_List, {tr("编号"), tr("配置文件名称"), tr("步骤个数"), tr("配置时间")});
    RegisterTable::enableByRight(ui->pushButton_Add, QStringLiteral("循环文件添加"));
    RegisterTable::enableByRight(ui->pushButton_Delete, QStringLiteral("循环文件删除"));
}

void CyclicFile::UpdateTable()
{
    QList<Tool::Struct_CyclicFile> files;
    Tool::getCyclicFile(files, QString());
    QList<QStringList> rows;
    for (const Tool::Struct_CyclicFile &f : files)
        rows.append({f.Number, f.Name, f.StepCount, f.TimeDate});
    m_table->fill(rows);
}

void CyclicFile::pt_Add_clicked()
{
    CyclicFileAdd *editor = new CyclicFileAdd(nullptr);
    editor->show();
    editor->exec();
    delete editor;
    UpdateTable();
}

void CyclicFile::pt_Delete_clicked()
{
    RegisterTable::Delete request;
    request.key = m_shownNumber;
    request.noSelectionTitle = m_warningTitle;
    request.noSelectionText = tr("请先选择设备");
    request.questionTitle = m_infoTitle;
    request.questionText = tr("是否删除编号") + m_shownNumber + QStringLiteral("?");
    request.failureTitle = m_warningTitle;
    request.failureText = tr("删除数据库失败!");
    request.auditCode = Tool::Audit::CyclicFileDelete;
    request.auditDetail = QStringLiteral("删除循环文件的编号：") + m_shownNumber;
    request.remove = [](const QString &number) { return Tool::deleteCyclicFile(number); };
    request.refresh = [this] { UpdateTable(); };
    RegisterTable::confirmDelete(request);
}

void CyclicFile::pt_TableWidget_clicked(int, int)
{
    const QString number = m_table->selectedKey();
    if (number.isEmpty())
        return;
    QList<Tool::Struct_CyclicFile> files;
    Tool::getCyclicFile(files, number);
    if (files.isEmpty())
        return;
    m_shownNumber = number;
    const Tool::Struct_CyclicFile record = files.first();
    CyclicFileDisplay *viewer = new CyclicFileDisplay(nullptr);
    viewer->SetData(record);
    viewer->show();
    viewer->exec();
    Tool::SaveAuditLog(Tool::Audit::CyclicFileView, QStringLiteral("查看循环文件：") + record.Name);
    delete viewer;
}
