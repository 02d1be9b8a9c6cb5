// The user page, the add and edit dialogs and the rights editor: what each
// level sees and may change, round trips with their audit entries, the
// security question, and the guards against locking the system out.

#include "AdminFixture.h"
#include "ShownText.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "admin/Admin.h"
#include "admin/AdminAdd.h"
#include "admin/AdminEdit.h"
#include "admin/Jurisdiction.h"
#include "core/SampleStore.h"
#include "Child.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

using namespace AdminFixture;

namespace {

// The user names from column 1 in the order of the rows, so a comparison with an expected list
// checks the sorting as well as the contents.
QStringList names(QTableWidget *table)
{
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out << table->item(row, 1)->text();
    return out;
}

// Looks through all descendants of the parent. A missing widget ends the whole program with its
// name in the output, which is why callers use the result without a check for null.
template <typename T>
T *child(QObject *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Writes the state of the 25 boxes in the form AdminFixture::flags() uses for the rights, box 0
// first, so both can be compared with the same patterns of 1 and 0.
QString enabledBoxes(Jurisdiction *window)
{
    QString out;
    for (int i = 0; i < 25; ++i)
        out += window->checkBox(i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

} // namespace

// Tests of the pages and dialogs that manage users. Each test, and each row of a _data function,
// runs between init() and cleanup() with its own database and scripted message boxes. Most call
// the pt_ slots directly and then compare three things: the messages shown, the stored rows and
// the audit entries.
class TestAdminPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listByLevel_data();
    void listByLevel();
    void tableShowsRights();
    void longNameKeepsColumnsInView();
    void searchByLevel();
    void deleteNothingTicked();
    void deleteDeclined_data();
    void deleteDeclined();
    void deleteTwoWithOneFailing();
    void deleteRefusedWhenUsersCannotBeRead();
    void deleteAuditsEachByItsResult_data();
    void deleteAuditsEachByItsResult();
    void deleteRefused_data();
    void deleteRefused();

    void addRoundTripThroughPage();
    void addDefaultsOfLevel_data();
    void addDefaultsOfLevel();
    void addMissingField_data();
    void addMissingField();
    void addByOperatorMakesNobody();

    void editRoundTrip();
    void editBlankName();
    void editKeepsCustomQuestion();
    void editChangedQuestionNeedsAnswer();
    void editErrorsCounter_data();
    void editErrorsCounter();
    void editOperatorHimself();
    void editUnknownLevelBecomesLeast();
    void editRefusals_data();
    void editRefusals();
    void editFailuresAudited_data();
    void editFailuresAudited();
    void editAuditedBeforeItsMessage();
    void listKeepsItsRowsWhenUnreadable();

    void jurisdictionBoxes_data();
    void jurisdictionBoxes();
    void jurisdictionClosedSendsNothing();

private:
    // Both are made in init() and destroyed in cleanup(), so that users, audit entries and queued
    // answers of one test do not reach the next.
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

// The order of insertion fixes the rows an administrator sees: admin 0, boss 1, boss2 2, op1 3,
// op2 4, guest 5. Tests tick boxes by these numbers and expect 6 users, so a change here has to be
// followed there. The level of guest is none of the three known ones.
void TestAdminPages::init()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isOpen());
    for (const auto &u : {user("admin", "管理员"), user("boss", "主管"), user("boss2", "主管"),
                          user("op1", "操作员"), user("op2", "操作员"), user("guest", "访客")})
        QVERIFY(insert(u));
    // An administrator is the default viewer; a test of another level logs in again before it
    // builds its page.
    logIn(user("admin", "管理员"));
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestAdminPages::cleanup()
{
    m_dialogs.reset();
    m_db.reset();
}

void TestAdminPages::listByLevel_data()
{
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("search");
    // An administrator sees everybody, a supervisor himself and the operators but not the other
    // supervisor boss2, and an operator or a user of unknown level just himself.
    QTest::newRow("administrator") << "admin" << QStringList{"admin", "boss", "boss2", "op1", "op2", "guest"} << true;
    QTest::newRow("supervisor") << "boss" << QStringList{"boss", "op1", "op2"} << true;
    QTest::newRow("operator") << "op1" << QStringList{"op1"} << false;
    QTest::newRow("unknown level") << "guest" << QStringList{"guest"} << false;
}

// The slot is called directly, past the disabled button, so the check inside the slot is tested
// too. The filter "zzz" matches no user: if a forbidden search ran, the list would come back
// empty.
void TestAdminPages::listByLevel()
{
    QFETCH(QString, viewer);
    QFETCH(QStringList, listed);
    QFETCH(bool, search);
    logIn(stored(viewer));
    Admin page;
    QCOMPARE(names(page.table()), listed);
    QCOMPARE(child<QPushButton>(&page, "pushButton_Search")->isEnabled(), search);

    // A search that is not allowed changes nothing.
    child<QLineEdit>(&page, "lineEdit_DeviceName")->setText("zzz");
    page.pt_Search_clicked();
    if (!search)
        QCOMPARE(names(page.table()), listed);
}

// Puts op1 back with one right taken away, then views the page as op1, so that his row is the one
// row of the table and has number 0.
void TestAdminPages::tableShowsRights()
{
    Tool::Struct_UesrManagement op = stored("op1");
    op.ElectrometerScan = false;
    QVERIFY(Tool::deleteUesrManagement("op1"));
    QVERIFY(insert(op));
    logIn(stored("op1"));
    Admin page;
    QTableWidget *table = page.table();
    // The rights begin at column 7, so 25 of them end the table at 7 + 25 = 32 columns. The right
    // cleared above is number 9 in the list and is found in column 7 + 9 = 16.
    QCOMPARE(table->columnCount(), 32);
    QCOMPARE(table->horizontalHeaderItem(30)->text(), QStringLiteral("日志导出"));
    QCOMPARE(table->item(0, 1)->text(), QString("op1"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("操作员"));
    QCOMPARE(table->item(0, 7)->text(), QString("true"));
    QCOMPARE(table->item(0, 16)->text(), QString("false"));   // 通信设置
    QVERIFY(page.rowCheckBox(0));
    QVERIFY(!page.rowCheckBox(0)->isChecked());
    // The fixture starts passwords with "pw-" and answers with "answer-", so these pieces would
    // give away either one in whatever column it appeared. A cell without an item counts as empty.
    for (int column = 0; column < 32; ++column) {
        const QString text = table->item(0, column) ? table->item(0, column)->text() : QString();
        QVERIFY2(!text.contains("pw-") && !text.contains("answer-"), "password or answer shown");
    }
}

// A user name longer than the page is wide keeps to a column of sane width:
// the view cuts it, its tool tip holds it whole, and the row still names the
// whole user for editing and deleting.
void TestAdminPages::longNameKeepsColumnsInView()
{
    const QString name = QStringLiteral("W").repeated(300);
    QVERIFY(insert(user(name, "操作员")));
    Admin page;
    QTableWidget *table = page.table();
    const QList<QTableWidgetItem *> found = table->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->column(), 1);
    QCOMPARE(toolTipText(found.first()->toolTip()), name);
    // A quarter of the text's own width is the limit, measured in the table's font, so the test
    // does not depend on the font or the screen of the machine.
    QVERIFY(table->columnWidth(1) < table->fontMetrics().horizontalAdvance(name) / 4);
    QVERIFY(table->textElideMode() != Qt::ElideNone);
}

// The filter matches parts of names, but within the list the viewer's level allows: "boss" would
// also match boss2, who is another supervisor and stays hidden, while "op" finds both operators.
void TestAdminPages::searchByLevel()
{
    logIn(stored("boss"));
    Admin page;
    child<QLineEdit>(&page, "lineEdit_DeviceName")->setText("boss");
    page.pt_Search_clicked();
    QCOMPARE(names(page.table()), QStringList{"boss"});
    child<QLineEdit>(&page, "lineEdit_DeviceName")->setText("op");
    page.pt_Search_clicked();
    QCOMPARE(names(page.table()), (QStringList{"op1", "op2"}));
}

// With no row ticked there is one warning and no question. No answer is queued, and the list of
// texts would show a question if it came.
void TestAdminPages::deleteNothingTicked()
{
    Admin page;
    page.pt_Delete_clicked();
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("请选中用户!")});
    QCOMPARE(m_dialogs->seen[0].title, QStringLiteral("警告"));
}

