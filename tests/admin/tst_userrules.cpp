// The rules of user administration as tables: what each level sees, which
// levels and rights an editor may give, and the lock-out guards.

#include "AdminFixture.h"
#include "TestDatabase.h"
#include "admin/UserRules.h"

#include <QtTest>

using namespace AdminFixture;

namespace {
// The fixed "now" handed to the active-administrator check and to both guards, so that the expiry
// rows give the same result on whatever day the tests run.
const QDateTime kNow(QDate(2024, 6, 1), QTime(12, 0, 0));

// Runs the statement with its bound values and keeps the names in the order the rows come back.
// The callers compare whole lists, so order counts as well as content.
QStringList namesOf(const UserRules::Selection &selection)
{
    QList<Tool::Struct_UesrManagement> users;
    // A failed query yields a marker instead of an empty list; otherwise the rows that expect no
    // users would pass on a broken statement.
    if (!Tool::queryUesrManagement(users, selection.statement, selection.values))
        return {QStringLiteral("<query failed>")};
    QStringList names;
    for (const auto &u : users)
        names << u.Name;
    return names;
}
} // namespace

// QtTest finds the private slots through the meta-object, which is why the moc output is included
// at the end of this file. Each X_data() fills the table that X() is then run on, once per row,
// with init() and cleanup() around every run.
class TestUserRules : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void visibility_data();
    void visibility();
    void search_data();
    void search();
    void grantableLevels_data();
    void grantableLevels();
    void defaultRights_data();
    void defaultRights();
    void mayGrant_data();
    void mayGrant();
    void activeAdministrator_data();
    void activeAdministrator();
    void deleteGuard_data();
    void deleteGuard();
    void editGuard_data();
    void editGuard();

private:
    // Filled by init() and emptied by cleanup(), so a row never sees users left by the one before
    // it.
    std::unique_ptr<ScratchDatabase> m_db;
};

void TestUserRules::init()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isOpen());
    // Insertion order is also the order of the expected lists below. A user added here has to be
    // added to every list whose level or search text lets him through.
    for (const auto &u : {user("admin", "管理员"), user("boss", "主管"), user("boss2", "主管"),
                          user("op1", "操作员"), user("op2", "操作员"), user("guest", "访客"),
                          user("o'neil", "操作员"), user("50%off", "操作员")})
        QVERIFY(insert(u));
}

void TestUserRules::cleanup()
{
    // Assigning in init() alone would build the new database before destroying the old one; the
    // reset here makes sure the two never exist together.
    m_db.reset();
}

void TestUserRules::visibility_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"admin", "boss", "boss2", "op1", "op2", "guest", "o'neil", "50%off"};
    QTest::newRow("administrator sees all") << "管理员" << "admin" << all;
    // boss is found by his name and the others by the operator level. boss2 is missing although he
    // has the same level as the viewer, and so is guest, whose level is unknown.
    QTest::newRow("supervisor: operators and himself")
        << "主管" << "boss" << QStringList{"boss", "op1", "op2", "o'neil", "50%off"};
    QTest::newRow("operator: himself") << "操作员" << "op1" << QStringList{"op1"};
    QTest::newRow("unknown level: himself only") << "访客" << "guest" << QStringList{"guest"};
    QTest::newRow("empty level: himself only") << "" << "guest" << QStringList{"guest"};
}

void TestUserRules::visibility()
{
    QFETCH(QString, level);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    QCOMPARE(namesOf(UserRules::visibleUsers(level, name)), expected);
}

void TestUserRules::search_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("canSearch");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("administrator, part of a name") << "管理员" << "boss" << true << QStringList{"boss", "boss2"};
    QTest::newRow("administrator, empty text") << "管理员" << "" << true
        << QStringList{"admin", "boss", "boss2", "op1", "op2", "guest", "o'neil", "50%off"};
    // The letter o also occurs in boss2, so this row fails if the text condition replaces the
    // visibility condition instead of narrowing it.
    QTest::newRow("supervisor keeps his restriction") << "主管" << "o" << true
        << QStringList{"boss", "op1", "op2", "o'neil", "50%off"};
    QTest::newRow("supervisor never finds other supervisors") << "主管" << "boss2" << true << QStringList{};
    QTest::newRow("a quote is only a character") << "管理员" << "'" << true << QStringList{"o'neil"};
    // Taken as a LIKE wildcard, the percent sign would match all eight users; only 50%off really
    // contains one.
    QTest::newRow("a percent sign is no pattern") << "管理员" << "%" << true << QStringList{"50%off"};
    // As a wildcard the underscore stands for any one character and would also match everybody. No
    // stored name contains it, hence the empty list.
    QTest::newRow("an underscore is no pattern") << "管理员" << "_" << true << QStringList{};
    QTest::newRow("operator cannot search") << "操作员" << "" << false << QStringList{};
    QTest::newRow("unknown level cannot search") << "访客" << "" << false << QStringList{};
}

