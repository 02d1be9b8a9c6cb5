#pragma once
// The bath is stable when the last 15 readings of the standard span less
// than the index (strictly). Pure logic, no waits.

#include <QList>

class StabilityWindow
{
public:
    static constexpr int Size = 15;

    void clear() { m_values.clear(); }
    void add(double value);
    bool full() const { return m_values.size() >= Size; }
    int count() const { return m_values.size(); }
    // Largest minus smallest reading held; 0 when empty.
    double span() const;
    bool stable(double index) const { return full() && index > span(); }

private:
    QList<double> m_values;   // oldest first
};
