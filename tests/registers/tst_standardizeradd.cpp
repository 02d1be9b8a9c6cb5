// The probe-file editor without the acquisition unit: channel table, checks
// and stored record, coefficient import, the in-place cell editor, and no
// way to lose the table by a stray Enter or an unasked 清空.

#include "registers/ProbeCoefficients.h"
#include "ProbeFixture.h"
#include "registers/StandardizerAdd.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QtTest>

using namespace RegisterFixture;
using namespace ProbeFixture;

// Exercises the probe-file editor on a scratch database with scripted dialogs: building the
// channel table, storing it as a record, importing coefficients from an INI file and editing
// single cells. Channel rows come from a count and the Set button; typed or imported values then
// sit in the table until Add checks them and writes one comma-separated list per field. While a
// cell's editor is open, its text must reach the table before Add reads it, and an import must
// replace it. Several tests therefore follow one value from keystroke or file to the stored
// record.
class tst_StandardizerAdd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensEmpty();
    void setKeepsEditedRows();
    void clearThenSetRestoresDefaults();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void enterClicksNoButton();
    void addChecks_data();
    void addChecks();
    void storedRecord();
    void nonNumberCoefficientRefused_data();
    void nonNumberCoefficientRefused();
    void insertRefused();
    void import_data();
    void import();
    void importCancelled();
    void cellEditor();
    void cellEditorTyping_data();
    void cellEditorTyping();
    void cellEditorLeftOnlyWithANumber_data();
    void cellEditorLeftOnlyWithANumber();
    void cellEditorGoesWithItsRow();
    void openEditorCounts_data();
    void openEditorCounts();
    void longCoefficientNotCut();

private:
    void setChannels(int count);
    QPushButton *button(const char *name) { return child<QPushButton>(m_editor.get(), name); }
    QTableWidget *table() { return child<QTableWidget>(m_editor.get(), "tableWidget_List"); }

    // Members are destroyed in reverse order, so even without cleanup the editor goes before the
    // dialogs and the database.
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<StandardizerAdd> m_editor;
};

void tst_StandardizerAdd::init()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isOpen());
    // The scripted dialogs are in place before the editor exists, so no real box can open during a
    // test.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    setUser(true);
    m_editor = std::make_unique<StandardizerAdd>();
}

void tst_StandardizerAdd::cleanup()
{
    // Taken down in the reverse order of init: the editor goes while its dialogs and database are
    // still there.
    m_editor.reset();
    m_dialogs.reset();
    m_db.reset();
}

// Picks the count and presses Set, since the choice alone does not touch the table. Pass a count
// the combo box offers: in a non-editable combo box, setCurrentText ignores text that matches no
// item, and the previous count would be used.
void tst_StandardizerAdd::setChannels(int count)
{
    child<QComboBox>(m_editor.get(), "comboBox_CHNumber")->setCurrentText(QString::number(count));
    button("pushButton_Set")->click();
}

void tst_StandardizerAdd::opensEmpty()
{
    auto *combo = child<QComboBox>(m_editor.get(), "comboBox_CHNumber");
    QCOMPARE(combo->count(), 6);
    QCOMPARE(combo->currentText(), QString("4"));
    QCOMPARE(combo->itemText(5), QString("16"));
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(table()->horizontalHeaderItem(4)->text(), QString("B3"));
    QVERIFY(!m_editor->workerAlive());
}

void tst_StandardizerAdd::setKeepsEditedRows()
{
    setChannels(8);
    QCOMPARE(column(table(), 0), (QStringList{"101", "102", "103", "104", "105", "106", "107", "108"}));
    // Channel numbers start at 101, so row 7 is channel 108; the other cells hold the defaults for
    // B0 to B3.
    QCOMPARE(row(table(), 7), (QStringList{"108", "-4", "4000", "0", "0"}));
    // Row 2 lies within the first four, so its edited value has to survive the cut from eight rows
    // to four.
    table()->item(2, 1)->setText("-3.5");
    setChannels(4);
    QCOMPARE(table()->rowCount(), 4);
    QCOMPARE(row(table(), 2), (QStringList{"103", "-3.5", "4000", "0", "0"}));
    // Choosing without 设置 changes nothing.
    child<QComboBox>(m_editor.get(), "comboBox_CHNumber")->setCurrentText("16");
    QCOMPARE(table()->rowCount(), 4);
}

