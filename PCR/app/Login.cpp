#include "app/Login.h"
#include "ui_Login.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>

#include "core/Clock.h"
#include "widgets/DatabaseTrouble.h"
#include "widgets/Dialogs.h"
#include "widgets/TrainingMark.h"
#include "core/ExitHook.h"
#include "core/LoginRules.h"

#include <QCloseEvent>
#include <QDebug>

namespace {

// A change of the user's row that did not happen: the log says which, for
// whom and why; the login goes on.
void changeFailed(const char *change, const QString &user, const QString &why)
{
    qDebug().noquote() << QStringLiteral("修改数据失败！") << change << user << why;
}

} // namespace

Login::Login(QWidget *parent) : QDialog(parent), ui(new Ui::Login)
{
    ui->setupUi(this);
    TrainingMark::markTitle(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_information = tr("提示");
    m_warning = tr("警告");

    // However long a name is, the box keeps a sane width (the dialog would
    // otherwise grow with it and push its buttons off the screen); the list
    // elides long names and shows them whole as a tool tip.
    QComboBox *names = ui->comboBox_UserName;
    names->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    names->setMinimumContentsLength(NameColumns);
    names->view()->setTextElideMode(Qt::ElideMiddle);
    QList<Tool::Struct_UesrManagement> users;
    if (Tool::getUesrManagement(users, QString())) {
        for (const auto &user : users) {
            names->addItem(user.Name);
            names->setItemData(names->count() - 1, user.Name, Qt::ToolTipRole);
        }
    }

    connect(ui->btn_Login, &QPushButton::clicked, this, &Login::Login_Clicked);
    connect(ui->btn_Cancle, &QPushButton::clicked, this, &Login::Cancle_Clicked);
    connect(ui->btn_Forget, &QPushButton::clicked, this, &Login::Forget_Clicked);
    fitTexts();
}

// The form is laid out for the Chinese texts; the English ones are longer.
// The password field keeps room for its whole placeholder and the dialog
// grows to what its texts need, never below its designed size.
void Login::fitTexts()
{
    ensurePolished();
    QLineEdit *password = ui->lineEdit_UserPassword;
    password->ensurePolished();
    const int frame = 2 * password->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2 * PlaceholderMargin;
    password->setMinimumWidth(password->fontMetrics().horizontalAdvance(password->placeholderText()) + frame);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(size().expandedTo(sizeHint()));
}

Login::~Login() = default;

void Login::Login_Clicked()
{
    const QString name = ui->comboBox_UserName->currentText().trimmed();
    const QString password = ui->lineEdit_UserPassword->text().trimmed();
    if (name.isEmpty()) {
        warn(tr("请输入用户名!"));
        return;
    }
    if (password.isEmpty()) {
        warn(tr("请输入密码!"));
        return;
    }
    Tool::Struct_UesrManagement user;
    if (!findUser(name, user)) {
        warn(tr("用户名错误!"));
        return;
    }
    Tool::CurrentUser = user;

    if (LoginRules::isExpired(user.ExpirationDate, Clock::now())) {
        warn(tr("用户已过期!"));
        return;
    }
    if (user.State == m_locked) {
        warn(tr("用户已被锁定!"));
        return;
    }

    if (Tool::checkPassword(password, user.Password)) {
        if (!Tool::modifyUesrManagementErrors(user.Name, "0", QString()))
            changeFailed("reset of the failed-login count of", user.Name, Tool::lastFailureText());
        if (!Tool::isHashedPassword(user.Password)) {
            // The whole row is written back: carry the counter just reset,
            // not the one loaded before, or old failures would return.
            Tool::Struct_UesrManagement upgraded = user;
            upgraded.Password = password;
            upgraded.Answer.clear();
            upgraded.ErrorsNumber = "0";
            if (!Tool::modifyUesrManagement(upgraded))
                changeFailed("upgrade of the stored password of", user.Name, Tool::lastFailureText());
        }
        Tool::CurrentUser.ErrorsNumber = "0";
        Tool::SaveAuditLog(Tool::Audit::UserLogin, QStringLiteral("用户登录。"));
        accept();
        return;
    }

    countFailure(user);
    Tool::SaveAuditLog(Tool::Audit::UserLogin, QStringLiteral("用户密码错误。"));
    warn(tr("密码错误,连续3次密码错误用户将会锁定!"));
}

void Login::Forget_Clicked()
{
    const QString name = ui->comboBox_UserName->currentText().trimmed();
    Tool::Struct_UesrManagement user;
    if (name.isEmpty() || !findUser(name, user)) {
        warn(tr("用户名错误!"));
        return;
    }
    // The entries below are the named user's own attempts.
    Tool::CurrentUser = user;
    // Otherwise the lock would only move the counter and the answer could be
    // guessed without limit; an administrator unlocks the account.
    if (user.State == m_locked) {
        warn(tr("用户已被锁定!"));
        return;
    }

    bool ok = false;
    const QString answer = Dialogs::getText(nullptr, tr("忘记密码"), user.Problem, QLineEdit::Normal,
                                            QString(), &ok);
    if (!ok)
        return;
    // A user without a stored answer cannot reset this way; a wrong answer
    // counts like a wrong password, so answers cannot be guessed freely.
    if (user.Answer.isEmpty() || !Tool::checkPassword(answer, user.Answer)) {
        countFailure(user);
        Tool::SaveAuditLog(Tool::Audit::UserLogin, QStringLiteral("密保问题回答错误。"));
        warn(tr("答案错误!"));
        return;
    }
    // An answer stored in clear by an older version is replaced by its hash
    // once it has been given right, as a plain password is at login.
    if (!Tool::isHashedPassword(user.Answer)) {
        Tool::Struct_UesrManagement upgraded = user;
        upgraded.Password.clear();
        upgraded.Answer = answer;
        if (!Tool::modifyUesrManagement(upgraded))
            changeFailed("upgrade of the stored answer of", user.Name, Tool::lastFailureText());
    }

    // The login trims what is typed, so the new password is stored trimmed.
    const QString password = Dialogs::getText(nullptr, tr("忘记密码"), tr("请输入新密码："),
                                              QLineEdit::Password, QString(), &ok)
                                 .trimmed();
    if (!ok || password.isEmpty())
        return;
    Tool::Struct_UesrManagement changed = user;
    changed.Password = password;
    changed.Answer.clear();
    if (!Tool::modifyUesrManagement(changed)) {
        warn(DatabaseTrouble::changeFailedText(tr("修改密码失败!")));
        return;
    }
    Tool::SaveAuditLog(Tool::Audit::UserModify, QStringLiteral("重置密码：") + user.Name);
    Dialogs::information(nullptr, m_information, tr("密码修改成功!"));
}

void Login::Cancle_Clicked()
{
    ExitHook::request(ExitHook::LoginCancelled);
    reject();
}

void Login::closeEvent(QCloseEvent *event)
{
    ExitHook::request(ExitHook::LoginCancelled);
    QDialog::closeEvent(event);
}

bool Login::findUser(const QString &name, Tool::Struct_UesrManagement &user) const
{
    QList<Tool::Struct_UesrManagement> users;
    if (!Tool::getUesrManagement(users, name) || users.isEmpty())
        return false;
    user = users.first();
    return true;
}

// Consecutive failures 0 -> 1 -> 2 -> locked (and back to 0), counted on
// the stored counter: a dialog left open while an administrator unlocked the
// account (or another program counted) counts on what is stored now.
void Login::countFailure(const Tool::Struct_UesrManagement &user)
{
    if (!Tool::countUesrManagementError(user.Name, m_locked))
        changeFailed("failed-login count of", user.Name,
                     Tool::lastChangeFoundNoRow() ? QStringLiteral("no stored count of 0, 1 or 2 to count on")
                                                  : Tool::lastFailureText());
}

void Login::warn(const QString &text)
{
    Dialogs::warning(nullptr, m_warning, text);
}