// No, or Return on the question: Enter never deletes.
void TestAdminPages::deleteDeclined_data()
{
    QTest::addColumn<bool>("pressReturn");
    QTest::newRow("No") << false;
    QTest::newRow("Return") << true;
}

void TestAdminPages::deleteDeclined()
{
    QFETCH(bool, pressReturn);
    Admin page;
    page.rowCheckBox(3)->setChecked(true);
    // The two rows take different ways to the same end: one presses No, the other sends Return,
    // which chooses the default button. That is why the default is checked to be No below.
    if (pressReturn)
        m_dialogs->pushReturn();
    else
        m_dialogs->pushButton(QMessageBox::No);
    page.pt_Delete_clicked();
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("是否删除选中的用户?")});
    QCOMPARE(m_dialogs->seen.first().defaultButton, QMessageBox::No);
    QCOMPARE(storedNames().size(), 6);
    QVERIFY(auditEntries().isEmpty());
}

void TestAdminPages::deleteTwoWithOneFailing()
{
    // The trigger makes SQLite refuse the delete of op2 while op1 can still go, which gives one
    // success and one failure within a single request.
    exec("CREATE TRIGGER keep_op2 BEFORE DELETE ON UesrManagement WHEN OLD.Name = 'op2' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Admin page;
    page.rowCheckBox(3)->setChecked(true);   // op1
    page.rowCheckBox(4)->setChecked(true);   // op2
    m_dialogs->pushButton(QMessageBox::Yes);
    page.pt_Delete_clicked();
    QCOMPARE(m_dialogs->texts(), (QStringList{QStringLiteral("是否删除选中的用户?"), QStringLiteral("删除数据库失败!")}));
    QCOMPARE(names(page.table()), (QStringList{"admin", "boss", "boss2", "op2", "guest"}));
    // Successes and failures get separate entries, the successes first, so the trail does not
    // report op2 as deleted.
    QCOMPARE(auditEntries(), (QStringList{audit(83, "删除用户：op1"), audit(83, "删除用户：op2（失败）")}));
    // The table was filled again and row 3 now holds op2 instead of op1. A tick left over from
    // before would select a user nobody had chosen.
    QVERIFY(!page.rowCheckBox(3)->isChecked());
}

void TestAdminPages::deleteAuditsEachByItsResult_data()
{
    // Ticked rows (of admin, boss, boss2, op1, op2, guest), what happens to
    // the stored rows after the page was filled, the audit details and the
    // names left.
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("failureBoxes");
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("all deleted") << QList<int>{3, 4} << QString() << 0 << QStringList{"删除用户：op1,op2"}
                                 << QStringList{"admin", "boss", "boss2", "guest"};
    // The page still knows the old name boss, so its delete finds no row and counts as failed. The
    // entry for op2 comes first although boss stands above it, since successes are written before
    // failures.
    QTest::newRow("renamed by another program")
        << QList<int>{1, 4} << QString("UPDATE UesrManagement SET Name = 'boss-x' WHERE Name = 'boss'") << 1
        << QStringList{"删除用户：op2", "删除用户：boss（失败）"} << QStringList{"admin", "boss-x", "boss2", "op1", "guest"};
    // The stored name now ends in a blank and is another name than the one on the page. The delete
    // has to compare exactly and leave that row alone.
    QTest::newRow("stored name differs by a blank")
        << QList<int>{3} << QString("UPDATE UesrManagement SET Name = 'op1 ' WHERE Name = 'op1'") << 1
        << QStringList{"删除用户：op1（失败）"} << QStringList{"admin", "boss", "boss2", "op1 ", "op2", "guest"};
    // Two failures give two message boxes but one audit entry that joins both names.
    QTest::newRow("every delete fails")
        << QList<int>{3, 4} << QString("CREATE TRIGGER keep_all BEFORE DELETE ON UesrManagement "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")
        << 2 << QStringList{"删除用户：op1,op2（失败）"} << QStringList{"admin", "boss", "boss2", "op1", "op2", "guest"};
}

void TestAdminPages::deleteAuditsEachByItsResult()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, meanwhile);
    QFETCH(int, failureBoxes);
    QFETCH(QStringList, details);
    QFETCH(QStringList, left);
    Admin page;
    for (int row : ticked)
        page.rowCheckBox(row)->setChecked(true);
    // Runs after the page was filled and the rows were ticked, so the page acts on names that may
    // no longer match the database.
    if (!meanwhile.isEmpty())
        exec(meanwhile);
    m_dialogs->pushButton(QMessageBox::Yes);
    // The trail is written when the deletes are done, before any message.
    QList<QStringList> atFailureBox;
    // Copies the trail at the moment a failure box appears. Each copy is compared with the
    // complete list below, so entries written after the first box would fail the test. Rows
    // without a failure box make no copies.
    m_dialogs->onRequest = [&atFailureBox](const Dialogs::Request &request) {
        if (request.text == QStringLiteral("删除数据库失败!"))
            atFailureBox << auditEntries();
    };
    page.pt_Delete_clicked();
    QCOMPARE(m_dialogs->texts().count(QStringLiteral("删除数据库失败!")), failureBoxes);
    QStringList expected;
    for (const QString &detail : details)
        expected << audit(83, detail);
    QCOMPARE(auditEntries(), expected);
    for (const QStringList &entries : atFailureBox)
        QCOMPARE(entries, expected);
    // The page has to show the state after the deletes, including names changed by the other
    // program.
    QCOMPARE(names(page.table()), left);
}

