/*
 * Loads a stored user into a form and writes the changed record back once the rules on levels and
 * administrators allow it. m_user starts as the stored record, so values without a field in the
 * form, such as the registration date, go back as they came. m_storedLevel and m_storedProblem
 * keep what was loaded, to tell a kept value from a changed one. OK sets default rights, reads the
 * form, checks against all users and only then stores; a step that fails leaves the dialog open.
 */
#include "admin/AdminEdit.h"
#include "ui_AdminEdit.h"

#include "admin/UserDialog.h"
#include "admin/UserRules.h"
#include "core/Clock.h"
#include "widgets/DatabaseTrouble.h"
#include "widgets/Dialogs.h"

namespace {
const char *const ExpiryMask = "0000-00-00 00:00:00";
} // namespace

AdminEdit::AdminEdit(QWidget *parent) : QDialog(parent), ui(new Ui::AdminEdit)
{
    m_levels = UserRules::levelTexts();
    m_problems = QStringList{tr("你所在的公司为？")};
    // The first entry is also the one SetData falls back to.
    m_states = QStringList{QStringLiteral("正常"), QStringLiteral("锁定")};
    m_information = tr("提示");
    m_warning = tr("警告");
    ui->setupUi(this);
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

AdminEdit::~AdminEdit()
{
    // The editor's callback captures this dialog, so the editor must go with it. The QPointer is
    // null if the editor is already gone, and deleting null does nothing.
    delete m_jurisdiction;
    delete ui;
}

void AdminEdit::InitJurisdiction(QString level)
{
    ui->comboBox_Problem->addItems(m_problems);
    ui->comboBox_State->addItems(m_states);
    const QStringList levels = UserRules::grantableLevels(level);
    // An editor who may give no level leaves the user's level as it is; SetData and GetData both
    // follow this flag.
    m_keepLevel = levels.isEmpty();
    ui->comboBox_Rights->addItems(levels);
    ui->lineEdit_ExpirationDate->setInputMask(QString::fromLatin1(ExpiryMask));
}

void AdminEdit::SetData(QString level, Tool::Struct_UesrManagement user)
{
    // The lists must be filled before the stored values can be found in them.
    InitJurisdiction(level);
    m_user = user;
    m_storedLevel = user.Rights;
    m_storedProblem = user.Problem;

    ui->lineEdit_Name->setText(user.Name);
    ui->lineEdit_Remarks->setText(user.Remarks);
    ui->lineEdit_ExpirationDate->setText(user.ExpirationDate);

    // A question of the user's own stays offered, so that saving keeps it
    // together with the answer that belongs to it.
    if (!user.Problem.isEmpty() && ui->comboBox_Problem->findText(user.Problem) < 0)
        ui->comboBox_Problem->addItem(user.Problem);
    // For a user without a question findText gives -1, nothing is selected, and GetData returns 3
    // until one is chosen.
    ui->comboBox_Problem->setCurrentIndex(ui->comboBox_Problem->findText(user.Problem));
    // A state missing from the list gives -1, which qMax turns into index 0.
    ui->comboBox_State->setCurrentIndex(qMax(0, ui->comboBox_State->findText(user.State)));

    if (m_keepLevel) {
        // The box then holds just the user's own level, so SetDefaultJurisdiction sees no change
        // and leaves the rights alone.
        ui->comboBox_Rights->addItem(user.Rights);
        ui->comboBox_Rights->setEnabled(false);
        ui->lineEdit_ExpirationDate->setEnabled(false);
    } else {
        // A stored level the editor may not give becomes the least one offered,
        // never the most.
        const int index = ui->comboBox_Rights->findText(user.Rights);
        // This relies on grantableLevels listing the highest level first: with three offered and
        // no match, index 2 is chosen. That level differs from the stored one, so OK also replaces
        // the rights by its defaults.
        ui->comboBox_Rights->setCurrentIndex(index >= 0 ? index : ui->comboBox_Rights->count() - 1);
    }
}

void AdminEdit::SetDefaultJurisdiction()
{
    const QString level = ui->comboBox_Rights->currentText();
    // Saving with the level untouched keeps rights adjusted one by one. If the rights editor is
    // opened under another level and the old level is then chosen again, the user gets that
    // level's defaults, not the rights he had.
    if (level == m_user.Rights)
        return;
    m_user.Rights = level;
    UserRules::setDefaultRights(m_user, level);
}

int AdminEdit::GetData()
{
    m_user.Name = ui->lineEdit_Name->text();
    // SetData leaves the password and answer fields blank, so an untouched field puts an empty
    // text over the loaded value.
    m_user.Password = ui->lineEdit_Password->text().trimmed();
    m_user.Rights = m_keepLevel ? m_storedLevel : ui->comboBox_Rights->currentText();
    m_user.State = ui->comboBox_State->currentText();
    m_user.ExpirationDate = ui->lineEdit_ExpirationDate->text();
    // A user set back to normal starts with no counted errors; a locked one keeps his count.
    if (m_user.State == QStringLiteral("正常"))
        m_user.ErrorsNumber = QStringLiteral("0");
    m_user.Problem = ui->comboBox_Problem->currentText();
    m_user.Answer = ui->lineEdit_Answer->text();
    m_user.Remarks = ui->lineEdit_Remarks->text();
    // The name is the stored key and is kept as it is; as in the add dialog,
    // a name of blanks only counts as none.
    if (m_user.Name.trimmed().isEmpty())
        return 1;
    if (m_user.Problem.isEmpty())
        return 3;
    // The stored answer belongs to the stored question.
    if (m_user.Problem != m_storedProblem && m_user.Answer.isEmpty())
        return 4;
    return 0;
}

void AdminEdit::pt_OK_clicked()
{
    // Must precede GetData, which sets the record's level and would hide the change from the
    // comparison.
    SetDefaultJurisdiction();
    const int result = GetData();
    if (result == 4) {
        Dialogs::information(this, m_warning, tr("修改问题后请输入新的答案！"));
        return;
    }
    if (result != 0) {
        Dialogs::information(this, m_warning, tr("请输入正确的参数！"));
        return;
    }

    // Whether an administrator is the last one depends on the other users, so the whole list is
    // read, and without it nothing is stored.
    QList<Tool::Struct_UesrManagement> users;
    if (!Tool::getUesrManagement(users, QString())) {
        Dialogs::information(this, m_warning, DatabaseTrouble::changeFailedText(tr("修改数据失败!")));
        return;
    }
    // m_user already holds the new values while the list holds the stored ones; nothing has been
    // written yet.
    switch (UserRules::checkEdit(users, m_user, Tool::CurrentUser.Name, Clock::now())) {
    case UserRules::Refusal::SelfDemote:
        Dialogs::information(this, m_warning, tr("不能降低自己的用户权限！"));
        return;
    case UserRules::Refusal::LastAdministrator:
        Dialogs::information(this, m_warning, tr("不能锁定、降级最后一个有效的管理员或使其过期！"));
        return;
    default:
        break;
    }

    if (!Tool::modifyUesrManagement(m_user)) {
        Dialogs::information(this, m_warning, DatabaseTrouble::changeFailedText(tr("修改数据失败!")));
        return;
    }
    UserDialog::finishStored(this, m_information, tr("数据修改成功!"), Tool::Audit::UserModify,
                             QStringLiteral("修改用户：") + m_user.Name);
}

void AdminEdit::pt_Jurisdiction_clicked()
{
    SetDefaultJurisdiction();
    Jurisdiction::open(m_jurisdiction, m_user, this,
                       [this](Tool::Struct_UesrManagement user) { pt_SetJurisdiction_slots(user); });
}

void AdminEdit::pt_SetJurisdiction_slots(Tool::Struct_UesrManagement user)
{
    m_user = user;
}
