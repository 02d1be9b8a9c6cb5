/*
 * Defines the constructor and virtual destructor of the abstract BleBackend.
 */
#include "devices/BleBackend.h"

BleBackend::BleBackend(QObject *parent)
    : QObject(parent)
{
}

BleBackend::~BleBackend() = default;
