// The real program, end to end, on Xvfb: a fresh working folder made by
// pcr-initdb and pcr-demo, the acquisition-unit simulator, and the built
// program driven only through its windows, with xdotool typing and clicking
// as a user would: log in, run a short uniformity and rate calibration, open
// it in 数据导出, export the certificate, the original record and the raw
// workbook, and close the program. The files are then read back (the .xls
// through a headless office conversion) and their set temperatures, means
// and rates checked against figures worked out here from the stored samples.
//
// Keyboard wherever the program offers it. Two things only a mouse reaches:
// the toolbar buttons, found by scanning a screenshot of the toolbar for its
// icons (the opened page's icon turns grey, which confirms the click), and
// the double-click on a run, aimed at the row the keyboard has selected.
//
// PCR_E2E_SHOTS=1 keeps a screenshot of each stage in the working folder
// (build/tests/e2e/tst_e2e.work/run), as every failure does.
//
// Every process started here (simulator, program, office conversion) lives
// in a process group of its own that dies with this test and is ended in
// cleanup(), also when a check fails.

#include "Child.h"
#include "CloseRequest.h"
#include "E2eAnalysis.h"
#include "XlsxSheet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <thread>

using namespace E2eAnalysis;

namespace {

const QString kPassword = QStringLiteral("E2e-Admin-7");
const QString kProject = QStringLiteral("E2E-001");
const QString kCompany = QStringLiteral("E2E Lab");
const QString kRemarks = QStringLiteral("end to end");
const QString kCalibrated = QStringLiteral("Zhang");
const QString kChecked = QStringLiteral("Li");
const QString kUniformityModel = QStringLiteral("均匀度校准");
const QString kRateModel = QStringLiteral("升降温速率校准");
const int kProbes = 15;
const double kInterval = 1.0;   // s of run time
// The program's waits and run clock go ten times faster; the simulator's
// clock with them.
const char *const kWaitScale = "0.1";
// What a program in training says after its titles and run starts.
const QString kTrainingMark = QStringLiteral("（训练模式：时间×0.1）");
const char *const kSimulatorTimeScale = "10";
// Both phases take four minutes of run time (24 s): 241 readings each.
const int kReadingsPerPhase = 241;
const QList<Step> kUniformitySteps = {{95, 1}, {60, 1}, {72, 1}};
const QList<Step> kRateSteps = {{60, 1}, {95, 1}, {60, 1}};
// The simulated block: 30 s at 30 ℃, then 95, 60 and 72 ℃ held a minute
// each, ramping at 3 ℃/s. A phase starts with the programme from its start,
// so the rate phase sees one clean rise from 30 to 95 and fall to 60 and the
// uniformity phase the three plateaus of its cycle file.
const char *const kSimulatorProfile = "30:0.5,95:1,60:1,72:1";

const int kWindowTimeoutMs = 60000;
const int kPhaseTimeoutMs = 180000;
// An export on a loaded machine may first have to start the office, whose
// first start (building its profile) can take minutes there.
const int kExportTimeoutMs = 300000;
const int kOfficeStartTimeoutMs = 240000;
// From the answer to the exit question to the end of the program: the
// office ends within seconds, or is killed.
const int kExitTimeoutMs = 120000;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// A tool run to its end within a bound; its group is killed past it.
QString runTool(const QString &program, const QStringList &arguments, int timeoutMs, bool *ok,
                const QString &workDir = QString())
{
    Child tool;
    if (!workDir.isEmpty())
        tool.setWorkingDirectory(workDir);
    tool.setProcessChannelMode(QProcess::SeparateChannels);
    tool.start(program, arguments);
    const bool finished = tool.waitForStarted(10000) && tool.waitForFinished(timeoutMs);
    *ok = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!*ok)
        qWarning().noquote() << program << arguments.join(' ') << "failed:" << tool.readAllStandardError();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Leading number of a cell, units or not after it.
std::optional<double> number(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(-?\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

QString cellRef(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}

bool near(double actual, double expected, double tolerance)
{
    return std::fabs(actual - expected) <= tolerance;
}

// A figure written with 2 decimals against the unrounded figure.
const double kTwoDecimals = 0.0051;

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void closeRequestSurvivesBusyServer();
    void calibrationToReports();
    void recordShowsPressureInMillibar();

private:
    // set-up
    bool prepareFolder();
    bool startSimulator();
    bool startProgram();
    // X and the keyboard
    QString xdo(const QStringList &arguments, bool *ok = nullptr);
    QStringList visibleWindows(const QString &title);
    QString waitForWindow(const QString &title, int timeoutMs = kWindowTimeoutMs);
    QString waitForAnyWindow(const QStringList &titles, int timeoutMs);
    bool waitForWindowGone(const QString &window, int timeoutMs = kWindowTimeoutMs);
    QString windowsShown();
    bool focus(const QString &window);
    void keys(const QStringList &keys);
    void type(const QString &text);
    Geometry geometry(const QString &window);
    QImage screen();
    void screenshot(const QString &name);
    QList<QPair<int, int>> toolbarIcons(const QImage &shot, const Geometry &main);
    bool iconGrey(const QImage &shot, const Geometry &main, QPair<int, int> icon);
    bool openPage(int toolbarIndex);
    bool focusFirstField();
    bool closeMessage(const QString &title);
    // the flow
    bool login();
    bool runCalibration();
    bool exportFile(bool fromList, const QString &file, bool confirmSegments);
    bool focusInExportButtons(const QImage &shot);
    bool openRunInBrowser();
    bool closeProgram();
    // how the program ended, for failure messages
    QString programState();
    QString programLogTail(int lines);
    QString programStacks();
    // the database
    QSqlDatabase database();
    int count(const QString &sql, const QVariantList &values = {});
    bool waitFor(const std::function<bool()> &condition, int timeoutMs, const char *what);
    QList<Row> samples(const QString &model);
    bool convertToXlsx(const QStringList &files);

    QString m_dir;          // the working folder of the run
    QString m_record;       // the original record, read back as xlsx, once written
    QString m_mainWindow;   // X id of the main window
    Child m_simulator;
    Child m_program;
    int m_simulatorPort = 0;
    bool m_shots = false;
    int m_shot = 0;
};

void TestEndToEnd::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    bool ok = false;
    runTool(QStringLiteral("xdotool"), {QStringLiteral("version")}, 10000, &ok);
    QVERIFY2(ok, "xdotool is missing (tools/install-deps.sh installs it)");
    m_shots = qEnvironmentVariableIsSet("PCR_E2E_SHOTS");
}

void TestEndToEnd::cleanup()
{
    if (QTest::currentTestFailed() && !m_dir.isEmpty()) {
        screenshot(QStringLiteral("failure"));
        qWarning().noquote() << "windows shown:" << windowsShown();
        qWarning().noquote() << "working folder kept for a look:" << m_dir;
    }
    const qint64 pid = m_program.processId();
    m_program.end();
    m_simulator.end();
    // The office profile of a program that did not end by itself.
    if (pid > 0) {
        const QDir tmp(QDir::tempPath());
        for (const QString &name :
             tmp.entryList({QStringLiteral("pcr-office-%1-*").arg(pid)}, QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(tmp.filePath(name)).removeRecursively();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e"));
}

// ---- set-up ---------------------------------------------------------------

bool TestEndToEnd::prepareFolder()
{
    QDir work(QDir::currentPath());
    m_dir = work.filePath(QStringLiteral("run"));
    QDir(m_dir).removeRecursively();
    if (!work.mkpath(QStringLiteral("run")))
        return false;

    if (!initDatabase(m_dir, kPassword, QStringLiteral("e2e answer")))
        return false;
    bool ok = false;
    runTool(buildFile(QStringLiteral("tools/pcr-demo/pcr-demo")),
            {QStringLiteral("--port"), QString::number(m_simulatorPort), QStringLiteral("PCR.db3")}, 60000, &ok,
            m_dir);
    if (!ok)
        return false;
    for (const QString &qm : {QStringLiteral("pcr_zh.qm"), QStringLiteral("pcr_en.qm")})
        QFile::copy(buildFile(qm), QDir(m_dir).filePath(qm));

    // The unit, the decimals and the format the checks below assume; the
    // run's duration and interval, which the page reads from here.
    QFile config(QDir(m_dir).filePath(QStringLiteral("config.ini")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    config.write(QStringLiteral("[SystemSet]\nLanguage=中文\nTemperatureUnit=℃\nTemperatureAccuracy=2\n"
                                "Format=Excel\n\n[Calibration]\nTimeLong=00时04分00秒\nInterval=1\n")
                     .toUtf8());
    config.close();

    // One record of each kind, so that the page's first choices are the
    // ones wanted: the demo's probe file and placement map cut to 15 probes
    // (the most an original record takes), and the test's own cycle files.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(QDir(m_dir).filePath(QStringLiteral("PCR.db3")));
        if (!db.open())
            return false;
        QSqlQuery q(db);
        const auto exec = [&q](const QString &sql, const QVariantList &values = {}) {
            q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            if (!q.exec()) {
                qWarning().noquote() << sql << q.lastError().text();
                return false;
            }
            return true;
        };
        const auto firstItems = [](const QString &list, int n) { return list.split(',').mid(0, n).join(','); };
        bool good = true;
        for (const QString &table : {QStringLiteral("PCRDevice"), QStringLiteral("Electrometer"),
                                     QStringLiteral("Standardizer"), QStringLiteral("Layout")})
            good = good && exec(QStringLiteral("DELETE FROM %1 WHERE rowid <> (SELECT MIN(rowid) FROM %1)").arg(table));
        good = good && exec(QStringLiteral("UPDATE Electrometer SET SignalMode=?, IP_COM=?, Port_BaudRate=?"),
                            {QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(m_simulatorPort)});
        const QStringList lists = {"ChannelNames", "ChannelNumbers", "SensorTypes", "SensorModels", "Parameters",
                                   "Gains", "Offsets", "B0_R0", "B1", "B2", "B3"};
        good = good && exec(QStringLiteral("SELECT %1 FROM Standardizer").arg(lists.join(','))) && q.next();
        if (good) {
            QVariantList values;
            for (int i = 0; i < lists.size(); ++i)
                values << firstItems(q.value(i).toString(), kProbes);
            values << QString::number(kProbes);
            QStringList sets;
            for (const QString &column : lists)
                sets << column + QStringLiteral("=?");
            good = exec(QStringLiteral("UPDATE Standardizer SET %1, NumberChannels=?").arg(sets.join(',')), values);
        }
        good = good && exec(QStringLiteral("SELECT Points FROM Layout")) && q.next();
        if (good) {
            const QString points = firstItems(q.value(0).toString(), kProbes);
            good = exec(QStringLiteral("UPDATE Layout SET Points=?, PointCount=?"), {points, QString::number(kProbes)});
        }
        good = good && exec(QStringLiteral("DELETE FROM CyclicFile"));
        const auto cycleFile = [&](const QString &number, const QString &name, const QList<Step> &steps) {
            QStringList numbers, temperatures, minutes;
            for (const Step &s : steps) {
                numbers << QString::number(numbers.size() + 1);
                temperatures << QString::number(s.temperature);
                minutes << QString::number(s.minutes);
            }
            return exec(QStringLiteral("INSERT INTO CyclicFile VALUES (?,?,?,?,?,?,?)"),
                        {number, name, QString::number(steps.size()),
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                         numbers.join(','), temperatures.join(','), minutes.join(',')});
        };
        // Table order is the order of the page's lists: uniformity first.
        good = good && cycleFile(QStringLiteral("E-001"), QStringLiteral("端到端均匀度"), kUniformitySteps)
            && cycleFile(QStringLiteral("E-002"), QStringLiteral("端到端升降温"), kRateSteps);
        q.finish();
        db.close();
        if (!good)
            return false;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    return true;
}

bool TestEndToEnd::startSimulator()
{
    m_simulator.setProcessChannelMode(QProcess::SeparateChannels);
    m_simulator.start(buildFile(QStringLiteral("tools/sim-4306a/sim-4306a")),
                      QStringList{"--host", "127.0.0.1", "--port", "0", "--profile", kSimulatorProfile, "--start",
                                  "30", "--ramp", "3", "--time-scale", kSimulatorTimeScale, "--noise", "0.02",
                                  "--offset-spread", "0.1", "--seed", "7"});
    if (!m_simulator.waitForStarted(10000))
        return false;
    QElapsedTimer clock;
    clock.start();
    QString said;
    while (clock.elapsed() < 20000 && !said.contains(QStringLiteral("ready"))) {
        m_simulator.waitForReadyRead(500);
        said += QString::fromUtf8(m_simulator.readAllStandardOutput());
    }
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("tcp [0-9.]+:(\\d+)")).match(said);
    m_simulatorPort = m.hasMatch() ? m.captured(1).toInt() : 0;
    return m_simulatorPort > 0;
}

bool TestEndToEnd::startProgram()
{
    m_program.setVariable(QStringLiteral("PCR_WAIT_SCALE"), QString::fromLatin1(kWaitScale));
    m_program.setVariable(QStringLiteral("PCR_OFFICE_START_TIMEOUT"), QString::number(kOfficeStartTimeoutMs));
    m_program.setVariable(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_program.setWorkingDirectory(m_dir);
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    return m_program.launch(buildFile(QStringLiteral("PCR/PCR")));
}

// ---- X and the keyboard -----------------------------------------------------

QString TestEndToEnd::xdo(const QStringList &arguments, bool *ok)
{
    bool done = false;
    const QString out = runTool(QStringLiteral("xdotool"), arguments, 20000, &done);
    if (ok)
        *ok = done;
    return out;
}

QStringList TestEndToEnd::visibleWindows(const QString &title)
{
    if (m_program.state() != QProcess::Running)
        return {};
    // xdotool search ends with 1 when it finds nothing: not a failure here.
    Child tool;
    tool.start(QStringLiteral("xdotool"),
               QStringList{"search", "--all", "--onlyvisible", "--pid", QString::number(m_program.processId()),
                           "--name", title});
    if (!tool.waitForFinished(20000))
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QString TestEndToEnd::windowsShown()
{
    QStringList names;
    for (const QString &w : visibleWindows(QStringLiteral(".")))
        names << xdo({"getwindowname", w}).trimmed();
    return names.join(QStringLiteral(" | "));
}

QString TestEndToEnd::waitForWindow(const QString &title, int timeoutMs)
{
    return waitForAnyWindow({title}, timeoutMs);
}

QString TestEndToEnd::waitForAnyWindow(const QStringList &titles, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QStringList escaped;
    for (const QString &title : titles)
        escaped << QRegularExpression::escape(title);
    const QString pattern = QStringLiteral("^(%1)$").arg(escaped.join(QLatin1Char('|')));
    while (clock.elapsed() < timeoutMs && m_program.state() == QProcess::Running) {
        const QStringList found = visibleWindows(pattern);
        if (!found.isEmpty())
            return found.last();
        QTest::qWait(100);
    }
    qWarning().noquote() << "no window" << titles.join(QStringLiteral(" or ")) << "within" << timeoutMs
                         << "ms; shown:" << windowsShown() << "; program" << programState();
    return QString();
}

bool TestEndToEnd::waitForWindowGone(const QString &window, int timeoutMs)
{
    return waitFor(
        [&] {
            return !visibleWindows(QStringLiteral(".")).contains(window);
        },
        timeoutMs, "a window to go");
}

bool TestEndToEnd::focus(const QString &window)
{
    bool ok = false;
    xdo({"windowfocus", "--sync", window}, &ok);
    return ok;
}

void TestEndToEnd::keys(const QStringList &keys)
{
    xdo(QStringList{"key", "--delay", "40"} + keys);
}

void TestEndToEnd::type(const QString &text)
{
    xdo({"type", "--delay", "30", text});
}

Geometry TestEndToEnd::geometry(const QString &window)
{
    Geometry g;
    const QString out = xdo({"getwindowgeometry", "--shell", window});
    for (const QString &line : out.split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith(QLatin1String("X=")))
            g.x = value.toInt();
        else if (line.startsWith(QLatin1String("Y=")))
            g.y = value.toInt();
        else if (line.startsWith(QLatin1String("WIDTH=")))
            g.width = value.toInt();
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            g.height = value.toInt();
    }
    return g;
}

QImage TestEndToEnd::screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

void TestEndToEnd::screenshot(const QString &name)
{
    if (m_dir.isEmpty())
        return;
    const QString file = QDir(m_dir).filePath(QStringLiteral("screen-%1-%2.png").arg(++m_shot, 2, 10, QChar('0')).arg(name));
    screen().save(file);
    qInfo().noquote() << "screenshot" << file;
}

// The toolbar's icons, left to right, as [first, last] screen columns: the
// columns of the icon band that stand out from the toolbar's background.
QList<QPair<int, int>> TestEndToEnd::toolbarIcons(const QImage &shot, const Geometry &main)
{
    const int top = main.y + 15, bottom = main.y + 45;   // inside the 50-pixel icons
    const QRgb background = shot.pixel(main.x + main.width - 5, top);
    QList<QPair<int, int>> icons;
    int start = -1, last = -2;
    for (int x = main.x; x < main.x + main.width; ++x) {
        bool ink = false;
        for (int y = top; y <= bottom && !ink; y += 2) {
            const QRgb p = shot.pixel(x, y);
            ink = std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                    + std::abs(qBlue(p) - qBlue(background))
                > 90;
        }
        if (!ink)
            continue;
        if (x - last > 6) {   // a gap between two icons
            if (start >= 0)
                icons.append({start, last});
            start = x;
        }
        last = x;
    }
    if (start >= 0)
        icons.append({start, last});
    // Icons are 50 pixels wide; anything narrower is not one.
    QList<QPair<int, int>> result;
    for (const auto &icon : icons) {
        if (icon.second - icon.first >= 30)
            result.append(icon);
    }
    return result;
}

// The icon of the open page is drawn in grey.
bool TestEndToEnd::iconGrey(const QImage &shot, const Geometry &main, QPair<int, int> icon)
{
    qint64 saturation = 0, pixels = 0;
    for (int x = icon.first; x <= icon.second; ++x) {
        for (int y = main.y + 15; y <= main.y + 45; ++y) {
            const QRgb p = shot.pixel(x, y);
            saturation += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
            ++pixels;
        }
    }
    return pixels > 0 && saturation / pixels < 25;
}

// Clicks the toolbar button at that place (0 系统设置 … 11 关于) and waits
// until its icon shows the page open.
bool TestEndToEnd::openPage(int toolbarIndex)
{
    if (!focus(m_mainWindow))
        return false;
    const Geometry main = geometry(m_mainWindow);
    // A window just shown may not be painted yet.
    QList<QPair<int, int>> icons;
    waitFor([&] { return (icons = toolbarIcons(screen(), main)).size() == 12; }, 10000, "the toolbar");
    if (icons.size() != 12) {
        qWarning() << "toolbar icons found:" << icons;
        return false;
    }
    const QPair<int, int> icon = icons.at(toolbarIndex);
    xdo({"mousemove", "--sync", QString::number((icon.first + icon.second) / 2), QString::number(main.y + 30),
         "click", "1"});
    // Out of the way, so that no tooltip lies over the toolbar.
    xdo({"mousemove", "--sync", QString::number(main.x + main.width - 10), QString::number(main.y + main.height - 10)});
    return waitFor([&] { return iconGrey(screen(), main, icon); }, 10000, "the page to open");
}

// A page comes either with its first field focused or with none (the old
// page took the focus with it). Back one and on one leads to the first field
// from both: the previous of the first is the last, whose next is the first.
bool TestEndToEnd::focusFirstField()
{
    if (!focus(m_mainWindow))
        return false;
    keys({"shift+Tab", "Tab"});
    return true;
}

// Answers a message box (OK is its default button) and waits until it went.
bool TestEndToEnd::closeMessage(const QString &title)
{
    const QString box = waitForWindow(title);
    if (box.isEmpty() || !focus(box))
        return false;
    keys({"Return"});
    return waitForWindowGone(box);
}

// ---- the database -----------------------------------------------------------

QSqlDatabase TestEndToEnd::database()
{
    const QString name = QStringLiteral("e2e");
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(QDir(m_dir).filePath(QStringLiteral("PCR.db3")));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    db.open();
    return db;
}

int TestEndToEnd::count(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(database());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool TestEndToEnd::waitFor(const std::function<bool()> &condition, int timeoutMs, const char *what)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) {
            qWarning() << "timed out waiting for" << what;
            return false;
        }
        QTest::qWait(100);
    }
    return true;
}

QList<Row> TestEndToEnd::samples(const QString &model)
{
    QList<Row> rows;
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT Time, Data FROM CalibrationData WHERE Name = ? AND Model = ? ORDER BY rowid"));
    q.addBindValue(kProject);
    q.addBindValue(model);
    if (!q.exec())
        return rows;
    while (q.next()) {
        Row row;
        row.time = QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        for (const QString &v : q.value(1).toString().split(','))
            row.values.append(v.toDouble());
        rows.append(row);
    }
    return rows;
}

// The office writes the certificate and the record as .xls; a headless
// office of our own, with a profile of its own, turns them into .xlsx.
bool TestEndToEnd::convertToXlsx(const QStringList &files)
{
    const QString profile = QDir(m_dir).filePath(QStringLiteral("office-profile"));
    const QString out = QDir(m_dir).filePath(QStringLiteral("converted"));
    bool ok = false;
    runTool(QStringLiteral("soffice"),
            QStringList{"--headless", "--norestore", "--nologo",
                        "-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(), "--convert-to", "xlsx",
                        "--outdir", out}
                + files,
            180000, &ok, m_dir);
    return ok;
}

// ---- the flow ---------------------------------------------------------------

bool TestEndToEnd::login()
{
    const QString dialog = waitForWindow(QStringLiteral("用户登录") + kTrainingMark);
    if (dialog.isEmpty() || !focus(dialog))
        return false;
    keys({"ctrl+a"});
    type(QStringLiteral("admin"));
    keys({"Tab"});
    type(kPassword);
    keys({"Return"});
    m_mainWindow = waitForWindow(QStringLiteral("PCR仪校准系统软件") + kTrainingMark);
    return !m_mainWindow.isEmpty() && count("SELECT COUNT(*) FROM AuditLog WHERE Details = ?", {"用户登录。"}) == 1;
}

bool TestEndToEnd::runCalibration()
{
    if (!openPage(7) || !focusFirstField())   // 设备校准
        return false;
    // The page opens with its first list focused (PCR仪). The lists keep
    // their first items: the one PCR instrument, measuring instrument,
    // probe file and placement map there are.
    keys({"Tab", "Tab", "Tab", "Tab", "space",   // 均匀度校准 ticked
          "Tab",                                 // its cycle file: the first
          "Tab", "space",                        // 升降温速率校准 ticked
          "Tab", "Down",                         // its cycle file: the second
          "Tab",                                 // 样本线性校准 left unticked
          "Tab"});                               // 项目名称
    type(kProject);
    keys({"Tab"});
    type(kCompany);
    keys({"Tab", "ctrl+a"});
    type(QStringLiteral("23.5"));
    keys({"Tab", "ctrl+a"});
    type(QStringLiteral("45"));
    keys({"Tab", "ctrl+a"});
    type(QStringLiteral("1013"));
    // Tab walks 采集时长 (from config.ini) section by section, three, and
    // 启动时间 (already past: the run starts at once), six, to 采集间隔.
    keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "ctrl+a"});
    type(QStringLiteral("1"));   // 采集间隔
    keys({"Tab"});
    type(kRemarks);
    keys({"Tab"});
    type(kCalibrated);
    keys({"Tab"});
    type(kChecked);
    keys({"Tab"});   // 开始
    if (m_shots)
        screenshot(QStringLiteral("calibration-set-up"));

    // A phase starts the simulated programme afresh and is seen started by
    // its audit entry "开始校准。", marked as training.
    const auto press = [this](int starts) {
        m_simulator.write("time 0\n");
        m_simulator.waitForBytesWritten(5000);
        keys({"space"});
        const QString started = QStringLiteral("开始校准。") + kTrainingMark;
        return waitFor([&] { return count("SELECT COUNT(*) FROM AuditLog WHERE Details = ?", {started}) == starts; },
                       5000, "the phase to start");
    };
    const auto phaseEnd = [this](const QString &model) {
        // The end of a phase says "校准停止!" in a box titled 提示.
        const QString box = waitForWindow(QStringLiteral("提示"), kPhaseTimeoutMs);
        if (box.isEmpty())
            return false;
        if (m_shots)
            screenshot(model);
        const auto stored = [&] {
            return count("SELECT COUNT(*) FROM CalibrationData WHERE Name = ? AND Model = ?", {kProject, model});
        };
        if (!waitFor([&] { return stored() == kReadingsPerPhase; }, 30000, "every reading of the phase stored")) {
            qWarning() << model << "readings stored:" << stored();
            return false;
        }
        if (!focus(box))
            return false;
        keys({"Return"});
        return waitForWindowGone(box);
    };
    if (!press(1) || !phaseEnd(kUniformityModel))
        return false;
    // The button, now 继续, was disabled until the first phase's worker had
    // gone (before the box could be answered), and the focus moved on to the
    // next field then: one back is the button.
    if (!focus(m_mainWindow))
        return false;
    keys({"shift+Tab"});
    const bool started = press(2);
    if (!started || !phaseEnd(kRateModel))
        return false;
    return waitFor([this] { return count("SELECT COUNT(*) FROM Calibration WHERE CalibrationName = ?", {kProject}) == 1; },
                   30000, "the run record");
}

bool TestEndToEnd::openRunInBrowser()
{
    if (!openPage(8) || !focusFirstField())   // 数据导出
        return false;
    // 查询 lists the run; into the list, where the space bar selects it.
    type(kProject);
    keys({"Tab", "space", "Tab", "space"});
    if (m_shots)
        screenshot(QStringLiteral("run-selected"));
    // The selected row is the one block of the selection colour.
    const Geometry main = geometry(m_mainWindow);
    const QImage shot = screen();
    const QRgb highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = main.y; y < main.y + main.height; ++y) {
        int first = -1, last = -1, n = 0;
        for (int x = main.x; x < main.x + main.width; ++x) {
            if ((shot.pixel(x, y) & 0xffffff) == (highlight & 0xffffff)) {
                if (first < 0)
                    first = x;
                last = x;
                ++n;
            }
        }
        if (n >= 100) {
            if (top < 0)
                top = y;
            bottom = y;
            left = first;
            right = last;
        }
    }
    if (top < 0) {
        qWarning() << "no selected row to be seen";
        return false;
    }
    xdo({"mousemove", "--sync", QString::number((left + right) / 2), QString::number((top + bottom) / 2), "click",
         "--repeat", "2", "--delay", "80", "1"});
    return true;
}

// The export buttons sit in a row of their own below the chart, on the
// right; the focused one is framed in the selection colour.
bool TestEndToEnd::focusInExportButtons(const QImage &shot)
{
    const Geometry main = geometry(m_mainWindow);
    int framed = 0;
    for (int y = main.y + main.height - 95; y < main.y + main.height - 35; ++y) {
        for (int x = main.x + main.width / 2; x < main.x + main.width; ++x) {
            const QRgb p = shot.pixel(x, y);
            framed += qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 20;
        }
    }
    return framed >= 20;
}

// From the run list Tab walks on, one field at a time (each step waits for
// the screen to show it), until the focus reaches the export row: its first
// button, 校准证书. After an export the focus is back on its button and the
// next one is one Tab on. The space bar presses.
bool TestEndToEnd::exportFile(bool fromList, const QString &file, bool confirmSegments)
{
    if (!focus(m_mainWindow))
        return false;
    // The page above the status bar, whose clock changes by itself.
    const Geometry main = geometry(m_mainWindow);
    const QRect page(main.x, main.y, main.width, main.height - 30);
    QImage shot = screen();
    bool reached = false;
    for (int step = 0; step < (fromList ? 60 : 1); ++step) {
        keys({"Tab"});
        const QImage before = shot.copy(page);
        waitFor([&] { return (shot = screen()).copy(page) != before; }, 3000, "the focus to move");
        reached = focusInExportButtons(shot);
        if (reached)
            break;
    }
    if (!reached) {
        qWarning() << "the focus did not reach the export buttons";
        return false;
    }
    if (m_shots)
        screenshot(QStringLiteral("before-export"));
    keys({"space"});
    if (confirmSegments) {
        // The step segments found by the program: accepted with 确定, the
        // last of the dialog's buttons.
        const QString confirm = waitForWindow(QStringLiteral("导出确认"));
        if (confirm.isEmpty() || !focus(confirm))
            return false;
        if (m_shots)
            screenshot(QStringLiteral("segments"));
        keys({"Tab", "Tab", "Tab", "Tab", "Tab", "space"});
    }
    const QString save = waitForWindow(QStringLiteral("保存文件"));
    if (save.isEmpty() || !focus(save))
        return false;
    type(file);
    keys({"Return"});
    // Success is told under 提示, failure under 警告.
    const QString box = waitForAnyWindow({QStringLiteral("提示"), QStringLiteral("警告")}, kExportTimeoutMs);
    if (box.isEmpty())
        return false;
    if (xdo({"getwindowname", box}).trimmed() != QStringLiteral("提示")) {
        screenshot(QStringLiteral("export-failed"));
        qWarning().noquote() << "the export failed; end of the program's log:\n" + programLogTail(8);
        return false;
    }
    if (m_shots)
        screenshot(QStringLiteral("exported"));
    if (!focus(box))
        return false;
    keys({"Return"});
    return waitForWindowGone(box) && QFileInfo(file).size() > 0;
}

bool TestEndToEnd::closeProgram()
{
    // The export's own dialog goes a moment after its message box; until it
    // has, the main window is blocked and ignores a close request.
    if (!waitFor([this] { return visibleWindows(QStringLiteral(".")) == QStringList{m_mainWindow}; },
                 kWindowTimeoutMs, "the main window alone")) {
        qWarning().noquote() << "windows shown:" << windowsShown();
        return false;
    }
    // Sent as the window manager's close button does. Should it still bring
    // no question, it is sent again, and the test says so.
    QString question;
    for (int attempt = 1; attempt <= 3 && question.isEmpty() && m_program.state() == QProcess::Running; ++attempt) {
        if (!requestClose(m_mainWindow.toUInt())) {
            qWarning() << "the close request could not be sent";
            return false;
        }
        question = waitForWindow(QStringLiteral("退出程序"), 20000);
        if (question.isEmpty())
            qWarning() << "close request" << attempt << "brought no exit question";
    }
    if (question.isEmpty()) {
        qWarning().noquote() << "no exit question; program" << programState() << "\nend of the program's log:\n"
                                    + programLogTail(20);
        return false;
    }
    // 否 is the default button: 是 is chosen by its key (Y). A key that
    // reaches the question before it has the focus is pressed again, and the
    // test says so.
    for (int attempt = 1; attempt <= 3 && visibleWindows(QStringLiteral(".")).contains(question); ++attempt) {
        if (attempt > 1)
            qWarning() << "the exit question is still shown after answer" << attempt - 1 << "; answering again";
        if (focus(question))
            keys({"alt+y"});
        waitForWindowGone(question, 20000);
    }

    QElapsedTimer clock;
    clock.start();
    const bool ended = m_program.state() == QProcess::NotRunning || m_program.waitForFinished(kExitTimeoutMs);
    if (ended && m_program.exitStatus() == QProcess::NormalExit && m_program.exitCode() == 0) {
        qInfo() << "the program ended" << clock.elapsed() << "ms after the exit question";
        return true;
    }
    // The program's error output (a sanitizer's report, say) is above.
    qWarning().noquote() << "the program did not end cleanly after the exit question:" << programState() << "after"
                         << clock.elapsed() << "ms\nend of the program's log:\n" + programLogTail(20);
    if (!ended)
        qWarning().noquote() << "threads of the program:\n" + programStacks();
    return false;
}

QString TestEndToEnd::programState()
{
    if (m_program.state() != QProcess::NotRunning)
        return QStringLiteral("still running, showing: ") + windowsShown();
    if (m_program.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("killed by signal %1 (%2)")
            .arg(m_program.exitCode())
            .arg(QString::fromLocal8Bit(strsignal(m_program.exitCode())));
    return QStringLiteral("ended with exit code %1").arg(m_program.exitCode());
}

// The program writes its diagnostics to a daily log file in its folder.
QString TestEndToEnd::programLogTail(int lines)
{
    const QDir dir(m_dir);
    const QStringList logs = dir.entryList({QStringLiteral("log_*.log")}, QDir::Files, QDir::Name);
    QFile log(logs.isEmpty() ? QString() : dir.filePath(logs.last()));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log file)");
    const QStringList all = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return all.mid(qMax(0, all.size() - lines)).join(QLatin1Char('\n'));
}

// Where each thread of a program that does not end is waiting, when gdb is
// there to tell.
QString TestEndToEnd::programStacks()
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty() || m_program.state() == QProcess::NotRunning)
        return QStringLiteral("(no gdb)");
    bool ok = false;
    return runTool(gdb,
                   {QStringLiteral("-p"), QString::number(m_program.processId()), QStringLiteral("-batch"),
                    QStringLiteral("-ex"), QStringLiteral("thread apply all bt 25")},
                   120000, &ok);
}

