#include "calibration/CalibrationLinear.h"
#include "ui_CalibrationLinear.h"

#include "core/SampleStore.h"
#include "widgets/Dialogs.h"
#include "core/Tool.h"
#include "widgets/TableColumns.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QHeaderView>

namespace {

void setUpTable(QTableWidget *table, const QStringList &headers)
{
    table->setColumnCount(headers.size());
    table->setRowCount(2);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    TableColumns::keepLastColumnWhole(table);
    // Both rows always in view.
    TableColumns::keepRowsInView(table, 2);
    // Typing starts an edit; a double-click does not.
    table->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    const QStringList rows{QStringLiteral("U1"), QStringLiteral("U2")};
    for (int r = 0; r < rows.size(); ++r) {
        auto *item = new QTableWidgetItem(rows.at(r));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        table->setItem(r, 0, item);
    }
}

QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

QList<CalibrationLinear *> &openWindows()
{
    static QList<CalibrationLinear *> windows;
    return windows;
}

} // namespace

CalibrationLinear::CalibrationLinear(QWidget *parent)
    : QWidget(parent), ui(new Ui_CalibrationLinear), m_InfoTitle(tr("提示"))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);

    QStringList rawHeaders{tr("项目")};
    for (int i = 1; i <= 10; ++i)
        rawHeaders << QStringLiteral("    %1    ").arg(i);
    setUpTable(ui->tableWidget_Data, rawHeaders);
    setUpTable(ui->tableWidget_Data1,
               {tr("    项目    "), tr("      标准值      "), tr("      测量值      "),
                tr("      示值误差      "), tr("      不确定度      ")});

    connect(ui->pushButton_Set, &QPushButton::clicked, this, &CalibrationLinear::pt_Set_clicked);
    openWindows().append(this);
}

CalibrationLinear::~CalibrationLinear()
{
    openWindows().removeAll(this);
    delete ui;
}

QList<CalibrationLinear *> CalibrationLinear::unsaved()
{
    return openWindows();
}

// A cell still being typed in holds its new text only in the editor; the
// close box, unlike the button, takes no focus from it.
void CalibrationLinear::commitEdits()
{
    for (QTableWidget *table : {ui->tableWidget_Data, ui->tableWidget_Data1}) {
        QWidget *editor = table->indexWidget(table->currentIndex());
        if (!editor)
            continue;
        QMetaObject::invokeMethod(table, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(table, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

void CalibrationLinear::SetData(QString Name)
{
    m_Name = Name;
}

int CalibrationLinear::SaveData()
{
    commitEdits();
    QStringList texts;
    const QTableWidget *raw = ui->tableWidget_Data;
    const QTableWidget *summary = ui->tableWidget_Data1;
    for (int row = 0; row < 2; ++row)
        for (int column = 1; column <= 10; ++column)
            texts << cellText(raw, row, column);
    for (int row = 0; row < 2; ++row)
        for (int column = 1; column <= 4; ++column)
            texts << cellText(summary, row, column);

    for (const QString &text : texts) {
        if (text.isEmpty()) {
            Dialogs::information(this, m_InfoTitle, tr("请将数据填写完整！"));
            return 1;
        }
    }
    // The texts are stored as one ","-joined list read back by position: a
    // "," inside a cell would shift every item after it on the certificate.
    for (const QString &text : texts) {
        if (text.contains(QLatin1Char(','))) {
            Dialogs::information(this, m_InfoTitle, tr("数据中不能含有英文逗号“,”，请修改！"));
            return 1;
        }
    }
    // Behind the run's record in the sample store: the record may still be
    // waiting for the database, and an update now would find no row.
    const QString name = m_Name;
    const QString value = texts.join(',');
    const auto outcome = SampleStore::instance().addWrite(
        name, [name, value] { return Tool::modifyCalibrationLinear(name, value); });
    if (outcome == SampleStore::Outcome::Refused) {
        Dialogs::information(this, m_InfoTitle, tr("数据保存失败！"));
        return 3;
    }
    openWindows().removeAll(this);
    if (outcome == SampleStore::Outcome::Kept)
        Dialogs::information(this, m_InfoTitle, tr("数据库暂时无法写入，数据已暂存，将自动保存。"));
    return 0;
}

void CalibrationLinear::pt_Set_clicked()
{
    close();
}

void CalibrationLinear::closeEvent(QCloseEvent *event)
{
    if (SaveData() == 0)
        event->accept();
    else
        event->ignore();
}