void TestAdminPages::deleteRefused_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("message");
    // The request as a whole is refused: op1 could be deleted by himself, but stays because admin
    // was ticked along with him.
    QTest::newRow("himself among others") << QStringList{"op1", "admin"} << "不能删除当前登录的用户!";
    QTest::newRow("the last active administrator") << QStringList{"admin2"} << "不能删除最后一个有效的管理员!";
}

// The refusal comes before the question, so its message is the single text seen. The count of 7 is
// the six users of init() and admin2.
void TestAdminPages::deleteRefused()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, message);
    // The viewer's own row has expired since he logged in; admin2 is the only
    // administrator who can still log in.
    exec("UPDATE UesrManagement SET ExpirationDate = '2020-01-01 00:00:00' WHERE Name = 'admin'");
    QVERIFY(insert(user("admin2", "管理员")));
    Admin page;
    const QStringList listed = names(page.table());
    // Rows are looked up by name, so the test does not rely on where the added administrator is
    // listed.
    for (const QString &name : ticked)
        page.rowCheckBox(listed.indexOf(name))->setChecked(true);
    page.pt_Delete_clicked();
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    QCOMPARE(storedNames().size(), 7);
    QVERIFY(auditEntries().isEmpty());
}

// Another program holds the database while the page reads the users for its
// checks: without them the last administrator could not be told apart, so
// nothing is deleted, also when the lock is gone by the time the user answers.
void TestAdminPages::deleteRefusedWhenUsersCannotBeRead()
{
    exec("UPDATE UesrManagement SET ExpirationDate = '2020-01-01 00:00:00' WHERE Name = 'admin'");
    QVERIFY(insert(user("admin2", "管理员")));
    Admin page;
    page.rowCheckBox(names(page.table()).indexOf("admin2"))->setChecked(true);

    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other program");
    other.setDatabaseName(QSqlDatabase::database().databaseName());
    QVERIFY(other.open());
    auto hold = std::make_unique<QSqlQuery>(other);
    // An exclusive transaction on a second connection to the same file keeps the page's connection
    // from reading, as another program would.
    QVERIFY(hold->exec("BEGIN EXCLUSIVE"));
    // The lock is released at the first message box, whichever it is. Resetting hold makes later
    // boxes skip the commit, and the page can write again from then on.
    m_dialogs->onRequest = [&hold](const Dialogs::Request &) {
        if (hold) {
            hold->exec("COMMIT");
            hold.reset();
        }
    };
    // A Yes is ready in case the page asks its question. The texts expected below do not include
    // the question, so an unreadable user list has to stop the delete before it.
    m_dialogs->pushButton(QMessageBox::Yes);
    page.pt_Delete_clicked();
    // The query and the local handle must be gone before removeDatabase(), which otherwise warns
    // that the connection is still in use.
    hold.reset();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other program");

    // Why it failed, and that nothing was deleted.
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("数据库被其他程序占用，未做任何修改，请稍后再试！")});
    QCOMPARE(storedNames().size(), 7);
    // The delete was tried: its entry, marked failed, waited for the lock.
    QVERIFY(SampleStore::instance().flush());
    QCOMPARE(auditEntries(), QStringList{audit(83, "删除用户：admin2（失败）")});
}

