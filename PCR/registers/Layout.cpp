/*
 * Keeps the list of stored placement maps beside the picture of the current one, and opens the
 * editor that makes new ones. The first read fills the table, takes the last listed map as current
 * and then loads its picture; double-clicking a row makes that map current instead. m_Name ties
 * the parts together, since ShowImage reads by it and deletion passes it on. A map saved in the
 * editor arrives by signal with its picture, so only the list is read again.
 */
#include "registers/Layout.h"
#include "ui_Layout.h"

#include "registers/LayoutAdd.h"
#include "registers/LayoutGrid.h"
#include "registers/RegisterTable.h"
#include "core/Tool.h"
#include "widgets/PageReads.h"

#include <QCoreApplication>

Layout::Layout(QWidget *parent) : QWidget(parent), ui(new Ui::Layout), m_Info(tr("提示")), m_Warning(tr("警告"))
{
    ui->setupUi(this);
    RegisterTable::setBackground(this);
    m_register = describe();
    m_register.texts.messageParent = this;
    m_table = std::make_unique<RegisterTable>(ui->tableWidget, QStringList{tr("布点图名称")});
    m_reads = new PageReads(ui->tableWidget, [this] {
        // The list comes first because UpdateTable sets the m_Name that ShowImage reads by.
        // ShowImage stands left of &&, so it runs even when the list could not be read.
        const bool listed = UpdateTable();
        return ShowImage() && listed;
    });
    // Passes a reader of its own that rebuilds the list alone, so the picture sp_Image_slots has
    // just set is not loaded again.
    m_register.refresh = [this] { m_reads->read([this] { return UpdateTable(); }); };
    m_table->finishFill();
    RegisterTable::enableByRight(ui->pushButton_NewBuilt, QStringLiteral("布点图添加"));
    RegisterTable::enableByRight(ui->pushButton_Delete, QStringLiteral("布点图删除"));
    connect(ui->pushButton_NewBuilt, &QPushButton::clicked, this, &Layout::pt_Add_clicked);
    connect(ui->pushButton_Delete, &QPushButton::clicked, this, &Layout::pt_Delete_clicked);
    connect(ui->tableWidget, &QTableWidget::cellDoubleClicked, this, &Layout::pt_TableWidget_clicked);
    m_reads->read();
}

Layout::~Layout()
{
    delete ui;
}

// Static and without page state, so that LayoutAdd can save through the same register. The caller
// adds messageParent, and the page also adds refresh.
Register<Tool::Struct_Layout> Layout::describe()
{
    Register<Tool::Struct_Layout> r;
    RegisterDescription &t = r.texts;
    t.infoTitle = QCoreApplication::translate("Layout", "提示");
    t.warningTitle = QCoreApplication::translate("Layout", "警告");
    t.add.doneTitle = t.infoTitle;
    t.add.doneText = QCoreApplication::translate("LayoutAdd", "保存成功!");
    t.add.failedTitle = t.infoTitle;
    t.add.failedText = QCoreApplication::translate("LayoutAdd", "保存失败!");
    t.add.auditCode = Tool::Audit::LayoutAdd;
    t.add.auditPrefix = QStringLiteral("添加布点图：");
    t.add.auditFailure = false;
    t.remove.refuseEmptyKey = false;
    t.remove.questionBox = true;
    t.remove.questionPrefix = QCoreApplication::translate("Layout", "是否删除布点图：");
    t.remove.failedTitle = t.infoTitle;
    t.remove.failedText = QCoreApplication::translate("Layout", "数据删除失败！");
    t.remove.auditCode = Tool::Audit::LayoutDelete;
    t.remove.auditPrefix = QStringLiteral("删除布点图：");
    t.remove.auditFailure = false;
    t.viewCode = Tool::Audit::LayoutView;
    t.viewPrefix = QStringLiteral("查看布点图：");
    // A stored map is never replaced, whatever keys the table enforces.
    r.insert = [](const Tool::Struct_Layout &record) {
        QList<Tool::Struct_Layout> existing;
        Tool::getLayout(existing, record.Name);
        // A name already stored gives false without calling addLayout, the same result as an
        // insert that failed.
        return existing.isEmpty() && Tool::addLayout(record);
    };
    r.erase = [](const QString &name) { return Tool::deleteLayout(name); };
    r.name = [](const Tool::Struct_Layout &record) { return record.Name; };
    return r;
}

bool Layout::UpdateTable()
{
    QList<Tool::Struct_Layout> list;
    if (!Tool::getLayout(list, QString()))
        return false;   // the table keeps what it showed; the page says it could not read
    m_table->clear();
    for (const Tool::Struct_Layout &record : list) {
        m_table->appendRow({record.Name});
        // Each pass overwrites it, so maps A, B and C leave C as the current one.
        m_Name = record.Name;
    }
    m_table->finishFill();
    return true;
}

bool Layout::ShowImage()
{
    ui->lineEdit_Name->setText(m_Name);
    // An empty name would read every map.
    if (m_Name.isEmpty())
        return true;
    QList<Tool::Struct_Layout> list;
    if (!Tool::getLayout(list, m_Name))
        return false;
    if (list.isEmpty())
        return true;
    m_Image = LayoutGrid::decodePicture(list.first().Image);
    showPicture();
    return true;
}

void Layout::showPicture()
{
    if (m_Image.isNull()) {
        ui->label->clear();
        return;
    }
    // Scales from the full-size m_Image on each call; scaling the label's own pixmap again would
    // lose detail with every resize.
    ui->label->setPixmap(m_Image.scaled(ui->label->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void Layout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showPicture();
}

void Layout::pt_Add_clicked()
{
    // Each click opens a fresh editor; a closed one deletes itself.
    auto *editor = new LayoutAdd;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_Editor = editor;
    connect(editor, &LayoutAdd::sp_Image_signals, this, &Layout::sp_Image_slots);
    editor->show();
}

void Layout::sp_Image_slots(QString name, QPixmap image)
{
    m_Image = image;
    showPicture();
    ui->lineEdit_Name->setText(name);
    m_register.refresh();
}

void Layout::pt_TableWidget_clicked(int, int)
{
    m_Name = m_table->selectedKey();
    ShowImage();
    RegisterActions::viewed(m_register.texts, m_Name);
}

void Layout::pt_Delete_clicked()
{
    // Deletes the current map, which a double click changes and a single click does not.
    m_register.remove(m_Name);
}
