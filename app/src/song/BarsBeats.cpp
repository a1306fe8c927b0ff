// Bars and beats over the meter map. A bar of num/den lasts num * 4 / den
// beats; before the first meter point (and with no map at all) a bar lasts 4.
#include "song/Song.h"

namespace mivodaw
{
double Song::barToBeat (double x) const
{
    if (meterMap.empty())
        return x * 4;

    double beatsPerBar = 4, segmentBar = 0, beatsBefore = 0;
    for (const auto& p : meterMap)
    {
        if (x <= p.bar)
            break;
        // A point at or before the current segment start changes the bar
        // length without adding beats; the later of two points on one bar wins.
        if (p.bar > segmentBar)
        {
            beatsBefore += beatsPerBar * (p.bar - segmentBar);
            segmentBar = p.bar;
        }
        beatsPerBar = p.num * (4.0 / p.den);
    }
    return (x - segmentBar) * beatsPerBar + beatsBefore;
}

double Song::beatToBar (double y) const
{
    if (meterMap.empty())
        return y * 0.25;

    double segmentBar = 0, segmentBeat = 0, beatsPerBar = 4;
    for (const auto& q : meterMap)
    {
        const double g = barToBeat (q.bar);
        // A beat less than 1e-9 before a meter change already belongs to it.
        if (y + 1e-9 <= g)
            break;
        segmentBar = q.bar;
        segmentBeat = g;
        beatsPerBar = (4.0 / q.den) * q.num;
    }
    return (y - segmentBeat) / beatsPerBar + segmentBar;
}
} // namespace mivodaw
