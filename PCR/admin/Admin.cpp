/*
 * Shows user records in a table and starts adding, editing and deleting them. List reads run
 * through m_reads, whose callbacks end in showUsers: it queries first and replaces the rows
 * through ShowTable only on success. The slots work from what is on screen: the ticks in column 0
 * choose whom to delete, and the name in column 1 is the key under which a user is looked up again
 * before an edit. Add, edit and a confirmed delete end in UpdateTable, so the rows come from the
 * database again.
 */
#include "admin/Admin.h"
#include "ui_Admin.h"

#include "admin/AdminAdd.h"
#include "admin/AdminEdit.h"
#include "admin/UserRules.h"
#include "core/Clock.h"
#include "widgets/DatabaseTrouble.h"
#include "widgets/Dialogs.h"
#include "widgets/StoredChoices.h"
#include "widgets/LongNames.h"
#include "widgets/PageReads.h"
#include "registers/RegisterTable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>

namespace {
// Columns 0 to 6 hold the tick box and six texts, so the right at index i of Tool::rightsList()
// goes to column 7 + i. The 32 headers of InitTable leave columns 7 to 31 for rights and must
// follow the order of that list.
const int kFirstRightColumn = 7;
} // namespace

Admin::Admin(QWidget *parent) : QWidget(parent), ui(new Ui::Admin)
{
    m_information = tr("提示");
    m_warning = tr("警告");
    m_levels = UserRules::levelTexts();
    ui->setupUi(this);
    RegisterTable::setBackground(this);
    // The columns must exist before the first read below, since ShowTable fills them by number.
    InitTable();
    // A list that could not be read keeps what it showed and says so above it,
    // so that it is never taken for the users as they are now.
    m_reads = new PageReads(ui->tableWidget_List, [this] {
        // Level and name are taken from Tool::CurrentUser each time the callback runs, not once
        // when the page is built.
        return showUsers(UserRules::visibleUsers(Tool::CurrentUser.Rights, Tool::CurrentUser.Name));
    });
    m_reads->read();
}

Admin::~Admin()
{
    delete ui;
}

QTableWidget *Admin::table() const
{
    return ui->tableWidget_List;
}

QCheckBox *Admin::rowCheckBox(int row) const
{
    // The box sits inside a container widget, so it is looked up as a child. A row outside the
    // table has no cell widget and gives null, which callers must check.
    QWidget *cell = ui->tableWidget_List->cellWidget(row, 0);
    return cell ? cell->findChild<QCheckBox *>() : nullptr;
}

