/*
 * Checks how four parallel lists of coefficients, B0 to B3, are written to and read from the
 * Standardizer group of an ini file, and how imported or typed text is judged. The file tests work
 * in a ScratchDir of their own and go through write and then read, or look at the file with QFile
 * or QSettings. The import, number and typing tests touch no files and feed table rows straight to
 * the functions. Where a test has a data slot, its column names and types must match the QFETCH
 * lines of the test.
 */
#include "registers/ProbeCoefficients.h"
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QtTest>

using ProbeCoefficients::ImportResult;
using ProbeCoefficients::Lists;

// addColumn and QFETCH carry the expected result through Qt's meta-type system, so the enum has to
// be declared here, at global scope and ahead of its first use as a column type.
Q_DECLARE_METATYPE(ProbeCoefficients::ImportResult)

class tst_ProbeCoefficients : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by name: roundTrip_data fills the table, then roundTrip
    // runs once for each row. Renaming one of a pair without the other breaks the link.
    void roundTrip_data();
    void roundTrip();
    void singleItemIsWrittenBare();
    void writeKeepsOtherContent();
    void writeFailureIsReported();
    void missingKeysReadEmpty();
    void checkImport_data();
    void checkImport();
    void isNumber_data();
    void isNumber();
    void typingPattern_data();
    void typingPattern();
};

// Builds n texts by putting the index in place of %1: channels(16, "-4.%1") gives "-4.0", "-4.1"
// and so on up to "-4.15". The items differ, so a swapped or lost channel shows up in the
// comparison.
static QStringList channels(int n, const QString &value)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << value.arg(i);
    return out;
}

void tst_ProbeCoefficients::roundTrip_data()
{
    QTest::addColumn<QStringList>("b0");
    QTest::addColumn<QStringList>("b1");
    QTest::addColumn<QStringList>("b2");
    QTest::addColumn<QStringList>("b3");

    QTest::newRow("one channel") << QStringList{"-4"} << QStringList{"4000"} << QStringList{"0"} << QStringList{"0"};
    QTest::newRow("sixteen channels") << channels(16, "-4.%1") << channels(16, "40%1.5") << channels(16, "0.000%1")
                                      << channels(16, "-0.00000%1");
    // B1 is a list of one empty text, which must come back as one item and not as an empty list;
    // otherwise the channel count would change on the way through the file.
    QTest::newRow("empty item") << QStringList{"1"} << QStringList{""} << QStringList{"2"} << QStringList{"3"};
    // These texts hold characters with a meaning of their own in an ini file, such as the
    // semicolon, quotes, equals sign and backslash, or blanks at the ends that a reader might
    // trim. "@Invalid()" is how QSettings writes an invalid variant, so it must survive as plain
    // text.
    QTest::newRow("quoting") << QStringList{"a;b", "\"q\"", "x=y"} << QStringList{" lead", "trail ", "@Invalid()"}
                             << QStringList{"back\\slash", "中文", "#hash"} << QStringList{"", "tab\tc", "e1"};
}

void tst_ProbeCoefficients::roundTrip()
{
    QFETCH(QStringList, b0);
    QFETCH(QStringList, b1);
    QFETCH(QStringList, b2);
    QFETCH(QStringList, b3);
    ScratchDir dir;
    const QString path = dir.file("probe.ini");
    QVERIFY(ProbeCoefficients::write(path, {b0, b1, b2, b3}));
    const Lists back = ProbeCoefficients::read(path);
    QCOMPARE(back.B0, b0);
    QCOMPARE(back.B1, b1);
    QCOMPARE(back.B2, b2);
    QCOMPARE(back.B3, b3);
}

void tst_ProbeCoefficients::singleItemIsWrittenBare()
{
    ScratchDir dir;
    const QString path = dir.file("one.ini");
    // Looks at the raw file instead of reading it back, because a round trip would also succeed if
    // a single item were written in quotes or in some list notation.
    QVERIFY(ProbeCoefficients::write(path, {{"-4"}, {""}, {"0"}, {"1.5"}}));
    QFile file(path);
    // Text mode turns CR LF into LF on reading, so the "\n" in the searched texts matches on
    // Windows as well.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains("[Standardizer]\n"), qPrintable(text));
    // The line breaks on both sides pin the whole line: B0="-4" or a trailing comma would fail.
    QVERIFY2(text.contains("\nB0=-4\n"), qPrintable(text));
    QVERIFY2(text.contains("\nB1=\n"), qPrintable(text));
    QVERIFY2(text.contains("\nB3=1.5\n"), qPrintable(text));
}

