#pragma once
// Which Bluetooth LE backend the program uses, and whether a Bluetooth LE
// thermometer can work on this machine at all. Everything that offers or
// makes the thermometer asks here, so the demo's fake counts as an adapter
// everywhere alike.

#include <QString>

#include <functional>

class BleBackend;

namespace BleBackends {

// The fake thermometer when config.ini says "Bluetooth/Backend=fake" (the
// demo), else Qt Bluetooth. The caller owns the backend. Tests can put a
// factory of their own in place (an empty function restores).
BleBackend *create();
void setFactory(std::function<BleBackend *()> factory);
bool fakeSelected();
QString backendKey();      // "Bluetooth/Backend"
// The fake's thermometer reads the bath temperature a bath simulator writes
// to the file this setting names (the demo bench), instead of its script.
QString followBathKey();   // "Bluetooth/FollowBath"

// The fake is selected, or the machine has a Bluetooth adapter. Tests inject
// the answer (an empty function restores the real check).
bool adapterPresent();
void setAdapterCheck(std::function<bool()> check);

} // namespace BleBackends