void tst_StandardizerAdd::clearThenSetRestoresDefaults()
{
    setChannels(4);
    // Moves B0 of channel 101 away from its default, so that the final comparison can tell a
    // rebuilt row from a kept one.
    table()->item(0, 1)->setText("7");
    m_dialogs->pushButton(QMessageBox::Yes);
    button("pushButton_Clear")->click();
    QCOMPARE(table()->rowCount(), 0);
    // Clearing leaves the chosen count alone, so Set by itself brings back four rows.
    QCOMPARE(child<QComboBox>(m_editor.get(), "comboBox_CHNumber")->currentText(), QString("4"));
    button("pushButton_Set")->click();
    QCOMPARE(row(table(), 0), (QStringList{"101", "-4", "4000", "0", "0"}));
}

void tst_StandardizerAdd::clearAsksFirst_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("yes empties the table") << 8 << int(QMessageBox::Yes) << 0;
    QTest::newRow("no keeps every row") << 8 << int(QMessageBox::No) << 8;
    // Leaving the box without an answer counts as No.
    QTest::newRow("box closed keeps every row") << 4 << int(QMessageBox::Escape) << 4;
}

void tst_StandardizerAdd::clearAsksFirst()
{
    QFETCH(int, rows);
    QFETCH(int, answer);
    QFETCH(int, rowsAfter);
    setChannels(rows);
    m_dialogs->pushButton(QMessageBox::StandardButton(answer));
    button("pushButton_Clear")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{"是否清空表格中所有通道的系数?"});
    QCOMPARE(m_dialogs->seen.first().kind, Dialogs::Request::Question);
    // With No as the default button, a hasty Enter on the question keeps the table.
    QCOMPARE(m_dialogs->seen.first().defaultButton, QMessageBox::No);
    QCOMPARE(table()->rowCount(), rowsAfter);

    // An empty table has nothing to lose: no question.
    if (rowsAfter == 0) {
        // No answer is queued for this click, and the number of requests must stay at one.
        button("pushButton_Clear")->click();
        QCOMPARE(m_dialogs->seen.size(), 1);
    }
}

// Enter typed in a field, or in a cell's editor, clicks no button: none is
// the dialog's default.
void tst_StandardizerAdd::enterClicksNoButton()
{
    setChannels(8);
    // Gives the table a value that would be lost if Enter set off the clear button.
    table()->item(3, 2)->setText("3987.5");
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    // A QDialog may pick an autoDefault button as its default when it is shown, so this check has
    // to come after show().
    for (QPushButton *b : m_editor->findChildren<QPushButton *>())
        QVERIFY2(!b->isDefault(), qPrintable(b->objectName()));

    auto *number = child<QLineEdit>(m_editor.get(), "lineEdit_Number");
    number->setFocus();
    QTest::keyClicks(number, "P7");
    QTest::keyClick(number, Qt::Key_Return);
    // The signal is emitted directly, which opens the cell editor without working out mouse
    // positions.
    emit table()->cellDoubleClicked(2, 1);
    auto *cell = qobject_cast<QLineEdit *>(table()->cellWidget(2, 1));
    QVERIFY(cell);
    cell->setFocus();
    // The keypad Enter and the main Return are different key codes, so both are sent.
    QTest::keyClick(cell, Qt::Key_Enter);
    QTest::keyClick(cell, Qt::Key_Return);

    // Row count, edited cell, box list and visibility together show that nothing was cleared,
    // added or closed.
    QCOMPARE(table()->rowCount(), 8);
    QCOMPARE(table()->item(3, 2)->text(), QString("3987.5"));
    QVERIFY(m_dialogs->seen.isEmpty());
    QVERIFY(m_editor->isVisible());
}

