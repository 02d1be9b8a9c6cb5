// pcr-bench [--list] [section...]: prints the figures of the named sections,
// or of all of them, on data the sections make themselves.
#include "Bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Keeps a table of named benchmark sections and runs the ones asked for on the command line, or
// the whole table when none is named. Sections enter through registerSection and main looks them
// up by name, so they must be registered before main reads the table. The timing helpers turn
// nanoseconds into milliseconds and print to the stdout stream that main also uses. A section that
// returns anything but 0 counts as failed; the later ones still run, and the exit code becomes 1.
struct Section {
    QString summary;
    Bench::Run run = nullptr;
};

// The map is built on first use, so a registration made during static initialisation, before main,
// already finds it. QMap keeps its keys sorted, which sets the order of --list and of a full run.
QMap<QString, Section> &sections()
{
    static QMap<QString, Section> all;
    return all;
}

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

} // namespace

namespace Bench {

// A second registration under the same name replaces the first. The constant result allows a call
// from a variable's initialiser.
bool registerSection(const char *name, const char *summary, Run run)
{
    sections().insert(QString::fromUtf8(name), Section{QString::fromUtf8(summary), run});
    return true;
}

Stats summarize(QVector<qint64> nanoseconds)
{
    Stats stats;
    stats.count = nanoseconds.size();
    if (nanoseconds.isEmpty())
        return stats;
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    const int n = nanoseconds.size();
    // An even count averages the two middle samples: 1, 2, 3 and 10 ms give 2.5 ms.
    stats.median = n % 2 ? ms(nanoseconds[n / 2]) : (ms(nanoseconds[n / 2 - 1]) + ms(nanoseconds[n / 2])) / 2;
    // The index is cut to a whole number: 100 samples read index 95, and 20 samples read index 19,
    // the largest.
    stats.p95 = ms(nanoseconds[std::min(n - 1, int(n * 0.95))]);
    stats.max = ms(nanoseconds.last());
    double sum = 0;
    for (qint64 ns : nanoseconds)
        sum += ms(ns);
    stats.mean = sum / n;
    return stats;
}

void printStats(const QString &label, const Stats &s)
{
    out() << QStringLiteral("  %1  n=%2  median %3 ms  p95 %4 ms  max %5 ms  mean %6 ms\n")
                 .arg(label, -46)
                 .arg(s.count)
                 .arg(s.median, 0, 'f', 3)
                 .arg(s.p95, 0, 'f', 3)
                 .arg(s.max, 0, 'f', 3)
                 .arg(s.mean, 0, 'f', 3);
    out().flush();
}

void printValue(const QString &label, double value, const QString &unit)
{
    out() << QStringLiteral("  %1  %2 %3\n").arg(label, -46).arg(value, 0, 'f', 3).arg(unit);
    out().flush();
}

bool timedFill(QTextStream &stream, const QString &label, const std::function<bool()> &fill)
{
    QElapsedTimer timer;
    timer.start();
    if (!fill()) {
        stream << "  cannot fill the scratch database\n";
        stream.flush();
        return false;
    }
    printValue(label, timer.nsecsElapsed() / 1e6, QStringLiteral("ms"));
    return true;
}

// An unset, non-numeric, zero or negative variable gives the fallback.
int sizeFromEnvironment(const char *variable, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace Bench

int main(int argc, char *argv[])
{
    // Figures are taken without a display unless one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList wanted = app.arguments().mid(1);
    if (wanted.contains(QStringLiteral("--list")) || wanted.contains(QStringLiteral("--help"))) {
        for (auto it = sections().cbegin(); it != sections().cend(); ++it)
            out() << it.key() << "\t" << it->summary << "\n";
        return 0;
    }
    // Every name is checked before the first section runs, so a mistyped one costs no measuring
    // time.
    for (const QString &name : qAsConst(wanted)) {
        if (!sections().contains(name)) {
            std::fprintf(stderr, "pcr-bench: no section \"%s\" (see --list)\n", qPrintable(name));
            return 2;
        }
    }
    if (wanted.isEmpty())
        wanted = sections().keys();

#ifdef NDEBUG
    const char *build = "optimised";
#else
    const char *build = "debug";
#endif
    out() << "pcr-bench, Qt " << qVersion() << ", " << build << " build, platform "
          << QGuiApplication::platformName() << "\n";
    int failures = 0;
    for (const QString &name : qAsConst(wanted)) {
        const Section &section = sections()[name];
        out() << "\n== " << name << ": " << section.summary << " ==\n";
        out().flush();
        if (section.run() != 0) {
            out() << "  FAILED\n";
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