void tst_ProbeCoefficients::writeKeepsOtherContent()
{
    ScratchDir dir;
    const QString path = dir.file("existing.ini");
    {
        // The block ends the life of this QSettings, whose destructor puts the values on disk
        // before write opens the same path.
        QSettings s(path, QSettings::IniFormat);
        s.setIniCodec("UTF-8");
        s.setValue("Other/Key", "kept");
        // An older B0 with other values has to be replaced, while the Note key in the same group
        // has to stay. Clearing the whole group before writing would therefore fail here.
        s.setValue("Standardizer/B0", QStringList{"9", "9"});
        s.setValue("Standardizer/Note", "also kept");
    }
    QVERIFY(ProbeCoefficients::write(path, {{"1", "2"}, {"3", "4"}, {"5", "6"}, {"7", "8"}}));
    QSettings s(path, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    QCOMPARE(s.value("Other/Key").toString(), QString("kept"));
    QCOMPARE(s.value("Standardizer/Note").toString(), QString("also kept"));
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // further macro arguments.
    QCOMPARE(s.value("Standardizer/B0").toStringList(), (QStringList{"1", "2"}));
    QCOMPARE(s.value("Standardizer/B3").toStringList(), (QStringList{"7", "8"}));
}

// The failure must come back as a false return value.
void tst_ProbeCoefficients::writeFailureIsReported()
{
    ScratchDir dir;
    // A folder where the file should be cannot be written.
    QVERIFY(QDir(dir.path()).mkdir("taken.ini"));
    QVERIFY(!ProbeCoefficients::write(dir.file("taken.ini"), {{"1"}, {"2"}, {"3"}, {"4"}}));
}

void tst_ProbeCoefficients::missingKeysReadEmpty()
{
    ScratchDir dir;
    const QString path = dir.file("other.ini");
    {
        QSettings s(path, QSettings::IniFormat);
        // The key is called B0 but lies in another group, so a reader that ignores the group would
        // wrongly find it.
        s.setValue("Other/B0", "1");
    }
    const Lists lists = ProbeCoefficients::read(path);
    QVERIFY(lists.B0.isEmpty() && lists.B1.isEmpty() && lists.B2.isEmpty() && lists.B3.isEmpty());
    // A file that does not exist reads like one without the keys: empty lists.
    QVERIFY(ProbeCoefficients::read(dir.file("absent.ini")).B0.isEmpty());
}

void tst_ProbeCoefficients::checkImport_data()
{
    QTest::addColumn<QStringList>("b0");
    QTest::addColumn<QStringList>("b1");
    QTest::addColumn<int>("rows");
    QTest::addColumn<ImportResult>("expected");
    // Row and list are counted from 0, and -1 stands for none. A count mismatch names the list and
    // no row; a bad item names the row and no list.
    QTest::addColumn<int>("badRow");
    QTest::addColumn<int>("badList");

    const QStringList four{"1", "2", "3", "4"};
    QTest::newRow("match") << four << four << 4 << ImportResult::Ok << -1 << -1;
    QTest::newRow("B1 one too many") << four << (four + QStringList{"5"}) << 4 << ImportResult::CountMismatch << -1
                                     << 1;
    // With 6 rows, all four lists of 4 items are wrong; the first one, index 0, is reported.
    QTest::newRow("B0 shorter than table") << four << four << 6 << ImportResult::CountMismatch << -1 << 0;
    QTest::newRow("B0 longer than table") << four << four << 3 << ImportResult::CountMismatch << -1 << 0;
    QTest::newRow("B1 too short") << four << QStringList{"1", "2", "3"} << 4 << ImportResult::CountMismatch << -1
                                  << 1;
    QTest::newRow("no group, no rows") << QStringList() << QStringList() << 0 << ImportResult::Ok << -1 << -1;
    // "2,5" is a single item, so the count of 4 is right and the fault lies in the item at row 1.
    QTest::newRow("quoted comma item") << QStringList{"1", "2,5", "3", "4"} << four << 4 << ImportResult::BadItem << 1
                                       << -1;
    QTest::newRow("text item") << four << QStringList{"1", "2", "3", "abc"} << 4 << ImportResult::BadItem << 3 << -1;
    QTest::newRow("empty item") << four << QStringList{"", "2", "3", "4"} << 4 << ImportResult::BadItem << 0 << -1;
}

void tst_ProbeCoefficients::checkImport()
{
    QFETCH(QStringList, b0);
    QFETCH(QStringList, b1);
    QFETCH(int, rows);
    QFETCH(ImportResult, expected);
    QFETCH(int, badRow);
    QFETCH(int, badList);
    // B2 and B3 follow B1's shape so that the row tests B0 and B1 alone.
    const Lists lists{b0, b1, b1, b1};
    // Starting at -1 lets the rows expect -1 for an output that the check leaves alone.
    int row = -1;
    int list = -1;
    QCOMPARE(ProbeCoefficients::checkImport(lists, rows, &row, &list), expected);
    QCOMPARE(row, badRow);
    QCOMPARE(list, badList);
    // B2 and B3 are held to the same count.
    if (expected == ImportResult::Ok && rows > 0) {
        // mid(1) drops the first item, so for 4 rows B3 has only 3 and index 3 is reported. With
        // no rows the shortened list would still be empty and match, hence the condition rows > 0.
        QCOMPARE(ProbeCoefficients::checkImport({b0, b1, b1, b1.mid(1)}, rows, &row, &list),
                 ImportResult::CountMismatch);
        QCOMPARE(list, 3);
        QCOMPARE(ProbeCoefficients::listName(list), QString("B3"));
    }
}

void tst_ProbeCoefficients::isNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::newRow("integer") << "4000" << true;
    QTest::newRow("negative") << "-4" << true;
    QTest::newRow("fraction") << "0.0012345" << true;
    QTest::newRow("exponent") << "1.5e-7" << true;
    QTest::newRow("exponent as imported") << "-1.234567890123456e-07" << true;
    QTest::newRow("upper-case exponent") << "3.9E+3" << true;
    QTest::newRow("plus sign") << "+4" << true;
    // A finished number is required here, so a beginning such as "1e" fails, although the typing
    // pattern lets such beginnings through.
    QTest::newRow("unfinished exponent") << "1e" << false;
    QTest::newRow("only a minus") << "-" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("two minus") << "--5" << false;
    QTest::newRow("comma") << "1,5" << false;
    QTest::newRow("blank around") << " 5" << false;
    QTest::newRow("word") << "abc" << false;
    QTest::newRow("infinity") << "inf" << false;
    QTest::newRow("not a number") << "nan" << false;
}

