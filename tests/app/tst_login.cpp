// The login dialog: its checks in order, the wrong-password counter and lock,
// the plain-password upgrade, the forgotten-password flow and ending the
// program from the dialog.

#include "core/Clock.h"
#include "ShownText.h"
#include "core/ExitHook.h"
#include "app/Login.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/Tool.h"
#include "UiSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStyle>
#include <QTranslator>
#include <QScopeGuard>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

using namespace UiSupport;

namespace {
// A whole second without milliseconds, so that loginChecks can place expiry dates exactly on it,
// one second ahead and, with clockMs, just under a second ahead.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 0));
// The same text comes for the first, second and third failure. That the third one locked the
// account shows in the stored row and not in the message.
const QString kWrongPassword = QStringLiteral("密码错误,连续3次密码错误用户将会锁定!");
// Marks a cancelled dialog in a list of answers. forgotPassword() turns it into pushCancel(), so
// it is not typed anywhere.
const QString kCancel = QStringLiteral("<cancel>");
} // namespace

// Drives the real dialog by filling its fields and clicking its buttons. The results are read from
// four places: the dialog's result, the scripted message boxes, the user's row and the audit log.
// Each test starts with an empty user table, since init() makes a new scratch database.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void userListInTableOrder();
    void trainingShowsInTheTitle_data();
    void trainingShowsInTheTitle();
    void placeholderFitsInEitherLanguage_data();
    void placeholderFitsInEitherLanguage();
    void longNameKeepsDialogOnScreen();
    void loginChecks_data();
    void loginChecks();
    void threeWrongPasswordsLock();
    void plainUpgradeDoesNotRestoreOldCounter();
    void plainUpgradeKeepsAnswer();
    void refusedChangeIsLoggedWithReason_data();
    void refusedChangeIsLoggedWithReason();
    void endsProgram_data();
    void endsProgram();

    void forgotPassword_data();
    void forgotPassword();
    void forgotAsksTheQuestion();
    void wrongAnswersCountWithWrongPasswords_data();
    void wrongAnswersCountWithWrongPasswords();
    void wrongAnswerCountsOnTheStoredCounter_data();
    void wrongAnswerCountsOnTheStoredCounter();

private:
    void addAlice(const QString &password = "secret", bool plain = false);
    void attempt(Login &login, const QString &name, const QString &password);

    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Counts how often the dialog asks for the program to end; the handler set in init() does no
    // more than that, so the test goes on.
    int m_exitRequests = 0;
};

void TestLogin::init()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isOpen());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // CurrentUser is shared by the whole program and outlives a test. Cleared here, it shows
    // whether the login under test filled it.
    Tool::CurrentUser = Tool::Struct_UesrManagement();
    Clock::setSource([] { return kNow; });
    m_exitRequests = 0;
    ExitHook::reset();
    ExitHook::setHandler([this](int) { ++m_exitRequests; });
}

void TestLogin::cleanup()
{
    ExitHook::reset();
    Clock::setSource(nullptr);
    m_dialogs.reset();
    m_db.reset();
}

void TestLogin::addAlice(const QString &password, bool plain)
{
    QVERIFY(Tool::addUesrManagement(userRow("alice", password)));
    // The row was added with a hashed password; this puts the plain text over it, as an older
    // database would hold it. The answer stays hashed.
    if (plain)
        QVERIFY(setColumn("alice", "Password", password));
}

void TestLogin::attempt(Login &login, const QString &name, const QString &password)
{
    // On an editable box this sets the typed text, whether or not the name is in the list. That is
    // how unknown, empty and padded names get in.
    login.findChild<QComboBox *>("comboBox_UserName")->setCurrentText(name);
    login.findChild<QLineEdit *>("lineEdit_UserPassword")->setText(password);
    // The click runs the whole check before it returns, including the scripted message box, so
    // callers can look at the results at once.
    login.findChild<QPushButton *>("btn_Login")->click();
}

void TestLogin::userListInTableOrder()
{
    // Neither ascending nor descending, so a list sorted by name would not pass for one in table
    // order.
    for (const char *name : {"zhang", "admin", "li"})
        QVERIFY(Tool::addUesrManagement(userRow(name, "pw")));
    Login login;
    auto *combo = login.findChild<QComboBox *>("comboBox_UserName");
    QVERIFY(combo->isEditable());
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    QCOMPARE(names, QStringList({"zhang", "admin", "li"}));

    // A typed name is not added to the list.
    attempt(login, "nobody", "pw");
    QCOMPARE(combo->count(), 3);
}

