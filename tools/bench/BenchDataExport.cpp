// The data browser and the export analyses on a synthetic 24 h run at 1 s
// with 16 probes (1.38 million values) in a scratch database: opening the run
// in the browser against a bare read of the same rows, and the segmentation
// with both analyses.
#include "Bench.h"
#include "calibration/ChartView.h"
#include "calibration/DataExport.h"
#include "calibration/ExportAnalysis.h"
#include "calibration/StepSegmentation.h"
#include "calibration/StoredSamples.h"
#include "core/Tool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextStream>

#include <cmath>

namespace {

const int Channels = 16;
const int Day = 86400;
const QString RunName = QStringLiteral("bench day");
// The 125 ms carry into every stored stamp, so times with a fraction of a second get parsed too.
const QDateTime Start(QDate(2024, 3, 1), QTime(8, 0, 0, 125));

// The programme: 10 min at 25, then eight steps, each a 60 s ramp and a hold
// to the end of its 10650 s slot.
const double Steps[] = {95, 60, 72, 40, 95, 60, 72, 40};
// 600 s of lead and eight slots of 10650 s end at second 85800; the remaining 600 s of the day
// stay at the last setpoint.
const int Lead = 600;
const int StepSeconds = 10650;
const int RampSeconds = 60;
// 170 minutes are 10200 s; with the 60 s ramp that makes 10260 s, so a slot has 390 s to spare for
// finding where the hold starts.
const int HoldMinutes = 170;

double programme(int second)
{
    if (second < Lead)
        return 25;
    // Capped at the last index: second 86399 gives 85799 / 10650 = 8, one past the end of Steps,
    // and becomes 7.
    const int step = std::min((second - Lead) / StepSeconds, 7);
    const int into = second - Lead - step * StepSeconds;
    const double target = Steps[step];
    const double from = step == 0 ? 25 : Steps[step - 1];
    if (into >= RampSeconds)
        return target;
    // Linear from the previous setpoint. Second 630 is 30 s into the first ramp: 25 + 70 * 30 / 60
    // = 60. The doubles keep the division from being cut to whole numbers.
    return from + (target - from) * into / RampSeconds;
}

// One row's Data text: 16 values with commas between them. Channels lie 0.02 apart, 0.30 from
// first to last, with a repeatable jitter of up to 0.018, so a hold is level but not perfectly
// flat.
QString sampleData(int second)
{
    QStringList values;
    const double base = programme(second);
    for (int c = 0; c < Channels; ++c)
        values << QString::number(base + 0.02 * c + 0.003 * ((second * 7919 + c) % 7), 'f', 6);
    return values.join(QLatin1Char(','));
}

bool fillDatabase(QTextStream &out)
{
    QSqlDatabase db = QSqlDatabase::database();
    // The 86400 inserts share one transaction; committing them one by one would make the filling
    // far slower.
    if (!db.transaction())
        return false;
    QSqlQuery insert;
    insert.prepare(QStringLiteral("INSERT INTO CalibrationData (Name, Model, Time, Data) VALUES (?, ?, ?, ?)"));
    const QString model = QString::fromUtf8(Tool::ModelUniformity);
    for (int i = 0; i < Day; ++i) {
        insert.addBindValue(RunName);
        insert.addBindValue(model);
        insert.addBindValue(Start.addSecs(i).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
        insert.addBindValue(sampleData(i));
        if (!insert.exec()) {
            out << "  insert failed\n";
            return false;
        }
    }
    if (!db.commit())
        return false;

    // The rows are committed first; the run's description and its two programmes are then added
    // through Tool, outside that transaction.
    QStringList channels, temperatures, times;
    for (int c = 1; c <= Channels; ++c)
        channels << QStringLiteral("CH%1").arg(100 + c);
    for (double t : Steps) {
        temperatures << QString::number(t);
        times << QString::number(HoldMinutes);
    }
    Tool::Struct_Calibration run;
    // The texts tie the records together: this name equals the rows' Name, and "uni" and "rate"
    // below are the names of the two programme records. Changing one side alone would separate
    // them.
    run.CalibrationName = RunName;
    run.Interval = QStringLiteral("1");
    run.NumberChannels = QString::number(Channels);
    run.ChannelNumbers = channels.join(',');
    run.Uniformity = QStringLiteral("uni");
    run.Rate = QStringLiteral("rate");
    // Filled by position, so the order of the struct's fields matters. The count of 8 has to agree
    // with the eight temperatures and eight times, one pair for each of Steps.
    Tool::Struct_CyclicFile uni{QStringLiteral("1"), QStringLiteral("uni"), QString::number(8), QString(),
                                QString(), temperatures.join(','), times.join(',')};
    Tool::Struct_CyclicFile rate{QStringLiteral("2"), QStringLiteral("rate"), QStringLiteral("3"), QString(),
                                 QString(), QStringLiteral("25,95,60"), QStringLiteral("1,1,1")};
    return Tool::addCalibration(run) && Tool::addCyclicFile(uni) && Tool::addCyclicFile(rate);
}

// The baseline for opening the run: the time covers the query from prepare to last row. Time and
// Data are turned into strings; Name and Model are selected but not fetched. The result is -1 when
// no text came back.
qint64 bareRead()
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query;
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT Name, Model, Time, Data FROM CalibrationData WHERE Name = ? ORDER BY Time, rowid"));
    query.addBindValue(RunName);
    query.exec();
    qint64 bytes = 0;
    while (query.next()) {
        const QString time = query.value(2).toString();
        const QString data = query.value(3).toString();
        bytes += time.size() + data.size();
    }
    const qint64 elapsed = timer.nsecsElapsed();
    return bytes > 0 ? elapsed : -1;
}

} // namespace

