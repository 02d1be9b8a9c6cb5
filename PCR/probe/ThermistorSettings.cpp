/*
 * Moves the page's choices between memory and the settings file, one group per subject, and hands
 * the progress to its own load and store. Both directions spell the same group and key names
 * separately, so a key renamed on one side only would read back as empty. The settings object
 * lives in an inner block in both directions and is gone before the progress is read or written.
 */
#include "probe/ThermistorSettings.h"

#include "core/SettingsFile.h"

#include <QSettings>

namespace {

// No group may be open on entry, because beginGroup nests: inside "TSet" the keys would land under
// TSet/TField.
void storeDevice(QSettings &settings, const QString &group, const DeviceParameter &device)
{
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("Name"), device.Name);
    settings.setValue(QStringLiteral("Mode"), device.Mode);
    settings.setValue(QStringLiteral("IP"), device.IP);
    settings.setValue(QStringLiteral("Port"), device.Port);
    settings.endGroup();
}

DeviceParameter readDevice(QSettings &settings, const QString &group)
{
    DeviceParameter device;
    settings.beginGroup(group);
    // value() is given no default, so a missing key yields an invalid QVariant that toString turns
    // into an empty text, with no check needed here.
    device.Name = settings.value(QStringLiteral("Name")).toString();
    device.Mode = settings.value(QStringLiteral("Mode")).toString();
    device.IP = settings.value(QStringLiteral("IP")).toString();
    device.Port = settings.value(QStringLiteral("Port")).toString();
    settings.endGroup();
    return device;
}

} // namespace

ThermistorSettings ThermistorSettings::load()
{
    ThermistorSettings s;
    {
        Tool::SettingsFile settings;
        s.field = readDevice(settings, QStringLiteral("TField"));
        s.criteria = readDevice(settings, QStringLiteral("TCriteria"));
        s.collection = readDevice(settings, QStringLiteral("TCollection"));
        settings.beginGroup(QStringLiteral("TStandardizer"));
        s.delay = settings.value(QStringLiteral("Delay")).toString();
        s.index = settings.value(QStringLiteral("Index")).toString();
        s.number = settings.value(QStringLiteral("Number")).toString();
        s.mode = settings.value(QStringLiteral("Mode")).toString();
        s.R0 = settings.value(QStringLiteral("R0")).toString();
        s.A4 = settings.value(QStringLiteral("A4")).toString();
        s.B4 = settings.value(QStringLiteral("B4")).toString();
        s.A = settings.value(QStringLiteral("A")).toString();
        s.B = settings.value(QStringLiteral("B")).toString();
        s.C = settings.value(QStringLiteral("C")).toString();
        s.D = settings.value(QStringLiteral("D")).toString();
        settings.endGroup();
        settings.beginGroup(QStringLiteral("TSet"));
        // Keys count from 1 and the lists from 0, so Temp1 fills setPoints[0]. Operator [] does
        // not grow a list; this relies on the member initialisers having made ProbeMaxPoints
        // entries.
        for (int k = 1; k <= ProbeMaxPoints; ++k) {
            s.setPoints[k - 1] = settings.value(QStringLiteral("Temp") + QString::number(k)).toString();
            s.liquids[k - 1] = settings.value(QStringLiteral("Liquid") + QString::number(k)).toBool();
        }
        settings.endGroup();
    }
    s.progress = ProbeProgress::load();
    return s;
}

void ThermistorSettings::store() const
{
    {
        Tool::SettingsFile settings;
        storeDevice(settings, QStringLiteral("TField"), field);
        storeDevice(settings, QStringLiteral("TCriteria"), criteria);
        storeDevice(settings, QStringLiteral("TCollection"), collection);
        settings.beginGroup(QStringLiteral("TStandardizer"));
        settings.setValue(QStringLiteral("Delay"), delay);
        settings.setValue(QStringLiteral("Index"), index);
        settings.setValue(QStringLiteral("Number"), number);
        settings.setValue(QStringLiteral("Mode"), mode);
        settings.setValue(QStringLiteral("R0"), R0);
        settings.setValue(QStringLiteral("A4"), A4);
        settings.setValue(QStringLiteral("B4"), B4);
        settings.setValue(QStringLiteral("A"), A);
        settings.setValue(QStringLiteral("B"), B);
        settings.setValue(QStringLiteral("C"), C);
        settings.setValue(QStringLiteral("D"), D);
        settings.endGroup();
        settings.beginGroup(QStringLiteral("TSet"));
        for (int k = 1; k <= ProbeMaxPoints; ++k) {
            // value() rather than [] tolerates a shorter list: the missing entries are written as
            // an empty text and false, which also overwrites what an earlier store left there.
            settings.setValue(QStringLiteral("Temp") + QString::number(k), setPoints.value(k - 1));
            settings.setValue(QStringLiteral("Liquid") + QString::number(k), liquids.value(k - 1));
        }
        settings.endGroup();
        // Writes the pending changes out now, before progress.store() runs.
        settings.sync();
    }
    progress.store();
}