// Each row breaks one check and keeps the other inputs valid, so the expected message can only
// come from that check. The two duplicate cases rely on the record P1 named "stored", which the
// test puts in the database first.
void tst_StandardizerAdd::addChecks_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty number") << "" << "new" << 4 << "编号不能为空！";
    QTest::newRow("number exists") << "P1" << "new" << 4 << "编号重复,添加失败！";
    QTest::newRow("empty name") << "P2" << "" << 4 << "名称不能为空！";
    QTest::newRow("name exists") << "P2" << "stored" << 4 << "名称重复,添加失败！";
    QTest::newRow("no channels") << "P2" << "new" << 0 << "通道不能为空！";
}

void tst_StandardizerAdd::addChecks()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(int, channels);
    QFETCH(QString, message);
    QVERIFY(Tool::addStandardizer(probeFile("P1", "stored")));
    // Zero channels means Set is never pressed, which leaves the table as empty as it was on
    // opening.
    if (channels > 0)
        setChannels(channels);
    child<QLineEdit>(m_editor.get(), "lineEdit_Number")->setText(number);
    child<QLineEdit>(m_editor.get(), "lineEdit_Name")->setText(name);
    button("pushButton_Add")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    QCOMPARE(m_dialogs->seen.first().title, QString("警告"));
    QList<Tool::Struct_Standardizer> all;
    // An empty number fetches the records without a filter; only the one stored at the start may
    // be there.
    QVERIFY(Tool::getStandardizer(all, QString()));
    QCOMPARE(all.size(), 1);
    QVERIFY(auditEntries().isEmpty());
}

void tst_StandardizerAdd::storedRecord()
{
    setChannels(4);
    child<QLineEdit>(m_editor.get(), "lineEdit_Number")->setText("P7");
    child<QLineEdit>(m_editor.get(), "lineEdit_Name")->setText("seven");
    // The stored time has whole seconds only. A record added at 10:00:05.700 reads back as
    // 10:00:05.000, which would lie before an exact start time, so the start is moved back by one
    // second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    button("pushButton_Add")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{"添加成功！"});
    QCOMPARE(m_dialogs->seen.first().title, QString("提示"));
    // The audit entry for adding names the probe file by its name, whereas the one for deleting
    // uses its number.
    QCOMPARE(auditEntries(), QStringList{audit(31, "探头文件添加：seven")});

    QList<Tool::Struct_Standardizer> list;
    QVERIFY(Tool::getStandardizer(list, "P7"));
    QCOMPARE(list.size(), 1);
    const Tool::Struct_Standardizer &r = list.first();
    QCOMPARE(r.Name, QString("seven"));
    QCOMPARE(r.NumberChannels, QString("4"));
    const QDateTime stored = QDateTime::fromString(r.TimeDate, "yyyy-MM-dd hh:mm:ss");
    QVERIFY(stored.isValid() && stored >= before && stored <= QDateTime::currentDateTime());
    // Each field is a comma-separated list with one item per channel, in row order. Item n of one
    // list belongs to item n of the others.
    QCOMPARE(r.ChannelNames, QString("CH101,CH102,CH103,CH104"));
    QCOMPARE(r.ChannelNumbers, QString("101,102,103,104"));
    // From here to the offsets, the fields have no column in the table, so the same fixed value is
    // repeated for each channel.
    QCOMPARE(r.SensorTypes, QString("热敏电阻-2W,热敏电阻-2W,热敏电阻-2W,热敏电阻-2W"));
    QCOMPARE(r.SensorModels, QString("R(T),R(T),R(T),R(T)"));
    QCOMPARE(r.Parameters, QString("0,0,0,0"));
    QCOMPARE(r.Gains, QString("1,1,1,1"));
    QCOMPARE(r.Offsets, QString("0,0,0,0"));
    // The coefficient lists come from table columns 1 to 4, here still at their defaults.
    QCOMPARE(r.B0_R0, QString("-4,-4,-4,-4"));
    QCOMPARE(r.B1, QString("4000,4000,4000,4000"));
    QCOMPARE(r.B2, QString("0,0,0,0"));
    QCOMPARE(r.B3, QString("0,0,0,0"));
    // The editor stays open with its contents.
    QCOMPARE(table()->rowCount(), 4);
}

