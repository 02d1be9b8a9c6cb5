// Add, modify, view and delete on the PCR-instrument and the
// measuring-instrument registers, driven through their pages: messages, audit
// entries (also those of failed database operations), table rows and the
// remembered combo values.

#include "registers/Electrometer.h"
#include "registers/PCRDevice.h"
#include "core/SampleStore.h"
#include "RegisterFixture.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace RegisterFixture;

namespace {

// Filled by position in parseSample, so the order of the members is the order of the words in a
// sample text. The serial number comes before the model here, while the stored records have the
// model first.
struct Sample {
    QString number, name, serial, model, certificate;
};

// What differs between the two registers.
struct Kit {
    // Database table whose statements the "refuse" step blocks.
    QString table;
    std::function<QWidget *()> create;
    // Stores a record through Tool without any page, so it leaves no remembered values behind; the
    // result tells whether it was stored.
    std::function<bool(const Sample &)> seed;
    std::function<void(QWidget *, const Sample &)> fill;
    // Positions in the page's table widget, counted from 0; they differ between the two registers.
    int keyColumn, nameColumn, modelColumn;
    int addCode, modifyCode, deleteCode, viewCode;
    // Beginnings of the audit texts. The name or number concerned is appended, and after a failure
    // the mark for it as well.
    QString addDetail, modifyDetail, deleteDetail, viewDetail;
    QString duplicateText, noSelectionText;
    QStringList lists;   // remembered name, model, manufacturer
};

// Types into a field found by its object name. If the field is missing, the test is marked as
// failed with that name, but QVERIFY2 returns from this helper only and the caller runs on.
void setText(QWidget *page, const char *name, const QString &text)
{
    QLineEdit *edit = page->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->setText(text);
}

// On an editable combo box setCurrentText replaces the text; on a fixed one it takes effect only
// if the text is among the entries.
void setCombo(QWidget *page, const char *name, const QString &text)
{
    QComboBox *combo = page->findChild<QComboBox *>(QLatin1String(name));
    QVERIFY2(combo, name);
    combo->setCurrentText(text);
}

Kit pcrKit()
{
    Kit k;
    k.table = QStringLiteral("PCRDevice");
    k.create = [] { return new PCRDevice; };
    k.seed = [](const Sample &s) {
        // The order here is that of the PCR record: number, name, model, serial number,
        // manufacturer. The electrometer record puts the manufacturer before the serial number, so
        // the two lists cannot be exchanged.
        return Tool::addPCRDevice({s.number, s.name, s.model, s.serial, QStringLiteral("Maker"),
                                   QStringLiteral("标准"), QString(), QStringLiteral("12"), s.certificate,
                                   QStringLiteral("note")});
    };
    k.fill = [](QWidget *page, const Sample &s) {
        setText(page, "lineEdit_Number", s.number);
        setCombo(page, "comboBox_DeviceName", s.name);
        setCombo(page, "comboBox_DeviceModel", s.model);
        setText(page, "lineEdit_SerialNumber", s.serial);
        setCombo(page, "comboBox_Manufacturer", QStringLiteral("Maker"));
        setCombo(page, "comboBox_CalibrationMode", QStringLiteral("内校"));
        // Same cycle of 12 as in the seeded record, whereas the calibration mode chosen above
        // differs from the seeded one.
        setText(page, "lineEdit_CalibrationCycle", QStringLiteral("12"));
        setText(page, "lineEdit_CertificateNumber", s.certificate);
        setText(page, "lineEdit_AccuracyGrade", QStringLiteral("note"));
    };
    k.keyColumn = 1;
    k.nameColumn = 2;
    k.modelColumn = 3;
    k.addCode = 11, k.modifyCode = 12, k.deleteCode = 13, k.viewCode = 14;
    k.addDetail = QStringLiteral("PCR设备添加：");
    k.modifyDetail = QStringLiteral("PCR设备修改：");
    k.deleteDetail = QStringLiteral("PCR设备删除编号为：");
    k.viewDetail = QStringLiteral("PCR设备查看：");
    // A repeated number or serial number is refused here; for the electrometer it is a repeated
    // number or name. The crud rows for the second unique column rest on this difference.
    k.duplicateText = QStringLiteral("添加数据失败！\n编号或序列号重复。");
    k.noSelectionText = QStringLiteral("请先选择设备!");
    k.lists = QStringList{QStringLiteral("PCR设备名称"), QStringLiteral("PCR设备型号"),
                          QStringLiteral("PCR设备制造单位")};
    return k;
}

Kit electrometerKit()
{
    Kit k;
    k.table = QStringLiteral("Electrometer");
    k.create = [] { return new Electrometer; };
    // Twelve values in the order of the electrometer record, with the manufacturer ahead of the
    // serial number.
    k.seed = [](const Sample &s) {
        return Tool::addElectrometer({s.number, s.name, s.model, QStringLiteral("Maker"), s.serial,
                                      QStringLiteral("正常"), s.certificate, QStringLiteral("2030-01-01 00:00"),
                                      QStringLiteral("0.1"), QStringLiteral("网络"), QStringLiteral("127.0.0.1"),
                                      QStringLiteral("5980")});
    };
    k.fill = [](QWidget *page, const Sample &s) {
        setText(page, "lineEdit_Number", s.number);
        setCombo(page, "comboBox_DeviceName", s.name);
        setCombo(page, "comboBox_DeviceModel", s.model);
        setCombo(page, "comboBox_Manufacturer", QStringLiteral("Maker"));
        setText(page, "lineEdit_SerialNumber", s.serial);
        setCombo(page, "comboBox_CalibrationState", QStringLiteral("过期"));
        setText(page, "lineEdit_CertificateNumber", s.certificate);
        // Despite the name of the field, this register takes a date and time here, not a number of
        // months.
        setText(page, "lineEdit_CalibrationCycle", QStringLiteral("2030-01-01 00:00"));
        setText(page, "lineEdit_Uncertain", QStringLiteral("0.1"));
        setText(page, "lineEdit_Com", QStringLiteral("127.0.0.1"));
        setText(page, "lineEdit_BaudRate", QStringLiteral("5980"));
    };
    k.keyColumn = 0;
    k.nameColumn = 1;
    k.modelColumn = 2;
    k.addCode = 21, k.modifyCode = 22, k.deleteCode = 23, k.viewCode = 24;
    k.addDetail = QStringLiteral("测温仪添加：");
    k.modifyDetail = QStringLiteral("测温仪修改：");
    k.deleteDetail = QStringLiteral("测温仪删除编号为：");
    k.viewDetail = QStringLiteral("测温仪查看：");
    k.duplicateText = QStringLiteral("添加数据失败！\n编号或名称重复。");
    // Has no exclamation mark, unlike the PCR text. Messages are compared character by character,
    // so the difference matters.
    k.noSelectionText = QStringLiteral("请先选择设备");
    k.lists = QStringList{QStringLiteral("测温仪设备名称"), QStringLiteral("测温仪设备型号"),
                          QStringLiteral("测温仪设备制造单位")};
    return k;
}

// Any name other than "pcr" yields the electrometer kit.
Kit kitNamed(const QString &name)
{
    return name == QLatin1String("pcr") ? pcrKit() : electrometerKit();
}

// "number name serial model certificate", "-" for an empty field.
Sample parseSample(const QString &text)
{
    // Only a word that is exactly "-" is emptied, so "PCR-001--X" stays whole. Since blanks
    // separate the fields, no field can contain one.
    QStringList f = text.split(QLatin1Char(' '));
    for (QString &s : f)
        if (s == QLatin1String("-"))
            s.clear();
    // Padding comes after the emptying, so a certificate left out and one given as "-" differ:
    // "001 Alpha S1 M1" ends with "C-1", "001 Alpha S1 M1 -" with an empty certificate.
    while (f.size() < 5)
        f << QStringLiteral("C-1");
    return {f[0], f[1], f[2], f[3], f[4]};
}

// Maps a verb to the object name of its button. Whatever is neither "add" nor "modify" means the
// delete button, so a mistyped verb in a script presses delete.
QString button(const QString &verb)
{
    if (verb == QLatin1String("add"))
        return QStringLiteral("pushButton_Add");
    if (verb == QLatin1String("modify"))
        return QStringLiteral("pushButton_Modify");
    return QStringLiteral("pushButton_Delete");
}

} // namespace

