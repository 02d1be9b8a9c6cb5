#pragma once
// Fixtures shared by the tests of the login, the main window and the backup:
// user rows, raw column edits, translations in the working folder, and a
// robot that answers the start-up login dialog.

#include "app/Login.h"
#include "app/PCR.h"
#include "TestDatabase.h"
#include "core/Tool.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

namespace UiSupport {

inline Tool::Struct_UesrManagement userRow(const QString &name, const QString &password)
{
    Tool::Struct_UesrManagement u;
    u.Name = name;
    u.Password = password;
    u.Rights = QStringLiteral("管理员");
    u.State = QStringLiteral("正常");
    u.RegistrationDate = "2024-01-01 00:00:00";
    u.ExpirationDate = "2099-12-31 23:59:59";
    u.ErrorsNumber = "0";
    u.Problem = QStringLiteral("出生城市？");
    u.Answer = QStringLiteral("北京");
    return u;
}

// Writes a column as it is, bypassing the hashing of the table functions
// (plain values from an older database, odd counters).
inline bool setColumn(const QString &name, const QString &column, const QString &value)
{
    QSqlQuery query;
    query.prepare(QString("UPDATE UesrManagement SET %1 = ? WHERE Name = ?").arg(column));
    query.addBindValue(value);
    query.addBindValue(name);
    return query.exec();
}

inline Tool::Struct_UesrManagement storedUser(const QString &name)
{
    QList<Tool::Struct_UesrManagement> list;
    Tool::getUesrManagement(list, name);
    return list.value(0);
}

inline QList<Tool::Struct_AuditLog> auditRows()
{
    QList<Tool::Struct_AuditLog> list;
    Tool::getAuditLog(list, QString(), QString(), QString(), QString());
    return list;
}

// Copies the built catalogues into the working folder, where the program
// looks for them.
inline bool copyTranslations()
{
    const QString build = qEnvironmentVariable("PCR_BUILD_DIR");
    bool ok = true;
    for (const char *name : {"pcr_zh.qm", "pcr_en.qm"}) {
        QFile::remove(name);
        ok &= QFile::copy(build + "/" + name, name);
    }
    return ok;
}

// Answers the next login dialog that appears. Should the dialog stay open
// after its answer (a refused login), it is cancelled so that no test hangs.
class LoginRobot
{
public:
    enum Action { LogIn, Cancel, Close, Escape };

    LoginRobot(Action action, const QString &name = QString(), const QString &password = QString())
        : m_action(action), m_name(name), m_password(password)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }

    bool sawLogin() const { return m_seen; }

private:
    static Login *visibleLogin()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *login = qobject_cast<Login *>(w); login && login->isVisible())
                return login;
        return nullptr;
    }

    void poll()
    {
        Login *login = visibleLogin();
        if (!login)
            return;
        m_seen = true;
        if (m_answered) {
            login->findChild<QPushButton *>("btn_Cancle")->click();
            return;
        }
        m_answered = true;
        switch (m_action) {
        case LogIn:
            login->findChild<QComboBox *>("comboBox_UserName")->setCurrentText(m_name);
            login->findChild<QLineEdit *>("lineEdit_UserPassword")->setText(m_password);
            login->findChild<QPushButton *>("btn_Login")->click();
            break;
        case Cancel:
            login->findChild<QPushButton *>("btn_Cancle")->click();
            break;
        case Close:
            login->close();
            break;
        case Escape:
            QTest::keyClick(login, Qt::Key_Escape);
            break;
        }
    }

    Action m_action;
    QString m_name;
    QString m_password;
    QTimer m_timer;
    bool m_seen = false;
    bool m_answered = false;
};

// Starts the main window as the program does, logging in through the real
// dialog. The scratch database's own connection is closed first: the window
// opens "PCR.db3" itself.
inline std::unique_ptr<PCR> startLoggedIn(ScratchDatabase &db, const QString &name = "alice",
                                          const QString &password = "secret")
{
    db.close();
    LoginRobot robot(LoginRobot::LogIn, name, password);
    return std::make_unique<PCR>();
}

// Collects the diagnostic messages raised while it lives.
class MessageCapture
{
public:
    MessageCapture() : m_previous(qInstallMessageHandler(handler)) { s_current = this; }
    ~MessageCapture()
    {
        s_current = nullptr;
        qInstallMessageHandler(m_previous);
    }
    QStringList messages;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (!s_current)
            return;
        s_current->messages << message;
        if (s_current->m_previous)
            s_current->m_previous(type, context, message);
    }
    inline static MessageCapture *s_current = nullptr;
    QtMessageHandler m_previous;
};

} // namespace UiSupport
