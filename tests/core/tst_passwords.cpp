// Stored passwords and security answers: Argon2id strings, plain values from
// an older database, and no clear text in the database file or the log.

#include "core/LogHandler.h"
#include "TestDatabase.h"
#include "core/Tool.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Password and answer are passed on as given, leaving any hashing to the Tool function that stores
// the record. The other values are fixed, and fields not set here, such as Remarks, keep their
// defaults.
Tool::Struct_UesrManagement user(const QString &name, const QString &password, const QString &answer)
{
    Tool::Struct_UesrManagement u;
    u.Name = name;
    u.Password = password;
    u.Answer = answer;
    u.Rights = "操作员";
    u.State = "正常";
    u.ErrorsNumber = "0";
    u.Problem = "问题";
    return u;
}

// Returns the values as the database holds them, so hashes stay hashes. If the read fails or does
// not find exactly one user, the result is a default record, so a test that expects an empty field
// also needs a check that a real record was read.
Tool::Struct_UesrManagement stored(const QString &name)
{
    QList<Tool::Struct_UesrManagement> users;
    if (!Tool::getUesrManagement(users, name) || users.size() != 1)
        return {};
    return users[0];
}

} // namespace

// The database tests share one path: user() builds a record, Tool adds or modifies it, stored()
// reads it back, and checkPassword compares typed text with the stored value. Each of them opens
// its own ScratchDatabase, which is why the name "u" can be used again and again.
class TestPasswords : public QObject
{
    Q_OBJECT

private slots:
    void checkPassword_data();
    void checkPassword();
    void hashIsSaltedAndSelfDescribing();
    void writeBackKeepsLogin_data();
    void writeBackKeepsLogin();
    void emptyFieldsKeepStoredValues();
    void emptyAnswerNeverMatches();
    void plainValueIsUpgraded();
    void typedTextShapedLikeHashIsHashed_data();
    void typedTextShapedLikeHashIsHashed();
    void noClearTextInDatabaseOrLog();
};

void TestPasswords::checkPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("accepted");

    const QString hash = Tool::hashPassword("Pa55wörd");
    QTest::newRow("hash of typed") << "Pa55wörd" << hash << true;
    QTest::newRow("hash of other") << "Pa55word" << hash << false;
    QTest::newRow("empty against hash") << "" << hash << false;
    // Plain comparison would accept this pair because both strings are equal. A stored hash must
    // be verified as a hash, or knowing the stored string would be enough to log in.
    QTest::newRow("the hash itself typed") << hash << hash << false;
    QTest::newRow("plain equal") << "123456" << "123456" << true;
    QTest::newRow("plain differs") << "123457" << "123456" << false;
    QTest::newRow("plain case differs") << "abc" << "ABC" << false;
    // The prefix alone does not make a hash. A value that is not a complete Argon2id string is
    // compared as plain text.
    QTest::newRow("malformed hash is plain") << "$argon2id$junk" << "$argon2id$junk" << true;
    QTest::newRow("malformed hash, other typed") << "x" << "$argon2id$junk" << false;
    // Two empty strings are equal, so the plain comparison needs an explicit refusal for an empty
    // stored value.
    QTest::newRow("empty stored never matches empty") << "" << "" << false;
    QTest::newRow("empty stored never matches text") << "x" << "" << false;
}

void TestPasswords::checkPassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, accepted);
    QCOMPARE(Tool::checkPassword(typed, stored), accepted);
}

void TestPasswords::hashIsSaltedAndSelfDescribing()
{
    const QString first = Tool::hashPassword("secret");
    const QString second = Tool::hashPassword("secret");
    QVERIFY(first.startsWith("$argon2id$"));
    QVERIFY(Tool::isHashedPassword(first));
    // Each hash gets its own random salt, so the same password gives different strings. Hashes can
    // therefore not be compared with each other, and a check has to go through checkPassword.
    QVERIFY(first != second);
    QVERIFY(!Tool::isHashedPassword("secret"));
    QVERIFY(!Tool::isHashedPassword(""));
    QVERIFY(!Tool::isHashedPassword("$argon2id$junk"));
}