class TestRegisterCrud : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every data row, so no row sees records, audit entries
    // or remembered values of another.
    void init();
    void cleanup();
    void crud_data();
    void crud();
    void rights_data();
    void rights();
    void changeUnderLock_data();
    void changeUnderLock();

private:
    // Lives from init to cleanup. Pages are local to the tests and are gone before the database
    // is.
    std::unique_ptr<ScratchDatabase> m_db;
};

void TestRegisterCrud::init()
{
    m_db.reset(new ScratchDatabase);
    QVERIFY(m_db->isOpen());
    // Grants the rights that enable the buttons; the rights test sets the user again for its own
    // rows.
    setUser(true);
}

void TestRegisterCrud::cleanup()
{
    // Drops the database right after the row, so that the next init does not create a new one
    // while the old one still exists.
    m_db.reset();
}

void TestRegisterCrud::crud_data()
{
    // Steps: "seed <sample>" stores a record directly; "fill <sample>" types it
    // into the form; "add", "modify", "delete" press the buttons; "view <row>"
    // double-clicks a row; "yes"/"no" answer the next question;
    // "refuse <UPDATE|DELETE>" makes the database refuse that statement.
    // Expected audit entries: "<add|modify|delete|view>:<detail>"; a failed
    // operation is audited with its detail marked "（失败）".
    // Message "$dup" and "$nosel" stand for the register's own texts.
    QTest::addColumn<QString>("kit");
    QTest::addColumn<QStringList>("steps");
    // Questions count as messages too and are listed in the order they appear.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("audits");
    QTest::addColumn<QStringList>("numbers");    // key column of the table, in order
    QTest::addColumn<QStringList>("names");      // name column
    // Only values entered through the form are remembered, seeded ones are not. They are
    // remembered even when the operation is turned down: adding without a number still leaves
    // "Alpha".
    QTest::addColumn<QStringList>("remembered"); // remembered device names

    // The same scripts run on both registers; whatever differs between them comes from the kit.
    for (const QString &kit : {QStringLiteral("pcr"), QStringLiteral("electrometer")}) {
        // Returns the address because a deduced return type would drop the reference, and
        // QTestData cannot be copied. Qt Test keeps its own copy of the row name, so the temporary
        // string may go.
        auto row = [&](const char *name) { return &QTest::newRow(qPrintable(kit + QStringLiteral(": ") + QLatin1String(name))); };
        *row("add") << kit << QStringList{"fill 001 Alpha S1 M1", "add"} << QStringList{}
                    << QStringList{"add:Alpha"} << QStringList{"001"} << QStringList{"Alpha"} << QStringList{"Alpha"};
        *row("add a second") << kit << QStringList{"seed 001 Alpha S1 M1", "fill 002 Beta S2 M2", "add"}
                             << QStringList{} << QStringList{"add:Beta"} << QStringList{"001", "002"}
                             << QStringList{"Alpha", "Beta"} << QStringList{"Beta"};
        *row("add repeated number") << kit << QStringList{"seed 001 Alpha S1 M1", "fill 001 Beta S2 M2", "add"}
                                    << QStringList{"$dup"} << QStringList{"add:Beta（失败）"} << QStringList{"001"}
                                    << QStringList{"Alpha"} << QStringList{"Beta"};
        *row("add without number") << kit << QStringList{"fill - Alpha S1 M1", "add"}
                                   << QStringList{"请先输入参数！"} << QStringList{} << QStringList{}
                                   << QStringList{} << QStringList{"Alpha"};
        *row("add without serial number") << kit << QStringList{"fill 001 Alpha - M1", "add"}
                                          << QStringList{"请先输入参数！"} << QStringList{} << QStringList{}
                                          << QStringList{} << QStringList{"Alpha"};
        *row("modify") << kit << QStringList{"seed 001 Alpha S1 M1", "fill 001 Gamma S1 M9", "modify"}
                       << QStringList{} << QStringList{"modify:Gamma"} << QStringList{"001"}
                       << QStringList{"Gamma"} << QStringList{"Gamma"};
        *row("modify refused") << kit << QStringList{"seed 001 Alpha S1 M1", "refuse UPDATE", "fill 001 Gamma S1 M9", "modify"}
                               << QStringList{"修改数据失败!"} << QStringList{"modify:Gamma（失败）"} << QStringList{"001"}
                               << QStringList{"Alpha"} << QStringList{"Gamma"};
        *row("modify without serial number") << kit << QStringList{"seed 001 Alpha S1 M1", "fill 001 Gamma - M9", "modify"}
                                             << QStringList{"请先输入参数！"} << QStringList{} << QStringList{"001"}
                                             << QStringList{"Alpha"} << QStringList{"Gamma"};
        // The pages that offer instruments as "number--model--serial" would
        // cut such a number apart and pick another instrument.
        *row("add number with separator") << kit << QStringList{"fill PCR-001--X Alpha S1 M1", "add"}
                                          << QStringList{"编号不能包含“--”！"} << QStringList{} << QStringList{}
                                          << QStringList{} << QStringList{"Alpha"};
        *row("modify number with separator") << kit << QStringList{"seed 001 Alpha S1 M1", "fill 001--X Gamma S1 M9", "modify"}
                                             << QStringList{"编号不能包含“--”！"} << QStringList{} << QStringList{"001"}
                                             << QStringList{"Alpha"} << QStringList{"Gamma"};
        *row("delete with nothing shown") << kit << QStringList{"seed 001 Alpha S1 M1", "delete"}
                                          << QStringList{"$nosel"} << QStringList{} << QStringList{"001"}
                                          << QStringList{"Alpha"} << QStringList{};
        *row("view and delete") << kit << QStringList{"seed 001 Alpha S1 M1", "seed 002 Beta S2 M2", "view 1", "yes", "delete"}
                                << QStringList{"是否删除编号002?"} << QStringList{"view:Beta", "delete:002"}
                                << QStringList{"001"} << QStringList{"Alpha"} << QStringList{};
        *row("view and decline") << kit << QStringList{"seed 001 Alpha S1 M1", "view 0", "no", "delete"}
                                 << QStringList{"是否删除编号001?"} << QStringList{"view:Alpha"}
                                 << QStringList{"001"} << QStringList{"Alpha"} << QStringList{};
        // The second delete finds no row: a failure, not a second success.
        *row("delete twice") << kit << QStringList{"seed 001 Alpha S1 M1", "view 0", "yes", "delete", "yes", "delete"}
                             << QStringList{"是否删除编号001?", "是否删除编号001?", "删除数据库失败!"}
                             << QStringList{"view:Alpha", "delete:001", "delete:001（失败）"} << QStringList{}
                             << QStringList{} << QStringList{};
        *row("delete refused") << kit << QStringList{"seed 001 Alpha S1 M1", "refuse DELETE", "view 0", "yes", "delete"}
                               << QStringList{"是否删除编号001?", "删除数据库失败!"}
                               << QStringList{"view:Alpha", "delete:001（失败）"} << QStringList{"001"}
                               << QStringList{"Alpha"} << QStringList{};
        *row("modify what is shown, by its number") << kit
            << QStringList{"seed 001 Alpha S1 M1", "seed 002 Beta S2 M2", "view 0", "fill 002 Delta S2 M2", "modify"}
            << QStringList{} << QStringList{"view:Alpha", "modify:Delta"} << QStringList{"001", "002"}
            << QStringList{"Alpha", "Delta"} << QStringList{"Delta"};
    }
    // The second unique column of each table.
    QTest::newRow("pcr: add repeated serial number") << "pcr" << QStringList{"seed 001 Alpha S1 M1", "fill 002 Beta S1 M2", "add"}
        << QStringList{"$dup"} << QStringList{"add:Beta（失败）"} << QStringList{"001"} << QStringList{"Alpha"} << QStringList{"Beta"};
    // Number and serial number are new, only the name repeats. The shared row for a repeated
    // number changes name and serial number instead, so that each row hits a single unique column.
    QTest::newRow("electrometer: add repeated name") << "electrometer" << QStringList{"seed 001 Alpha S1 M1", "fill 002 Alpha S2 M2", "add"}
        << QStringList{"$dup"} << QStringList{"add:Alpha（失败）"} << QStringList{"001"} << QStringList{"Alpha"} << QStringList{"Alpha"};
    // The "-" at the end is needed: without it parseSample would fill in "C-1" and the form would
    // be complete.
    QTest::newRow("pcr: add without certificate number") << "pcr" << QStringList{"fill 001 Alpha S1 M1 -", "add"}
        << QStringList{"请先输入参数！"} << QStringList{} << QStringList{} << QStringList{} << QStringList{"Alpha"};
    // The remembered list holds one empty text, which is not the same as an empty list: the blank
    // name is remembered as well.
    QTest::newRow("electrometer: add without name") << "electrometer" << QStringList{"fill 001 - S1 M1", "add"}
        << QStringList{"请先输入参数！"} << QStringList{} << QStringList{} << QStringList{} << QStringList{""};
}