void TestLogin::trainingShowsInTheTitle_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("title");
    QTest::newRow("true pace") << 1.0 << QStringLiteral("用户登录");
    QTest::newRow("training") << 0.05 << QStringLiteral("用户登录（训练模式：时间×0.05）");
    // A scale above 1 does not count as training, so the title is the same as at 1.0.
    QTest::newRow("no scale above 1") << 20.0 << QStringLiteral("用户登录");
}

// Who logs into a program started for simulator training sees so before
// anything is recorded.
void TestLogin::trainingShowsInTheTitle()
{
    QFETCH(double, scale);
    QFETCH(QString, title);
    // Set before the dialog is created, so that the title it starts with already reflects the
    // scale. The guard puts 1.0 back even when a failed comparison leaves the test early.
    Tool::setTrainingScale(scale);
    const auto atTruePace = qScopeGuard([] { Tool::setTrainingScale(1.0); });
    Login login;
    QCOMPARE(login.windowTitle(), title);
}

void TestLogin::loginChecks_data()
{
    QTest::addColumn<QString>("storedErrors");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expiry");
    // Milliseconds added to the frozen time, for the row that needs a clock between two full
    // seconds.
    QTest::addColumn<int>("clockMs");
    QTest::addColumn<bool>("plainStored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("errorsAfter");
    QTest::addColumn<QString>("stateAfter");
    QTest::addColumn<QString>("audit");
    // True also for several refused logins: CurrentUser is filled as soon as the name is found and
    // a password was typed, before the lock, the expiry and the password are judged. An unknown
    // name or a blank field leaves it empty.
    QTest::addColumn<bool>("currentUserSet");

    const QString normal = QStringLiteral("正常");
    const QString locked = QStringLiteral("锁定");
    const QString far = "2099-12-31 23:59:59";
    const QString loggedIn = QStringLiteral("用户登录。");
    const QString wrong = QStringLiteral("用户密码错误。");

    QTest::newRow("right password") << "0" << normal << far << 0 << false << "alice" << "secret"
                                    << true << "" << "0" << normal << loggedIn << true;
    QTest::newRow("right password after two wrong") << "2" << normal << far << 0 << false << "alice"
                                                    << "secret" << true << "" << "0" << normal << loggedIn << true;
    QTest::newRow("wrong password, counter 0") << "0" << normal << far << 0 << false << "alice" << "nope"
                                               << false << kWrongPassword << "1" << normal << wrong << true;
    QTest::newRow("wrong password, counter 1") << "1" << normal << far << 0 << false << "alice" << "nope"
                                               << false << kWrongPassword << "2" << normal << wrong << true;
    // The third failure, 2 + 1, locks the account and sets the counter back to 0, so an unlocked
    // user starts with three tries again.
    QTest::newRow("wrong password, counter 2 locks") << "2" << normal << far << 0 << false << "alice" << "nope"
                                                     << false << kWrongPassword << "0" << locked << wrong << true;
    // A stored count outside 0 to 2 is not counted on: it stays 5 and the account stays normal,
    // while the refusal and the audit entry come as usual.
    QTest::newRow("wrong password, counter 5 unchanged") << "5" << normal << far << 0 << false << "alice"
                                                         << "nope" << false << kWrongPassword << "5" << normal
                                                         << wrong << true;
    // An empty counter is taken as 0, so one failure makes it 1. The next row shows the same for
    // text that is no number.
    QTest::newRow("wrong password, empty counter") << "" << normal << far << 0 << false << "alice" << "nope"
                                                   << false << kWrongPassword << "1" << normal << wrong << true;
    QTest::newRow("wrong password, text counter") << "x" << normal << far << 0 << false << "alice" << "nope"
                                                  << false << kWrongPassword << "1" << normal << wrong << true;
    // The lock is judged before the password: the right one is refused, the counter keeps its 1
    // and nothing goes into the audit log.
    QTest::newRow("locked, right password") << "1" << locked << far << 0 << false << "alice" << "secret" << false
                                            << QStringLiteral("用户已被锁定!") << "1" << locked << "" << true;
    // The expiry second itself no longer counts as valid. With the clock at 14:07:00, a date of
    // 14:07:00 is expired and one of 14:07:01 is not.
    QTest::newRow("expires this second") << "0" << normal << "2024-03-05 14:07:00" << 0 << false << "alice"
                                         << "secret" << false << QStringLiteral("用户已过期!") << "0" << normal
                                         << "" << true;
    QTest::newRow("expires one second ahead") << "0" << normal << "2024-03-05 14:07:01" << 0 << false << "alice"
                                              << "secret" << true << "" << "0" << normal << loggedIn << true;
    // The clock reads 14:07:00.001, so less than a whole second is left and the account counts as
    // expired. The password is wrong as well, yet the message names the expiry and the counter
    // stays 1: the date is judged first.
    QTest::newRow("expires 999 ms ahead") << "1" << normal << "2024-03-05 14:07:01" << 1 << false << "alice"
                                          << "nope" << false << QStringLiteral("用户已过期!") << "1" << normal
                                          << "" << true;
    QTest::newRow("no expiry date") << "0" << normal << "" << 0 << false << "alice" << "secret" << false
                                    << QStringLiteral("用户已过期!") << "0" << normal << "" << true;
    // Month 13 and hour 25 make no date. An unreadable date is treated like an empty one, as
    // expired, so damaged data does not keep an account open.
    QTest::newRow("unreadable expiry date") << "0" << normal << "2024-13-40 25:00:00" << 0 << false << "alice"
                                            << "secret" << false << QStringLiteral("用户已过期!") << "0" << normal
                                            << "" << true;
    QTest::newRow("unknown name") << "0" << normal << far << 0 << false << "bob" << "secret" << false
                                  << QStringLiteral("用户名错误!") << "0" << normal << "" << false;
    QTest::newRow("empty name") << "0" << normal << far << 0 << false << "" << "secret" << false
                                << QStringLiteral("请输入用户名!") << "0" << normal << "" << false;
    // A name of spaces counts as empty and gets the request for a name, not the unknown-name
    // message.
    QTest::newRow("blank name") << "0" << normal << far << 0 << false << "   " << "secret" << false
                                << QStringLiteral("请输入用户名!") << "0" << normal << "" << false;
    QTest::newRow("blank password") << "0" << normal << far << 0 << false << "alice" << "  " << false
                                    << QStringLiteral("请输入密码!") << "0" << normal << "" << false;
    QTest::newRow("input trimmed") << "1" << normal << far << 0 << false << "  alice " << " secret  " << true
                                   << "" << "0" << normal << loggedIn << true;
    QTest::newRow("plain stored password") << "1" << normal << far << 0 << true << "alice" << "secret" << true
                                           << "" << "0" << normal << loggedIn << true;
    // Differs from the stored text in the first letter's case alone, so a comparison that ignored
    // case would let it in.
    QTest::newRow("plain stored, wrong password") << "1" << normal << far << 0 << true << "alice" << "Secret"
                                                  << false << kWrongPassword << "2" << normal << wrong << true;
}

void TestLogin::loginChecks()
{
    QFETCH(QString, storedErrors);
    QFETCH(QString, state);
    QFETCH(QString, expiry);
    QFETCH(int, clockMs);
    QFETCH(bool, plainStored);
    QFETCH(QString, name);
    QFETCH(QString, password);

    addAlice("secret", plainStored);
    // These go straight into the columns after the row exists, which allows counters and dates
    // that a normal entry would not contain.
    QVERIFY(setColumn("alice", "ErrorsNumber", storedErrors));
    QVERIFY(setColumn("alice", "State", state));
    QVERIFY(setColumn("alice", "ExpirationDate", expiry));
    Clock::setSource([clockMs] { return kNow.addMSecs(clockMs); });

    Login login;
    attempt(login, name, password);

    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(QString, errorsAfter);
    QFETCH(QString, stateAfter);
    QFETCH(QString, audit);
    QFETCH(bool, currentUserSet);

    // The dialog is never executed, so its result starts as rejected and turns to accepted just
    // when the login itself accepts it.
    QCOMPARE(login.result() == QDialog::Accepted, accepted);
    if (message.isEmpty()) {
        QVERIFY(m_dialogs->seen.isEmpty());
    } else {
        QCOMPARE(m_dialogs->seen.size(), 1);
        QCOMPARE(m_dialogs->seen[0].kind, Dialogs::Request::Warning);
        QCOMPARE(m_dialogs->seen[0].title, QStringLiteral("警告"));
        QCOMPARE(m_dialogs->seen[0].text, message);
    }
    // Read again from the table, because the row as it was before the attempt says nothing about
    // what the dialog wrote.
    const Tool::Struct_UesrManagement stored = storedUser("alice");
    QCOMPARE(stored.ErrorsNumber, errorsAfter);
    QCOMPARE(stored.State, stateAfter);
    QCOMPARE(Tool::CurrentUser.Name, currentUserSet ? QString("alice") : QString());

    const QList<Tool::Struct_AuditLog> rows = auditRows();
    // An empty expectation means no entry at all. The rows refused before the password is compared
    // leave no trace in the log.
    if (audit.isEmpty()) {
        QVERIFY(rows.isEmpty());
    } else {
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].Operator, QString("alice"));
        QCOMPARE(rows[0].Type, QStringLiteral("用户管理-登录"));
        QCOMPARE(rows[0].Details, audit);
    }
    // Whatever happened, the stored password is a hash and still the old one.
    if (accepted)
        QVERIFY(Tool::isHashedPassword(stored.Password));
    // The hashed form is demanded of accepted logins. After a refused one it is enough that
    // "secret" still matches what is stored.
    QVERIFY(Tool::checkPassword("secret", stored.Password));
    QCOMPARE(m_exitRequests, 0);
}

