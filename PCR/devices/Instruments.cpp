/*
 * Keeps one table of instruments and builds drivers from its rows. Lookups go by role and name,
 * and the three typed makers pass through the make template, which checks the row, asks for a
 * test's replacement and only then calls the row's own maker. Callers own the drivers they get and
 * must expect nullptr; releaseBench closes and deletes a whole set.
 */
#include "devices/Instruments.h"

#include "devices/BleBackends.h"
#include "devices/Collection4306A.h"
#include "devices/Criteria1586A.h"
#include "devices/CriteriaTavro4309.h"
#include "devices/FieldTank.h"

namespace {

// A static inside the function exists from the first call on, whatever the order in which other
// statics are built. The reference lets setDriverFactory write to it.
Instruments::DriverFactory &driverFactory()
{
    static Instruments::DriverFactory factory;
    return factory;
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

Device *makeFieldTank(Field *)
{
    return new FieldTank;
}

Device *makeCollection4306A(Field *)
{
    return new Collection4306A;
}

Device *makeCriteria1586A(Field *)
{
    return new Criteria1586A;
}

Device *makeBathReference(Field *bath)
{
    // This standard works through the bath's driver, so there is none without a bath.
    return bath ? new Criteria(bath) : nullptr;
}

Device *makeCriteriaTavro4309(Field *)
{
    return new CriteriaTavro4309;
}

// The row's driver, unless a test has put one of its own in its place.
template <typename Driver, typename Replacement>
Driver *make(InstrumentRole role, const QString &name, Field *bath, const Replacement &replacement)
{
    const Instrument *instrument = Instruments::find(role, name);
    // A row without a maker, such as the manual standard, yields no driver.
    if (!instrument || !instrument->make || !Instruments::usable(*instrument))
        return nullptr;
    if (instrument->link == InstrumentLink::Bath && !bath)
        return nullptr;
    // Asked after the checks above, so a replacement is bound by the same rules as the real
    // driver. A null answer falls through to the row's own maker.
    if (Driver *driver = replacement())
        return driver;
    Device *device = instrument->make(bath);
    Driver *driver = dynamic_cast<Driver *>(device);
    if (!driver)
        delete device;   // a row of the wrong kind: no driver rather than a false one
    return driver;
}

} // namespace

namespace Instruments {

const QList<Instrument> &table()
{
    const QString serial = Device::modeSerial();
    const QString network = Device::modeNetwork();
    const QString bluetooth = Device::modeBluetooth();
    // Built once and never changed, so the pointers that find and withOwnLink return stay valid
    // until the program ends. The bath reference name stands in two rows, as a bath with its own
    // link and as a standard on the bath's link, so a name alone does not identify a row.
    static const QList<Instrument> rows = {
        {text(Bath), InstrumentRole::Bath, InstrumentLink::Own, {serial}, false, makeFieldTank},
        {text(BathReference), InstrumentRole::Bath, InstrumentLink::Own, {serial}, false, makeFieldTank},
        {text(Unit4306A), InstrumentRole::AcquisitionUnit, InstrumentLink::Own, {serial, network}, false,
         makeCollection4306A},
        {text(Manual), InstrumentRole::Standard, InstrumentLink::None, {}, false, nullptr},
        {text(Fluke1586A), InstrumentRole::Standard, InstrumentLink::Own, {serial, network}, false,
         makeCriteria1586A},
        {text(BathReference), InstrumentRole::Standard, InstrumentLink::Bath, {}, false, makeBathReference},
        {text(Tavro4309A), InstrumentRole::Standard, InstrumentLink::Own, {bluetooth}, true, makeCriteriaTavro4309},
    };
    return rows;
}

const Instrument *find(InstrumentRole role, const QString &name)
{
    for (const Instrument &instrument : table())
        if (instrument.role == role && instrument.name == name)
            return &instrument;
    return nullptr;
}

// For the bath reference name this finds the bath row, since the standard of that name has no link
// of its own.
const Instrument *withOwnLink(const QString &name)
{
    for (const Instrument &instrument : table())
        if (instrument.link == InstrumentLink::Own && instrument.name == name)
            return &instrument;
    return nullptr;
}

bool usable(const Instrument &instrument)
{
    // Asked anew on each call and not stored in the row, so the answer follows the adapter's
    // presence as reported then. Other rows never trigger the question.
    return !instrument.bluetooth || BleBackends::adapterPresent();
}

QStringList offered(InstrumentRole role)
{
    QStringList names;
    for (const Instrument &instrument : table())
        if (instrument.role == role && usable(instrument))
            names << instrument.name;
    return names;
}

Field *makeBath(const QString &name)
{
    const auto &replacement = driverFactory().bath;
    return make<Field>(InstrumentRole::Bath, name, nullptr,
                       [&]() -> Field * { return replacement ? replacement(name) : nullptr; });
}

Collection *makeAcquisitionUnit(const QString &name)
{
    const auto &replacement = driverFactory().acquisitionUnit;
    return make<Collection>(InstrumentRole::AcquisitionUnit, name, nullptr,
                            [&]() -> Collection * { return replacement ? replacement(name) : nullptr; });
}

Criteria *makeStandard(const QString &name, Field *bath)
{
    const auto &replacement = driverFactory().standard;
    return make<Criteria>(InstrumentRole::Standard, name, bath,
                          [&]() -> Criteria * { return replacement ? replacement(name, bath) : nullptr; });
}

Device *makeForRecord(const QString &name)
{
    const Instrument *instrument = withOwnLink(name);
    if (!instrument)
        return nullptr;
    switch (instrument->role) {
    case InstrumentRole::Bath:
        return makeBath(name);
    case InstrumentRole::AcquisitionUnit:
        return makeAcquisitionUnit(name);
    case InstrumentRole::Standard:
        // No bath is needed: withOwnLink has already ruled out the standard that depends on one.
        return makeStandard(name, nullptr);
    }
    return nullptr;
}

void releaseBench(Criteria *&standard, Collection *&unit, Field *&bath)
{
    // The standard goes before the bath because it may hold the bath's pointer. The casts give the
    // list one common type.
    for (Device *driver : {static_cast<Device *>(standard), static_cast<Device *>(bath), static_cast<Device *>(unit)}) {
        if (driver) {
            driver->Close();
            delete driver;
        }
    }
    // The caller's own pointers are cleared, so a second call finds nothing to delete.
    standard = nullptr;
    unit = nullptr;
    bath = nullptr;
}

void setDriverFactory(const DriverFactory &factory)
{
    // Replaces all three functions at once; one left empty gives its role back to the table's
    // drivers.
    driverFactory() = factory;
}

} // namespace Instruments
