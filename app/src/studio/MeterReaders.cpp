/*
 * Builds the track and return readers on top of the lane row readers, so each level is looked up
 * when a meter draws.
 */
#include "studio/MeterReaders.h"
#include "studio/HookRules.h"

namespace mivodaw::studio
{
void readLaneMeters (MeterReaders& m, std::function<int()> rows, std::function<float (int row)> rowLevelDb, std::function<int()> busCount)
{
    m.laneRowCount = std::move (rows);
    m.laneRowLevelDb = std::move (rowLevelDb);
    // Captures copies of the two functions, not m; the row count is asked anew at each call, so a
    // vanished row reads -100 dB.
    const auto level = [count = m.laneRowCount, read = m.laneRowLevelDb] (int row)
    {
        const int n = count ? count() : 0;
        return juce::isPositiveAndBelow (row, n) && read ? read (row) : -100.0f;
    };
    m.trackLevelDb = level;
    m.returnLevelDb = [level, count = m.laneRowCount, buses = std::move (busCount)] (int bus)
    {
        const auto lane = busLaneIndex (bus, buses ? buses() : 0, count ? count() : 0);
        return lane ? level (*lane) : -100.0f;
    };
}
} // namespace mivodaw::studio