void tst_StandardizerAdd::nonNumberCoefficientRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("two minus signs") << "--5";
    QTest::newRow("empty") << "";
    QTest::newRow("word") << "abc";
}

void tst_StandardizerAdd::nonNumberCoefficientRefused()
{
    QFETCH(QString, text);
    setChannels(4);
    // Writing to the item directly goes round the cell editor and its validator, so this reaches
    // the check made by Add itself. Row 1 is channel 102, the one the message names.
    table()->item(1, 3)->setText(text);
    child<QLineEdit>(m_editor.get(), "lineEdit_Number")->setText("P7");
    child<QLineEdit>(m_editor.get(), "lineEdit_Name")->setText("seven");
    button("pushButton_Add")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{"通道102的系数不是数字！"});
    QCOMPARE(m_dialogs->seen.first().title, QString("警告"));
    QList<Tool::Struct_Standardizer> list;
    QVERIFY(Tool::getStandardizer(list, QString()));
    QVERIFY(list.isEmpty());
    QVERIFY(auditEntries().isEmpty());
}

void tst_StandardizerAdd::insertRefused()
{
    // The inputs are valid, so the attempt gets past the checks and fails only at the insert.
    // Unlike a refused delete in the list dialog, it leaves no audit entry.
    refuse("Standardizer", "INSERT");
    setChannels(4);
    child<QLineEdit>(m_editor.get(), "lineEdit_Number")->setText("P7");
    child<QLineEdit>(m_editor.get(), "lineEdit_Name")->setText("seven");
    button("pushButton_Add")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{"添加数据失败！"});
    QCOMPARE(m_dialogs->seen.first().title, QString("警告"));
    QVERIFY(auditEntries().isEmpty());
}

