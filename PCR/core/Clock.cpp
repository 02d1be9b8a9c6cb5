/*
 * Hands out the time from an installed source, or the system's local time without one.
 */
#include "core/Clock.h"

namespace Clock {
namespace {
std::function<QDateTime()> g_source;
} // namespace

QDateTime now()
{
    return g_source ? g_source() : QDateTime::currentDateTime();
}

void setSource(std::function<QDateTime()> source)
{
    g_source = std::move(source);
}

} // namespace Clock