void TestAdminPages::addRoundTripThroughPage()
{
    Admin page;
    bool sawAdministratorFirst = false;
    // Must be set up before pt_Add_clicked(), which does not return until the dialog closes. The
    // timer started here finds the modal dialog and runs this block inside that call.
    whenModal([&](QDialog *dialog) {
        auto *add = qobject_cast<AdminAdd *>(dialog);
        // On failure QVERIFY leaves just this block. whenModal() then rejects a dialog that is
        // still visible, so the waiting call returns and the test does not hang.
        QVERIFY(add);
        sawAdministratorFirst = child<QComboBox>(add, "comboBox_Rights")->currentText() == QStringLiteral("管理员");
        // The blanks around the name and after the password are there to be trimmed: the checks
        // below expect "newop" and "s3cret".
        child<QLineEdit>(add, "lineEdit_Name")->setText(" newop ");
        child<QLineEdit>(add, "lineEdit_Password")->setText("s3cret ");
        child<QLineEdit>(add, "lineEdit_Answer")->setText("公司甲");
        child<QComboBox>(add, "comboBox_Rights")->setCurrentText(QStringLiteral("操作员"));
        child<QLineEdit>(add, "lineEdit_ExpirationDate")->setText("2030-01-01 00:00:00");

        // Limit the operator: no connection test.
        child<QPushButton>(add, "pushButton_Jurisdiction")->click();
        // The rights window opens without blocking, so the block goes on and can work it while the
        // add dialog is still open.
        Jurisdiction *rights = add->jurisdictionWindow();
        QVERIFY(rights);
        QVERIFY(rights->checkBox(9)->isChecked());
        rights->checkBox(9)->setChecked(false);
        child<QPushButton>(rights, "pushButton_OK")->click();
        child<QPushButton>(add, "pushButton")->click();
    });
    page.pt_Add_clicked();
    QVERIFY(sawAdministratorFirst);

    const Tool::Struct_UesrManagement u = stored("newop");
    QCOMPARE(u.Name, QString("newop"));
    QCOMPARE(u.Rights, QStringLiteral("操作员"));
    QCOMPARE(u.State, QStringLiteral("正常"));
    QCOMPARE(u.ErrorsNumber, QString("0"));
    QCOMPARE(u.ExpirationDate, QString("2030-01-01 00:00:00"));
    // The operator's default pattern is 0000000001000000101110000; with box 9 cleared, the 1 at
    // position 9, counted from 0, has become 0.
    QCOMPARE(flags(u), QString("0000000000000000101110000"));
    QVERIFY(Tool::isHashedPassword(u.Password));
    QVERIFY(Tool::checkPassword("s3cret", u.Password));   // as the login trims it
    QVERIFY(Tool::isHashedPassword(u.Answer));
    QVERIFY(Tool::checkPassword(QStringLiteral("公司甲"), u.Answer));
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("添加数据成功!")});
    QCOMPARE(auditEntries(), QStringList{audit(81, "添加用户：newop")});
    QVERIFY(names(page.table()).contains("newop"));

    // Logged in as that operator, the right is gone.
    logIn(u);
    // Shows that the cleared flag takes effect and not just gets stored: one right of the level is
    // refused while another is still granted.
    QVERIFY(!Tool::getRights(QStringLiteral("通信设置")));
    QVERIFY(Tool::getRights(QStringLiteral("开始校准")));
}

void TestAdminPages::addDefaultsOfLevel_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("flags");
    // An editor is offered his own level and those below it. The patterns are the default rights
    // of the level chosen, the same as the boxes that jurisdictionBoxes_data() expects to be
    // enabled for it.
    QTest::newRow("administrator makes an administrator") << "管理员" << QStringList{"管理员", "主管", "操作员"}
                                                          << "管理员" << "1111111111111111111111111";
    QTest::newRow("supervisor makes a supervisor") << "主管" << QStringList{"主管", "操作员"} << "主管"
                                                   << "0011101101101010101111011";
}

