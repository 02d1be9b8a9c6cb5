#pragma once
// The start-up login: checks the user's validity, lock state and password,
// counts wrong passwords and locks at the third, and lets a user with the
// right security answer set a new password.

#include "core/Tool.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Login;
}

class Login : public QDialog
{
    Q_OBJECT

public:
    explicit Login(QWidget *parent = nullptr);
    ~Login() override;

private slots:
    void Login_Clicked();
    void Forget_Clicked();
    void Cancle_Clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool findUser(const QString &name, Tool::Struct_UesrManagement &user) const;
    void countFailure(const Tool::Struct_UesrManagement &user);
    void warn(const QString &text);
    void fitTexts();
    static constexpr int PlaceholderMargin = 8;   // pixels each side of the placeholder
    static constexpr int NameColumns = 12;        // characters the name box is sized for

    std::unique_ptr<Ui::Login> ui;
    QString m_information;
    QString m_warning;
    const QString m_locked = QStringLiteral("锁定");
};