// Plays the steps of a row on one page, then compares everything they should have left behind:
// messages, audit trail, table, remembered names and finally a second page built from the same
// database.
void TestRegisterCrud::crud()
{
    QFETCH(QString, kit);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, audits);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, names);
    QFETCH(QStringList, remembered);
    const Kit k = kitNamed(kit);

    ScriptedDialogs dialogs;
    // What the trail held when the last message (not a question) was shown:
    // an operation is audited as it happens, before the user reads its outcome.
    std::optional<QStringList> atLastMessage;
    // Runs whenever a dialog is requested. A request with a Yes button is a question and is
    // skipped; each other message overwrites the copy, so the trail at the last one remains.
    dialogs.onRequest = [&atLastMessage](const Dialogs::Request &request) {
        if (!request.buttons.testFlag(QMessageBox::Yes))
            atLastMessage = auditEntries();
    };
    std::unique_ptr<QWidget> page;
    // The page is created by the first step that needs it, so that it is built over the records
    // seeded before.
    auto ensurePage = [&] {
        if (!page)
            page.reset(k.create());
    };
    for (const QString &step : steps) {
        // The verb ends at the first blank and the rest keeps its own blanks: "fill 001 Alpha S1
        // M1" gives "fill" and "001 Alpha S1 M1".
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString rest = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("seed")) {
            // Seeds have to come before any step that opens the page, because they bypass it; the
            // script fails here if the order is wrong.
            QVERIFY(!page);
            QVERIFY(k.seed(parseSample(rest)));
        } else if (verb == QLatin1String("refuse")) {
            // Acts on the table of this kit from here on, so the script has to seed its records
            // first.
            refuse(k.table, rest);
        } else if (verb == QLatin1String("fill")) {
            ensurePage();
            k.fill(page.get(), parseSample(rest));
        } else if (verb == QLatin1String("view")) {
            ensurePage();
            // Rows count from 0: "view 1" opens the second record.
            doubleClickRow(page.get(), page->findChild<QTableWidget *>(QStringLiteral("tableWidget_List")), rest.toInt());
        } else if (verb == QLatin1String("yes") || verb == QLatin1String("no")) {
            // Only queues the answer. It has to stand before the step that raises the question,
            // hence "yes" ahead of "delete" in the scripts.
            dialogs.pushButton(verb == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No);
        } else {
            ensurePage();
            QPushButton *b = page->findChild<QPushButton *>(button(verb));
            // click() does nothing on a disabled button, so without this check the row would fail
            // later with a misleading difference.
            QVERIFY(b && b->isEnabled());
            b->click();
        }
    }
    // A script made of seeds alone would leave no page, and the lookups below need one.
    ensurePage();

    // Puts the register's own wording in place of "$dup" and "$nosel"; other texts are taken as
    // they are.
    QStringList expectedMessages;
    for (const QString &m : messages)
        expectedMessages << (m == QLatin1String("$dup") ? k.duplicateText
                             : m == QLatin1String("$nosel") ? k.noSelectionText : m);
    QCOMPARE(dialogs.texts(), expectedMessages);

    QStringList expectedAudits;
    for (const QString &a : audits) {
        // Splits at the first colon. For the PCR kit "add:Beta" becomes code 11 with the add
        // prefix followed by "Beta". Anything other than add, modify or delete is taken as a view.
        const QString what = a.section(QLatin1Char(':'), 0, 0);
        const QString detail = a.section(QLatin1Char(':'), 1);
        if (what == QLatin1String("add"))
            expectedAudits << audit(k.addCode, k.addDetail + detail);
        else if (what == QLatin1String("modify"))
            expectedAudits << audit(k.modifyCode, k.modifyDetail + detail);
        else if (what == QLatin1String("delete"))
            expectedAudits << audit(k.deleteCode, k.deleteDetail + detail);
        else
            expectedAudits << audit(k.viewCode, k.viewDetail + detail);
    }
    // The whole trail is compared in order, so an extra entry fails as much as a missing one.
    QCOMPARE(auditEntries(), expectedAudits);
    // Stays unset when there was no message or only questions. Otherwise the trail must already
    // have been complete at the last message, so a script must not go on to another audited step
    // after it.
    if (atLastMessage)
        QCOMPARE(*atLastMessage, expectedAudits);

    QTableWidget *table = page->findChild<QTableWidget *>(QStringLiteral("tableWidget_List"));
    QCOMPARE(column(table, k.keyColumn), numbers);
    QCOMPARE(column(table, k.nameColumn), names);
    // Only the list of device names is checked; the kit's lists for model and manufacturer are not
    // read here.
    QCOMPARE(dataSheet(k.lists.at(0)), remembered);

    // The table shows what is stored.
    std::unique_ptr<QWidget> fresh(k.create());
    QTableWidget *freshTable = fresh->findChild<QTableWidget *>(QStringLiteral("tableWidget_List"));
    // Comparing the counts first keeps the loop below within both tables.
    QCOMPARE(freshTable->rowCount(), table->rowCount());
    for (int r = 0; r < table->rowCount(); ++r)
        QCOMPARE(row(freshTable, r), row(table, r));
}