void TestUserRules::search()
{
    QFETCH(QString, level);
    QFETCH(QString, text);
    QFETCH(bool, canSearch);
    QFETCH(QStringList, expected);
    QCOMPARE(UserRules::canSearch(level), canSearch);
    // Only levels that may search get as far as the query, so the expected list of the other rows
    // is not looked at. The viewer's name must fit the level, because a supervisor's result
    // includes his own record.
    if (canSearch)
        QCOMPARE(namesOf(UserRules::searchUsers(level, level == "主管" ? "boss" : "admin", text)), expected);
}

void TestUserRules::grantableLevels_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("levels");
    QTest::newRow("administrator") << "管理员" << QStringList{"管理员", "主管", "操作员"};
    // A supervisor may give his own level but none above it. The lists run from the highest level
    // down, and the comparison depends on that order.
    QTest::newRow("supervisor") << "主管" << QStringList{"主管", "操作员"};
    QTest::newRow("operator") << "操作员" << QStringList{};
    QTest::newRow("unknown") << "Admin" << QStringList{};
}

void TestUserRules::grantableLevels()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, levels);
    QCOMPARE(UserRules::grantableLevels(editor), levels);
}

// Flags in the order of the rights list:
// 数据库备份 公司名称 系统设置 PCR添加 PCR修改 PCR删除 测温仪添加 测温仪修改 测温仪删除 通信设置
// 探头添加 探头删除 循环添加 循环删除 布点添加 布点删除 开始校准 数据删除 报告 原始记录 自定义
// 用户添加 用户删除 日志下载 导出格式
void TestUserRules::defaultRights_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("expected");
    QTest::newRow("管理员") << "管理员" << "1111111111111111111111111";
    // Character i is the flag at index i. The zeros are 0 and 1 (数据库备份, 公司名称) and the seven
    // deletions at 5, 8, 11, 13, 15, 17 and 22.
    QTest::newRow("主管") << "主管" << "0011101101101010101111011";
    // The five ones are at 9, 16, 18, 19 and 20: 通信设置, 开始校准, 报告, 原始记录 and 自定义.
    QTest::newRow("操作员") << "操作员" << "0000000001000000101110000";
    QTest::newRow("unknown gets the least") << "超级用户" << "0000000001000000101110000";
    QTest::newRow("empty gets the least") << "" << "0000000001000000101110000";
}

void TestUserRules::defaultRights()
{
    QFETCH(QString, level);
    QFETCH(QString, expected);
    Tool::Struct_UesrManagement u = user("x", level);   // all flags set before
    // Starting from set flags shows that the defaults also clear what the level lacks, rather than
    // only adding to what is there.
    UserRules::setDefaultRights(u, level);
    QCOMPARE(flags(u), expected);
    // mayHold() has to agree with the defaults flag by flag, so a change to one without the other
    // fails here.
    for (int i = 0; i < 25; ++i)
        QCOMPARE(UserRules::mayHold(level, i), expected.at(i) == QLatin1Char('1'));
    // 25 is the first index past the list and -1 lies before it. Both are refused even for an
    // administrator, who holds all the rest.
    QVERIFY(!UserRules::mayHold(level, 25));
    QVERIFY(!UserRules::mayHold(level, -1));
}

void TestUserRules::mayGrant_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("expected");
    QTest::newRow("administrator on administrator") << "管理员" << "管理员" << "1111111111111111111111111";
    QTest::newRow("administrator on supervisor") << "管理员" << "主管" << "0011101101101010101111011";
    QTest::newRow("administrator on operator") << "管理员" << "操作员" << "0000000001000000101110000";
    QTest::newRow("administrator on unknown") << "管理员" << "访客" << "0000000001000000101110000";
    QTest::newRow("supervisor on supervisor") << "主管" << "主管" << "0011101101101010101111011";
    QTest::newRow("supervisor on operator") << "主管" << "操作员" << "0000000001000000101110000";
    // Editor and record share five rights here, yet none may be given: the editor's level must
    // allow granting at all, and merely holding a right is not enough.
    QTest::newRow("operator on himself grants nothing") << "操作员" << "操作员" << "0000000000000000000000000";
    QTest::newRow("unknown grants nothing") << "访客" << "管理员" << "0000000000000000000000000";
}

void TestUserRules::mayGrant()
{
    QFETCH(QString, editor);
    QFETCH(QString, record);
    QFETCH(QString, expected);
    // Collecting all answers in one string makes a failure show the whole pattern instead of the
    // first wrong flag.
    QString actual;
    for (int i = 0; i < 25; ++i)
        actual += UserRules::mayGrant(editor, record, i) ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(actual, expected);
}