void TestLogin::threeWrongPasswordsLock()
{
    addAlice();
    Login login;
    // One dialog takes all the attempts: a refusal leaves it usable, and the count is carried by
    // the stored row.
    for (int i = 0; i < 3; ++i)
        attempt(login, "alice", "wrong");
    Tool::Struct_UesrManagement stored = storedUser("alice");
    QCOMPARE(stored.State, QStringLiteral("锁定"));
    QCOMPARE(stored.ErrorsNumber, QString("0"));

    attempt(login, "alice", "secret");
    QVERIFY(login.result() != QDialog::Accepted);
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("用户已被锁定!"));
    stored = storedUser("alice");
    QCOMPARE(stored.ErrorsNumber, QString("0"));
    // One entry for each of the three wrong passwords. The fourth attempt is stopped by the lock
    // and adds none.
    QCOMPARE(auditRows().size(), 3);
}

// The upgrade writes the whole row back; the counter it writes must be the
// one just reset, or two old failures plus one new one would lock the user.
void TestLogin::plainUpgradeDoesNotRestoreOldCounter()
{
    addAlice("secret", true);
    {
        Login login;
        attempt(login, "alice", "wrong");
        attempt(login, "alice", "wrong");
        // Two failures are on record when the right password comes, so the upgrade has an old
        // count it could wrongly write back.
        QCOMPARE(storedUser("alice").ErrorsNumber, QString("2"));
        attempt(login, "alice", "secret");
        QCOMPARE(login.result(), int(QDialog::Accepted));
    }
    Tool::Struct_UesrManagement stored = storedUser("alice");
    QVERIFY(Tool::isHashedPassword(stored.Password));
    QVERIFY(Tool::checkPassword("secret", stored.Password));
    QCOMPARE(stored.ErrorsNumber, QString("0"));

    Login again;
    // Counts from 0 to 1 and the account stays normal. Had the old 2 come back, this one failure
    // would lock it.
    attempt(again, "alice", "wrong");
    stored = storedUser("alice");
    QCOMPARE(stored.State, QStringLiteral("正常"));
    QCOMPARE(stored.ErrorsNumber, QString("1"));
}

