/*
 * Looks the messages up at each call, so they follow the current translation, and picks by the
 * last failure.
 */
#include "widgets/DatabaseTrouble.h"

#include "core/Tool.h"

#include <QCoreApplication>

namespace DatabaseTrouble {

QString heldText()
{
    return QCoreApplication::translate("DatabaseTrouble", "数据库被其他程序占用，未做任何修改，请稍后再试！");
}

QString changeFailedText(const QString &otherwise)
{
    return Tool::lastFailureWasLock() ? heldText() : otherwise;
}

} // namespace DatabaseTrouble
