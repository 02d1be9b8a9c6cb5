/*
 * Tries to open the driver, asks for its serial number and closes it again before reporting.
 */
#include "devices/ConnectionTest.h"

#include "core/Tool.h"
#include "devices/Device.h"

ConnectionTestResult testConnection(Device &driver, const QString &mode, const QString &address,
                                    const QString &port, int extraOpenAttempts, unsigned retryMs)
{
    bool open = driver.Open(mode, address, port);
    // With extraOpenAttempts 10 there are at most 11 Open calls, and no wait follows the last
    // failure.
    for (int i = 0; i < extraOpenAttempts && !open; ++i) {
        Tool::DelayForAnswer(retryMs);
        open = driver.Open(mode, address, port);
    }
    ConnectionTestResult result;
    // Still OpenFailed, the default outcome; Close is not called.
    if (!open)
        return result;
    QString serialNumber;
    const bool identified = driver.GetSerialNumber(serialNumber);
    driver.Close();
    result.outcome = identified ? ConnectionTestResult::Identified : ConnectionTestResult::NoSerialNumber;
    if (identified)
        result.serialNumber = serialNumber;
    return result;
}
