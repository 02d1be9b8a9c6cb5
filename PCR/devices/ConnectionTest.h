#pragma once
// The connection test of the measuring-instrument register and of the
// connection dialog: open the link, read the instrument's serial number,
// close. Called on a worker thread, since it waits for the instrument; the
// caller turns the outcome into its own message.

#include <QString>

class Device;

struct ConnectionTestResult {
    enum Outcome { Identified, OpenFailed, NoSerialNumber };
    Outcome outcome = OpenFailed;
    QString serialNumber;   // when Identified
};

// A driver that connects one step per Open call (Bluetooth LE) is given
// further attempts, retryMs apart.
ConnectionTestResult testConnection(Device &driver, const QString &mode, const QString &address,
                                    const QString &port, int extraOpenAttempts = 0, unsigned retryMs = 0);