void TestPasswords::writeBackKeepsLogin_data()
{
    QTest::addColumn<bool>("asNewUser");
    QTest::newRow("modify with the record read") << false;
    QTest::newRow("add a copy of the record read") << true;
}

// A record read and written back must not have its hashes hashed again.
void TestPasswords::writeBackKeepsLogin()
{
    QFETCH(bool, asNewUser);
    ScratchDatabase db;
    QVERIFY(db.isOpen());
    QVERIFY(Tool::addUesrManagement(user("王五", "first-pass", "蓝色")));

    // From here the record carries hashes in Password and Answer, not the clear text given to
    // user().
    Tool::Struct_UesrManagement record = stored("王五");
    record.Remarks = "changed";
    if (asNewUser) {
        // The new name has no row yet, but the hashes it brings are already stored under the first
        // user. In typedTextShapedLikeHashIsHashed the added hash is in no row and must be hashed,
        // so the shape of the value cannot decide the matter alone.
        record.Name = "赵六";
        QVERIFY(Tool::addUesrManagement(record));
    } else {
        QVERIFY(Tool::modifyUesrManagement(record));
    }
    const Tool::Struct_UesrManagement after = stored(record.Name);
    QCOMPARE(after.Remarks, QString("changed"));
    // Had the stored hash been hashed again, the original password would no longer match it.
    QVERIFY(Tool::checkPassword("first-pass", after.Password));
    QVERIFY(Tool::checkPassword("蓝色", after.Answer));
}

void TestPasswords::emptyFieldsKeepStoredValues()
{
    ScratchDatabase db;
    QVERIFY(db.isOpen());
    QVERIFY(Tool::addUesrManagement(user("u", "old-pass", "old-answer")));

    // Empty fields in a modification mean "leave unchanged", so neither value may be cleared or
    // replaced by the hash of an empty string.
    QVERIFY(Tool::modifyUesrManagement(user("u", "", "")));
    Tool::Struct_UesrManagement after = stored("u");
    QVERIFY(Tool::checkPassword("old-pass", after.Password));
    QVERIFY(Tool::checkPassword("old-answer", after.Answer));

    // Each field is decided separately: the password is replaced while the empty answer keeps the
    // old one.
    QVERIFY(Tool::modifyUesrManagement(user("u", "new-pass", "")));
    after = stored("u");
    QVERIFY(Tool::checkPassword("new-pass", after.Password));
    QVERIFY(!Tool::checkPassword("old-pass", after.Password));
    QVERIFY(Tool::checkPassword("old-answer", after.Answer));
}

// A user added without a security answer can never answer it, not even by
// leaving the input empty.
void TestPasswords::emptyAnswerNeverMatches()
{
    ScratchDatabase db;
    QVERIFY(db.isOpen());
    QVERIFY(Tool::addUesrManagement(user("u", "pass", "")));
    const Tool::Struct_UesrManagement after = stored("u");
    // The answer must be stored as empty and not as a hash of the empty string, because such a
    // hash would accept empty input.
    QVERIFY(after.Answer.isEmpty());
    QVERIFY(!Tool::checkPassword("", after.Answer));
    // Also proves that the record was really read, since the default record from a failed stored()
    // would pass the two checks above.
    QVERIFY(Tool::checkPassword("pass", after.Password));
}

// An older database holds plain values; the login writes the typed password
// back through modifyUesrManagement, which stores its hash.
void TestPasswords::plainValueIsUpgraded()
{
    ScratchDatabase db;
    QVERIFY(db.isOpen());
    // Uses the default database connection, so the ScratchDatabase must be open first. Writing the
    // row with SQL bypasses addUesrManagement, which would have hashed the values.
    QSqlQuery insert;
    QVERIFY(insert.prepare("INSERT INTO UesrManagement (Name, Password, Answer) VALUES (?, ?, ?)"));
    insert.addBindValue("legacy");
    insert.addBindValue("plain-pass");
    insert.addBindValue("plain-answer");
    QVERIFY(insert.exec());

    Tool::Struct_UesrManagement record = stored("legacy");
    QCOMPARE(record.Password, QString("plain-pass"));
    QVERIFY(Tool::checkPassword("plain-pass", record.Password));
    QVERIFY(Tool::checkPassword("plain-answer", record.Answer));

    // Plays the part of the login, which puts the typed password into the record before saving it.
    record.Password = "plain-pass";
    QVERIFY(Tool::modifyUesrManagement(record));
    const Tool::Struct_UesrManagement after = stored("legacy");
    QVERIFY(Tool::isHashedPassword(after.Password));
    QVERIFY(Tool::checkPassword("plain-pass", after.Password));
    // Nobody typed the answer here. The plain value read with the record is hashed on the same
    // write.
    QVERIFY(Tool::isHashedPassword(after.Answer));
    QVERIFY(Tool::checkPassword("plain-answer", after.Answer));
}

