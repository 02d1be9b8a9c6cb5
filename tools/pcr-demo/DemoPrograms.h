#pragma once
// The temperature programmes of the demo: the two cycle files pcr-demo stores
// and the profile the acquisition-unit simulator runs for the demo. They are
// written once, here, so that the simulated block does what the cycle files
// say and a demo run can be segmented and exported:
//  - the uniformity steps are held long enough to leave rows for each step's
//    plateau (the segment ends 30 s before the end of the hold);
//  - the rate file has three steps, rising by at least 10 ℃ and then falling
//    by at least 10 ℃;
//  - the simulator plays each phase's own programme: the channel set-up at
//    the start of the uniformity phase starts the uniformity steps, the one
//    at the start of the rate phase the rate steps, so the heating and the
//    cooling the rate analysis finds are the block's own ramps.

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
constexpr double SuggestedInterval = 1.0;

// Start temperature and ramp of the simulated block.
constexpr double SimulatorStart = 25.0;
constexpr double SimulatorRamp = 3.0;   // ℃ per second

// The simulator's --profile text: the uniformity programme, then the rate
// programme, each cycled until the next phase starts.
inline QString simulatorProfile()
{
    QStringList programmes;
    for (const QList<Step> &programme : {uniformitySteps(), rateSteps()}) {
        QStringList items;
        for (const Step &step : programme)
            items << step.first + ':' + step.second;
        programmes << items.join(',');
    }
    return programmes.join(';');
}

} // namespace DemoPrograms
