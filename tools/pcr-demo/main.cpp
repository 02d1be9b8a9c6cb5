// Fills a database made by pcr-initdb with the records of a first calibration
// run against the acquisition-unit simulator: a PCR instrument, a measuring
// instrument on 127.0.0.1, a probe file, a uniformity and a rate cycle file
// and a placement map. Records already there are kept. The probes are 15, in
// a 3 x 5 map: the most the original record has room for, so that a demo run
// gives all three reports.

#include "DemoPrograms.h"
#include "SyntheticRecords.h"
#include "registers/LayoutGrid.h"
#include "core/Tool.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSqlDatabase>

#include <cmath>
#include <cstdio>

namespace {

// The simulator's default thermistor on every channel: 10 kΩ at 25 ℃,
// β = 3950 K, written as ln R = B0 + B1/T; dated now.
Tool::Struct_Standardizer probeFile(int channels)
{
    const double beta = 3950.0;
    // The constant follows from ln R = B0 + B1/T at 25 ℃, which is 298.15 K: 9.2103 - 3950 /
    // 298.15 gives about -4.0380. The two remaining coefficients are zero, which leaves just these
    // two terms.
    const SyntheticRecords::Coefficients thermistor{QString::number(std::log(10000.0) - beta / 298.15, 'f', 6),
                                                    QString::number(beta, 'f', 1), QStringLiteral("0"),
                                                    QStringLiteral("0")};
    // The lambda ignores the channel index, so each channel it is asked about gets the same
    // coefficients.
    Tool::Struct_Standardizer s = SyntheticRecords::probeFile(
        QStringLiteral("T-001"), QStringLiteral("演示探头组"), channels, [&thermistor](int) { return thermistor; });
    s.TimeDate = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    return s;
}

// Turns the list of pairs into parallel comma-separated texts in which entries at the same
// position belong together. The uniformity steps give StepCount 3, Steps 1,2,3, Temperatures
// 95,60,72 and Times 1,1,1.
Tool::Struct_CyclicFile cycleFile(const QString &number, const QString &name,
                                  const QList<DemoPrograms::Step> &program)
{
    QStringList temperatures, minutes;
    for (const DemoPrograms::Step &step : program) {
        temperatures << step.first;
        minutes << step.second;
    }
    Tool::Struct_CyclicFile c;
    c.Number = number;
    c.Name = name;
    c.StepCount = QString::number(temperatures.size());
    c.TimeDate = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    QStringList steps;
    for (int i = 1; i <= temperatures.size(); ++i)
        steps << QString::number(i);
    c.Steps = steps.join(',');
    c.Temperatures = temperatures.join(',');
    c.Times = minutes.join(',');
    return c;
}

// The probe file takes its channel count from the same product that sizes the map, 3 x 5 = 15, so
// changing a side here keeps the two in step.
constexpr int DemoRows = 3;
constexpr int DemoColumns = 5;
constexpr int DemoProbes = DemoRows * DemoColumns;

Tool::Struct_Layout placementMap()
{
    LayoutGrid grid;
    // The grid has to be drawn first, because the loop takes the centres of its wells from it.
    // Each well is then toggled once, at its own centre.
    grid.draw(DemoRows, DemoColumns);
    for (const LayoutGrid::Well &well : grid.wells())
        grid.toggleAt(well.centre.x, well.centre.y);
    Tool::Struct_Layout l;
    l.Name = "演示布点图";
    // Count, points and picture are read after the loop so that all three describe the toggled
    // grid.
    l.PointCount = QString::number(grid.pointCount());
    l.Points = grid.points();
    l.Image = LayoutGrid::encodePicture(grid.image());
    return l;
}

// A false result is printed and not treated as an error: main goes on to the next record and still
// exits with 0, so a repeated run is no failure.
bool report(bool ok, const char *what)
{
    std::printf("%s: %s\n", what, ok ? "added" : "kept (already there or refused)");
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // the placement-map picture needs a GUI application
    // Silences plain qDebug messages, which belong to the default category; warnings still appear.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QCommandLineParser parser;
    parser.setApplicationDescription("Adds the demo records to a PCR.db3 made by pcr-initdb.");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "TCP port of the acquisition-unit simulator.", "port", "5980");
    parser.addOption(portOption);
    QCommandLineOption profileOption("simulator-profile",
                                     "Print the acquisition-unit simulator's --profile for the demo and exit.");
    parser.addOption(profileOption);
    parser.addPositionalArgument("database", "The database file (default ./PCR.db3).");
    parser.process(app);
    // Handled before the database is looked for, so it works without one. It prints one line for
    // the simulator's command line: 95:1,60:1,72:1;60:1,95:1,60:1.
    if (parser.isSet(profileOption)) {
        std::printf("%s\n", qPrintable(DemoPrograms::simulatorProfile()));
        return 0;
    }
    const QString path = parser.positionalArguments().value(0, "PCR.db3");
    // SQLite creates a missing file when it opens it, so without this check a mistyped path would
    // leave an empty database behind.
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s does not exist; make it with pcr-initdb first.\n", qPrintable(path));
        return 1;
    }
    // No connection name is given, so this becomes Qt's default connection. The Tool calls below
    // receive no database handle, and the connection has to be open before the first of them.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
    db.setDatabaseName(path);
    if (!db.open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }

    Tool::Struct_PCRDevice pcr;
    pcr.Number = "PCR-001";
    pcr.DeviceName = "演示PCR仪";
    pcr.DeviceModel = "TC-96";
    pcr.SerialNumber = "SN-2026-001";
    pcr.Manufacturer = "演示制造单位";
    pcr.CalibrationMode = "标准";
    pcr.CalibrationCycle = "12";
    pcr.CertificateNumber = "CERT-001";
    report(Tool::addPCRDevice(pcr), "PCR instrument PCR-001");

    Tool::Struct_Electrometer meter;
    meter.Number = "M-001";
    meter.DeviceName = "演示采集单元";
    meter.DeviceModel = "4306A";
    meter.Manufacturer = "演示制造单位";
    meter.SerialNumber = "";
    meter.CalibrationState = "正常";
    meter.CertificateNumber = "MCERT-001";
    // Here the field holds a date, one year from today, while the PCR instrument's field of the
    // same name holds the plain number 12.
    meter.CalibrationCycle = QDate::currentDate().addYears(1).toString("yyyy-MM-dd");
    meter.Uncertain = "0.05";
    meter.SignalMode = "网络";
    meter.IP_COM = "127.0.0.1";
    // The port stays text, 5980 unless --port is given, and has to match the one the simulator
    // listens on.
    meter.Port_BaudRate = parser.value(portOption);
    report(Tool::addElectrometer(meter), "measuring instrument M-001 (127.0.0.1)");

    report(Tool::addStandardizer(probeFile(DemoProbes)), "probe file T-001 (15 channels)");
    // These steps come from the same functions as the printed simulator profile, so a change to
    // them alters both the stored file and the profile; a running simulator then needs the new
    // text.
    report(Tool::addCyclicFile(cycleFile("C-001", "演示均匀度", DemoPrograms::uniformitySteps())),
           "uniformity cycle file C-001");
    report(Tool::addCyclicFile(cycleFile("C-002", "演示升降温速率", DemoPrograms::rateSteps())),
           "rate cycle file C-002");
    report(Tool::addLayout(placementMap()), "placement map (3 x 5)");
    return 0;
}