// The columns b0 and b1 go into the file as they are; the test fills B2 with 7 and B3 with 8, as
// many items as b0 has. firstRow shows whether the import was taken: file values if so, defaults
// if it was refused.
void tst_StandardizerAdd::import_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("writeGroup");
    QTest::addColumn<QStringList>("b0");
    QTest::addColumn<QStringList>("b1");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("firstRow");

    const QStringList four{"-4.1", "-4.2", "-4.3", "-4.4"};
    const QStringList defaults{"101", "-4", "4000", "0", "0"};
    QTest::newRow("matching file") << 4 << true << four << QStringList{"3900", "3901", "3902", "3903"}
                                   << QStringList() << QStringList{"101", "-4.1", "3900", "7", "8"};
    // Numbers keep the spelling they have in the file; an import must not reformat or round them.
    QTest::newRow("exponent form") << 4 << true << QStringList{"-1.234567890123456e-07", "-4.2", "-4.3", "-4.4"}
                                   << QStringList{"3.9E+3", "3901", "3902", "3903"} << QStringList()
                                   << QStringList{"101", "-1.234567890123456e-07", "3.9E+3", "7", "8"};
    // B0 fits the table and B1 does not, yet row 0 keeps its default B0: the whole file is checked
    // before anything is written to the table.
    QTest::newRow("B1 one item too many")
        << 4 << true << four << QStringList{"3900", "3901", "3902", "3903", "extra"}
        << QStringList{"添加数据失败！\n文件中B1有5项，表格有4个通道：每个通道须正好一项。"} << defaults;
    QStringList sixteen;
    // Gives -4, -4.01 and so on down to -4.15. The first prints as "-4" without decimals, and
    // since the list serves for B0 and B1 alike, the first row expects "-4" twice.
    for (int i = 0; i < 16; ++i)
        sixteen << QString::number(-4.0 - i / 100.0);
    QTest::newRow("sixteen channels") << 16 << true << sixteen << sixteen << QStringList()
                                      << QStringList{"101", "-4", "-4", "7", "8"};
    QTest::newRow("sixteen B0, seventeen B1")
        << 16 << true << sixteen << (sixteen + QStringList{"-4.5"})
        << QStringList{"添加数据失败！\n文件中B1有17项，表格有16个通道：每个通道须正好一项。"} << defaults;
    // B0 and B1 are both two items short, but only B0 is reported: the first list that does not
    // fit ends the import.
    QTest::newRow("six items into eight rows") << 8 << true << QStringList{"1", "2", "3", "4", "5", "6"}
                                               << QStringList{"1", "2", "3", "4", "5", "6"}
                                               << QStringList{"添加数据失败！\n文件中B0有6项，表格有8个通道：每个通道须正好一项。"}
                                               << defaults;
    QTest::newRow("B1 too short") << 4 << true << four << QStringList{"1", "2"}
                                  << QStringList{"添加数据失败！\n文件中B1有2项，表格有4个通道：每个通道须正好一项。"}
                                  << defaults;
    QTest::newRow("a file into an empty table") << 0 << true << four << four
                                                << QStringList{"添加数据失败！\n文件中B0有4项，表格有0个通道：每个通道须正好一项。"}
                                                << QStringList();
    // The comma inside "-4,2" must not split the item. The file still counts four items, so the
    // refusal is about channel 102 not being a number, not about the item count.
    QTest::newRow("quoted comma") << 4 << true << QStringList{"-4.1", "-4,2", "-4.3", "-4.4"} << four
                                  << QStringList{"通道102的系数不是数字！"} << defaults;
    // The bad item is at index 2, hence channel 103. Row 0 stays at its defaults although its own
    // two values are valid.
    QTest::newRow("not a number") << 4 << true << four << QStringList{"1", "2", "x", "4"}
                                  << QStringList{"通道103的系数不是数字！"} << defaults;
    // A file without coefficients has zero items, which matches a table with zero channels, so
    // there is no message.
    QTest::newRow("no group, no rows") << 0 << false << QStringList() << QStringList() << QStringList()
                                       << QStringList();
}

void tst_StandardizerAdd::import()
{
    QFETCH(int, rows);
    QFETCH(bool, writeGroup);
    QFETCH(QStringList, b0);
    QFETCH(QStringList, b1);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, firstRow);

    const QString path = m_db->file("coefficients.ini");
    if (writeGroup) {
        // Sized by b0, so B2 and B3 are as long as B0 in the file, even in the cases where B0 has
        // the wrong length.
        const QStringList b2(QVector<QString>(b0.size(), "7").toList());
        const QStringList b3(QVector<QString>(b0.size(), "8").toList());
        QVERIFY(ProbeCoefficients::write(path, {b0, b1, b2, b3}));
    } else {
        // The settings object ends with this block, and its destructor writes the file out before
        // the import reads it.
        QSettings other(path, QSettings::IniFormat);
        other.setValue("Other/Key", "1");
    }
    if (rows > 0)
        setChannels(rows);
    m_dialogs->pushText(path);
    button("pushButton_Import")->click();

    QCOMPARE(m_dialogs->seen.first().kind, Dialogs::Request::OpenFile);
    QCOMPARE(m_dialogs->seen.first().title, QString("打开文件"));
    QCOMPARE(m_dialogs->seen.first().text, QString("Config Files (*.ini)"));
    // The file dialog is itself recorded as the first request, so the messages start at index 1.
    QCOMPARE(m_dialogs->texts().mid(1), messages);
    // An import fills existing rows; it neither adds nor removes any, even when it is refused.
    QCOMPARE(table()->rowCount(), rows);
    if (rows > 0)
        QCOMPARE(row(table(), 0), firstRow);
}

