/*
 * Decides what a user may see, search, grant, delete or edit, from the level text stored in the
 * user records. Texts are turned into levels and ranks first, and an unknown text ranks lowest, so
 * it gains nothing beyond its own record and the rights open to everyone. Queries are returned as
 * SQL with separate bind values, and nothing here runs them. The delete and edit checks work on a
 * list of users passed in, simulating the outcome before anything is stored.
 */
#include "admin/UserRules.h"

#include <algorithm>

namespace UserRules {

namespace {

// The lowest level that may hold a right; mayHold() turns it into a comparison.
enum class Rule { Administrator, Supervisor, Everyone };

// The rule of each right, in the order of Tool::rightsList().
const Rule kRules[] = {
    Rule::Administrator, // 数据库备份
    Rule::Administrator, // 公司名称
    Rule::Supervisor,    // 系统设置
    Rule::Supervisor,    // PCR设备添加
    Rule::Supervisor,    // PCR设备修改
    Rule::Administrator, // PCR设备删除
    Rule::Supervisor,    // 测温仪添加
    Rule::Supervisor,    // 测温仪修改
    Rule::Administrator, // 测温仪删除
    Rule::Everyone,      // 通信设置
    Rule::Supervisor,    // 探头添加
    Rule::Administrator, // 探头删除
    Rule::Supervisor,    // 循环文件添加
    Rule::Administrator, // 循环文件删除
    Rule::Supervisor,    // 布点图添加
    Rule::Administrator, // 布点图删除
    Rule::Everyone,      // 开始校准
    Rule::Administrator, // 数据删除
    Rule::Everyone,      // 校准报告导出
    Rule::Everyone,      // 原始记录导出
    Rule::Everyone,      // 自定义导出
    Rule::Supervisor,    // 用户添加
    Rule::Administrator, // 用户删除
    Rule::Supervisor,    // 日志下载
    Rule::Supervisor,    // 导出格式
};
// Rules are found by index alone, so a right added, removed or moved in Tool::rightsList() needs
// the same change here. This catches a wrong count in the table, not a wrong order.
static_assert(sizeof(kRules) / sizeof(kRules[0]) == 25, "one rule per right");

// Ten fixed columns come first, then the rights in list order, so right i is at result column 10 +
// i. Code that reads by position depends on this.
QString userColumns()
{
    QStringList names{"Name", "Password", "Rights", "State", "RegistrationDate", "ExpirationDate",
                      "ErrorsNumber", "Problem", "Answer", "Remarks"};
    for (const Tool::RightEntry &right : Tool::rightsList())
        names << QString::fromLatin1(right.column);
    return names.join(QStringLiteral(", "));
}

// The condition is inserted as SQL text, so values belong in it as ? placeholders, bound in the
// order of the Selection's list.
QString selectUsers(const QString &where)
{
    QString statement = QStringLiteral("SELECT %1 FROM UesrManagement").arg(userColumns());
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where;
    return statement;
}

// Makes the user's text match literally anywhere in a name: a_b becomes %a\_b%. The backslash is
// doubled first, because doing it later would also double those added before % and _. The query
// must name the same escape character.
QString containsPattern(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}

const QString kOperator = QStringLiteral("操作员");
const QString kNormal = QStringLiteral("正常");

int activeAdministrators(const QList<Tool::Struct_UesrManagement> &users, const QDateTime &now)
{
    return int(std::count_if(users.begin(), users.end(), [&](const Tool::Struct_UesrManagement &user) {
        return isActiveAdministrator(user, now);
    }));
}

} // namespace

// The order matters: levelOf() casts the index to a Level, and grantableLevels() drops the first
// entry for a supervisor.
const QStringList &levelTexts()
{
    static const QStringList levels{QStringLiteral("管理员"), QStringLiteral("主管"), QStringLiteral("操作员")};
    return levels;
}

Level levelOf(const QString &text)
{
    const int index = levelTexts().indexOf(text);
    return index < 0 ? Level::Unknown : Level(index);
}

// Higher means more rights, the reverse of the order in levelTexts(), so compare levels through
// this and not by enum value.
int rank(Level level)
{
    switch (level) {
    case Level::Administrator:
        return 3;
    case Level::Supervisor:
        return 2;
    case Level::Operator:
        return 1;
    case Level::Unknown:
        break;
    }
    return 0;
}

Selection visibleUsers(const QString &viewerLevel, const QString &viewerName)
{
    switch (levelOf(viewerLevel)) {
    case Level::Administrator:
        return {selectUsers(QString()), {}};
    case Level::Supervisor:
        return {selectUsers(QStringLiteral("Rights = ? OR Name = ?")), {kOperator, viewerName}};
    // Operators and unknown levels see their own record.
    default:
        return {selectUsers(QStringLiteral("Name = ?")), {viewerName}};
    }
}

bool canSearch(const QString &viewerLevel)
{
    const Level level = levelOf(viewerLevel);
    return level == Level::Administrator || level == Level::Supervisor;
}

Selection searchUsers(const QString &viewerLevel, const QString &viewerName, const QString &text)
{
    const QString like = QStringLiteral("Name LIKE ? ESCAPE '\\'");
    switch (levelOf(viewerLevel)) {
    case Level::Administrator:
        return {selectUsers(like), {containsPattern(text)}};
    case Level::Supervisor:
        // The parentheses are needed because AND binds tighter than OR; without them every
        // operator would match, whatever the search text.
        return {selectUsers(QStringLiteral("(Rights = ? OR Name = ?) AND ") + like),
                {kOperator, viewerName, containsPattern(text)}};
    // The search text is ignored here; the result is the same as in visibleUsers().
    default:
        return {selectUsers(QStringLiteral("Name = ?")), {viewerName}};
    }
}

QStringList grantableLevels(const QString &editorLevel)
{
    switch (levelOf(editorLevel)) {
    case Level::Administrator:
        return levelTexts();
    case Level::Supervisor:
        // Leaves supervisor and operator, so a supervisor cannot hand out the administrator level.
        return levelTexts().mid(1);
    default:
        return {};
    }
}

// An index outside the table is refused. An unknown level has rank 0 and still passes the rules
// for everyone.
bool mayHold(const QString &level, int right)
{
    if (right < 0 || right >= int(sizeof(kRules) / sizeof(kRules[0])))
        return false;
    switch (kRules[right]) {
    case Rule::Administrator:
        return levelOf(level) == Level::Administrator;
    case Rule::Supervisor:
        return rank(levelOf(level)) >= rank(Level::Supervisor);
    case Rule::Everyone:
        return true;
    }
    return false;
}

void setDefaultRights(Tool::Struct_UesrManagement &user, const QString &level)
{
    const QList<Tool::RightEntry> &rights = Tool::rightsList();
    for (int i = 0; i < rights.size(); ++i)
        user.*(rights[i].flag) = mayHold(level, i);
}

// Two conditions: the editor ranks as supervisor or higher, and the record's level may hold the
// right. For an operator's record, right 9 (everyone) can be granted but right 2 (supervisor)
// cannot, even by an administrator.
bool mayGrant(const QString &editorLevel, const QString &recordLevel, int right)
{
    return rank(levelOf(editorLevel)) >= rank(Level::Supervisor) && mayHold(recordLevel, right);
}

bool isActiveAdministrator(const Tool::Struct_UesrManagement &user, const QDateTime &now)
{
    if (levelOf(user.Rights) != Level::Administrator || user.State != kNormal)
        return false;
    const QDateTime expiry = QDateTime::fromString(user.ExpirationDate, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // At least one full second must remain: 999 ms counts as expired. An empty or unreadable date
    // makes the account inactive.
    return expiry.isValid() && now.msecsTo(expiry) >= 1000;
}

Refusal checkDelete(const QList<Tool::Struct_UesrManagement> &users, const QStringList &names,
                    const QString &viewerName, const QDateTime &now)
{
    // Tested first, so deleting oneself gives this answer even for the last administrator.
    if (names.contains(viewerName))
        return Refusal::SelfDelete;
    QList<Tool::Struct_UesrManagement> remaining;
    for (const Tool::Struct_UesrManagement &user : users) {
        if (!names.contains(user.Name))
            remaining << user;
    }
    // Only a delete that removes the last one is refused; a table that has
    // none to begin with (an older database) does not block other deletes.
    if (activeAdministrators(remaining, now) == 0 && activeAdministrators(users, now) > 0)
        return Refusal::LastAdministrator;
    return Refusal::None;
}

// Records are matched by name, so the changed record must carry its stored name. With no match
// there is nothing to compare and no refusal.
Refusal checkEdit(const QList<Tool::Struct_UesrManagement> &users, const Tool::Struct_UesrManagement &changed,
                  const QString &editorName, const QDateTime &now)
{
    QList<Tool::Struct_UesrManagement> after;
    bool found = false;
    for (const Tool::Struct_UesrManagement &user : users) {
        if (user.Name == changed.Name) {
            found = true;
            // Keeping or raising one's own rank passes.
            if (changed.Name == editorName && rank(levelOf(changed.Rights)) < rank(levelOf(user.Rights)))
                return Refusal::SelfDemote;
            after << changed;
        } else {
            after << user;
        }
    }
    if (!found)
        return Refusal::None;
    // Catches more than a level change: if the one active administrator gets another State or a
    // past expiry date, the count falls from 1 to 0.
    if (activeAdministrators(after, now) == 0 && activeAdministrators(users, now) > 0)
        return Refusal::LastAdministrator;
    return Refusal::None;
}

} // namespace UserRules
