// Reading stored samples back: time texts, value lists, the browser's curves
// and the rows of a phase inside an export range.
#include "calibration/StoredSamples.h"
#include "ExportFixtures.h"

#include <QtTest>

using namespace StoredSamples;
using ExportFixtures::sample;
using ExportFixtures::start;

// Expected times are worked out with QDateTime itself, so the tests compare the reader with Qt's
// own parsing in the same local time zone. Unreadable input is part of the contract throughout: it
// is reported, dropped or read as 0, depending on the function.
class TestStoredSamples : public QObject
{
    Q_OBJECT

private slots:
    void timeReader_data();
    void timeReader();
    void timeReaderAcrossMinutes();
    void readValues_data();
    void readValues();
    void curves_data();
    void curves();
    void curvesEmpty();
    void range_data();
    void range();
    void rangeFahrenheit();
};

void TestStoredSamples::timeReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");

    QTest::newRow("stored form") << "2024-05-06 09:00:01.250" << true;
    QTest::newRow("end of a year") << "2023-12-31 23:59:59.999" << true;
    // The milliseconds are mandatory; a text that stops at the seconds is refused, not read as
    // .000.
    QTest::newRow("no milliseconds") << "2024-05-06 09:00:01" << false;
    QTest::newRow("letters") << "2024-0x-06 09:00:01.250" << false;
    // Every digit is in place here, so a check of the layout alone would accept it. The reader
    // must also know the calendar.
    QTest::newRow("no such day") << "2024-02-30 09:00:01.250" << false;
    QTest::newRow("empty") << "" << false;
}

void TestStoredSamples::timeReader()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    TimeReader reader;
    qint64 msecs = 0;
    QCOMPARE(reader.read(text, msecs), ok);
    // After a refusal the value in msecs is not looked at, so the test promises nothing about it.
    if (!ok)
        return;
    const QDateTime expected = QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss.zzz");
    QCOMPARE(msecs, expected.toMSecsSinceEpoch());
    // The way back must give the same text and the same instant. Comparing both catches a result
    // that is right as an instant but shown in another time zone.
    QCOMPARE(reader.dateTime(msecs).toString("yyyy-MM-dd hh:mm:ss.zzz"), text);
    QCOMPARE(reader.dateTime(msecs), expected);
}

void TestStoredSamples::timeReaderAcrossMinutes()
{
    // One reader serves all 200 reads, so anything it keeps from one text to the next is put to
    // the test. Steps of 0.7 s span 139.3 s, which crosses at least two minute boundaries whatever
    // the start time.
    TimeReader reader;
    QDateTime t = start();
    for (int i = 0; i < 200; ++i, t = t.addMSecs(700)) {
        qint64 msecs = 0;
        QVERIFY(reader.read(t.toString("yyyy-MM-dd hh:mm:ss.zzz"), msecs));
        QCOMPARE(msecs, t.toMSecsSinceEpoch());
    }
}

void TestStoredSamples::readValues_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<QVector<bool>>("valid");

    QTest::newRow("stored values") << "25.123456,-3.5,100" << QVector<double>{25.123456, -3.5, 100}
                                   << QVector<bool>{true, true, true};
    QTest::newRow("spaces and plus") << " 1.5 ,+2" << QVector<double>{1.5, 2} << QVector<bool>{true, true};
    // An unreadable field keeps its place as 0, so later values stay with their own probe. The
    // valid flag is what tells it from a measured 0.
    QTest::newRow("not numbers read as 0") << "abc,,1.5x" << QVector<double>{0, 0, 0}
                                           << QVector<bool>{false, false, false};
    QTest::newRow("empty text is one value") << "" << QVector<double>{0} << QVector<bool>{false};
}

void TestStoredSamples::readValues()
{
    QFETCH(QString, data);
    QFETCH(QVector<double>, values);
    QFETCH(QVector<bool>, valid);
    QVector<double> read;
    QVector<bool> readValid;
    // The qualification is needed: inside the class, the test slot of the same name hides the
    // function brought in by the using directive. The return value is the number of fields,
    // unreadable ones included.
    QCOMPARE(StoredSamples::readValues(data, read, &readValid), values.size());
    QCOMPARE(read, values);
    QCOMPARE(readValid, valid);
}

void TestStoredSamples::curves_data()
{
    QTest::addColumn<QStringList>("data");
    QTest::addColumn<bool>("fahrenheit");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("curveCount");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");

    QTest::newRow("four probes") << QStringList{"24.5,30,40,50", "60,70,80,95.2"} << false << 2 << 4 << 24.5 << 95.2;
    QTest::newRow("one probe") << QStringList{"25", "26"} << false << 2 << 1 << 25.0 << 26.0;
    // 25 * 9 / 5 + 32 = 77.
    QTest::newRow("fahrenheit with 1 decimal") << QStringList{"25.000000"} << true << 1 << 1 << 77.0 << 77.0;
    // The first sample fixes the number of curves at two. The third value of the second sample
    // gets no curve and must not stretch the range either, so the highest stays 28 and not 500.
    QTest::newRow("values beyond the first count dropped") << QStringList{"25,26", "27,28,500"} << false << 2 << 2
                                                           << 25.0 << 28.0;
    // The 0 stands for a missing number and is not converted, otherwise it would plot at 32. The
    // 30 beside it becomes 86.
    QTest::newRow("text that is no number plots 0 in both units") << QStringList{"x,30"} << true << 1 << 2
                                                                  << 0.0 << 86.0;
}