void TestRegisterCrud::rights_data()
{
    QTest::addColumn<QString>("kit");
    QTest::addColumn<bool>("granted");
    QTest::newRow("pcr, all rights") << "pcr" << true;
    QTest::newRow("pcr, no rights") << "pcr" << false;
    QTest::newRow("electrometer, all rights") << "electrometer" << true;
    QTest::newRow("electrometer, no rights") << "electrometer" << false;
}

void TestRegisterCrud::rights()
{
    QFETCH(QString, kit);
    QFETCH(bool, granted);
    // Replaces the full rights given by init, and does so before the page is created, so the page
    // is built under the rights of this row.
    setUser(granted);
    std::unique_ptr<QWidget> page(kitNamed(kit).create());
    QStringList buttons{"pushButton_Add", "pushButton_Modify", "pushButton_Delete"};
    // The scan button is checked for the electrometer alone.
    if (kit == QLatin1String("electrometer"))
        buttons << "pushButton_Scan";
    for (const QString &name : buttons)
        QCOMPARE(page->findChild<QPushButton *>(name)->isEnabled(), granted);
}

void TestRegisterCrud::changeUnderLock_data()
{
    QTest::addColumn<QString>("kit");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QStringList>("messages");
    const QString held = QStringLiteral("数据库被其他程序占用，未做任何修改，请稍后再试！");
    // The kit names are plain C strings; Qt Test converts them to QString when they are streamed
    // into a QString column.
    for (const char *kit : {"pcr", "electrometer"}) {
        // The values to remember could not be stored either: one message
        // tells both.
        QTest::newRow(qPrintable(QStringLiteral("%1: add").arg(kit))) << kit << "add" << QStringList{held};
        QTest::newRow(qPrintable(QStringLiteral("%1: modify").arg(kit))) << kit << "modify" << QStringList{held};
        // Deleting asks first, so the question comes before the message about the lock.
        QTest::newRow(qPrintable(QStringLiteral("%1: delete").arg(kit)))
            << kit << "delete" << QStringList{QStringLiteral("是否删除编号001?"), held};
    }
}

