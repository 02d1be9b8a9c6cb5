/*
 * Keeps the measured points of calibration and verification in the settings file and decides where
 * a run may start. load() builds a ProbeProgress from the stored keys, callers change it through
 * append(), restart() or takeOwnership(), and nothing reaches the file until one of the store()
 * functions is called. The number of temperatures is the count of finished points, so the
 * per-point lists beyond it carry no meaning. The remaining functions check the set points entered
 * for a run.
 */
#include "probe/ProbeProgress.h"

#include "core/SettingsFile.h"
#include "core/Tool.h"

#include <QCoreApplication>
#include <QSettings>

#include <cmath>

namespace {

const char *kindGroup(ProbeRunKind kind)
{
    return kind == ProbeRunKind::Calibration ? "TCalibration" : "TVerification";
}
const char *kindTemperatures(ProbeRunKind kind)
{
    return kind == ProbeRunKind::Calibration ? "CalibrationTemp" : "VerificationTemp";
}
// Prefix of a per-point key; the point number from 1 to 9 is appended, as in "DeviceOhm1".
const char *kindPoint(ProbeRunKind kind)
{
    return kind == ProbeRunKind::Calibration ? "DeviceOhm" : "DeviceTemp";
}

// Holds the full path, so it must be used outside beginGroup(); inside the group the name would be
// prefixed a second time.
const char *const UnsavedFitKey = "TCalibration/UnsavedFit";

void storeKind(QSettings &settings, ProbeRunKind kind, const ProbeProgress &progress)
{
    const ProbeKindProgress &of = progress.of(kind);
    settings.beginGroup(QLatin1String(kindGroup(kind)));
    settings.setValue(QLatin1String(kindTemperatures(kind)), of.temperatures);
    // All nine keys are written, including those past the finished points, so lists emptied by
    // clear() also replace their old values in the file.
    for (int k = 1; k <= ProbeMaxPoints; ++k)
        settings.setValue(QLatin1String(kindPoint(kind)) + QString::number(k), of.points.value(k - 1));
    settings.endGroup();
    if (kind == ProbeRunKind::Calibration)
        settings.setValue(QLatin1String(UnsavedFitKey), progress.unsavedFit);
}

void loadKind(QSettings &settings, ProbeRunKind kind, ProbeKindProgress &progress)
{
    settings.beginGroup(QLatin1String(kindGroup(kind)));
    progress.temperatures = settings.value(QLatin1String(kindTemperatures(kind))).toStringList();
    for (int k = 1; k <= ProbeMaxPoints; ++k)
        progress.points[k - 1] = settings.value(QLatin1String(kindPoint(kind)) + QString::number(k)).toStringList();
    settings.endGroup();
}

} // namespace

bool ProbeKindProgress::append(const QString &temperature, const QStringList &values)
{
    // The count before appending is also the index of the new point: with 3 temperatures, the
    // values go to points[3], the fourth point, replacing any list left there by restart().
    const int k = temperatures.size();
    if (k >= ProbeMaxPoints)
        return false;
    temperatures << temperature;
    points[k] = values;
    return true;
}

void ProbeKindProgress::clear()
{
    temperatures.clear();
    // The lists are emptied but not removed, because append() and loadKind() index into nine
    // existing entries.
    for (QStringList &list : points)
        list.clear();
}

bool ProbeProgress::takeOwnership(const QString &name)
{
    if (name == owner)
        return false;
    owner = name;
    calibration.clear();
    verification.clear();
    unsavedFit = false;
    return true;
}

void ProbeProgress::restart(ProbeRunKind kind)
{
    // done() then returns 0, so the next append() writes to points[0].
    of(kind).temperatures.clear();
    if (kind == ProbeRunKind::Calibration)
        unsavedFit = false;
}

ProbeProgress ProbeProgress::load()
{
    Tool::SettingsFile settings;
    ProbeProgress progress;
    progress.owner = settings.value(QStringLiteral("TChannel/Channel")).toString();
    loadKind(settings, ProbeRunKind::Calibration, progress.calibration);
    loadKind(settings, ProbeRunKind::Verification, progress.verification);
    progress.unsavedFit = settings.value(QLatin1String(UnsavedFitKey)).toBool();
    return progress;
}

void ProbeProgress::store() const
{
    Tool::SettingsFile settings;
    settings.setValue(QStringLiteral("TChannel/Channel"), owner);
    storeKind(settings, ProbeRunKind::Calibration, *this);
    storeKind(settings, ProbeRunKind::Verification, *this);
    settings.sync();
}

// Storing a verification leaves the unsaved-fit flag in the file untouched, as storeKind() writes
// it for calibration only.
void ProbeProgress::store(ProbeRunKind kind) const
{
    Tool::SettingsFile settings;
    settings.setValue(QStringLiteral("TChannel/Channel"), owner);
    storeKind(settings, kind, *this);
    settings.sync();
}

ResumeDecision resumeDecision(const QString &owner, const QString &name, int done, int setPoints)
{
    // Ownership is tested first, because another probe file's point count says nothing about this
    // run. For the same owner, 3 of 5 points done gives Ask and 5 of 5 gives DataError.
    if (name != owner)
        return ResumeDecision::NewOwner;
    if (done <= 0)
        return ResumeDecision::Fresh;
    if (done < setPoints)
        return ResumeDecision::Ask;
    return ResumeDecision::DataError;
}

bool collectSetPoints(const QStringList &texts, const QList<bool> &liquids, QList<double> &points,
                      QList<bool> &flags, QString &error)
{
    QList<double> collected;
    QList<bool> marks;
    for (int k = 0; k < texts.size() && k < ProbeMaxPoints; ++k) {
        const QString text = texts.at(k).trimmed();
        // Later edits are not looked at: "10", "20", "", "30" counts as two points and fails the
        // minimum below.
        if (text.isEmpty())
            break;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            // Translated before the number goes in, so that one catalogue
            // entry serves every point.
            error = QCoreApplication::translate("Thermistor", "温度点%1设置错误！").arg(k + 1);
            return false;
        }
        collected << value;
        marks << liquids.value(k, false);
    }
    if (collected.size() < ProbeMinPoints) {
        error = QCoreApplication::translate("Thermistor", "温度点数不许少于4个！");
        return false;
    }
    // The outputs are set only on success; after an error the caller's lists are unchanged.
    points = collected;
    flags = marks;
    return true;
}

// Accepts "5.", ".5" and "-.5", but not "+5" or "1e3".
QString setPointPattern()
{
    return QStringLiteral("^-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$");
}