void TestAdminPages::addDefaultsOfLevel()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, offered);
    QFETCH(QString, level);
    QFETCH(QString, flags);
    AdminAdd dialog;
    dialog.SetData(editor);
    QComboBox *levels = child<QComboBox>(&dialog, "comboBox_Rights");
    QStringList items;
    for (int i = 0; i < levels->count(); ++i)
        items << levels->itemText(i);
    QCOMPARE(items, offered);
    levels->setCurrentText(level);
    // Called after the level is chosen, because the defaults follow the chosen level. The result
    // is read from the dialog's working record, so nothing has to be saved.
    dialog.SetDefaultJurisdiction();
    // The qualified name is needed: the fetched variable flags hides the function of the same
    // name.
    QCOMPARE(AdminFixture::flags(dialog.workingRecord()), flags);
}

void TestAdminPages::addMissingField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    // The result tells which field is missing: 1 name, 2 password, 3 question, 4 answer. A name of
    // two blanks counts as missing. The last row is a complete form with result 0, whose name is
    // already taken, so the insert fails instead.
    QTest::newRow("name") << "" << "p" << "q" << "a" << 1;
    QTest::newRow("blank name") << "  " << "p" << "q" << "a" << 1;
    QTest::newRow("password") << "n" << "" << "q" << "a" << 2;
    QTest::newRow("question") << "n" << "p" << "" << "a" << 3;
    QTest::newRow("answer") << "n" << "p" << "q" << "" << 4;
    QTest::newRow("existing name") << "op1" << "p" << "q" << "a" << 0;
}

void TestAdminPages::addMissingField()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(int, result);
    AdminAdd dialog;
    dialog.SetData(QStringLiteral("管理员"));
    child<QLineEdit>(&dialog, "lineEdit_Name")->setText(name);
    child<QLineEdit>(&dialog, "lineEdit_Password")->setText(password);
    child<QComboBox>(&dialog, "comboBox_Problem")->setCurrentText(question);
    child<QLineEdit>(&dialog, "lineEdit_Answer")->setText(answer);
    QCOMPARE(dialog.GetData(), result);
    // Saving goes through the same checks again, so a result other than 0 gives the message about
    // the parameters, and 0 leads on to the insert that fails.
    dialog.pt_OK_clicked();
    QCOMPARE(m_dialogs->texts(),
             QStringList{result ? QStringLiteral("请输入正确的参数！") : QStringLiteral("添加数据失败!")});
    // A form refused writes nothing; an insert tried and refused is audited
    // as failed.
    QCOMPARE(auditEntries(), result ? QStringList{} : QStringList{audit(81, "添加用户：op1（失败）")});
    // Rejected is also the result of a dialog that was not closed yet, so this shows that the
    // failure did not accept the form.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// An operator is offered no level at all, and GetData() answers 5 even though name, password and
// answer are filled in. Pressing OK must leave the six users as they are.
void TestAdminPages::addByOperatorMakesNobody()
{
    AdminAdd dialog;
    dialog.SetData(QStringLiteral("操作员"));
    QCOMPARE(child<QComboBox>(&dialog, "comboBox_Rights")->count(), 0);
    child<QLineEdit>(&dialog, "lineEdit_Name")->setText("n");
    child<QLineEdit>(&dialog, "lineEdit_Password")->setText("p");
    child<QLineEdit>(&dialog, "lineEdit_Answer")->setText("a");
    QCOMPARE(dialog.GetData(), 5);
    dialog.pt_OK_clicked();
    QCOMPARE(storedNames().size(), 6);
}

// Changes the remarks and the password of op1 through the page. The password and answer fields
// open empty, so a stored value is not shown, and a field left empty keeps what is stored.
void TestAdminPages::editRoundTrip()
{
    Admin page;
    whenModal([&](QDialog *dialog) {
        auto *edit = qobject_cast<AdminEdit *>(dialog);
        QVERIFY(edit);
        QVERIFY(!child<QLineEdit>(edit, "lineEdit_Name")->isEnabled());
        QCOMPARE(child<QLineEdit>(edit, "lineEdit_Password")->text(), QString());
        QCOMPARE(child<QLineEdit>(edit, "lineEdit_Answer")->text(), QString());
        child<QLineEdit>(edit, "lineEdit_Remarks")->setText(QStringLiteral("夜班"));
        child<QLineEdit>(edit, "lineEdit_Password")->setText("neu");
        child<QPushButton>(edit, "pushButton")->click();
    });
    page.table()->selectRow(3);
    // Opens the edit dialog for the row and returns when the block above has saved and closed it;
    // row 3 is op1.
    page.pt_TableWidget_clicked(3, 5);

    const Tool::Struct_UesrManagement u = stored("op1");
    QCOMPARE(u.Remarks, QStringLiteral("夜班"));
    QVERIFY(Tool::checkPassword("neu", u.Password));
    QCOMPARE(u.Answer, QString("answer-op1"));   // empty entry: the stored answer stays
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("数据修改成功!")});
    QCOMPARE(auditEntries(), QStringList{audit(82, "修改用户：op1")});
    // The page read the users again after the dialog closed, so the new remarks are in column 6.
    QCOMPARE(page.table()->item(3, 6)->text(), QStringLiteral("夜班"));
}

// As in the add dialog, a name of blanks counts as none.
void TestAdminPages::editBlankName()
{
    // The name field cannot be edited in this dialog, so the blank name is brought in through the
    // record.
    Tool::Struct_UesrManagement u = stored("op1");
    u.Name = QStringLiteral("   ");
    AdminEdit dialog;
    dialog.SetData(QStringLiteral("管理员"), u);
    QCOMPARE(dialog.GetData(), 1);
    dialog.pt_OK_clicked();
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("请输入正确的参数！")});
}

