#pragma once
// What the login asks of an account before it compares the password, as plain
// functions: the restore and the command-line recovery judge a database by
// the same rules, so that "an administrator who can log in" means one thing.

#include "core/Tool.h"

#include <QDateTime>
#include <QString>

namespace LoginRules {

// "锁定" and "管理员": stored texts, never translated.
QString lockedState();
QString administratorLevel();

// Valid only while the expiry lies at least a second after `now`; an empty
// or unreadable date counts as expired.
bool isExpired(const QString &expirationDate, const QDateTime &now);

// Whether the account can log in with its password: it has one (the login
// refuses an empty entry), is not locked and has not expired.
bool canLogIn(const Tool::Struct_UesrManagement &user, const QDateTime &now);

// An administrator account that can log in.
bool isUsableAdministrator(const Tool::Struct_UesrManagement &user, const QDateTime &now);

} // namespace LoginRules