void TestLogin::plainUpgradeKeepsAnswer()
{
    addAlice("secret", true);
    const QString answerBefore = storedUser("alice").Answer;
    Login login;
    attempt(login, "alice", "secret");
    QCOMPARE(login.result(), int(QDialog::Accepted));
    const Tool::Struct_UesrManagement stored = storedUser("alice");
    // The column is unchanged to the letter, and below it still matches the answer. Were the
    // stored hash taken for plain text and hashed again during the upgrade, both checks would
    // fail.
    QCOMPARE(stored.Answer, answerBefore);
    QVERIFY(Tool::checkPassword(QStringLiteral("北京"), stored.Answer));
}

// A change of the user's row that does not happen leaves the login as it
// is, and the log says which change, for whom and why.
void TestLogin::refusedChangeIsLoggedWithReason_data()
{
    QTest::addColumn<QString>("storedCount");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("logged");   // how the line starts
    // The right password still logs in when the counter cannot be reset: the failure is logged and
    // the stored 1 remains.
    QTest::newRow("count reset refused") << "1" << true << "secret" << true
                                         << "修改数据失败！ reset of the failed-login count of alice refused by the test";
    QTest::newRow("count refused") << "0" << true << "wrong" << false
                                   << "修改数据失败！ failed-login count of alice refused by the test";
    // No trigger is needed here. With 7 stored there is no valid count to add to, so the change is
    // turned down and the reason says so.
    QTest::newRow("count out of range") << "7" << false << "wrong" << false
                                        << "修改数据失败！ failed-login count of alice no stored count of 0, 1 or 2 to count on";
}