void tst_StandardizerAdd::importCancelled()
{
    setChannels(4);
    m_dialogs->pushCancel();
    button("pushButton_Import")->click();
    // The single request is the file dialog: cancelling it is silent and leaves the defaults in
    // place.
    QCOMPARE(m_dialogs->seen.size(), 1);
    QCOMPARE(row(table(), 0), (QStringList{"101", "-4", "4000", "0", "0"}));
}

void tst_StandardizerAdd::cellEditor()
{
    setChannels(4);
    // Column 0 holds the channel number, which is not open to editing.
    emit table()->cellDoubleClicked(1, 0);
    QVERIFY(!table()->cellWidget(1, 0));

    emit table()->cellDoubleClicked(1, 2);
    auto *editor = qobject_cast<QLineEdit *>(table()->cellWidget(1, 2));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("4000"));
    auto *validator = qobject_cast<const QRegularExpressionValidator *>(editor->validator());
    QVERIFY(validator);
    int pos = 0;
    // validate() takes its text by reference, so it needs a variable rather than a literal.
    QString typed = "1.2.3";
    QCOMPARE(validator->validate(typed, pos), QValidator::Invalid);
    typed = "1e5";
    QCOMPARE(validator->validate(typed, pos), QValidator::Acceptable);

    // A second double-click opens no second editor.
    emit table()->cellDoubleClicked(2, 2);
    QVERIFY(!table()->cellWidget(2, 2));

    editor->setText("3999.5");
    emit table()->cellClicked(1, 2);          // the same cell: still editing
    QVERIFY(table()->cellWidget(1, 2));
    emit table()->cellClicked(0, 1);          // another cell commits
    QVERIFY(!table()->cellWidget(1, 2));
    QCOMPARE(table()->item(1, 2)->text(), QString("3999.5"));
}

// Typed key by key into a cell: what the program shows and exports gets in
// whole, what can never become a number does not.
void tst_StandardizerAdd::cellEditorTyping_data()
{
    // A refused key is dropped and typing goes on, so "1.2.3" loses its second point but keeps the
    // 3, giving "1.23". In the same way "1e5e3" becomes "1e53": the digit after the dropped letter
    // joins the exponent.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("exponent as an import shows it") << "-1.234567890123456e-07" << "-1.234567890123456e-07";
    QTest::newRow("upper-case exponent with sign") << "3.9E+3" << "3.9E+3";
    QTest::newRow("plain") << "-4.1" << "-4.1";
    QTest::newRow("second point dropped") << "1.2.3" << "1.23";
    QTest::newRow("second minus dropped") << "--5" << "-5";
    QTest::newRow("letters dropped") << "4a0b0" << "400";
    QTest::newRow("second exponent dropped") << "1e5e3" << "1e53";
}

void tst_StandardizerAdd::cellEditorTyping()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    setChannels(4);
    emit table()->cellDoubleClicked(2, 1);
    auto *editor = qobject_cast<QLineEdit *>(table()->cellWidget(2, 1));
    QVERIFY(editor);
    // The editor opens with the cell's current text, -4 here, which would otherwise stay in front
    // of the typed keys.
    editor->clear();
    // Keys are sent one by one because a QLineEdit applies its validator to typed input, while
    // setText() would bypass it.
    QTest::keyClicks(editor, keys);
    QCOMPARE(editor->text(), text);
}