PCR_BENCH_SECTION(dataExportSection, "dataexport",
                  "24 h run, 1 s, 16 probes: browser open vs bare SQLite read; segmentation and analyses")
{
    Bench::ScratchDatabase scratch;
    QTextStream out(stdout);
    if (!scratch.ready(out))
        return 1;
    int result = 0;
    // Unit, accuracy and the user's right are program-wide state, set before the page is built.
    Tool::TemperatureUnit = QStringLiteral("℃");
    Tool::TemperatureAccuracy = 2;
    Tool::CurrentUser.DeleteData = true;

    if (!Bench::timedFill(out, QStringLiteral("make the run (86400 samples)"), [&out] { return fillDatabase(out); })) {
        result = 1;
    } else {
        const int rounds = 5;
        QVector<qint64> bare, opened, openedPainted;
        // Built after the fill, so the run is already in the database when the page starts; it is
        // the one run there, hence row 0 below.
        DataExport page;
        page.resize(1332, 661);
        page.show();
        QCoreApplication::processEvents();
        auto *list = page.findChild<QTableWidget *>(QStringLiteral("tableWidget_Data"));
        for (int i = 0; i < rounds; ++i) {
            bare.append(bareRead());
            list->selectRow(0);
            QElapsedTimer timer;
            timer.start();
            // Stands in for a user's double-click. Slots connected directly run before emit
            // returns, so the next reading covers their work.
            emit list->cellDoubleClicked(0, 0);
            opened.append(timer.nsecsElapsed());
            QCoreApplication::processEvents();
            page.repaint();
            // A second reading of the same timer, so this figure includes the opening and adds the
            // event handling and the paint.
            openedPainted.append(timer.nsecsElapsed());
        }
        // Checks what the last round left in the chart: 16 curves, the first with all 86400
        // points. Fewer would mean the timings measured something other than the full run.
        if (page.chart()->curveCount() != Channels || page.chart()->curvePoints(0).size() != Day) {
            out << "  the browser did not show the run\n";
            result = 1;
        }
        const Bench::Stats bareStats = Bench::summarize(bare);
        const Bench::Stats openStats = Bench::summarize(opened);
        const Bench::Stats paintStats = Bench::summarize(openedPainted);
        Bench::printStats(QStringLiteral("bare SQLite read (QSqlQuery, same rows)"), bareStats);
        Bench::printStats(QStringLiteral("browser open: read, parse, plot"), openStats);
        Bench::printStats(QStringLiteral("browser open and first paint"), paintStats);
        Bench::printValue(QStringLiteral("ratio open / bare read (median)"), openStats.median / bareStats.median,
                          QStringLiteral("x (goal <= 2)"));

        // Where the browser's time goes.
        {
            // Not restarted between steps: each share is a reading less the one before it.
            QElapsedTimer step;
            step.start();
            QList<Tool::Struct_CalibrationData> all;
            // The two empty texts hold the places of Name and Model, so Time and Data stay third
            // and fourth without repeating the same name in 86400 rows.
            Tool::queryCalibrationData(all, QStringLiteral("SELECT '', '', Time, Data FROM CalibrationData "
                                                           "WHERE Name = ? ORDER BY Time, rowid"),
                                       {RunName});
            const qint64 read = step.nsecsElapsed();
            const StoredSamples::Curves curves = StoredSamples::runCurves(all, false, 2);
            const qint64 parsed = step.nsecsElapsed();
            ChartView chart;
            chart.resize(1000, 500);
            // Sixteen names for sixteen curves; the series have to exist before replaceSeries can
            // address them by index.
            chart.setSeries(RunName, QStringLiteral("a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p"), QStringLiteral("℃"));
            // One degree of room above and below keeps the extreme values off the chart's edges.
            chart.setRange(curves.lowest - 1, curves.highest + 1, curves.first, curves.last);
            for (int i = 0; i < curves.points.size(); ++i)
                chart.replaceSeries(i, curves.points[i]);
            const qint64 plotted = step.nsecsElapsed();
            Bench::printValue(QStringLiteral("  of which: read through Tool"), read / 1e6, QStringLiteral("ms"));
            Bench::printValue(QStringLiteral("  of which: parse times and values"), (parsed - read) / 1e6,
                              QStringLiteral("ms"));
            Bench::printValue(QStringLiteral("  of which: hand 16 curves to the chart"), (plotted - parsed) / 1e6,
                              QStringLiteral("ms"));
        }

        // The runner's loading, then segmentation and both analyses on the rows.
        QElapsedTimer load;
        load.start();
        QList<Tool::Struct_CalibrationData> samples;
        Tool::queryCalibrationData(samples,
                                   QStringLiteral("SELECT '', '', Time, Data FROM CalibrationData "
                                                  "WHERE Name = ? AND Model = ? ORDER BY Time, rowid"),
                                   {RunName, QString::fromUtf8(Tool::ModelUniformity)});
        // The last sample is at Start plus 86399 s, so this range takes in the whole day.
        const QList<Export::SampleRow> rows =
            StoredSamples::rowsInRange(samples, Channels, false, Start, Start.addSecs(Day));
        Bench::printValue(QStringLiteral("export runner: load rows of the range"), load.nsecsElapsed() / 1e6,
                          QStringLiteral("ms"));

        // The same setpoints and hold time that the data was generated from, so the segmentation
        // has eight holds to find.
        QList<Export::Step> uniformitySteps;
        for (double t : Steps)
            uniformitySteps.append(Export::Step{t, double(HoldMinutes)});
        // Matches the "rate" programme stored above: 25, 95 and 60, a minute each.
        const QList<Export::Step> rateSteps{{25, 1}, {95, 1}, {60, 1}};
        const ExportAnalysis::Units units = ExportAnalysis::unitsFor(QStringLiteral("℃"));
        QVector<qint64> segmentTimes, totalTimes;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer timer;
            timer.start();
            // New lists each round, so no result of an earlier round is carried over.
            QList<QDateTime> starts, ends;
            const auto found = StepSegmentation::autoSegment(0.1, rows, uniformitySteps, Channels, 1, 1.5, starts, ends);
            QList<QDateTime> markers;
            // The cut takes one flat list, start and end in turn: start 0, end 0, start 1, end 1,
            // sixteen markers for eight steps.
            for (int k = 0; k < starts.size(); ++k)
                markers << starts[k] << ends[k];
            QList<Export::Segment> segments;
            const int cut = StepSegmentation::cutSegments(markers, rows, uniformitySteps, 1.5, segments);
            // The timer runs on, so the total taken after the analyses includes this part.
            segmentTimes.append(timer.nsecsElapsed());
            Export::UniformityTable table;
            const int uniformity = ExportAnalysis::uniformityTable(rows, segments, uniformitySteps, Channels, table);
            QStringList rates;
            const int rate = ExportAnalysis::rateTexts(rows, rateSteps, Channels, 2, units, rates);
            totalTimes.append(timer.nsecsElapsed());
            // Tested after both readings, so the checks cost nothing in the figures. The first
            // failure ends the rounds, and the statistics then cover those run so far.
            if (found != StepSegmentation::AutoFound || cut != StepSegmentation::CutOk || uniformity != 0 || rate != 0) {
                out << "  segmentation or analysis failed: " << found << " " << cut << " " << uniformity << " "
                    << rate << "\n";
                result = 1;
                break;
            }
        }
        Bench::printStats(QStringLiteral("AutoSegment + cut (8 steps)"), Bench::summarize(segmentTimes));
        Bench::printStats(QStringLiteral("AutoSegment + cut + both analyses"), Bench::summarize(totalTimes));
    }
    return result;
}