void TestLogin::refusedChangeIsLoggedWithReason()
{
    QFETCH(QString, storedCount);
    QFETCH(bool, refuse);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(QString, logged);
    addAlice();
    // Comes before the trigger is created, which would refuse this update too.
    QVERIFY(setColumn("alice", "ErrorsNumber", storedCount));
    if (refuse) {
        QSqlQuery query;
        // Makes the database abort updates of the user table with a known text, so the logged
        // reason can be recognised. Inserts and other tables are not affected.
        QVERIFY(query.exec("CREATE TRIGGER refuse BEFORE UPDATE ON UesrManagement "
                           "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    }
    Login login;
    // The database may add words of its own after the reason.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(logged)));
    // The expected message is registered before the attempt, and the test fails if it does not
    // come. The pattern is tied to the start of the line and open at its end.
    attempt(login, "alice", password);
    QCOMPARE(login.result() == QDialog::Accepted, accepted);
    // The refused change must not have gone through in part: the count is what it was before the
    // attempt.
    QCOMPARE(storedUser("alice").ErrorsNumber, storedCount);
}

void TestLogin::endsProgram_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("cancel") << false;
    QTest::newRow("window close") << true;
}

void TestLogin::endsProgram()
{
    QFETCH(bool, closeButton);
    addAlice();
    Login login;
    // Shown first, so that close() and the button act on an open dialog and the visibility check
    // afterwards means something.
    login.show();
    if (closeButton)
        login.close();
    else
        login.findChild<QPushButton *>("btn_Cancle")->click();
    QVERIFY(!login.isVisible());
    QCOMPARE(login.result(), int(QDialog::Rejected));
    QVERIFY(ExitHook::pending());
    QCOMPARE(ExitHook::status(), int(ExitHook::LoginCancelled));
    // Exactly one request, whichever way the dialog was closed: the button and the closing it
    // causes must not both ask.
    QCOMPARE(m_exitRequests, 1);
    QVERIFY(auditRows().isEmpty());
}

void TestLogin::forgotPassword_data()
{
    QTest::addColumn<QString>("storedAnswer");
    QTest::addColumn<bool>("plainAnswer");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("errorsBefore");
    QTest::addColumn<QString>("name");
    // The texts typed in turn: the answer to the question first, then the new password. An empty
    // list stands for a flow that ends before it asks anything.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("passwordAfter");
    QTest::addColumn<QString>("errorsAfter");
    QTest::addColumn<QString>("audit");

    const QString normal = QStringLiteral("正常");
    const QString locked = QStringLiteral("锁定");
    const QString city = QStringLiteral("北京");
    const QString wrongAnswer = QStringLiteral("答案错误!");
    const QString answerAudit = QStringLiteral("密保问题回答错误。");
    const QString reset = QStringLiteral("重置密码：alice");
    const QString changed = QStringLiteral("密码修改成功!");

    QTest::newRow("no name") << city << false << normal << "0" << "" << QStringList() << QStringLiteral("用户名错误!")
                             << "secret" << "0" << "";
    QTest::newRow("unknown name") << city << false << normal << "0" << "bob" << QStringList()
                                  << QStringLiteral("用户名错误!") << "secret" << "0" << "";
    // Cancelling the question is no wrong answer, so neither the counter nor the log changes.
    QTest::newRow("question cancelled") << city << false << normal << "0" << "alice" << QStringList{kCancel} << ""
                                        << "secret" << "0" << "";
    QTest::newRow("wrong answer counts") << city << false << normal << "1" << "alice" << QStringList{"上海"}
                                         << wrongAnswer << "secret" << "2" << answerAudit;
    // Wrong answers use the same counter as wrong passwords: on a stored 2 the next one locks the
    // account and sets the counter to 0.
    QTest::newRow("wrong answer on counter 2 locks") << city << false << normal << "2" << "alice"
                                                     << QStringList{"上海"} << wrongAnswer << "secret" << "0"
                                                     << answerAudit;
    // The empty text is written past the hashing, so the column is really empty. Typing nothing
    // must not match it, or an account without an answer could be reset by anyone; it counts as a
    // failure.
    QTest::newRow("empty stored answer never matches") << "" << true << normal << "0" << "alice" << QStringList{""}
                                                       << wrongAnswer << "secret" << "1" << answerAudit;
    // The answer is compared as typed, with its leading space, and so is wrong. Names, by
    // contrast, are trimmed, and so is the new password.
    QTest::newRow("plain answer compared exactly") << city << true << normal << "0" << "alice"
                                                   << QStringList{QStringLiteral(" 北京")} << wrongAnswer << "secret"
                                                   << "1" << answerAudit;
    // The right answer does not reset the counter: it stays 1 whether the flow is cancelled here
    // or carried through.
    QTest::newRow("new password cancelled") << city << false << normal << "1" << "alice"
                                            << QStringList{city, kCancel} << "" << "secret" << "1" << "";
    // A new password of spaces is dropped without a message, just like a cancelled one, and the
    // old password stays.
    QTest::newRow("new password blank") << city << false << normal << "1" << "alice" << QStringList{city, "   "}
                                        << "" << "secret" << "1" << "";
    // The padded name is trimmed before the lookup, and the counter keeps its 1 even after the
    // reset. Just a successful login clears it.
    QTest::newRow("password reset") << city << false << normal << "1" << " alice " << QStringList{city, "fresh"}
                                    << changed << "fresh" << "1" << reset;
    QTest::newRow("new password trimmed") << city << false << normal << "0" << "alice"
                                          << QStringList{city, " fresh "} << changed << "fresh" << "0" << reset;
    // Typed text is hashed whatever it looks like, and then logs in.
    const QString hashShaped = Tool::hashPassword(QStringLiteral("other"));
    // Stored as it stands, this text would make "other" the password and the typed text itself
    // would fail. The check with passwordAfter tells the two apart.
    QTest::newRow("new password shaped like a hash") << city << false << normal << "0" << "alice"
                                                     << QStringList{city, hashShaped} << changed << hashShaped << "0"
                                                     << reset;
    QTest::newRow("plain stored answer") << city << true << normal << "0" << "alice" << QStringList{city, "fresh"}
                                         << changed << "fresh" << "0" << reset;
    // A locked account is not asked its question: right or wrong, an answer
    // would get nowhere, and wrong ones could be tried without limit.
    QTest::newRow("locked user is not asked") << city << false << locked << "0" << "alice" << QStringList()
                                              << QStringLiteral("用户已被锁定!") << "secret" << "0" << "";
    // The lock message comes without a question, and the leftover count of 2 is neither raised nor
    // cleared.
    QTest::newRow("locked user with counter 2") << city << false << locked << "2" << "alice" << QStringList()
                                                << QStringLiteral("用户已被锁定!") << "secret" << "2" << "";
}

void TestLogin::forgotPassword()
{
    const QString normal = QStringLiteral("正常");
    QFETCH(QString, storedAnswer);
    QFETCH(bool, plainAnswer);
    QFETCH(QString, state);
    QFETCH(QString, errorsBefore);
    QFETCH(QString, name);
    QFETCH(QStringList, answers);

    addAlice();
    if (plainAnswer)
        QVERIFY(setColumn("alice", "Answer", storedAnswer));
    QVERIFY(setColumn("alice", "State", state));
    QVERIFY(setColumn("alice", "ErrorsNumber", errorsBefore));
    // The replies are queued before the click, because the whole flow runs inside it and takes
    // them in this order.
    for (const QString &answer : answers) {
        if (answer == kCancel)
            m_dialogs->pushCancel();
        else
            m_dialogs->pushText(answer);
    }

    Login login;
    login.findChild<QComboBox *>("comboBox_UserName")->setCurrentText(name);
    login.findChild<QPushButton *>("btn_Forget")->click();

    QFETCH(QString, message);
    QFETCH(QString, passwordAfter);
    QFETCH(QString, errorsAfter);
    QFETCH(QString, audit);

    // Counts the text dialogs and the closing message together: two answers and a message make 3,
    // a cancelled new password makes 2. A dialog too many fails here even if nothing else gives it
    // away.
    QCOMPARE(m_dialogs->seen.size(), answers.size() + (message.isEmpty() ? 0 : 1));
    if (!message.isEmpty()) {
        const Dialogs::Request &box = m_dialogs->seen.last();
        // Success is the one outcome told as information; the refusals come as warnings.
        QCOMPARE(box.kind, message == QStringLiteral("密码修改成功!") ? Dialogs::Request::Information
                                                                        : Dialogs::Request::Warning);
        QCOMPARE(box.title, message == QStringLiteral("密码修改成功!") ? QStringLiteral("提示")
                                                                         : QStringLiteral("警告"));
        QCOMPARE(box.text, message);
    }

    const Tool::Struct_UesrManagement stored = storedUser("alice");
    QVERIFY(Tool::checkPassword(passwordAfter, stored.Password));
    QCOMPARE(stored.ErrorsNumber, errorsAfter);
    // The table has no column for the state afterwards. A normal account whose counter goes from 2
    // to 0 has just been locked; in the other rows the state stays as it was set.
    if (state == normal && errorsBefore == "2" && errorsAfter == "0")
        QCOMPARE(stored.State, QStringLiteral("锁定"));
    else
        QCOMPARE(stored.State, state);
    // A plain answer given right is stored hashed from then on.
    if (!storedAnswer.isEmpty()) {
        // A hash is expected if the answer was stored hashed from the start, or if the plain one
        // was typed correctly. After a wrong reply to a plain answer its form is left open, and
        // the next check just asks that it still matches.
        if (!plainAnswer || (!answers.isEmpty() && answers.first() == storedAnswer))
            QVERIFY(Tool::isHashedPassword(stored.Answer));
        QVERIFY(Tool::checkPassword(storedAnswer, stored.Answer));
    }
    QVERIFY(login.result() != QDialog::Accepted);

    const QList<Tool::Struct_AuditLog> rows = auditRows();
    if (audit.isEmpty()) {
        QVERIFY(rows.isEmpty());
    } else {
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].Details, audit);
        QCOMPARE(rows[0].Operator, QString("alice"));
        // A reset is logged as a change of the user, a wrong answer under the same type as a wrong
        // password.
        QCOMPARE(rows[0].Type, audit == QStringLiteral("重置密码：alice") ? QStringLiteral("用户管理-修改")
                                                                           : QStringLiteral("用户管理-登录"));
    }
}