// The editor is left only with a number in it; anything else is refused at
// the cell, naming the channel and coefficient, and stays to be corrected.
void tst_StandardizerAdd::cellEditorLeftOnlyWithANumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("number");
    QTest::newRow("exponent") << "-1.234567890123456e-07" << true;
    QTest::newRow("plus sign") << "+4" << true;
    // This and the next two texts are beginnings of a number: the validator has to let them be
    // typed, so only the check on leaving can refuse them.
    QTest::newRow("only a minus") << "-" << false;
    QTest::newRow("only a point") << "." << false;
    QTest::newRow("unfinished exponent") << "1.5e-" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_StandardizerAdd::cellEditorLeftOnlyWithANumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, number);
    setChannels(4);
    // Row 2 and column 3 stand for channel 103 and B2, the names expected in the message.
    emit table()->cellDoubleClicked(2, 3);
    auto *editor = qobject_cast<QLineEdit *>(table()->cellWidget(2, 3));
    QVERIFY(editor);
    editor->clear();
    QTest::keyClicks(editor, typed);
    // The validator dropped nothing, so whatever happens next is decided on leaving the cell.
    QCOMPARE(editor->text(), typed);
    emit table()->cellClicked(0, 1);
    if (number) {
        QVERIFY(m_dialogs->seen.isEmpty());
        QVERIFY(!table()->cellWidget(2, 3));
        QCOMPARE(table()->item(2, 3)->text(), typed);
        return;
    }
    QCOMPARE(m_dialogs->texts(), QStringList{"通道103的B2不是数字！请输入数字，例如 -4、3987.5 或 -1.2e-07。"});
    QCOMPARE(m_dialogs->seen.first().title, QString("警告"));
    // It must be the very same editor, not a new one, and the item below it still holds the old 0.
    QCOMPARE(table()->cellWidget(2, 3), editor);
    QCOMPARE(table()->item(2, 3)->text(), QString("0"));
    // Corrected, it is taken.
    editor->selectAll();
    QTest::keyClicks(editor, "-0.5");
    emit table()->cellClicked(0, 1);
    QVERIFY(!table()->cellWidget(2, 3));
    QCOMPARE(table()->item(2, 3)->text(), QString("-0.5"));
}

void tst_StandardizerAdd::cellEditorGoesWithItsRow()
{
    setChannels(8);
    // Row 6 disappears when the table shrinks to four rows, and its open editor goes with it.
    emit table()->cellDoubleClicked(6, 1);
    QVERIFY(table()->cellWidget(6, 1));
    setChannels(4);
    // Gives the event loop a turn, so that a deferred deletion of the cell widget can finish.
    QTest::qWait(0);
    // No editor is open any more: a new one can start, clicks commit nothing.
    emit table()->cellClicked(0, 1);
    QCOMPARE(table()->item(0, 1)->text(), QString("-4"));
    emit table()->cellDoubleClicked(2, 3);
    QVERIFY(table()->cellWidget(2, 3));

    // The same again for clearing: the editor opened just above at row 2 is removed with its row,
    // and editing must work once more after the rows are rebuilt.
    m_dialogs->pushButton(QMessageBox::Yes);
    button("pushButton_Clear")->click();
    QTest::qWait(0);
    setChannels(4);
    emit table()->cellDoubleClicked(0, 4);
    QVERIFY(table()->cellWidget(0, 4));
}

void tst_StandardizerAdd::openEditorCounts_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("stored");   // B1 of the stored record
    // Only channel 102 was typed into, so the second item alone differs from the default 4000.
    QTest::newRow("添加 stores what the editor shows") << "add" << "4000,3888,4000,4000";
    QTest::newRow("an import after typing wins") << "import" << "3900,3901,3902,3903";
}

