// The raw-data workbook, read back from the written file: titles, merges,
// headers, sample rows, sizes, and the failures that leave no file behind.

#include "calibration/RawDataWorkbook.h"
#include "XlsxSheet.h"
#include "TestSupport.h"

#include <QFile>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A whole second, so sample i falls on exactly i seconds later and the expected time texts can be
// worked out by hand.
const QDateTime Start = QDateTime::fromString(QStringLiteral("2026-12-01 08:00:00.000"),
                                              QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));

// Lists wells as "row:column", both counted from 1, twelve to a row. Well 0 is 1:1, well 11 is
// 1:12 and well 12 starts the next row as 2:1, so 16 wells end at 2:4, labelled B4.
QString points(int wells)
{
    QStringList list;
    for (int w = 0; w < wells; ++w)
        list << QStringLiteral("%1:%2").arg(1 + w / 12).arg(1 + w % 12);
    return list.join(QLatin1Char(','));
}

// Writes a workbook with the given numbers of uniformity and rate samples of
// `probes` values each; value k of sample i is 20 + i + k / 100. The header
// is told the probe count only when `tellProbes` is set.
int write(const QString &path, const QString &layout, int uniformity, int rate, int probes,
          bool tellProbes = false)
{
    // The calls must follow this order: begin, then a section title before its own rows,
    // uniformity before rate, then finish. begin is told the sample counts up front. When a
    // section or row fails, the rest is skipped and finish reports the code, so the caller gets
    // one result whichever step went wrong.
    RawDataWorkbook book;
    const int begun = book.begin(path, layout, uniformity, rate, tellProbes ? probes : 0);
    if (begun != RawDataWorkbook::Written)
        return begun;
    // Both phases start again at Start and at 20, so the first rate row repeats the time and
    // values of the first uniformity row.
    auto rows = [&](int count) {
        for (int i = 0; i < count; ++i) {
            QVector<double> values;
            for (int k = 0; k < probes; ++k)
                values << 20 + i + k / 100.0;
            if (!book.addRow(Start.addMSecs(1000LL * i), values))
                return false;
        }
        return true;
    };
    if (uniformity > 0 && (!book.uniformitySection() || !rows(uniformity)))
        return book.finish();
    if (rate > 0 && (!book.rateSection() || !rows(rate)))
        return book.finish();
    return book.finish();
}

// Column entries are ranges of first column, last column and width, so neighbours of equal width
// may share one entry. Gives -1 when no entry covers the column, which tells an unset width from a
// real one.
double width(const XlsxSheet &sheet, int column)
{
    for (const QStringList &c : sheet.columns)
        if (c.at(0).toInt() <= column && column <= c.at(1).toInt())
            return c.at(2).toDouble();
    return -1;
}

} // namespace

class tst_RawDataWorkbook : public QObject
{
    Q_OBJECT
private slots:
    void sixteenWellsBothPhases();
    void rateOnly();
    void valuesCarryTwoDecimals_data();
    void valuesCarryTwoDecimals();
    void noSamples();
    void emptyLayoutIsOneEmptyWell();
    void unplacedRunNumbersItsProbes_data();
    void unplacedRunNumbersItsProbes();
    void fileModeFollowsUmask_data();
    void fileModeFollowsUmask();
    void badPointIsAnEmptyLabel();
    void xlsNameStillGetsXlsx();
    void tooManyRowsFailsWithoutFile();
    void unwritableFolderFails();
    void replacesAnExistingFile();

private:
    // Shared by all tests and data rows of this object. Files stay until it is destroyed, so a
    // test that runs several rows on one name writes over its own earlier file.
    ScratchDir m_dir;
};

