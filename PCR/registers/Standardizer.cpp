/*
 * Lists the stored probe files and opens the editor, the viewer and the delete step on them. The
 * constructor builds the register description and the table first, because the first read through
 * PageReads already calls UpdateTable. A double click looks the record up again, shows it and
 * remembers its number, which the delete button later hands to the register. After the editor
 * closes, and whenever the register calls its refresh, the list is read anew.
 */
#include "registers/Standardizer.h"
#include "ui_Standardizer.h"

#include "registers/RegisterTable.h"
#include "registers/StandardizerAdd.h"
#include "registers/StandardizerDisplay.h"
#include "core/Tool.h"
#include "widgets/PageReads.h"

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
    InitTable();
    m_reads = new PageReads(ui->tableWidget_List, [this] { return UpdateTable(); });
    // Set after describe() has been assigned, since that assignment replaces the whole register
    // object and would drop the callback.
    m_register.refresh = [this] { m_reads->read(); };
    m_reads->read();
}

// Static, so the editor can build the same description and store its record under the same texts
// without having this dialog at hand.
Register<Tool::Struct_Standardizer> Standardizer::describe()
{
    Register<Tool::Struct_Standardizer> r;
    r.texts = RegisterActions::fileListDescription(
        Tool::Audit::StandardizerAdd,
        {QStringLiteral("探头文件添加："), QStringLiteral("探头文件删除编号："), QStringLiteral("探头文件查看：")},
        QCoreApplication::translate("Standardizer", "请先选择设备!"));
    r.texts.add.auditFailure = false;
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

// The cells follow the header order set in InitTable. The number has to stay in column 0, the
// default key column, because selectedKey() reads it from there.
bool Standardizer::UpdateTable()
{
    QList<Tool::Struct_Standardizer> list;
    if (!Tool::getStandardizer(list, QString()))
        return false;   // the table keeps what it showed; the list says it could not read
    QList<QStringList> rows;
    for (const Tool::Struct_Standardizer &record : list)
        rows << QStringList{record.Number, record.Name, record.NumberChannels, record.TimeDate};
    m_table->fill(rows);
    return true;
}

void Standardizer::pt_PCRAdd_clicked()
{
    StandardizerAdd editor;
    editor.exec();
    m_reads->read();
}

// The clicked cell's position is ignored: the key comes from the selected row. When the lookup
// finds no record, no viewer opens and the remembered number stays as it was.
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
