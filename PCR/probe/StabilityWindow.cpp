/*
 * Keeps the latest readings in a window of fixed size and measures how far apart they lie.
 */
#include "probe/StabilityWindow.h"

#include <algorithm>

void StabilityWindow::add(double value)
{
    if (m_values.size() >= Size)
        m_values.removeFirst();
    m_values.append(value);
}

double StabilityWindow::span() const
{
    if (m_values.isEmpty())
        return 0.0;
    const auto [lo, hi] = std::minmax_element(m_values.begin(), m_values.end());
    return *hi - *lo;
}