// 添加 (or an import) while a cell's editor is still open: the table holds
// what the editor shows, not what the cell held before the typing.
void tst_StandardizerAdd::openEditorCounts()
{
    QFETCH(QString, action);
    QFETCH(QString, stored);
    setChannels(4);
    // Row 1 and column 2 are B1 of channel 102; the click that would normally commit the editor is
    // left out on purpose.
    emit table()->cellDoubleClicked(1, 2);
    auto *editor = qobject_cast<QLineEdit *>(table()->cellWidget(1, 2));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "3888");
    QCOMPARE(editor->text(), QString("3888"));
    if (action == QLatin1String("import")) {
        const QString path = m_db->file("coefficients.ini");
        const QStringList b0{"-4.1", "-4.2", "-4.3", "-4.4"};
        // Only B1 is compared later, so the same list serves for B0, B2 and B3.
        QVERIFY(ProbeCoefficients::write(path, {b0, {"3900", "3901", "3902", "3903"}, b0, b0}));
        m_dialogs->pushText(path);
        button("pushButton_Import")->click();
        // The import has to close the editor. Were it still open, Add would commit its 3888 over
        // the imported 3901.
        QVERIFY(!table()->cellWidget(1, 2));
        // Drops the file dialog from the record, so that the check after Add sees the same single
        // message for both actions.
        m_dialogs->seen.clear();
    }
    child<QLineEdit>(m_editor.get(), "lineEdit_Number")->setText("P7");
    child<QLineEdit>(m_editor.get(), "lineEdit_Name")->setText("seven");
    button("pushButton_Add")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{"添加成功！"});
    QVERIFY(!table()->cellWidget(1, 2));
    QList<Tool::Struct_Standardizer> list;
    QVERIFY(Tool::getStandardizer(list, "P7"));
    // value(0) yields an empty record when the list is empty, so a missing record fails the
    // comparison instead of crashing.
    QCOMPARE(list.value(0).B1, stored);
    // A later click commits nothing over it.
    emit table()->cellClicked(0, 1);
    // The second list item belongs to row 1: 3888 after typing, 3901 after the import.
    QCOMPARE(table()->item(1, 2)->text(), stored.section(',', 1, 1));
}

// A coefficient longer than anyone would type (an imported one) survives
// its cell being opened and closed, and is stored whole.
void tst_StandardizerAdd::longCoefficientNotCut()
{
    setChannels(4);
    const QString path = m_db->file("coefficients.ini");
    // Both first items run to 17 characters, enough to show a length limit in the editor or a
    // rounding through a number type.
    const QStringList b0{"-4.12345678901234", "-4.2", "-4.3", "-4.4"};
    const QStringList b1{"3987.123456789012", "3901", "3902", "3903"};
    QVERIFY(ProbeCoefficients::write(path, {b0, b1, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}}));
    m_dialogs->pushText(path);
    button("pushButton_Import")->click();
    // Opens and leaves the B0 and B1 cells of channel 101 in turn without typing anything.
    for (int column : {1, 2}) {
        emit table()->cellDoubleClicked(0, column);
        auto *editor = qobject_cast<QLineEdit *>(table()->cellWidget(0, column));
        QVERIFY(editor);
        QCOMPARE(editor->text(), column == 1 ? b0.at(0) : b1.at(0));
        // Clicking a distant cell commits the editor's text back to the item, which is where a
        // shortened text would replace the full one.
        emit table()->cellClicked(3, 3);
    }
    QCOMPARE(table()->item(0, 1)->text(), b0.at(0));
    child<QLineEdit>(m_editor.get(), "lineEdit_Number")->setText("P7");
    child<QLineEdit>(m_editor.get(), "lineEdit_Name")->setText("seven");
    button("pushButton_Add")->click();
    QList<Tool::Struct_Standardizer> list;
    QVERIFY(Tool::getStandardizer(list, "P7"));
    // The first item belongs to channel 101; it must match the file character for character after
    // import, editing and storing.
    QCOMPARE(list.value(0).B0_R0.section(',', 0, 0), b0.at(0));
    QCOMPARE(list.value(0).B1.section(',', 0, 0), b1.at(0));
}

QTEST_MAIN(tst_StandardizerAdd)
#include "tst_standardizeradd.moc"
