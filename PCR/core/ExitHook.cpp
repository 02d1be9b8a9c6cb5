/*
 * Remembers an exit request in process-wide variables before acting on it, so that it can still be
 * found when there was no event loop to end; a later request overwrites the status.
 */
#include "core/ExitHook.h"

#include <QCoreApplication>

namespace ExitHook {
namespace {
bool g_pending = false;
int g_status = 0;
std::function<void(int)> g_handler;
} // namespace

void request(int status)
{
    g_pending = true;
    g_status = status;
    if (g_handler)
        g_handler(status);
    else
        QCoreApplication::exit(status);   // does nothing before the loop runs
}

bool pending()
{
    return g_pending;
}

int status()
{
    return g_status;
}

void setHandler(std::function<void(int)> handler)
{
    g_handler = std::move(handler);
}

void reset()
{
    g_pending = false;
    g_status = 0;
    g_handler = nullptr;
}

} // namespace ExitHook