// Fixes the full layout: title in row 1, header in row 2, uniformity title in row 3, 100 samples
// in rows 4 to 103, an empty row 104, the rate title in row 105 and three samples in rows 106 to
// 108. One time column plus 16 wells makes 17 columns, A to Q.
void tst_RawDataWorkbook::sixteenWellsBothPhases()
{
    const QString path = m_dir.file(QStringLiteral("both.xlsx"));
    QCOMPARE(write(path, points(16), 100, 3, 16), 0);
    const XlsxSheet sheet = XlsxSheet::read(path);
    QVERIFY(sheet.ok);

    QCOMPARE(sheet.cell("A1"), QStringLiteral("原始数据"));
    QVERIFY(sheet.merges.contains("A1:Q1"));
    QCOMPARE(sheet.cell("A2"), QStringLiteral("时间"));
    QCOMPARE(sheet.cell("B2"), QStringLiteral("A1"));
    QCOMPARE(sheet.cell("M2"), QStringLiteral("A12"));
    QCOMPARE(sheet.cell("N2"), QStringLiteral("B1"));
    QCOMPARE(sheet.cell("Q2"), QStringLiteral("B4"));
    QCOMPARE(sheet.cell("A3"), QStringLiteral("均匀度校准"));
    QVERIFY(sheet.merges.contains("A3:Q3"));
    QCOMPARE(sheet.cell("A4"), QStringLiteral("2026-12-01 08:00:00.000"));
    QCOMPARE(sheet.cell("B4"), QStringLiteral("20.00"));
    QCOMPARE(sheet.cell("Q4"), QStringLiteral("20.15"));
    // The last of the 100 samples has index 99, thus 99 seconds after the start.
    QCOMPARE(sheet.cell("A103"), QStringLiteral("2026-12-01 08:01:39.000"));
    QVERIFY(!sheet.cells.contains("A104"));
    QCOMPARE(sheet.cell("A105"), QStringLiteral("升降温速率校准"));
    QVERIFY(sheet.merges.contains("A105:Q105"));
    QCOMPARE(sheet.cell("A106"), QStringLiteral("2026-12-01 08:00:00.000"));
    // Third rate sample, second probe: 20 + 2 + 1 / 100.
    QCOMPARE(sheet.cell("C108"), QStringLiteral("22.01"));
    QCOMPARE(sheet.lastRow, 108);

    QCOMPARE(sheet.rowHeights.value(1), 28.0);
    QCOMPARE(sheet.rowHeights.value(2), 20.0);
    // Widths are stored with the cell padding added.
    QVERIFY(qAbs(width(sheet, 1) - 28.71) < 0.01);
    QVERIFY(qAbs(width(sheet, 2) - 16.71) < 0.01);
    QVERIFY(qAbs(width(sheet, 17) - 16.71) < 0.01);
    // Column 18 lies past the last well, so its width must be left alone.
    QCOMPARE(width(sheet, 18), -1.0);

    // Three formats besides the default: base, title, header.
    const QByteArray styles = XlsxSheet::member(path, QStringLiteral("xl/styles.xml"));
    QVERIFY(styles.contains("宋体"));
    QVERIFY(styles.contains("<sz val=\"16\"/>"));
    QVERIFY(styles.contains("<sz val=\"14\"/>"));
    QVERIFY(styles.contains("<left style=\"thin\">"));
    QVERIFY(sheet.styles.value("A1") != sheet.styles.value("A2"));
    QVERIFY(sheet.styles.value("A2") != sheet.styles.value("B4"));
    // The section title uses the same format as the sample cells; only the top title and the
    // header have their own.
    QCOMPARE(sheet.styles.value("A3"), sheet.styles.value("B4"));
}

void tst_RawDataWorkbook::rateOnly()
{
    const QString path = m_dir.file(QStringLiteral("rate.xlsx"));
    QCOMPARE(write(path, points(2), 0, 2, 2), 0);
    const XlsxSheet sheet = XlsxSheet::read(path);
    QCOMPARE(sheet.cell("A2"), QStringLiteral("时间"));
    QVERIFY(!sheet.cells.contains("A3"));
    // Without a uniformity section the empty row stays, so the rate title is in row 4 rather than
    // 3 and the samples fill rows 5 and 6.
    QCOMPARE(sheet.cell("A4"), QStringLiteral("升降温速率校准"));
    QVERIFY(sheet.merges.contains("A4:C4"));
    QCOMPARE(sheet.cell("C6"), QStringLiteral("21.01"));
}

void tst_RawDataWorkbook::valuesCarryTwoDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The rows cover rounding down, a value with many digits, padding to two places (-5.5 becomes
    // -5.50) and rounding up without digit grouping.
    QTest::newRow("37.123456") << 37.123456 << "37.12";
    QTest::newRow("98.8222208") << 98.8222208 << "98.82";
    QTest::newRow("negative") << -5.5 << "-5.50";
    QTest::newRow("large") << 123456.789 << "123456.79";
}