void TestLogin::forgotAsksTheQuestion()
{
    addAlice();
    m_dialogs->pushText(QStringLiteral("北京"));
    m_dialogs->pushText("fresh");
    Login login;
    login.findChild<QComboBox *>("comboBox_UserName")->setCurrentText("alice");
    login.findChild<QPushButton *>("btn_Forget")->click();

    // The question, the new password and the message of success.
    QCOMPARE(m_dialogs->seen.size(), 3);
    QCOMPARE(m_dialogs->seen[0].kind, Dialogs::Request::Text);
    QCOMPARE(m_dialogs->seen[0].title, QStringLiteral("忘记密码"));
    QCOMPARE(m_dialogs->seen[0].text, QStringLiteral("出生城市？"));
    QCOMPARE(m_dialogs->seen[0].echo, QLineEdit::Normal);
    QCOMPARE(m_dialogs->seen[1].kind, Dialogs::Request::Text);
    QCOMPARE(m_dialogs->seen[1].title, QStringLiteral("忘记密码"));
    // The new password is hidden while it is typed, whereas the answer to the question above is
    // shown in clear.
    QCOMPARE(m_dialogs->seen[1].echo, QLineEdit::Password);

    // The new password works at once; nothing else of the row changed.
    attempt(login, "alice", "fresh");
    // The new password was stored in a form the login accepts, and the same dialog can go on to
    // use it without being opened again.
    QCOMPARE(login.result(), int(QDialog::Accepted));
}

