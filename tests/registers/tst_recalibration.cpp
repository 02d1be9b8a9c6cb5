// Re-calibration date and calibration state of a PCR instrument.

#include "registers/Recalibration.h"

#include <QtTest>

class TestRecalibration : public QObject
{
    Q_OBJECT
private slots:
    void dueAndState_data();
    void dueAndState();
};

// Most rows turn on adding calendar months: where the target month lacks the day, the last day of
// that month is expected, with the time of day kept.
void TestRecalibration::dueAndState_data()
{
    QTest::addColumn<QString>("calibrated");
    QTest::addColumn<QString>("cycle");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("due");     // "yyyy-MM-dd hh:mm:ss", empty: none
    QTest::addColumn<int>("state");

    // The states travel as int, which spares declaring the enum as a meta-type.
    const int U = Recalibration::Uncalibrated, C = Recalibration::Calibrated, E = Recalibration::Expired;
    QTest::newRow("never calibrated") << "" << "12" << "2024-01-01 00:00:00" << "" << U;
    QTest::newRow("never calibrated, no cycle") << "" << "" << "2024-01-01 00:00:00" << "" << U;
    QTest::newRow("leap-year month end, before")
        << "2024-01-31 10:00:00" << "1" << "2024-02-29 09:59:59" << "2024-02-29 10:00:00" << C;
    // The due moment itself already counts as expired; the row above, one second earlier, is still
    // calibrated.
    QTest::newRow("leap-year month end, at the moment")
        << "2024-01-31 10:00:00" << "1" << "2024-02-29 10:00:00" << "2024-02-29 10:00:00" << E;
    QTest::newRow("common-year month end")
        << "2023-01-31 08:30:00" << "1" << "2023-02-01 00:00:00" << "2023-02-28 08:30:00" << C;
    QTest::newRow("31st into a 30-day month")
        << "2024-03-31 12:00:00" << "1" << "2024-05-01 00:00:00" << "2024-04-30 12:00:00" << E;
    QTest::newRow("29 Feb plus a year")
        << "2024-02-29 10:00:00" << "12" << "2025-02-27 00:00:00" << "2025-02-28 10:00:00" << C;
    // 48 months lead from one leap year to the next, so the 29th is kept and not cut to the 28th.
    QTest::newRow("29 Feb plus four years")
        << "2024-02-29 10:00:00" << "48" << "2028-02-29 09:00:00" << "2028-02-29 10:00:00" << C;
    QTest::newRow("across the year")
        << "2023-11-15 07:00:00" << "3" << "2024-02-15 06:59:59" << "2024-02-15 07:00:00" << C;
    QTest::newRow("zero cycle expires at once")
        << "2024-05-01 10:00:00" << "0" << "2024-05-01 10:00:01" << "2024-05-01 10:00:00" << E;
    QTest::newRow("empty cycle counts as 0")
        << "2024-05-01 10:00:00" << "" << "2024-05-01 10:00:01" << "2024-05-01 10:00:00" << E;
    // "12.5" is not shortened to 12: the due date equals the calibration date, so the state turns
    // to expired at that very moment.
    QTest::newRow("fractional cycle counts as 0")
        << "2024-05-01 10:00:00" << "12.5" << "2024-05-01 10:00:01" << "2024-05-01 10:00:00" << E;
    QTest::newRow("fractional cycle, before the date")
        << "2024-05-01 10:00:00" << "12.5" << "2024-05-01 09:00:00" << "2024-05-01 10:00:00" << C;
    QTest::newRow("text cycle counts as 0")
        << "2024-05-01 10:00:00" << "-.-" << "2024-06-01 00:00:00" << "2024-05-01 10:00:00" << E;
    // Three months back from 31 May would be 31 February, which becomes 29 February in 2024.
    QTest::newRow("negative cycle goes back")
        << "2024-05-31 10:00:00" << "-3" << "2024-06-01 00:00:00" << "2024-02-29 10:00:00" << E;
    // No due date can be worked out, yet the state is expired; only an empty date gives
    // uncalibrated.
    QTest::newRow("unreadable date is expired")
        << "not a date" << "12" << "2024-01-01 00:00:00" << "" << E;
}

void TestRecalibration::dueAndState()
{
    QFETCH(QString, calibrated);
    QFETCH(QString, cycle);
    QFETCH(QString, now);
    QFETCH(QString, due);
    QFETCH(int, state);

    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime dueDate = Recalibration::dueDate(calibrated, cycle);
    // An invalid date is turned into an empty text so that it can be compared with the "none"
    // rows.
    QCOMPARE(dueDate.isValid() ? dueDate.toString(format) : QString(), due);
    // The current time is passed in, which keeps the result independent of the clock of the
    // machine.
    QCOMPARE(int(Recalibration::state(calibrated, cycle, QDateTime::fromString(now, format))), state);
}

QTEST_GUILESS_MAIN(TestRecalibration)
#include "tst_recalibration.moc"
