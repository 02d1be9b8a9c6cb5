#pragma once
// How one instrument is connected: exactly the arguments of Device::Open.

#include <QString>

struct DeviceParameter {
    QString Name;   // "油槽", "油槽-R", "4306A", "Fluke 1586A", "TAVRO 4309A"
    QString Mode;   // "串口", "网络" or "蓝牙"
    QString IP;     // serial port name, IP address or Bluetooth LE device name
    QString Port;   // baud rate or TCP port as decimal text; empty for Bluetooth LE
};
