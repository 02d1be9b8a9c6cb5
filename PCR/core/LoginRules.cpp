#include "core/LoginRules.h"

namespace LoginRules {

QString lockedState()
{
    return QStringLiteral("锁定");
}

QString administratorLevel()
{
    return QStringLiteral("管理员");
}

bool isExpired(const QString &expirationDate, const QDateTime &now)
{
    const QDateTime expiry = QDateTime::fromString(expirationDate, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return !expiry.isValid() || now.msecsTo(expiry) < 1000;
}

bool canLogIn(const Tool::Struct_UesrManagement &user, const QDateTime &now)
{
    // The login trims what is typed and refuses an empty password, so a
    // blank stored one can never be matched.
    return !user.Password.trimmed().isEmpty() && user.State != lockedState()
           && !isExpired(user.ExpirationDate, now);
}

bool isUsableAdministrator(const Tool::Struct_UesrManagement &user, const QDateTime &now)
{
    return user.Rights == administratorLevel() && canLogIn(user, now);
}

} // namespace LoginRules