// ---- the test -----------------------------------------------------------------

// The close request reaches its window also when the X server reads it late,
// as a busy Xvfb does: the server is stopped while the request goes out and
// goes on only once the sender has hung up, or waits for its answer.
void TestEndToEnd::closeRequestSurvivesBusyServer()
{
    // The window's owner: a connection of the test whose events are read here.
    xcb_connection_t *owner = xcb_connect(nullptr, nullptr);
    const auto disconnect = qScopeGuard([owner] { xcb_disconnect(owner); });
    QVERIFY(!xcb_connection_has_error(owner));
    ucred server{};
    socklen_t size = sizeof server;
    if (::getsockopt(xcb_get_file_descriptor(owner), SOL_SOCKET, SO_PEERCRED, &server, &size) != 0 || server.pid <= 0)
        QSKIP("the X server is no local process");
    const xcb_window_t window = xcb_generate_id(owner);
    xcb_create_window(owner, XCB_COPY_FROM_PARENT, window, xcb_setup_roots_iterator(xcb_get_setup(owner)).data->root,
                      0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    free(xcb_get_input_focus_reply(owner, xcb_get_input_focus(owner), nullptr));

    for (int attempt = 0; attempt < 3; ++attempt) {
        auto request = std::make_unique<CloseRequest>();
        QVERIFY(request->isValid());
        QCOMPARE(::kill(server.pid, SIGSTOP), 0);
        auto resume = qScopeGuard([&server] { ::kill(server.pid, SIGCONT); });
        std::atomic_bool done{false};
        bool sent = false;
        std::thread sender([&] {
            sent = request->send(window);
            request.reset();
            done = true;
        });
        // A sender that does not wait for the answer has hung up at once.
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 300)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        resume.dismiss();
        ::kill(server.pid, SIGCONT);
        sender.join();
        QVERIFY(sent);

        bool delivered = false;
        clock.restart();
        while (!delivered && clock.elapsed() < 5000) {
            xcb_generic_event_t *event = xcb_poll_for_event(owner);
            if (!event) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            delivered = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
                && reinterpret_cast<xcb_client_message_event_t *>(event)->window == window;
            free(event);
        }
        QVERIFY2(delivered, "the close request was lost");
    }
}