// The stored question is not the one the fixture uses, but the box still has to show it. Saving it
// unchanged keeps question and answer and does not ask for a new answer.
void TestAdminPages::editKeepsCustomQuestion()
{
    exec(QStringLiteral("UPDATE UesrManagement SET Problem = '第一只宠物？' WHERE Name = 'op1'"));
    AdminEdit dialog;
    dialog.SetData(QStringLiteral("管理员"), stored("op1"));
    QCOMPARE(child<QComboBox>(&dialog, "comboBox_Problem")->currentText(), QStringLiteral("第一只宠物？"));
    dialog.pt_OK_clicked();
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("数据修改成功!")});
    QCOMPARE(stored("op1").Problem, QStringLiteral("第一只宠物？"));
    QCOMPARE(stored("op1").Answer, QString("answer-op1"));
}

// The stored answer belongs to the old question, so a new question without a new answer is refused
// and nothing is written. The same dialog stays usable: with an answer entered, the second attempt
// saves both.
void TestAdminPages::editChangedQuestionNeedsAnswer()
{
    AdminEdit dialog;
    dialog.SetData(QStringLiteral("管理员"), stored("op1"));
    child<QComboBox>(&dialog, "comboBox_Problem")->setCurrentText(QStringLiteral("出生城市？"));
    dialog.pt_OK_clicked();
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("修改问题后请输入新的答案！")});
    QCOMPARE(stored("op1").Problem, QStringLiteral("你所在的公司为？"));
    QVERIFY(auditEntries().isEmpty());

    child<QLineEdit>(&dialog, "lineEdit_Answer")->setText(QStringLiteral("上海"));
    dialog.pt_OK_clicked();
    QCOMPARE(stored("op1").Problem, QStringLiteral("出生城市？"));
    QVERIFY(Tool::checkPassword(QStringLiteral("上海"), stored("op1").Answer));
}

void TestAdminPages::editErrorsCounter_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("counter");
    // Saving the state as normal sets the counter back to 0; a locked user keeps the 2 it starts
    // with.
    QTest::newRow("normal resets") << "正常" << "0";
    QTest::newRow("locked keeps") << "锁定" << "2";
}

void TestAdminPages::editErrorsCounter()
{
    QFETCH(QString, state);
    QFETCH(QString, counter);
    // Changed before the dialog reads the user, so that the record it works on carries the 2.
    exec("UPDATE UesrManagement SET ErrorsNumber = '2' WHERE Name = 'op1'");
    AdminEdit dialog;
    dialog.SetData(QStringLiteral("管理员"), stored("op1"));
    child<QComboBox>(&dialog, "comboBox_State")->setCurrentText(state);
    dialog.pt_OK_clicked();
    QCOMPARE(stored("op1").State, state);
    QCOMPARE(stored("op1").ErrorsNumber, counter);
}

// An operator may open his own record, but level, expiry and rights are closed to him. Remarks can
// still be saved, and the level is the same afterwards.
void TestAdminPages::editOperatorHimself()
{
    logIn(stored("op1"));
    AdminEdit dialog;
    dialog.SetData(QStringLiteral("操作员"), stored("op1"));
    QComboBox *levels = child<QComboBox>(&dialog, "comboBox_Rights");
    QCOMPARE(levels->count(), 1);
    QCOMPARE(levels->currentText(), QStringLiteral("操作员"));
    QVERIFY(!levels->isEnabled());
    QVERIFY(!child<QLineEdit>(&dialog, "lineEdit_ExpirationDate")->isEnabled());

    // He cannot give himself rights back, not even those of his level.
    dialog.pt_Jurisdiction_clicked();
    // None of the 25 boxes is enabled, not even the five that an operator's level would otherwise
    // open.
    QCOMPARE(enabledBoxes(dialog.jurisdictionWindow()), QString(25, '0'));
    dialog.jurisdictionWindow()->close();

    child<QLineEdit>(&dialog, "lineEdit_Remarks")->setText("me");
    dialog.pt_OK_clicked();
    QCOMPARE(stored("op1").Rights, QStringLiteral("操作员"));
    QCOMPARE(stored("op1").Remarks, QString("me"));
}

// The level of guest is not among those the box offers, so the lowest one is selected. Saving then
// writes that level and cuts the rights to it: guest starts with all 25 flags set and ends with
// the operator's five.
void TestAdminPages::editUnknownLevelBecomesLeast()
{
    AdminEdit dialog;
    dialog.SetData(QStringLiteral("管理员"), stored("guest"));
    QCOMPARE(child<QComboBox>(&dialog, "comboBox_Rights")->currentText(), QStringLiteral("操作员"));
    dialog.pt_OK_clicked();
    QCOMPARE(stored("guest").Rights, QStringLiteral("操作员"));
    QCOMPARE(flags(stored("guest")), QString("0000000001000000101110000"));
}

