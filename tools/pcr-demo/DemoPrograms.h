#pragma once
// The temperature programmes of the demo: the two cycle files pcr-demo stores
// and the profile the acquisition-unit simulator runs for the demo. They are
// written once, here, so that the simulated block does what the cycle files
// say and a demo run can be segmented and exported:
//  - the uniformity steps are held long enough to leave rows for each step's
//    plateau (the segment ends 30 s before the end of the hold);
//  - the rate file has three steps, rising by at least 10 ℃ and then falling
//    by at least 10 ℃, and the simulated block passes through them.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace DemoPrograms {

using Step = QPair<QString, QString>;   // set temperature ℃, hold minutes

inline QList<Step> uniformitySteps()
{
    return {{"95", "1"}, {"60", "1"}, {"72", "1"}};
}

inline QList<Step> rateSteps()
{
    return {{"60", "1"}, {"95", "1"}, {"60", "1"}};
}

// The sampling interval the demo suggests, seconds.
constexpr double SuggestedInterval = 2.0;

// Start temperature and ramp of the simulated block.
constexpr double SimulatorStart = 25.0;
constexpr double SimulatorRamp = 3.0;   // ℃ per second

// The simulator's --profile text: the uniformity steps, cycled.
inline QString simulatorProfile()
{
    QStringList items;
    for (const Step &step : uniformitySteps())
        items << step.first + ':' + step.second;
    return items.join(',');
}

} // namespace DemoPrograms