void tst_RawDataWorkbook::valuesCarryTwoDecimals()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    const QString path = m_dir.file(QStringLiteral("value.xlsx"));
    RawDataWorkbook book;
    QCOMPARE(book.begin(path, QStringLiteral("1:1"), 1, 0), 0);
    QVERIFY(book.uniformitySection());
    QVERIFY(book.addRow(Start, QVector<double>{value}));
    QCOMPARE(book.finish(), 0);
    QCOMPARE(XlsxSheet::read(path).cell("B4"), text);
}

void tst_RawDataWorkbook::noSamples()
{
    const QString path = m_dir.file(QStringLiteral("none.xlsx"));
    QCOMPARE(write(path, points(3), 0, 0, 3), 0);
    const XlsxSheet sheet = XlsxSheet::read(path);
    QVERIFY(sheet.ok);
    QCOMPARE(sheet.lastRow, 2);
    // Only the top title is merged, across the time column and three wells. A phase without
    // samples gets no section title.
    QCOMPARE(sheet.merges, QStringList{"A1:D1"});
}

void tst_RawDataWorkbook::emptyLayoutIsOneEmptyWell()
{
    const QString path = m_dir.file(QStringLiteral("empty.xlsx"));
    // The probe count is not passed here, so begin has nothing to number the columns by and the
    // one value column keeps an empty label.
    QCOMPARE(write(path, QString(), 1, 0, 1), 0);
    const XlsxSheet sheet = XlsxSheet::read(path);
    QVERIFY(sheet.merges.contains("A1:B1"));
    QVERIFY(sheet.merges.contains("A3:B3"));
    QVERIFY(sheet.cells.contains("B2"));
    QCOMPARE(sheet.cell("B2"), QString());
    QVERIFY(qAbs(width(sheet, 2) - 16.71) < 0.01);
}

void tst_RawDataWorkbook::unplacedRunNumbersItsProbes_data()
{
    QTest::addColumn<int>("probes");
    QTest::addColumn<QString>("merge");
    QTest::newRow("one probe") << 1 << "A1:B1";
    QTest::newRow("three probes") << 3 << "A1:D1";
    QTest::newRow("sixteen probes") << 16 << "A1:Q1";
}

// A run that never stored its record has no placement points: every value
// column gets its probe's number, and no column is left without a header.
void tst_RawDataWorkbook::unplacedRunNumbersItsProbes()
{
    QFETCH(int, probes);
    QFETCH(QString, merge);
    const QString path = m_dir.file(QStringLiteral("unplaced.xlsx"));
    QCOMPARE(write(path, QString(), 2, 1, probes, true), 0);
    const XlsxSheet sheet = XlsxSheet::read(path);
    QVERIFY(sheet.merges.contains(merge));
    // Turns "A1:B1" into "A3:B3", the merge of the uniformity title. It works because the digit 1
    // occurs in these ranges only as the row number.
    QVERIFY(sheet.merges.contains(QString(merge).replace(QLatin1Char('1'), QLatin1Char('3'))));
    for (int k = 0; k < probes; ++k) {
        // Adding to 'B' gives one-letter columns only, which holds up to Z. Sixteen probes end at
        // Q, and the column checked beyond them is R.
        const QString column = QString(QChar('B' + k));
        QCOMPARE(sheet.cell(column + QStringLiteral("2")), QString::number(k + 1));
        QCOMPARE(sheet.cell(column + QStringLiteral("4")), QString::number(20 + k / 100.0, 'f', 2));
    }
    const QString beyond = QString(QChar('B' + probes));
    QVERIFY(!sheet.cells.contains(beyond + QStringLiteral("2")));
    QVERIFY(!sheet.cells.contains(beyond + QStringLiteral("4")));
    // Widths count columns from 1 and the time takes the first, so the last probe is in column
    // probes + 1.
    QVERIFY(qAbs(width(sheet, probes + 1) - 16.71) < 0.01);
}

void tst_RawDataWorkbook::fileModeFollowsUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    // The expected mode is 0666 without the bits of the mask. The 077 row equals the owner-only
    // mode, so it is the other two that show the mask is really applied.
    QTest::newRow("022") << 022 << 0644;
    QTest::newRow("002") << 002 << 0664;
    QTest::newRow("077") << 077 << 0600;
}

