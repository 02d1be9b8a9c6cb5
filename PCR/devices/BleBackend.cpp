#include "devices/BleBackend.h"

#include "core/Tool.h"
#include "devices/FakeBleBackend.h"
#include "devices/QtBleBackend.h"

#include <QBluetoothLocalDevice>

namespace {

std::function<BleBackend *()> &factory()
{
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
    for (const QBluetoothHostInfo &adapter : adapters)
        if (QBluetoothLocalDevice(adapter.address()).isValid())
            return true;
    return false;
}

} // namespace

BleBackend::BleBackend(QObject *parent)
    : QObject(parent)
{
}

BleBackend::~BleBackend() = default;

QString BleBackend::backendKey()
{
    return QStringLiteral("Bluetooth/Backend");
}

bool BleBackend::fakeSelected()
{
    return Tool::readSetting(backendKey()).toString().trimmed().compare(QLatin1String("fake"), Qt::CaseInsensitive)
           == 0;
}

BleBackend *BleBackend::create()
{
    if (factory())
        return factory()();
    if (fakeSelected())
        return new FakeBleBackend(FakeBleBackend::demoScript());
    return new QtBleBackend;
}

void BleBackend::setFactory(std::function<BleBackend *()> f)
{
    factory() = std::move(f);
}

bool BleBackend::adapterPresent()
{
    if (adapterCheck())
        return adapterCheck()();
    return fakeSelected() || systemHasAdapter();
}

void BleBackend::setAdapterCheck(std::function<bool()> check)
{
    adapterCheck() = std::move(check);
}
