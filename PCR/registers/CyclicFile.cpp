#include "registers/CyclicFile.h"
#include "ui_CyclicFile.h"

#include "registers/CyclicFileAdd.h"
#include "registers/CyclicFileDisplay.h"
#include "core/Tool.h"

#include <QCoreApplication>

CyclicFile::CyclicFile(QWidget *parent) : QDialog(parent), ui(new Ui::CyclicFile)
{
    m_infoTitle = tr("提示");
    m_warningTitle = tr("警告");
    ui->setupUi(this);
    setModal(true);
    RegisterTable::setBackground(this);
    m_register = describe();
    m_register.refresh = [this] { UpdateTable(); };
    InitTable();
    UpdateTable();
}

Register<Tool::Struct_CyclicFile> CyclicFile::describe()
{
    Register<Tool::Struct_CyclicFile> r;
    RegisterDescription &t = r.texts;
    t.infoTitle = QCoreApplication::translate("CyclicFile", "提示");
    t.warningTitle = QCoreApplication::translate("CyclicFile", "警告");
    t.separatorInKeyText = QCoreApplication::translate("CyclicFile", "编号不能包含“--”！");
    t.add.doneTitle = t.infoTitle;
    t.add.doneText = QCoreApplication::translate("CyclicFileAdd", "添加成功！");
    t.add.failedTitle = t.warningTitle;
    t.add.failedText = QCoreApplication::translate("CyclicFileAdd", "添加数据失败！");
    t.add.auditCode = Tool::Audit::CyclicFileAdd;
    t.add.auditPrefix = QStringLiteral("添加循环文件：");
    t.remove.noSelectionText = QCoreApplication::translate("CyclicFile", "请先选择设备");
    t.remove.questionPrefix = QCoreApplication::translate("CyclicFile", "是否删除编号");
    t.remove.failedTitle = t.warningTitle;
    t.remove.failedText = QCoreApplication::translate("CyclicFile", "删除数据库失败!");
    t.remove.auditCode = Tool::Audit::CyclicFileDelete;
    t.remove.auditPrefix = QStringLiteral("删除循环文件的编号：");
    t.viewCode = Tool::Audit::CyclicFileView;
    t.viewPrefix = QStringLiteral("查看循环文件：");
    // The table keeps no constraint on either, and the calibration finds a
    // cycle file by its name: a repeated number or name must not be stored.
    r.insert = [](const Tool::Struct_CyclicFile &record) {
        QList<Tool::Struct_CyclicFile> found;
        if (!Tool::getCyclicFile(found, record.Number) || !found.isEmpty())
            return false;
        if (!Tool::queryCyclicFile(found, QStringLiteral("SELECT * FROM CyclicFile WHERE Name = ?"), {record.Name})
            || !found.isEmpty())
            return false;
        return Tool::addCyclicFile(record);
    };
    r.erase = [](const QString &number) { return Tool::deleteCyclicFile(number); };
    r.name = [](const Tool::Struct_CyclicFile &record) { return record.Name; };
    r.key = [](const Tool::Struct_CyclicFile &record) { return record.Number; };
    return r;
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
    if (!Tool::getCyclicFile(files, QString()))
        return;   // the table keeps what it showed; the log says why (a lock, the status bar too)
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
    m_register.remove(m_shownNumber);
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
    m_register.viewed(record);
    delete viewer;
}
