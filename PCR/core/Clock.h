#pragma once
// The wall clock that time-dependent decisions read (login expiry, backup
// due time), so that tests can put it anywhere.

#include <QDateTime>

#include <functional>

namespace Clock {

QDateTime now();
// Test seam: replaces the system clock; an empty function restores it.
void setSource(std::function<QDateTime()> source);

} // namespace Clock
