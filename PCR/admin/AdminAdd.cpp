/*
 * Builds a new user record from a form and stores it. m_user is the single working record, written
 * by the form, by the level's default rights and by the rights editor. OK and the rights button
 * both call SetDefaultJurisdiction first, so the rights fit the chosen level before they are
 * stored or shown. SetData has to run once before the dialog is used, because it fills the
 * choices.
 */
#include "admin/AdminAdd.h"
#include "ui_AdminAdd.h"

#include "admin/UserDialog.h"
#include "admin/UserRules.h"
#include "widgets/DatabaseTrouble.h"
#include "widgets/Dialogs.h"

#include <QDateTime>

namespace {
// In a Qt input mask 0 accepts a digit without requiring one, while the separators are fixed. The
// mask has the same 19 positions as TimeFormat, so a time in that format fits it.
const char *const ExpiryMask = "0000-00-00 00:00:00";
const char *const TimeFormat = "yyyy-MM-dd hh:mm:ss";
} // namespace

AdminAdd::AdminAdd(QWidget *parent) : QDialog(parent), ui(new Ui::AdminAdd)
{
    m_levels = UserRules::levelTexts();
    m_problems = QStringList{tr("你所在的公司为？")};
    m_information = tr("提示");
    m_warning = tr("警告");
    ui->setupUi(this);
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

AdminAdd::~AdminAdd()
{
    // The rights editor has no parent; it must not outlive the dialog it reports to.
    delete m_jurisdiction;
    delete ui;
}

void AdminAdd::SetData(QString level)
{
    InitJurisdiction(level);
}

void AdminAdd::InitJurisdiction(QString level)
{
    ui->comboBox_Problem->addItems(m_problems);
    // With no grantable level the box stays empty, and GetData then returns 5.
    ui->comboBox_Rights->addItems(UserRules::grantableLevels(level));
    ui->lineEdit_ExpirationDate->setInputMask(QString::fromLatin1(ExpiryMask));
    ui->lineEdit_ExpirationDate->setText(QDateTime::currentDateTime().toString(QString::fromLatin1(TimeFormat)));
}

void AdminAdd::SetDefaultJurisdiction()
{
    const QString level = ui->comboBox_Rights->currentText();
    // Defaults are set only when the level differs from the record's. The record starts without a
    // level, so the first call sets them; rights then adjusted in the editor survive OK, but
    // choosing another level replaces them.
    if (level == m_user.Rights)
        return;
    m_user.Rights = level;
    UserRules::setDefaultRights(m_user, level);
}

int AdminAdd::GetData()
{
    // The login trims what is typed, so name and password are stored trimmed:
    // a blank at either end would otherwise make the user unable to log in.
    m_user.Name = ui->lineEdit_Name->text().trimmed();
    m_user.Password = ui->lineEdit_Password->text().trimmed();
    m_user.Rights = ui->comboBox_Rights->currentText();
    m_user.State = QStringLiteral("正常");
    m_user.RegistrationDate = QDateTime::currentDateTime().toString(QString::fromLatin1(TimeFormat));
    m_user.ExpirationDate = ui->lineEdit_ExpirationDate->text();
    m_user.ErrorsNumber = QStringLiteral("0");
    m_user.Problem = ui->comboBox_Problem->currentText();
    m_user.Answer = ui->lineEdit_Answer->text();
    m_user.Remarks = ui->lineEdit_Remarks->text();
    if (m_user.Name.isEmpty())
        return 1;
    if (m_user.Password.isEmpty())
        return 2;
    if (m_user.Problem.isEmpty())
        return 3;
    if (m_user.Answer.isEmpty())
        return 4;
    // An editor who may give no level creates no user.
    if (m_user.Rights.isEmpty())
        return 5;
    return 0;
}

void AdminAdd::pt_OK_clicked()
{
    // Must run before GetData, which copies the chosen level into the record itself: after that
    // the levels would be equal and the default rights would never be set.
    SetDefaultJurisdiction();
    if (GetData() != 0) {
        Dialogs::information(this, m_warning, tr("请输入正确的参数！"));
        return;
    }
    // On failure the dialog stays open with its input.
    if (!Tool::addUesrManagement(m_user)) {
        Dialogs::information(this, m_warning, DatabaseTrouble::changeFailedText(tr("添加数据失败!")));
        return;
    }
    UserDialog::finishStored(this, m_information, tr("添加数据成功!"), Tool::Audit::UserAdd,
                             QStringLiteral("添加用户：") + m_user.Name);
}

void AdminAdd::pt_Jurisdiction_clicked()
{
    SetDefaultJurisdiction();
    Jurisdiction::open(m_jurisdiction, m_user, this,
                       [this](Tool::Struct_UesrManagement user) { pt_SetJurisdiction_slots(user); });
}

void AdminAdd::pt_SetJurisdiction_slots(Tool::Struct_UesrManagement user)
{
    // Takes over the whole record, not just the rights. The form's fields are written over it
    // again by GetData on OK.
    m_user = user;
}
