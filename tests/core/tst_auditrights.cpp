// Audit codes and entries, the 25 rights and their lookup.

#include "RecordColumns.h"
#include "TestDatabase.h"
#include "core/SampleStore.h"
#include "core/Tool.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <type_traits>

// Qt Test runs a slot once for each row of the _data slot of the same name, and cleanup() after
// each of these runs.
class TestAuditRights : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void auditCodeText_data();
    void auditCodeText();
    void saveAuditLogWritesOneRow_data();
    void saveAuditLogWritesOneRow();
    void entriesInTheSameMillisecondStay();
    void auditEntryWaitsForTheDatabase();
    void codesAreNotNumbers();
    void rightsList();
    void getRights_data();
    void getRights();
    void unknownLabelsAreRefused_data();
    void unknownLabelsAreRefused();
};

void TestAuditRights::cleanup()
{
    // CurrentUser is static and outlives a test. Without this reset, a name or a right set by one
    // row would still hold in the next.
    Tool::CurrentUser = Tool::Struct_UesrManagement();
}

void TestAuditRights::auditCodeText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // The codes run in groups with gaps. The last line holds numbers from the gaps and beyond the
    // ends, such as 10, 44 and 92, which must give an empty text and not that of a neighbour.
    const QList<QPair<int, QString>> codes{
        {1, "系统设置-手动备份"}, {2, "系统设置-自动备份"}, {3, "系统设置-手动恢复"},
        {4, "系统设置-修改路径"}, {5, "系统设置-公司名称"}, {6, "系统设置-语言切换"},
        {7, "系统设置-温度单位"}, {8, "系统设置-温度精度"}, {9, "系统设置-导出格式"},
        {11, "PCR设备管理-添加"}, {12, "PCR设备管理-修改"}, {13, "PCR设备管理-删除"},
        {14, "PCR设备管理-查看"}, {21, "测温仪管理-添加"}, {22, "测温仪管理-修改"},
        {23, "测温仪管理-删除"}, {24, "测温仪管理-查看"}, {25, "测温仪管理-通信设置"},
        {31, "探头文件管理-添加"}, {32, "探头文件管理-删除"}, {33, "探头文件管理-查看"},
        {41, "循环文件管理-添加"}, {42, "循环文件管理-删除"}, {43, "循环文件管理-查看"},
        {51, "布点图管理-添加"}, {52, "布点图管理-删除"}, {53, "布点图管理-查看"},
        {61, "设备校准-校准"}, {62, "设备校准-数据删除"}, {71, "数据导出-校准报告"},
        {72, "数据导出-校准记录"}, {73, "数据导出-原始记录"}, {81, "用户管理-添加"},
        {82, "用户管理-修改"}, {83, "用户管理-删除"}, {84, "用户管理-登录"},
        {91, "审计日志-下载"},
        {0, ""}, {10, ""}, {15, ""}, {26, ""}, {44, ""}, {63, ""}, {85, ""}, {92, ""}, {-1, ""},
    };
    // The row is named after its code, so a failure reports the number.
    for (const auto &entry : codes)
        QTest::addRow("%d", entry.first) << entry.first << entry.second;
}

void TestAuditRights::auditCodeText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    // The cast has to be explicit, as an int does not turn into a Code by itself. It also lets the
    // undefined numbers through.
    QCOMPARE(Tool::getAuditLogType(Tool::Audit::Code(code)), text);
}

void TestAuditRights::saveAuditLogWritesOneRow_data()
{
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("type");
    QTest::newRow("wrong password") << "张三" << 84 << "用户密码错误。" << "用户管理-登录";
    // A code without a text still writes its row; just the type stays empty.
    QTest::newRow("unknown code") << "admin" << 10 << "x" << "";
    // The quote and the statement behind it must come back unchanged as plain text, which holds
    // only when the values are kept apart from the SQL.
    QTest::newRow("quote in detail") << "O'x'" << 13 << "删除：O'x'); DROP TABLE AuditLog;--"
                                     << "PCR设备管理-删除";
    QTest::newRow("no user yet") << "" << 84 << "退出软件。" << "用户管理-登录";
}

void TestAuditRights::saveAuditLogWritesOneRow()
{
    QFETCH(QString, operatorName);
    QFETCH(int, code);
    QFETCH(QString, details);
    QFETCH(QString, type);
    ScratchDatabase db;
    QVERIFY(db.isOpen());
    Tool::CurrentUser.Name = operatorName;
    Tool::SaveAuditLog(Tool::Audit::Code(code), details);

    QList<Tool::Struct_AuditLog> entries;
    // With four null filters the whole table is returned, so the size below counts every entry.
    QVERIFY(Tool::getAuditLog(entries, QString(), QString(), QString(), QString()));
    QCOMPARE(entries.size(), 1);
    // The moment of writing is not known here, so only the form is checked, as in 2024-01-01
    // 00:00:00.000.
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$").match(entries[0].Time).hasMatch());
    QCOMPARE(entries[0].Operator, operatorName);
    QCOMPARE(entries[0].Type, type);
    QCOMPARE(entries[0].Details, details);
}