void TestAdminPages::editRefusals_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("message");
    QTest::newRow("administrator demotes himself") << "admin" << "admin" << "主管" << "正常"
                                                   << "2099-12-31 23:59:59" << "不能降低自己的用户权限！";
    QTest::newRow("supervisor demotes himself") << "boss" << "boss" << "操作员" << "正常"
                                                << "2099-12-31 23:59:59" << "不能降低自己的用户权限！";
    // In the rows of init() admin is the one administrator, so locking or expiring him would leave
    // nobody able to manage the users.
    QTest::newRow("last administrator locked") << "admin" << "admin" << "管理员" << "锁定"
                                               << "2099-12-31 23:59:59"
                                               << "不能锁定、降级最后一个有效的管理员或使其过期！";
    QTest::newRow("last administrator expired") << "admin" << "admin" << "管理员" << "正常"
                                                << "2001-01-01 00:00:00"
                                                << "不能锁定、降级最后一个有效的管理员或使其过期！";
}

void TestAdminPages::editRefusals()
{
    QFETCH(QString, editor);
    QFETCH(QString, target);
    QFETCH(QString, level);
    QFETCH(QString, state);
    QFETCH(QString, expiry);
    QFETCH(QString, message);
    logIn(stored(editor));
    // Kept from before the attempt, so the checks below can show that a refusal left level, state
    // and expiry as stored.
    const Tool::Struct_UesrManagement before = stored(target);
    AdminEdit dialog;
    // The editor's level is taken from his stored row, the same record that was logged in above.
    dialog.SetData(stored(editor).Rights, before);
    child<QComboBox>(&dialog, "comboBox_Rights")->setCurrentText(level);
    child<QComboBox>(&dialog, "comboBox_State")->setCurrentText(state);
    child<QLineEdit>(&dialog, "lineEdit_ExpirationDate")->setText(expiry);
    dialog.pt_OK_clicked();
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    const Tool::Struct_UesrManagement after = stored(target);
    QCOMPARE(after.Rights, before.Rights);
    QCOMPARE(after.State, before.State);
    QCOMPARE(after.ExpirationDate, before.ExpirationDate);
    QVERIFY(auditEntries().isEmpty());
    // A refused edit does not accept the dialog, so the user can correct his entry.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestAdminPages::jurisdictionBoxes_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("enabled");
    // Position i stands for box i, 1 for enabled. An unknown level gets the operator's pattern,
    // the smallest of the three.
    QTest::newRow("管理员") << "管理员" << "1111111111111111111111111";
    QTest::newRow("主管") << "主管" << "0011101101101010101111011";
    QTest::newRow("操作员") << "操作员" << "0000000001000000101110000";
    QTest::newRow("unknown like an operator") << "访客" << "0000000001000000101110000";
}

void TestAdminPages::jurisdictionBoxes()
{
    QFETCH(QString, level);
    QFETCH(QString, enabled);
    Jurisdiction window;
    // Connected before OK is pressed, as a spy records just what is sent after it was made.
    QSignalSpy sent(&window, &Jurisdiction::sp_SetJurisdiction_signals);
    Tool::Struct_UesrManagement record = user("x", level);   // every flag set
    record.ElectrometerScan = false;
    window.SetData(record);
    QCOMPARE(enabledBoxes(&window), enabled);
    QVERIFY(!window.checkBox(9)->isChecked());
    // Box 9 is enabled in all four patterns, so each row can tick it again.
    window.checkBox(9)->setChecked(true);
    window.pt_OK_clicked();
    QCOMPARE(sent.count(), 1);
    // The record comes back whole as the signal's argument. For an operator 5 boxes are enabled,
    // yet 25 flags are expected to be set: the other 20 have to be carried over from the record
    // handed in.
    const auto back = sent[0][0].value<Tool::Struct_UesrManagement>();
    // Flags on disabled boxes stay as they were; the texts come back unchanged.
    QCOMPARE(flags(back), QString(25, '1'));
    QCOMPARE(back.Name, QString("x"));
    QCOMPARE(back.Password, record.Password);
}

// Closing the rights window without OK drops its changes. Box 0 is cleared there, and the flag
// behind it must still be set in the add dialog's working record.
void TestAdminPages::jurisdictionClosedSendsNothing()
{
    AdminAdd dialog;
    dialog.SetData(QStringLiteral("管理员"));
    dialog.pt_Jurisdiction_clicked();
    Jurisdiction *window = dialog.jurisdictionWindow();
    QVERIFY(window);
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    window->checkBox(0)->setChecked(false);
    window->close();
    // The window is destroyed through the event loop some time after close(), so the check is
    // repeated until the dialog no longer holds it.
    QTRY_VERIFY(!dialog.jurisdictionWindow());   // destroyed when closed
    QVERIFY(dialog.workingRecord().SQLBackups);
}

// The change cannot be made (the user has gone meanwhile) or the users the
// checks need cannot be read (another program holds the database): the
// change was tried, and the trail says that it failed.
void TestAdminPages::editFailuresAudited_data()
{
    QTest::addColumn<bool>("gone");
    QTest::newRow("user gone meanwhile") << true;
    QTest::newRow("users unreadable") << false;
}