void TestLogin::wrongAnswersCountWithWrongPasswords_data()
{
    QTest::addColumn<QString>("sequence");   // a = wrong answer, p = wrong password
    QTest::newRow("three wrong answers") << "aaa";
    // The mixed orders show that there is one counter for both kinds of failure: with separate
    // ones neither would reach three here.
    QTest::newRow("password, answer, password") << "pap";
    QTest::newRow("answer, password, answer") << "apa";
}

void TestLogin::wrongAnswersCountWithWrongPasswords()
{
    QFETCH(QString, sequence);
    addAlice();
    Login login;
    for (const QChar step : sequence) {
        if (step == 'a') {
            // Queued inside the loop, one reply for each question. The name is set again too, so
            // the step does not depend on what the one before left in the field.
            m_dialogs->pushText("wrong");
            login.findChild<QComboBox *>("comboBox_UserName")->setCurrentText("alice");
            login.findChild<QPushButton *>("btn_Forget")->click();
        } else {
            attempt(login, "alice", "wrong");
        }
    }
    const Tool::Struct_UesrManagement stored = storedUser("alice");
    QCOMPARE(stored.State, QStringLiteral("锁定"));
    QCOMPARE(stored.ErrorsNumber, QString("0"));

    attempt(login, "alice", "secret");
    QCOMPARE(m_dialogs->lastText(), QStringLiteral("用户已被锁定!"));
}

// The counter changes while the question is open (an administrator unlocks
// the account and resets it, another program counts a wrong password): the
// wrong answer counts on what is stored then.
void TestLogin::wrongAnswerCountsOnTheStoredCounter_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("state");
    // The flow starts on 2, but 0 is stored by the time the answer comes, so the result is 1 and a
    // normal account. Counting on the 2 read earlier would lock a user who was just unlocked.
    QTest::newRow("reset meanwhile") << "2" << "0" << "1" << "正常";
    // The other way round: the 2 stored meanwhile makes this the third failure, so the account is
    // locked and the counter goes back to 0.
    QTest::newRow("counted up meanwhile") << "0" << "2" << "0" << "锁定";
    QTest::newRow("unchanged") << "1" << "1" << "2" << "正常";
}