void TestAuditRights::entriesInTheSameMillisecondStay()
{
    ScratchDatabase db;
    QVERIFY(db.isOpen());
    // Two equal rows with a fixed time make the collision certain, while the two calls below may
    // fall into different milliseconds. A unique key on the time would already refuse the second
    // insert. Expected in the end are 2 + 2 = 4 entries.
    for (int i = 0; i < 2; ++i) {
        QSqlQuery insert;
        QVERIFY(insert.prepare("INSERT INTO AuditLog VALUES (?, ?, ?, ?)"));
        // The placeholders are filled by position, so the values follow the column order of the
        // table: time, operator, type, details.
        for (const char *value : {"2024-01-01 00:00:00.000", "admin", "用户管理-登录", "用户登录。"})
            insert.addBindValue(QString(value));
        QVERIFY(insert.exec());
    }
    Tool::SaveAuditLog(Tool::Audit::UserLogin, "用户登录。");
    Tool::SaveAuditLog(Tool::Audit::UserLogin, "用户登录。");
    QList<Tool::Struct_AuditLog> entries;
    QVERIFY(Tool::getAuditLog(entries, QString(), QString(), QString(), QString()));
    QCOMPARE(entries.size(), 4);
}

// An entry the database cannot take (here: no database open yet) is kept,
// not dropped, and written once the database is there.
void TestAuditRights::auditEntryWaitsForTheDatabase()
{
    ScratchDatabase db;
    QVERIFY(db.isOpen());
    // A short retry interval lets the entry be written well within the waiting time of
    // QTRY_COMPARE below.
    SampleStore::instance().setRetryMs(20);
    // Closing keeps the default connection registered, so the later open() brings back the same
    // database file.
    QSqlDatabase::database().close();
    Tool::CurrentUser.Name = QStringLiteral("alice");
    Tool::SaveAuditLog(Tool::Audit::UserLogin, "用户登录。");
    QCOMPARE(SampleStore::instance().pending(), 1);
    QVERIFY(QSqlDatabase::database().open());
    // QTRY_COMPARE runs the event loop while it polls. A plain QCOMPARE would look once, straight
    // after the reopening, before a retry had its turn.
    QTRY_COMPARE(SampleStore::instance().pending(), 0);
    QCOMPARE(auditEntries(), QStringList{audit(84, "用户登录。")});
}

// Only a code, never a bare number, names an operation.
void TestAuditRights::codesAreNotNumbers()
{
    // These are checked when the test is compiled. The third assertion guards the first, which
    // would also hold if the signature had changed so that no call with two such arguments fitted.
    static_assert(!std::is_invocable_v<decltype(&Tool::SaveAuditLog), int, QString>);
    static_assert(!std::is_convertible_v<int, Tool::Audit::Code>);
    static_assert(std::is_invocable_v<decltype(&Tool::SaveAuditLog), Tool::Audit::Code, QString>);
    QCOMPARE(Tool::getAuditLogType(Tool::Audit::Calibrate), QStringLiteral("设备校准-校准"));
}

void TestAuditRights::rightsList()
{
    const auto &rights = Tool::rightsList();
    QCOMPARE(rights.size(), 25);
    QStringList columns;
    for (const auto &right : rights)
        columns << right.column;
    // Compares the order too, since getRights() below finds a right by its position.
    QCOMPARE(columns, userFlagColumns());
}

void TestAuditRights::getRights_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("position");
    // A label's place in this list is the index expected in Tool::rightsList(): "通信设置" is at 9,
    // the place of ElectrometerScan among the flag columns.
    const QStringList labels{"数据库备份", "公司名称", "系统设置", "PCR设备添加", "PCR设备修改",
                             "PCR设备删除", "测温仪添加", "测温仪修改", "测温仪删除", "通信设置",
                             "探头添加", "探头删除", "循环文件添加", "循环文件删除", "布点图添加",
                             "布点图删除", "开始校准", "数据删除", "校准报告导出", "原始记录导出",
                             "自定义导出", "用户添加", "用户删除", "日志下载", "导出格式"};
    for (int i = 0; i < labels.size(); ++i)
        QTest::newRow(qPrintable(labels[i])) << labels[i] << i;
}

// Only the flag at the label's position answers; every other label is false.
void TestAuditRights::getRights()
{
    QFETCH(QString, label);
    QFETCH(int, position);
    const auto &rights = Tool::rightsList();
    QCOMPARE(QString::fromUtf8(rights[position].label), label);
    // Starts from a record without rights, so the answer is seen to change from false to true
    // through this one flag.
    Tool::CurrentUser = Tool::Struct_UesrManagement();
    QVERIFY(!Tool::getRights(label));
    Tool::CurrentUser.*(rights[position].flag) = true;
    QVERIFY(Tool::getRights(label));
    for (int i = 0; i < rights.size(); ++i) {
        if (i != position)
            QVERIFY2(!Tool::getRights(QString::fromUtf8(rights[i].label)), rights[i].label);
    }
}

void TestAuditRights::unknownLabelsAreRefused_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("user page label 日志导出") << "日志导出";
    QTest::newRow("user page label 校准记录导出") << "校准记录导出";
    QTest::newRow("empty") << "";
    // Labels are compared as they stand: a blank at the end is not trimmed away.
    QTest::newRow("trailing blank") << "自定义导出 ";
    // Custom is the column behind the label "自定义导出"; the column name itself does not count as a
    // label.
    QTest::newRow("column name") << "Custom";
}

void TestAuditRights::unknownLabelsAreRefused()
{
    QFETCH(QString, label);
    // With every right granted, a false answer can only come from the label not being found.
    for (const auto &right : Tool::rightsList())
        Tool::CurrentUser.*(right.flag) = true;
    QVERIFY(!Tool::getRights(label));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAuditRights)
#include "tst_auditrights.moc"