// An export is the user's file like any other: it gets the mode the umask
// gives, not the owner-only mode of a temporary file.
void tst_RawDataWorkbook::fileModeFollowsUmask()
{
    QFETCH(int, mask);
    QFETCH(int, mode);
    const QString path = m_dir.file(QStringLiteral("mode.xlsx"));
    // The previous row left a file of this name. Removing it makes sure the mode comes from the
    // new file and not from the one replaced.
    QFile::remove(path);
    const mode_t previous = ::umask(mode_t(mask));
    const int code = write(path, points(2), 1, 1, 2);
    ::umask(previous);
    QCOMPARE(code, 0);
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), mode);
}

void tst_RawDataWorkbook::badPointIsAnEmptyLabel()
{
    const QString path = m_dir.file(QStringLiteral("bad.xlsx"));
    // "7" has no column part and cannot be read as a well. It still takes its place, so the third
    // probe's value stays under B12 instead of moving one column left.
    QCOMPARE(write(path, QStringLiteral("1:1,7,2:12"), 1, 0, 3), 0);
    const XlsxSheet sheet = XlsxSheet::read(path);
    QCOMPARE(sheet.cell("B2"), QStringLiteral("A1"));
    QCOMPARE(sheet.cell("C2"), QString());
    QCOMPARE(sheet.cell("D2"), QStringLiteral("B12"));
}

void tst_RawDataWorkbook::xlsNameStillGetsXlsx()
{
    const QString path = m_dir.file(QStringLiteral("原始数据.xls"));
    QCOMPARE(write(path, points(2), 2, 2, 2), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArray("PK"));
    // The member name is matched as a pattern, where a bare [ would open a character set; [[]
    // stands for the bracket itself.
    QVERIFY(XlsxSheet::member(path, QStringLiteral("[[]Content_Types].xml"))
                .contains("spreadsheetml.sheet.main+xml"));
    QCOMPARE(XlsxSheet::read(path).cell("A3"), QStringLiteral("均匀度校准"));
    // Nothing but the workbook is left in the folder.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".raw-*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void tst_RawDataWorkbook::tooManyRowsFailsWithoutFile()
{
    const QString path = m_dir.file(QStringLiteral("huge.xlsx"));
    RawDataWorkbook book;
    // Title, header, uniformity title: three rows before the samples.
    QCOMPARE(book.begin(path, points(2), RawDataWorkbook::MaxRows - 2, 0),
             int(RawDataWorkbook::NotWritten));
    // With both phases there are five rows besides the samples: title, header, two section titles
    // and the empty row between. MaxRows - 4 samples plus 5 is one row too many, just as MaxRows -
    // 2 plus 3 is in the call before.
    QCOMPARE(book.begin(path, points(2), 1000, RawDataWorkbook::MaxRows - 1000 - 4),
             int(RawDataWorkbook::NotWritten));
    // finish after a refused begin must report a failure too, and must not create the file.
    QCOMPARE(book.finish(), int(RawDataWorkbook::NotSaved));
    QVERIFY(!QFile::exists(path));
    // Exactly full is still written up to its last row in a real export; here
    // only the size check is exercised.
    RawDataWorkbook fits;
    // MaxRows - 3 samples plus the three rows above them fill the sheet exactly, so the limit
    // itself is allowed.
    QCOMPARE(fits.begin(path, points(2), RawDataWorkbook::MaxRows - 3, 0), 0);
}

void tst_RawDataWorkbook::unwritableFolderFails()
{
    const QString path = m_dir.file(QStringLiteral("missing/folder/raw.xlsx"));
    // The missing folders are not created. The failure comes back as NotSaved, whichever call
    // notices it.
    QCOMPARE(write(path, points(2), 1, 1, 2), int(RawDataWorkbook::NotSaved));
    QVERIFY(!QFile::exists(path));
}

void tst_RawDataWorkbook::replacesAnExistingFile()
{
    const QString path = m_dir.file(QStringLiteral("again.xlsx"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    // The old file is plain text, so a title readable in A3 shows that it was replaced as a whole
    // and not appended to.
    QCOMPARE(write(path, points(1), 1, 0, 1), 0);
    QCOMPARE(XlsxSheet::read(path).cell("A3"), QStringLiteral("均匀度校准"));
}

// No widgets are involved, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(tst_RawDataWorkbook)
#include "tst_rawdataworkbook.moc"