void TestLogin::wrongAnswerCountsOnTheStoredCounter()
{
    QFETCH(QString, before);
    QFETCH(QString, meanwhile);
    QFETCH(QString, counter);
    QFETCH(QString, state);
    addAlice();
    QVERIFY(setColumn("alice", "ErrorsNumber", before));

    // The scripted dialogs from init() are given up first, so that the local ones answer alone.
    // cleanup() then finds an empty pointer, which it can reset without harm.
    m_dialogs.reset();
    ScriptedDialogs dialogs;
    bool changed = false;
    dialogs.onRequest = [&](const Dialogs::Request &request) {
        // Acts on the question and just once. The message box that follows is a request as well,
        // and changing the counter again there would spoil the result.
        if (!changed && request.kind == Dialogs::Request::Text) {
            changed = true;
            // Runs while the question is open, after the dialog has looked the user up and before
            // it gets the answer.
            QVERIFY(setColumn("alice", "ErrorsNumber", meanwhile));
        }
    };
    dialogs.pushText("wrong");
    Login login;
    login.findChild<QComboBox *>("comboBox_UserName")->setCurrentText("alice");
    login.findChild<QPushButton *>("btn_Forget")->click();
    QCOMPARE(dialogs.lastText(), QStringLiteral("答案错误!"));

    const Tool::Struct_UesrManagement stored = storedUser("alice");
    QCOMPARE(stored.ErrorsNumber, counter);
    QCOMPARE(stored.State, state);
}

// The password field shows its whole placeholder, in Chinese and in English.
void TestLogin::placeholderFitsInEitherLanguage_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("Chinese") << "pcr_zh.qm" << QStringLiteral("请输入密码");
    QTest::newRow("English") << "pcr_en.qm" << QStringLiteral("Enter the password");
}

void TestLogin::placeholderFitsInEitherLanguage()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, placeholder);
    QTranslator translator;
    QVERIFY(translator.load(catalogue, qEnvironmentVariable("PCR_BUILD_DIR")));
    QCoreApplication::installTranslator(&translator);
    addAlice();
    Login login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    // The dialog got its texts during construction, so the translator can go before the checks and
    // does not reach the next test if one of them fails.
    QCoreApplication::removeTranslator(&translator);
    QLineEdit *password = login.findChild<QLineEdit *>("lineEdit_UserPassword");
    QCOMPARE(password->placeholderText(), placeholder);
    // Measured in the field's own font. The frame is taken off on both sides, since the text has
    // just the width between them.
    const int needed = password->fontMetrics().horizontalAdvance(placeholder);
    QVERIFY2(password->width() - 2 * password->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(password->width()).arg(needed)));
    QVERIFY(login.width() >= 420);
}

// A very long user name neither widens the dialog nor pushes its buttons out
// of it; the list elides it and keeps it whole as a tool tip.
void TestLogin::longNameKeepsDialogOnScreen()
{
    // W is among the widest letters, so 300 of them need far more than a screen's width if nothing
    // limits the dialog.
    const QString longName(300, QLatin1Char('W'));
    addAlice();
    QVERIFY(Tool::addUesrManagement(userRow(longName, "pw")));
    Login login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    // Twice the 420 that placeholderFitsInEitherLanguage sets as the least width: some growth is
    // allowed, but nothing near what the name would need.
    QVERIFY2(login.width() <= 2 * 420, qPrintable(QString::number(login.width())));
    for (const char *button : {"btn_Login", "btn_Cancle", "btn_Forget"}) {
        auto *widget = login.findChild<QPushButton *>(button);
        // A button's own position is relative to its parent, which may be a widget inside the
        // dialog. Mapped to the dialog, the rectangle can be compared with the dialog's own.
        const QRect inDialog(widget->mapTo(&login, QPoint(0, 0)), widget->size());
        QVERIFY2(login.rect().contains(inDialog), button);
    }
    auto *combo = login.findChild<QComboBox *>("comboBox_UserName");
    // Entry 1, because the list follows the table and alice was added first. The item keeps the
    // full name; just its display is shortened.
    QCOMPARE(combo->itemText(1), longName);
    QCOMPARE(toolTipText(combo->itemData(1, Qt::ToolTipRole).toString()), longName);
    QVERIFY(combo->view()->textElideMode() != Qt::ElideNone);

    // Choosing it changes nothing either.
    combo->setCurrentIndex(1);
    // Lets a new layout caused by the choice take effect, so that the width checked next is the
    // final one.
    QCoreApplication::processEvents();
    QVERIFY2(login.width() <= 2 * 420, qPrintable(QString::number(login.width())));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