// Another program holds the database's write lock: the page says so, and
// that nothing was changed, once.
void TestRegisterCrud::changeUnderLock()
{
    QFETCH(QString, kit);
    QFETCH(QString, verb);
    QFETCH(QStringList, messages);
    const Kit k = kitNamed(kit);
    // Has to happen before the lock is taken, since it writes to the same database.
    QVERIFY(k.seed(parseSample(QStringLiteral("001 Alpha S1 M1"))));
    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> page(k.create());
    QTableWidget *table = page->findChild<QTableWidget *>(QStringLiteral("tableWidget_List"));
    if (verb == QLatin1String("delete")) {
        // A record must be shown before it can be deleted; otherwise the page would only ask for a
        // selection. This too is done before the lock.
        doubleClickRow(page.get(), table, 0);
        dialogs.pushButton(QMessageBox::Yes);
    } else {
        // Adding uses a number, name and serial number not yet stored, so a refusal cannot come
        // from a duplicate. Modifying keeps 001 and changes the name, so a change that slipped
        // through would show as "Gamma".
        k.fill(page.get(), parseSample(verb == QLatin1String("add") ? QStringLiteral("002 Gamma S2 M9")
                                                                     : QStringLiteral("001 Gamma S1 M9")));
    }
    {
        // The lock lasts until the end of this block and covers the click and the checks after it.
        Locker locker(m_db->file("PCR.db3"));
        QVERIFY(locker.ok());
        page->findChild<QPushButton *>(button(verb))->click();
        // The exact list is compared, so a second message about the values to remember would fail
        // here.
        QCOMPARE(dialogs.texts(), messages);
        QCOMPARE(column(table, k.keyColumn), QStringList{"001"});
        // The table must still show the old name, not the text typed into the form.
        QCOMPARE(column(table, k.nameColumn), QStringList{"Alpha"});
    }
    // The audit entries kept meanwhile go in before the database goes.
    QVERIFY(SampleStore::instance().flush());
}

// The pages are widgets and need a QApplication, which this macro creates.
QTEST_MAIN(TestRegisterCrud)
#include "tst_registercrud.moc"