void Admin::InitTable()
{
    // Some rights are shown under labels of the table's own; they are headers only.
    const QStringList headers{
        tr("选中"),        tr("用户名"),       tr("用户权限"),     tr("用户状态"),   tr("注册时间"),
        tr("失效时间"),    tr("备注"),         tr("数据库备份"),   tr("公司名称"),   tr("系统设置"),
        tr("PCR设备添加"), tr("PCR设备修改"),  tr("PCR设备删除"),  tr("测温仪添加"), tr("测温仪修改"),
        tr("测温仪删除"),  tr("通信设置"),     tr("探头添加"),     tr("探头删除"),   tr("循环文件添加"),
        tr("循环文件删除"), tr("布点图添加"),  tr("布点图删除"),   tr("开始校准"),   tr("数据删除"),
        tr("校准报告导出"), tr("原始记录导出"), tr("自定义导出"),  tr("用户添加"),   tr("用户删除"),
        tr("日志导出"),    tr("导出格式")};
    QTableWidget *table = ui->tableWidget_List;
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setHidden(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Level and state are stored texts.
    StoredChoices::showTranslated(table, 2);
    StoredChoices::showTranslated(table, 3);
    table->resizeColumnsToContents();

    // The buttons follow the rights of the user logged in at this moment and are not updated again
    // by a later read of the list.
    ui->pushButton_Add->setEnabled(Tool::getRights(QStringLiteral("用户添加")));
    ui->pushButton_Delete->setEnabled(Tool::getRights(QStringLiteral("用户删除")));
    // A level the program does not know searches nothing, like an operator.
    ui->pushButton_Search->setEnabled(UserRules::canSearch(Tool::CurrentUser.Rights));
}

// Appends one row per user below the rows already there. It clears nothing itself, so showUsers
// empties the table first.
void Admin::ShowTable(QList<Tool::Struct_UesrManagement> users)
{
    QTableWidget *table = ui->tableWidget_List;
    const QList<Tool::RightEntry> &rights = Tool::rightsList();
    for (const Tool::Struct_UesrManagement &user : users) {
        const int row = table->rowCount();
        table->insertRow(row);

        // A cell widget is stretched over its whole cell; the container with its centred layout
        // keeps the box in the middle. The table takes ownership of the container, and the box
        // goes with it.
        auto *cell = new QWidget(table);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setAlignment(Qt::AlignCenter);
        layout->addWidget(new QCheckBox(cell));
        table->setCellWidget(row, 0, cell);

        // The order must match headers 1 to 6: Name at index 0 goes to column 1, Remarks at index
        // 5 to column 6.
        const QStringList texts{user.Name, user.Rights, user.State, user.RegistrationDate, user.ExpirationDate,
                                user.Remarks};
        for (int i = 0; i < texts.size(); ++i)
            table->setItem(row, i + 1, new QTableWidgetItem(texts[i]));
        // Each entry's flag is a pointer to a member of the user record, so a right is read
        // without naming its field here.
        for (int i = 0; i < rights.size(); ++i)
            table->setItem(row, kFirstRightColumn + i,
                           new QTableWidgetItem(user.*(rights[i].flag) ? tr("true") : tr("false")));
    }
    // The name column is limited last, because fitting the columns to their contents sets all
    // widths anew.
    table->resizeColumnsToContents();
    LongNames::limitColumn(table, 1);
}

void Admin::UpdateTable()
{
    m_reads->read();
}

void Admin::pt_Search_clicked()
{
    // Checked here as well as on the button, so a call that reaches the slot another way does
    // nothing either.
    if (!UserRules::canSearch(Tool::CurrentUser.Rights))
        return;
    // The selection is built now and captured by value, so the callback does not depend on this
    // function's locals or on text typed later.
    const UserRules::Selection selection =
        UserRules::searchUsers(Tool::CurrentUser.Rights, Tool::CurrentUser.Name, ui->lineEdit_DeviceName->text());
    m_reads->read([this, selection] { return showUsers(selection); });
}

bool Admin::showUsers(const UserRules::Selection &selection)
{
    QList<Tool::Struct_UesrManagement> users;
    if (!Tool::queryUesrManagement(users, selection.statement, selection.values))
        return false;
    // Reached only after a successful query. Removing the rows removes their tick boxes too, so
    // ticks do not survive a reload.
    ui->tableWidget_List->setRowCount(0);
    ShowTable(users);
    return true;
}

QStringList Admin::selectedNames() const
{
    QStringList names;
    for (int row = 0; row < ui->tableWidget_List->rowCount(); ++row) {
        QCheckBox *box = rowCheckBox(row);
        QTableWidgetItem *name = ui->tableWidget_List->item(row, 1);
        // The tick decides, not the highlighted row.
        if (box && box->isChecked() && name)
            names << name->text();
    }
    return names;
}

void Admin::pt_Delete_clicked()
{
    const QStringList names = selectedNames();
    if (names.isEmpty()) {
        Dialogs::information(this, m_warning, tr("请选中用户!"));
        return;
    }

    // The checks below need every user: without them nothing is deleted.
    const QString prefix = QStringLiteral("删除用户：");
    QList<Tool::Struct_UesrManagement> users;
    if (!Tool::getUesrManagement(users, QString())) {
        const QString text = DatabaseTrouble::changeFailedText(tr("删除数据库失败!"));
        Tool::SaveAuditOutcome(Tool::Audit::UserDelete, prefix + names.join(QLatin1Char(',')), false);
        Dialogs::information(this, m_warning, text);
        return;
    }
    // The ticked names are judged as one set: if three users are ticked and one is the current
    // user, none of the three is deleted.
    switch (UserRules::checkDelete(users, names, Tool::CurrentUser.Name, Clock::now())) {
    case UserRules::Refusal::SelfDelete:
        Dialogs::information(this, m_warning, tr("不能删除当前登录的用户!"));
        return;
    case UserRules::Refusal::LastAdministrator:
        Dialogs::information(this, m_warning, tr("不能删除最后一个有效的管理员!"));
        return;
    default:
        break;
    }

    if (Dialogs::information(this, m_information, tr("是否删除选中的用户?"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QStringList deleted, failed;
    QString failedText;
    // A failure does not stop the loop. With A, B and C ticked and B failing, A and C are audited
    // together as deleted, B separately as failed, and one dialog follows with the plain failure
    // text, because something did change. Had all three failed, the text built at the first
    // failure would be shown three times.
    for (const QString &name : names) {
        const bool done = Tool::deleteUesrManagement(name);
        (done ? deleted : failed) << name;
        if (!done && failedText.isEmpty())
            failedText = DatabaseTrouble::changeFailedText(tr("删除数据库失败!"));
    }
    // Each user is audited by what became of him, at once: a user whose
    // delete failed is still there and must not read as deleted.
    if (!deleted.isEmpty())
        Tool::SaveAuditOutcome(Tool::Audit::UserDelete, prefix + deleted.join(QLatin1Char(',')), true);
    if (!failed.isEmpty())
        Tool::SaveAuditOutcome(Tool::Audit::UserDelete, prefix + failed.join(QLatin1Char(',')), false);
    // "Nothing changed" only where nothing was.
    if (!deleted.isEmpty())
        failedText = tr("删除数据库失败!");
    for (int i = 0; i < failed.size(); ++i)
        Dialogs::information(this, m_warning, failedText);
    UpdateTable();
}

void Admin::pt_Add_clicked()
{
    AdminAdd dialog;
    // Must come before exec, as it fills the level list and the expiry field. The list is read
    // again afterwards even when the dialog was cancelled.
    dialog.SetData(Tool::CurrentUser.Rights);
    dialog.show();
    dialog.exec();
    UpdateTable();
}

void Admin::pt_TableWidget_clicked(int, int)
{
    // The clicked position is not used; the row comes from the selection.
    const QList<QTableWidgetItem *> selected = ui->tableWidget_List->selectedItems();
    if (selected.isEmpty())
        return;
    // With whole-row selection the first selected item is the row's name.
    const QString name = ui->tableWidget_List->item(selected.first()->row(), 1)
                             ? ui->tableWidget_List->item(selected.first()->row(), 1)->text()
                             : QString();
    // The record is read afresh by name, so the dialog starts from stored values, not from cell
    // texts. If the user has been deleted meanwhile, the result is empty and no dialog opens.
    QList<Tool::Struct_UesrManagement> users;
    if (name.isEmpty() || !Tool::getUesrManagement(users, name) || users.isEmpty())
        return;
    AdminEdit dialog;
    dialog.SetData(Tool::CurrentUser.Rights, users.first());
    dialog.show();
    dialog.exec();
    UpdateTable();
}
