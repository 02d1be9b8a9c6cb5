/*
 * Shows the stored cycle files in a table and lets the user add, delete and view them. Every
 * reading of the list goes through m_reads, which calls UpdateTable(), while storing, deleting and
 * recording go through the register made by describe(). describe() is static, so the editor can
 * store a file by the same rules without holding this window.
 */
#include "registers/CyclicFile.h"
#include "ui_CyclicFile.h"

#include "registers/CyclicFileAdd.h"
#include "registers/CyclicFileDisplay.h"
#include "core/Tool.h"
#include "widgets/PageReads.h"

#include <QCoreApplication>

CyclicFile::CyclicFile(QWidget *parent) : QDialog(parent), ui(new Ui::CyclicFile)
{
    m_infoTitle = tr("提示");
    m_warningTitle = tr("警告");
    ui->setupUi(this);
    setModal(true);
    RegisterTable::setBackground(this);
    m_register = describe();
    InitTable();
    m_reads = new PageReads(ui->tableWidget_List, [this] { return UpdateTable(); });
    // describe() knows no window, so its register has no refresh until this line. m_table must
    // exist before the first read, because UpdateTable() fills it.
    m_register.refresh = [this] { m_reads->read(); };
    m_reads->read();
}

Register<Tool::Struct_CyclicFile> CyclicFile::describe()
{
    Register<Tool::Struct_CyclicFile> r;
    r.texts = RegisterActions::fileListDescription(
        Tool::Audit::CyclicFileAdd,
        {QStringLiteral("添加循环文件："), QStringLiteral("删除循环文件的编号："), QStringLiteral("查看循环文件：")},
        QCoreApplication::translate("CyclicFile", "请先选择设备"));
    // The table keeps no constraint on either, and the calibration finds a
    // cycle file by its name: a repeated number or name must not be stored.
    r.insert = [](const Tool::Struct_CyclicFile &record) {
        QList<Tool::Struct_CyclicFile> found;
        // A lookup that fails refuses the record just as a match does: it is stored only when both
        // queries ran and found nothing.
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
    // The widgets are children of the dialog and live until the QDialog destructor, so m_table
    // goes while the widget it was built on still exists.
    delete m_table;
    delete ui;
}

void CyclicFile::InitTable()
{
    m_table = new RegisterTable(ui->tableWidget_List, {tr("编号"), tr("配置文件名称"), tr("步骤个数"), tr("配置时间")});
    RegisterTable::enableByRight(ui->pushButton_Add, QStringLiteral("循环文件添加"));
    RegisterTable::enableByRight(ui->pushButton_Delete, QStringLiteral("循环文件删除"));
}

bool CyclicFile::UpdateTable()
{
    QList<Tool::Struct_CyclicFile> files;
    if (!Tool::getCyclicFile(files, QString()))
        return false;   // the table keeps what it showed; the list says it could not read
    QList<QStringList> rows;
    for (const Tool::Struct_CyclicFile &f : files)
        rows.append({f.Number, f.Name, f.StepCount, f.TimeDate});
    m_table->fill(rows);
    return true;
}

void CyclicFile::pt_Add_clicked()
{
    CyclicFileAdd *editor = new CyclicFileAdd(nullptr);
    editor->show();
    editor->exec();
    delete editor;
    // Read again however the editor was closed, since it stores through its own register, which
    // has no refresh to this list.
    m_reads->read();
}

void CyclicFile::pt_Delete_clicked()
{
    // Acts on the file last opened in the viewer, not on the row that is merely highlighted.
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
    // exec() blocks, so the viewing is recorded once the viewer is closed.
    m_register.viewed(record);
    delete viewer;
}