void tst_ProbeCoefficients::isNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(ProbeCoefficients::isNumber(text), number);
}

// While typing: every text on the way to a number passes, and whatever
// passes is a number or can still become one.
void tst_ProbeCoefficients::typingPattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::newRow("as the program shows it") << "-1.234567890123456e-07" << true;
    QTest::newRow("fixed, 8 decimals") << "-0.00012345" << true;
    QTest::newRow("on the way: minus") << "-" << true;
    QTest::newRow("on the way: exponent") << "1.5e-" << true;
    QTest::newRow("upper case") << "3.9E+3" << true;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("two minus signs") << "--5" << false;
    QTest::newRow("minus inside") << "5-3" << false;
    QTest::newRow("two exponents") << "1e5e3" << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("comma") << "1,5" << false;
    QTest::newRow("blank") << "1 5" << false;
}

void tst_ProbeCoefficients::typingPattern()
{
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QRegularExpressionValidator validator(QRegularExpression(ProbeCoefficients::typingPattern()));
    int pos = 0;
    // The validator anchors the pattern to the whole text and answers Intermediate for a partial
    // match. Only Acceptable counts as passing here, so the pattern itself must match unfinished
    // texts such as "-" in full. validate takes the position by reference, hence the variable.
    QCOMPARE(validator.validate(text, pos) == QValidator::Acceptable, passes);
}

// No GUI application is started. The moc include below is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_ProbeCoefficients)
#include "tst_probecoefficients.moc"
