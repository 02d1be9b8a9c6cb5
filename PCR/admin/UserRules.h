#pragma once
// The rules of user administration, free of widgets: what a viewer of a
// level sees, which levels and rights an editor may give, the default rights
// of a level, and the guards that keep the system from locking itself out.
// A level text the program does not know always gets the least privilege.

#include "core/Tool.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace UserRules {

enum class Level { Administrator, Supervisor, Operator, Unknown };

// "管理员", "主管", "操作员": stored texts, compared as text, never translated.
const QStringList &levelTexts();
Level levelOf(const QString &text);
// Higher is more privilege; an unknown level is below the operator.
int rank(Level level);

// A complete selection on UesrManagement with its bound values.
struct Selection {
    QString statement;
    QVariantList values;
};

// The users listed for a viewer: an administrator sees everyone, a supervisor
// the operators and himself, anyone else only himself.
Selection visibleUsers(const QString &viewerLevel, const QString &viewerName);
// Whether the viewer may search at all (administrators and supervisors).
bool canSearch(const QString &viewerLevel);
// The visible users whose name contains `text` (taken literally, not as a
// pattern). Only meaningful when canSearch.
Selection searchUsers(const QString &viewerLevel, const QString &viewerName, const QString &text);

// The levels an editor may give: an administrator all three, a supervisor
// "主管" and "操作员", anyone else none.
QStringList grantableLevels(const QString &editorLevel);

// Whether a user of `level` may hold the right at position `right` of
// Tool::rightsList(). A: administrators only; S: administrators and
// supervisors; E: every level. An unknown level holds what an operator holds.
bool mayHold(const QString &level, int right);
// The defaults of a level: exactly the rights it may hold.
void setDefaultRights(Tool::Struct_UesrManagement &user, const QString &level);
// Whether `editorLevel` may change the right on a record of `recordLevel`:
// only administrators and supervisors grant, and only what the record's level
// may hold. Operators and unknown levels change nothing, not even their own.
bool mayGrant(const QString &editorLevel, const QString &recordLevel, int right);

// An administrator who can log in: level "管理员", state "正常" and an expiry
// at least a second ahead of `now` (as the login checks it).
bool isActiveAdministrator(const Tool::Struct_UesrManagement &user, const QDateTime &now);

enum class Refusal {
    None,
    SelfDelete,          // the viewer ticked himself
    SelfDemote,          // the editor lowers his own level
    LastAdministrator,   // no active administrator would be left
};

// Deleting `names` from `users` (the whole table) by `viewerName`.
Refusal checkDelete(const QList<Tool::Struct_UesrManagement> &users, const QStringList &names,
                    const QString &viewerName, const QDateTime &now);
// Storing `changed` over its row in `users` by `editorName`.
Refusal checkEdit(const QList<Tool::Struct_UesrManagement> &users, const Tool::Struct_UesrManagement &changed,
                  const QString &editorName, const QDateTime &now);

} // namespace UserRules
