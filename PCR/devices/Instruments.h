#pragma once
// The instruments of the probe bench, one row each: the name the user picks
// (and the connection records store), the role it plays, how it is reached,
// the link modes its connection dialog offers and how its driver is made.
// The probe-calibration page, the manual dialog and the connection dialog
// all take their choices and their drivers from this one table.

#include "devices/Device.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

enum class InstrumentRole { Bath, AcquisitionUnit, Standard };

enum class InstrumentLink {
    Own,    // a connection record of its own, edited in the connection dialog
    Bath,   // the bath's own reference thermometer, reached over the bath's link
    None,   // no instrument: the user types the standard temperature in
};

struct Instrument {
    QString name;
    InstrumentRole role;
    InstrumentLink link;
    QStringList modes;   // offered by the connection dialog, in this order (InstrumentLink::Own only)
    bool bluetooth;      // works only where a Bluetooth LE adapter (or the demo's fake) is
    // Makes the driver (null for "手动"); a standard that stands in for the
    // bath's own thermometer is bound to the bath given.
    Device *(*make)(Field *bath);
};

namespace Instruments {

// Stored texts (connection records, config.ini), never translated.
inline constexpr char Bath[] = "油槽";
inline constexpr char BathReference[] = "油槽-R";
inline constexpr char Unit4306A[] = "4306A";
inline constexpr char Fluke1586A[] = "Fluke 1586A";
inline constexpr char Tavro4309A[] = "TAVRO 4309A";
inline constexpr char Manual[] = "手动";

const QList<Instrument> &table();
const Instrument *find(InstrumentRole role, const QString &name);
// The instrument a connection record describes: the first row of that name
// with a link of its own (the bath "油槽-R" rather than the standard).
const Instrument *withOwnLink(const QString &name);
// Whether it can work on this machine.
bool usable(const Instrument &instrument);
// The names offered for a role, in table order, leaving out what cannot
// work on this machine.
QStringList offered(InstrumentRole role);

// Drivers, owned by the caller. Null when the role has no usable instrument
// of that name, when it has no driver ("手动"), or for the bath's reference
// without a bath to stand in for.
Field *makeBath(const QString &name);
Collection *makeAcquisitionUnit(const QString &name);
Criteria *makeStandard(const QString &name, Field *bath);
// The driver of the instrument a connection record describes.
Device *makeForRecord(const QString &name);

// Closes the drivers of a bench, whatever their IsOpen says (for the
// Bluetooth LE thermometer that only means "fresh frames arrive"), and
// deletes them, the standard first (it may stand in for the bath's own
// thermometer); each link goes after the calls already queued for it. Null
// afterwards. No worker may use them any more.
void releaseBench(Criteria *&standard, Collection *&unit, Field *&bath);

// Tests put drivers of their own in the place of the instruments'. An empty
// function, or one that returns null, leaves the table's own driver.
struct DriverFactory {
    std::function<Field *(const QString &name)> bath;
    std::function<Collection *(const QString &name)> acquisitionUnit;
    std::function<Criteria *(const QString &name, Field *bath)> standard;
};
void setDriverFactory(const DriverFactory &factory);

} // namespace Instruments