void TestStoredSamples::curves()
{
    QFETCH(QStringList, data);
    QFETCH(bool, fahrenheit);
    QFETCH(int, decimals);
    QFETCH(int, curveCount);
    QFETCH(double, lowest);
    QFETCH(double, highest);

    QList<Tool::Struct_CalibrationData> samples;
    for (int i = 0; i < data.size(); ++i)
        samples.append(sample("run", Tool::ModelUniformity, start().addSecs(i), data[i]));
    const Curves curves = runCurves(samples, fahrenheit, decimals);
    QCOMPARE(curves.points.size(), curveCount);
    QCOMPARE(curves.lowest, lowest);
    QCOMPARE(curves.highest, highest);
    QCOMPARE(curves.first, start());
    // Samples are one second apart, so n samples end at second n - 1; with a single sample, first
    // and last are the same time.
    QCOMPARE(curves.last, start().addSecs(data.size() - 1));
    QCOMPARE(curves.points[0].size(), data.size());
    // Points carry milliseconds since the epoch as a double, which holds such whole numbers
    // exactly.
    QCOMPARE(curves.points[0].first().x(), double(start().toMSecsSinceEpoch()));
}

void TestStoredSamples::curvesEmpty()
{
    QVERIFY(runCurves({}, false, 2).isEmpty());
    // A sample whose time is unreadable is not plotted; none left, nothing to show.
    QVERIFY(runCurves({Tool::Struct_CalibrationData{"run", "", "yesterday", "25"}}, false, 2).isEmpty());
}

void TestStoredSamples::range_data()
{
    QTest::addColumn<int>("fromSecond");
    QTest::addColumn<qint64>("toMsecs");
    QTest::addColumn<QList<int>>("seconds");   // rows kept, by their second

    // Samples at 0..5 s; the one at 3 s has a wrong value count; then one at 2 s again.
    QTest::newRow("whole range, inclusive edges") << 0 << qint64(5000) << QList<int>{0, 1, 2, 4, 5, 2};
    // The sample at 5 s is past To and ends the reading, so the late one at 2 s is not kept
    // although its time fits. Second 3 is missing for its value count.
    QTest::newRow("from and to on samples") << 1 << qint64(4000) << QList<int>{1, 2, 4};
    QTest::newRow("one ms after To ends the reading") << 0 << qint64(1999) << QList<int>{0, 1};
}

void TestStoredSamples::range()
{
    QFETCH(int, fromSecond);
    QFETCH(qint64, toMsecs);
    QFETCH(QList<int>, seconds);

    QList<Tool::Struct_CalibrationData> samples;
    for (int s = 0; s <= 5; ++s)
        samples.append(sample("run", Tool::ModelUniformity, start().addSecs(s), s == 3 ? "60" : "60,61"));
    // A later sample that falls back into the range is not read any more.
    samples.append(sample("run", Tool::ModelUniformity, start().addSecs(2), "60,61"));

    // The 2 is the number of values a sample must have. The sample at 3 s carries only one and is
    // skipped without ending the reading.
    const auto rows = rowsInRange(samples, 2, false, start().addSecs(fromSecond), start().addMSecs(toMsecs));
    QList<int> kept;
    for (const Export::SampleRow &row : rows)
        kept.append(int(start().secsTo(row.Time)));
    QCOMPARE(kept, seconds);
}

void TestStoredSamples::rangeFahrenheit()
{
    // From and To are the same instant, and with both edges inclusive the sample on it is kept.
    const auto rows = rowsInRange({sample("run", Tool::ModelRate, start(), "37.123456,x")}, 2, true, start(), start());
    QCOMPARE(rows.size(), 1);
    // Unrounded: the analyses print with the decimals setting.
    QCOMPARE(rows.first().Values.size(), 2);
    // The expected value is about 98.82222. qFuzzyCompare allows only a tiny relative difference,
    // so a value rounded to one or two decimals would fail.
    QVERIFY(qFuzzyCompare(rows.first().Values.first(), 37.123456 * 9.0 / 5.0 + 32.0));
    // As in the curves, an unreadable value stays 0 in ℉ instead of becoming 32, and it still
    // counts towards the two values required.
    QCOMPARE(rows.first().Values.at(1), 0.0);
    QCOMPARE(rows.first().Time.toString("yyyy-MM-dd hh:mm:ss.zzz"), start().toString("yyyy-MM-dd hh:mm:ss.zzz"));
}

QTEST_GUILESS_MAIN(TestStoredSamples)
#include "tst_storedsamples.moc"