// Both rows change the remarks of op1 and fail while saving. In the first his row is deleted after
// the dialog read it; in the second another connection locks the file until the message appears.
void TestAdminPages::editFailuresAudited()
{
    QFETCH(bool, gone);
    AdminEdit dialog;
    dialog.SetData(QStringLiteral("管理员"), stored("op1"));
    child<QLineEdit>(&dialog, "lineEdit_Remarks")->setText(QStringLiteral("夜班"));
    if (gone)
        exec("DELETE FROM UesrManagement WHERE Name = 'op1'");
    if (!gone) {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "reader");
        other.setDatabaseName(QSqlDatabase::database().databaseName());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec("BEGIN EXCLUSIVE"));
        m_dialogs->onRequest = [](const Dialogs::Request &) {
            // The connection is looked up by its name, because the local handle is out of scope by
            // the time a message box comes up. The connection stays registered, and so holds its
            // lock, until it is removed below.
            QSqlQuery(QSqlDatabase::database("reader")).exec("COMMIT");
        };
    }
    dialog.pt_OK_clicked();
    // Removed after the save, since the message box needs the connection to release the lock.
    if (!gone)
        QSqlDatabase::removeDatabase("reader");
    // Held by another program, the message says so and that nothing changed.
    const QString said = gone ? QStringLiteral("修改数据失败!")
                              : QStringLiteral("数据库被其他程序占用，未做任何修改，请稍后再试！");
    QCOMPARE(m_dialogs->texts(), QStringList{said});
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The failed entry may have been waiting for the lock, so the store is made to write it before
    // the trail is read.
    QVERIFY(SampleStore::instance().flush());
    QCOMPARE(auditEntries(), QStringList{audit(82, "修改用户：op1（失败）")});
}

// Killed while "数据修改成功!" is shown: the change is made and its entry is
// there, with the time of the change.
void TestAdminPages::editAuditedBeforeItsMessage()
{
    const QDateTime before = QDateTime::currentDateTime();
    // The child is this same program: with the variable set, main() runs runKilledAtEditMessage()
    // instead of the tests. The result is the folder the child left behind, empty if that went
    // wrong.
    const QString folder = killChildAtItsMoment("ADMIN_KILL_CHILD", "edit", 120000);
    QVERIFY(!folder.isEmpty());
    const QDateTime killed = QDateTime::currentDateTime();
    // Placed after the check for an empty name, and removes the folder also when a comparison
    // below ends the test early.
    const auto removeFolder = qScopeGuard([&folder] { QDir(folder).removeRecursively(); });
    const QString file = folder + "/PCR.db3";
    QCOMPARE(columnIn(file, "SELECT Remarks FROM UesrManagement WHERE Name = 'op1'"), QStringList{"夜班"});
    // The span begins one second early to allow for a small difference in the times. An entry
    // outside it comes back with "at" and its time in front and would not match.
    QCOMPARE(auditEntriesWithin(file, before.addSecs(-1), killed), QStringList{audit(82, "修改用户：op1")});
}

// A list that cannot be read again keeps what it showed and says so, so
// that it is never taken for the users as they are; the next read that
// succeeds takes the notice away.
void TestAdminPages::listKeepsItsRowsWhenUnreadable()
{
    Admin page;
    const QStringList shown = names(page.table());
    QCOMPARE(shown.size(), 6);
    auto *notice = child<QLabel>(&page, "label_CouldNotRead");
    QVERIFY(notice->isHidden());
    {
        // The inner block ends the life of the local handle before removeDatabase() is called for
        // its connection.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "holder");
        other.setDatabaseName(QSqlDatabase::database().databaseName());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec("BEGIN EXCLUSIVE"));
        page.UpdateTable();
        QCOMPARE(names(page.table()), shown);
        QVERIFY(!notice->isHidden());
        QCOMPARE(notice->text(), QStringLiteral("数据库被其他程序占用，未能读取数据，数据库空闲后将自动重新读取。"));
        // A search reads the users too, so it must keep the old rows in the same way as
        // UpdateTable().
        page.pt_Search_clicked();
        QCOMPARE(names(page.table()), shown);
        QVERIFY(QSqlQuery(other).exec("COMMIT"));
        other.close();
    }
    QSqlDatabase::removeDatabase("holder");
    // One user is taken away after the lock is gone, so that a true read can be told from rows
    // merely kept: 5 names instead of 6.
    exec("DELETE FROM UesrManagement WHERE Name = 'guest'");
    page.UpdateTable();
    QVERIFY(notice->isHidden());
    QCOMPARE(names(page.table()).size(), 5);
}

namespace {

// The child of editAuditedBeforeItsMessage: saves an edit and is killed
// while the success message is shown.
int runKilledAtEditMessage()
{
    // The child runs apart from the test class, so it sets up its own database, users, login and
    // dialogs in place of init().
    ScratchDatabase db;
    for (const auto &u : {user("admin", "管理员"), user("op1", "操作员")})
        insert(u);
    logIn(user("admin", "管理员"));
    ScriptedDialogs dialogs;
    dialogs.onRequest = [&db](const Dialogs::Request &request) {
        // Reacts to the success message alone. The parent then reads the file as it was at that
        // moment, so the change and its audit entry must both be written by then.
        if (request.text == QStringLiteral("数据修改成功!"))
            waitForKill(db.path());
    };
    AdminEdit dialog;
    dialog.SetData(QStringLiteral("管理员"), stored("op1"));
    dialog.findChild<QLineEdit *>("lineEdit_Remarks")->setText(QStringLiteral("夜班"));
    dialog.pt_OK_clicked();
    // Reached when saving ended without the child being killed; the exit code reports this as a
    // failure.
    return 1;   // the message never came
}

} // namespace

// Written out instead of using QTEST_MAIN, because the variable has to be checked before the tests
// start. The application object comes first, as the child opens widgets too.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ADMIN_KILL_CHILD"))
        return runKilledAtEditMessage();
    TestAdminPages test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_adminpages.moc"