// What the user types is hashed whatever it looks like; a typed Argon2id
// string stored as it is could never log in.
void TestPasswords::typedTextShapedLikeHashIsHashed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("add") << "add";
    QTest::newRow("modify password") << "password";
    QTest::newRow("modify answer") << "answer";
}

void TestPasswords::typedTextShapedLikeHashIsHashed()
{
    QFETCH(QString, how);
    ScratchDatabase db;
    QVERIFY(db.isOpen());
    // A complete, valid hash of a different text, so it passes isHashedPassword and cannot be told
    // from a stored one by its form.
    const QString typed = Tool::hashPassword("something else");
    QVERIFY(Tool::isHashedPassword(typed));

    if (how == "add") {
        QVERIFY(Tool::addUesrManagement(user("u", typed, typed)));
    } else {
        QVERIFY(Tool::addUesrManagement(user("u", "old-pass", "old-answer")));
        // The field not under test is left empty and so keeps its old value, which is why the
        // checks below skip it. The "add" row sets both fields and runs both blocks.
        QVERIFY(Tool::modifyUesrManagement(user("u", how == "password" ? typed : QString(),
                                                how == "answer" ? typed : QString())));
    }
    const Tool::Struct_UesrManagement after = stored("u");
    if (how != "answer") {
        QVERIFY(after.Password != typed);
        QVERIFY(Tool::checkPassword(typed, after.Password));
    }
    if (how != "password") {
        QVERIFY(after.Answer != typed);
        QVERIFY(Tool::checkPassword(typed, after.Answer));
    }
}

void TestPasswords::noClearTextInDatabaseOrLog()
{
    const QString password = "Zq9-clear-PASSWORD";
    const QString answer = "Zq9-clear-ANSWER";
    ScratchDatabase db;
    QVERIFY(db.isOpen());

    const QtMessageHandler previous = qInstallMessageHandler(messageOutput);
    // Results are collected in variables and checked after the handler is restored, because a
    // failing QVERIFY would return with messageOutput still installed.
    const bool added = Tool::addUesrManagement(user("u", password, answer));
    Tool::Struct_UesrManagement record = stored("u");
    // The changed values contain the original ones, so searching for the original text below finds
    // a leak from either the add or the modify.
    record.Password = password + "2";
    record.Answer = answer + "2";
    const bool modified = Tool::modifyUesrManagement(record);
    const bool checked = Tool::checkPassword(password + "2", stored("u").Password);
    qInstallMessageHandler(previous);
    QVERIFY(added && modified && checked);
    // Closed so that the connection is finished with the file before its bytes are read.
    db.close();

    QFile log(logFileName(QDate::currentDate()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logBytes = log.readAll();
    // Shows that the statement was really logged. Without this, an empty log would pass the search
    // for clear text.
    QVERIFY(logBytes.contains("INSERT INTO UesrManagement"));
    QFile file(db.file("PCR.db3"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray dbBytes = file.readAll();
    for (const QString &secret : {password, answer}) {
        // SQLite can store text as UTF-8 or UTF-16, so both byte forms are searched for. UTF-16
        // takes two bytes per code unit, so the 18 characters of the password become 36 bytes.
        for (const QByteArray &form : {secret.toUtf8(), QByteArray(reinterpret_cast<const char *>(secret.utf16()),
                                                                    secret.size() * 2)}) {
            QVERIFY(!dbBytes.contains(form));
            QVERIFY(!logBytes.contains(form));
        }
    }
}

QTEST_GUILESS_MAIN(TestPasswords)
#include "tst_passwords.moc"