void TestEndToEnd::calibrationToReports()
{
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(startSimulator(), "the simulator did not start");
    QVERIFY2(prepareFolder(), "the working folder was not made");
    QVERIFY2(startProgram(), "the program did not start");

    QVERIFY2(login(), "login");
    QVERIFY2(runCalibration(), "calibration run");
    qInfo() << "calibration done after" << clock.elapsed() / 1000 << "s";

    const QString certificate = QDir(m_dir).filePath(QStringLiteral("certificate.xls"));
    const QString record = QDir(m_dir).filePath(QStringLiteral("record.xls"));
    const QString raw = QDir(m_dir).filePath(QStringLiteral("raw.xlsx"));
    QVERIFY2(openRunInBrowser(), "run opened in 数据导出");
    QVERIFY2(exportFile(true, certificate, true), "certificate exported");
    QVERIFY2(exportFile(false, record, true), "original record exported");
    QVERIFY2(exportFile(false, raw, false), "raw workbook exported");
    QVERIFY2(closeProgram(), "program closed");
    qInfo() << "program closed after" << clock.elapsed() / 1000 << "s";

    // ---- what the program stored ----
    QCOMPARE(count("SELECT COUNT(*) FROM AuditLog WHERE Details = ?", {"退出软件。"}), 1);
    // Made in training, and marked so.
    QCOMPARE(count("SELECT COUNT(*) FROM AuditLog WHERE Details = ?", {QStringLiteral("开始校准。") + kTrainingMark}),
             2);
    QCOMPARE(count("SELECT COUNT(*) FROM AuditLog WHERE Details = ?", {"校准报告导出：" + kProject}), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM AuditLog WHERE Details = ?", {"校准记录导出：" + kProject}), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM AuditLog WHERE Details = ?", {"原始数据导出：" + kProject}), 1);
    {
        QSqlQuery q(database());
        QVERIFY(q.exec("SELECT Company, Interval, AmbientTemperature, AmbientHumidity, AmbientPressure, Calibrated, "
                       "Checked, ProjectRemarks, NumberChannels, Uniformity, Rate FROM Calibration"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), kCompany);
        QCOMPARE(q.value(1).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(2).toDouble(), 23.5);
        QCOMPARE(q.value(3).toString(), QStringLiteral("45"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("1013"));
        QCOMPARE(q.value(5).toString(), kCalibrated);
        QCOMPARE(q.value(6).toString(), kChecked);
        QCOMPARE(q.value(7).toString(), kRemarks);
        QCOMPARE(q.value(8).toInt(), kProbes);
        QCOMPARE(q.value(9).toString(), QStringLiteral("端到端均匀度"));
        QCOMPARE(q.value(10).toString(), QStringLiteral("端到端升降温"));
    }

    // ---- the figures, worked out from the stored samples ----
    const QList<Row> uniformityRows = samples(kUniformityModel);
    const QList<Row> rateRows = samples(kRateModel);
    QCOMPARE(uniformityRows.size(), kReadingsPerPhase);
    QCOMPARE(rateRows.size(), kReadingsPerPhase);
    for (const Row &row : uniformityRows + rateRows) {
        QVERIFY(row.time.isValid());
        QCOMPARE(row.values.size(), kProbes);
    }
    // The rate phase must have caught the block before it rose.
    QVERIFY2(rateRows.first().values.first() < kRateSteps.at(0).temperature + 5,
             "the rate phase started late on the simulated programme");
    const QList<QList<Row>> segs = segments(uniformityRows, kUniformitySteps, kProbes, kInterval);
    QCOMPARE(segs.size(), kUniformitySteps.size());
    const QList<UniformityRow> table = uniformity(segs, kUniformitySteps, kProbes);
    QCOMPARE(table.size(), 3);
    const std::optional<Rates> rates = E2eAnalysis::rates(rateRows, kRateSteps, kProbes);
    QVERIFY2(rates.has_value(), "no rise and fall in the rate samples");
    qInfo() << "heating" << rates->heatingRate << "℃/s over" << rates->heatingSeconds << "s, cooling"
            << rates->coolingRate << "℃/s over" << rates->coolingSeconds << "s";

    QVERIFY2(convertToXlsx({certificate, record}), "the office did not convert the reports");
    const XlsxSheet cert = XlsxSheet::read(QDir(m_dir).filePath(QStringLiteral("converted/certificate.xlsx")));
    const XlsxSheet rec = XlsxSheet::read(QDir(m_dir).filePath(QStringLiteral("converted/record.xlsx")));
    const XlsxSheet rawSheet = XlsxSheet::read(raw);
    QVERIFY(cert.ok);
    QVERIFY(rec.ok);
    QVERIFY(rawSheet.ok);
    m_record = QDir(m_dir).filePath(QStringLiteral("converted/record.xlsx"));

    const auto checkCell = [](const XlsxSheet &sheet, int row, int column, double expected, double tolerance,
                              const char *what) {
        const QString text = sheet.cell(cellRef(row, column));
        const std::optional<double> value = number(text);
        if (!value || !near(*value, expected, tolerance)) {
            qWarning().noquote() << what << cellRef(row, column) << "reads" << text << "expected" << expected;
            return false;
        }
        return true;
    };

    // Certificate: the first table (set temperature, mean, deviation, U)
    // from row 4, the spread table below it, then the two rates.
    const int n = table.size();
    const int g = n - 1;
    for (int i = 0; i < n; ++i) {
        const UniformityRow &r = table.at(i);
        QVERIFY(checkCell(cert, 4 + i, 1, r.setTemperature, 1e-9, "certificate set temperature"));
        QVERIFY(checkCell(cert, 4 + i, 2, r.overallMean, kTwoDecimals, "certificate mean"));
        QVERIFY(checkCell(cert, 4 + i, 3, r.setTemperature - r.overallMean, kTwoDecimals, "certificate deviation"));
        QVERIFY(checkCell(cert, 4 + i, 4, r.expandedUncertainty, kTwoDecimals, "certificate uncertainty"));
        QVERIFY(checkCell(cert, g + 8 + i, 1, r.setTemperature, 1e-9, "certificate set temperature (spread)"));
        QVERIFY(checkCell(cert, g + 8 + i, 3, r.spread, kTwoDecimals, "certificate spread"));
    }
    QVERIFY(checkCell(cert, 2 * g + 11, 2, rates->heatingRate, kTwoDecimals, "certificate heating rate"));
    QVERIFY(checkCell(cert, 2 * g + 14, 2, rates->coolingRate, kTwoDecimals, "certificate cooling rate"));

    // Original record: set temperature and the 15 probe means per row from
    // row 10, then heating and cooling start, end and time.
    const int G = n;
    for (int i = 0; i < n; ++i) {
        const UniformityRow &r = table.at(i);
        QVERIFY(checkCell(rec, 10 + i, 1, r.setTemperature, 1e-9, "record set temperature"));
        for (int p = 0; p < kProbes; ++p)
            QVERIFY(checkCell(rec, 10 + i, 2 + p, r.probeMeans.at(p), kTwoDecimals, "record probe mean"));
    }
    QVERIFY(checkCell(rec, G + 12, 3, rates->heatingStart, kTwoDecimals, "record heating start"));
    QVERIFY(checkCell(rec, G + 12, 7, rates->heatingEnd, kTwoDecimals, "record heating end"));
    QVERIFY(checkCell(rec, G + 12, 11, rates->heatingSeconds, 1e-9, "record heating time"));
    QVERIFY(checkCell(rec, G + 15, 3, rates->coolingStart, kTwoDecimals, "record cooling start"));
    QVERIFY(checkCell(rec, G + 15, 7, rates->coolingEnd, kTwoDecimals, "record cooling end"));
    QVERIFY(checkCell(rec, G + 15, 11, rates->coolingSeconds, 1e-9, "record cooling time"));

    // Raw workbook: every stored sample of both phases, in order, with its
    // time and its 15 values to 2 decimals.
    const auto checkRows = [&](const QList<Row> &rows, int firstRow) {
        for (int i = 0; i < rows.size(); ++i) {
            const int r = firstRow + i;
            const QString time = rows.at(i).time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
            if (rawSheet.cell(cellRef(r, 1)) != time) {
                qWarning().noquote() << "raw time" << cellRef(r, 1) << rawSheet.cell(cellRef(r, 1)) << "expected" << time;
                return false;
            }
            for (int p = 0; p < kProbes; ++p) {
                if (!checkCell(rawSheet, r, 2 + p, rows.at(i).values.at(p), kTwoDecimals, "raw value"))
                    return false;
            }
        }
        return true;
    };
    QCOMPARE(rawSheet.cell("A3"), kUniformityModel);
    QVERIFY(checkRows(uniformityRows, 4));
    QCOMPARE(rawSheet.cell(cellRef(kReadingsPerPhase + 5, 1)), kRateModel);
    QVERIFY(checkRows(rateRows, kReadingsPerPhase + 6));
    QCOMPARE(rawSheet.lastRow, 2 * kReadingsPerPhase + 5);
    qInfo() << "whole test" << clock.elapsed() / 1000 << "s";
}

// The pressure is entered in mbar (the page's unit) and must be shown so.
void TestEndToEnd::recordShowsPressureInMillibar()
{
    if (m_record.isEmpty())
        QSKIP("no original record was written");
    const XlsxSheet rec = XlsxSheet::read(m_record);
    QVERIFY(rec.ok);
    QString row6;
    for (int column = 1; column <= 16; ++column)
        row6 += rec.cell(cellRef(6, column)) + QLatin1Char(' ');
    QVERIFY2(row6.contains(QStringLiteral("1013")), qPrintable(row6));
    QVERIFY2(row6.contains(QStringLiteral("mbar")) && !row6.contains(QStringLiteral("kPa")), qPrintable(row6));
}

QTEST_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
