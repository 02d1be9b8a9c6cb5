#pragma once
// The user a test works as, and the start every page test makes.

#include "TestDatabase.h"
#include "core/Tool.h"

#include <QObject>

#include <memory>

// Logs a user in with every right (or none).
inline void setUser(bool allRights)
{
    Tool::Struct_UesrManagement user;
    user.Name = QStringLiteral("tester");
    for (const Tool::RightEntry &right : Tool::rightsList())
        user.*(right.flag) = allRights;
    Tool::CurrentUser = user;
}

// A page test: each test function starts on a fresh database, with scripted
// dialogs and a user with every right. Qt Test finds these slots on the
// derived class by name; a test function rights() gets the rows "all
// rights" and "no rights" of a bool column "allRights".
class PageTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

private slots:
    void init();
    void cleanup();
    void rights_data();
};