void TestUserRules::activeAdministrator_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<bool>("active");
    QTest::newRow("valid administrator") << "管理员" << "正常" << "2099-01-01 00:00:00" << true;
    QTest::newRow("locked") << "管理员" << "锁定" << "2099-01-01 00:00:00" << false;
    QTest::newRow("expired") << "管理员" << "正常" << "2024-06-01 11:59:59" << false;
    // The expiry equals kNow, so it must lie strictly after now to count.
    QTest::newRow("expires this second") << "管理员" << "正常" << "2024-06-01 12:00:00" << false;
    // Month 13 gives no valid date, and that counts as not active. Compared as plain text, the
    // value would sort after 2024 and pass.
    QTest::newRow("unreadable expiry") << "管理员" << "正常" << "2099-13-45 00:00:00" << false;
    QTest::newRow("supervisor") << "主管" << "正常" << "2099-01-01 00:00:00" << false;
}

void TestUserRules::activeAdministrator()
{
    QFETCH(QString, level);
    QFETCH(QString, state);
    QFETCH(QString, expiry);
    QFETCH(bool, active);
    QCOMPARE(UserRules::isActiveAdministrator(user("a", level, state, expiry), kNow), active);
}

void TestUserRules::deleteGuard_data()
{
    QTest::addColumn<QStringList>("others");   // besides the viewer "me", an active administrator
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("refusal");
    using R = UserRules::Refusal;
    QTest::newRow("an operator") << QStringList{"op:操作员"} << QStringList{"op"} << int(R::None);
    // Both administrators are selected, so none would be left, but the answer is the refusal for
    // deleting oneself.
    QTest::newRow("himself") << QStringList{"a2:管理员"} << QStringList{"me", "a2"} << int(R::SelfDelete);
    QTest::newRow("another administrator while one stays") << QStringList{"a2:管理员"} << QStringList{"a2"}
                                                            << int(R::None);
    QTest::newRow("a locked administrator") << QStringList{"a2:管理员:锁定"} << QStringList{"a2"} << int(R::None);
}

void TestUserRules::deleteGuard()
{
    QFETCH(QStringList, others);
    QFETCH(QStringList, names);
    QFETCH(int, refusal);
    QList<Tool::Struct_UesrManagement> users{user("me", "管理员")};
    for (const QString &other : others) {
        const QStringList parts = other.split(':');
        // An entry is name:level with an optional state; "op:操作员" has no third part and so gets
        // 正常.
        users << user(parts[0], parts[1], parts.value(2, "正常"));
    }
    QCOMPARE(int(UserRules::checkDelete(users, names, "me", kNow)), refusal);
}

void TestUserRules::editGuard_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("target");    // "me" or "a2"
    QTest::addColumn<bool>("secondAdministrator");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<int>("refusal");
    using R = UserRules::Refusal;
    const QString ok = "2099-12-31 23:59:59";
    const QString past = "2020-01-01 00:00:00";
    QTest::newRow("own remarks") << "me" << "me" << false << "管理员" << "正常" << ok << int(R::None);
    // The second administrator rules out the last-administrator refusal, leaving the lowered own
    // level as the only ground.
    QTest::newRow("own level lowered") << "me" << "me" << true << "主管" << "正常" << ok << int(R::SelfDemote);
    // Lowering oneself is refused for a supervisor too, where no administrator is involved.
    QTest::newRow("supervisor lowers himself") << "s" << "s" << true << "操作员" << "正常" << ok << int(R::SelfDemote);
    // The editor is not the target, so the self-demotion rule does not apply and the
    // last-administrator rule has to catch it.
    QTest::newRow("last administrator demoted by another") << "x" << "me" << false << "主管" << "正常" << ok
                                                           << int(R::LastAdministrator);
    QTest::newRow("last administrator locked") << "me" << "me" << false << "管理员" << "锁定" << ok
                                               << int(R::LastAdministrator);
    QTest::newRow("last administrator expired") << "me" << "me" << false << "管理员" << "正常" << past
                                                << int(R::LastAdministrator);
    QTest::newRow("last administrator with a broken expiry") << "me" << "me" << false << "管理员" << "正常"
                                                             << "2099-00-00 00:00:00" << int(R::LastAdministrator);
    QTest::newRow("another administrator locked while one stays") << "me" << "a2" << true << "管理员" << "锁定"
                                                                  << ok << int(R::None);
    QTest::newRow("another administrator demoted while one stays") << "me" << "a2" << true << "操作员" << "正常"
                                                                   << ok << int(R::None);
}

void TestUserRules::editGuard()
{
    QFETCH(QString, editor);
    QFETCH(QString, target);
    QFETCH(bool, secondAdministrator);
    QFETCH(QString, level);
    QFETCH(QString, state);
    QFETCH(QString, expiry);
    QFETCH(int, refusal);
    // s and x are supervisors, which leaves "me" as the only active administrator unless a2 is
    // added.
    QList<Tool::Struct_UesrManagement> users{user("me", "管理员"), user("s", "主管"), user("x", "主管")};
    if (secondAdministrator)
        users << user("a2", "管理员");
    // The record as it would be after the edit, while users still holds the state before it; the
    // guard needs both to tell what would be lost.
    Tool::Struct_UesrManagement changed = user(target, level, state, expiry);
    QCOMPARE(int(UserRules::checkEdit(users, changed, editor, kNow)), refusal);
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestUserRules)
#include "tst_userrules.moc"
