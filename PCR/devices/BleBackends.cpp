/*
 * Picks between an injected backend, the scripted fake and Qt Bluetooth, looking at the injected
 * function first and at the settings on each call, so a changed setting affects the next backend
 * made, not one already handed out.
 */
#include "devices/BleBackends.h"

#include "core/Tool.h"
#include "devices/FakeBleBackend.h"
#include "devices/QtBleBackend.h"

#include <QBluetoothLocalDevice>

namespace {

std::function<BleBackend *()> &factory()
{
    // Built on first use, so a caller that runs during static initialization still finds a
    // constructed, empty function.
    static std::function<BleBackend *()> f;
    return f;
}

std::function<bool()> &adapterCheck()
{
    static std::function<bool()> f;
    return f;
}

bool systemHasAdapter()
{
    const QList<QBluetoothHostInfo> adapters = QBluetoothLocalDevice::allDevices();
    // A listed adapter counts only if a local device object on its address is valid; an empty list
    // gives false.
    for (const QBluetoothHostInfo &adapter : adapters)
        if (QBluetoothLocalDevice(adapter.address()).isValid())
            return true;
    return false;
}

} // namespace

namespace BleBackends {

QString backendKey()
{
    return QStringLiteral("Bluetooth/Backend");
}

QString followBathKey()
{
    return QStringLiteral("Bluetooth/FollowBath");
}

bool fakeSelected()
{
    return Tool::readSetting(backendKey()).toString().trimmed().compare(QLatin1String("fake"), Qt::CaseInsensitive)
           == 0;
}

BleBackend *create()
{
    if (factory())
        return factory()();
    if (fakeSelected()) {
        FakeBleScript script = FakeBleBackend::demoScript();
        const QString bath = Tool::readSetting(followBathKey()).toString();
        // value(0) falls back to a default when the script holds no temperatures.
        if (!bath.isEmpty())
            script.follow = FakeBleBackend::followFile(bath, script.temperatures.value(0));
        return new FakeBleBackend(script);
    }
    return new QtBleBackend;
}

void setFactory(std::function<BleBackend *()> f)
{
    factory() = std::move(f);
}

bool adapterPresent()
{
    if (adapterCheck())
        return adapterCheck()();
    return fakeSelected() || systemHasAdapter();
}

void setAdapterCheck(std::function<bool()> check)
{
    adapterCheck() = std::move(check);
}

} // namespace BleBackends
