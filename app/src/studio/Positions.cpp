#include "studio/Positions.h"
#include "bridge/BridgeRoutines.h"
#include <cmath>
#include <cstdio>

namespace mivodaw::studio
{
double barsToBeats (const Song& song, double bar) { return song.barToBeat (bar); }
double beatsToBars (const Song& song, double songBeat) { return song.beatToBar (songBeat); }

double beatUnitAt (const Song& song, double bar)
{
    int den = 4;
    for (const auto& p : song.meterMap)
        if (p.bar <= bar + 1.0e-9)
            den = p.den;

    return den > 0 ? 4.0 / den : 1.0;
}

double songToEngineBeats (const Song& song, double songBeat)
{
    return toWorldBeat (song, std::max (0.0, songBeat));
}

double engineToSongBeats (const Song& song, double engineBeat)
{
    return fromWorldBeat (song, engineBeat);
}

juce::String positionText (const Song& song, double c, double t) { return positionText (positionFields (song, c, t)); }

juce::String positionText (const PositionFields& f)
{
    // Printed in one go: the text is made again on most ticks while playing.
    char text[96];
    const int n = std::snprintf (text, sizeof (text), "%ld.%ld.%ld  |  %lld:%02lld.%lld", f.bar, f.beat, f.sixteenth, f.minutes,
                                 f.secondTenths / 10, f.secondTenths % 10);
    return juce::String (text, (size_t) juce::jlimit (0, (int) sizeof (text) - 1, n));
}

PositionFields positionFields (const Song& song, double c, double t)
{
    // Rounded to the tenth first, then split: 59.96 s reads 1:00.0, never 0:60.0.
    const auto tenths = (long long) std::llround (std::max (0.0, t) * 10.0);
    const auto minutes = tenths / 600;
    const auto secondTenths = tenths % 600;

    // A seek to a bar line comes back from seconds a hair under it (16 -> 15.999999...);
    // a position within a millionth of a beat of a line reads as that line.
    constexpr double snap = 1.0e-6;

    long bar = 0;
    double q = 0.0, unit = 1.0;

    if (song.meterMap.empty())
    {
        bar = (long) std::floor ((c + snap) / 4.0);
        q = std::max (0.0, c - 4.0 * (double) bar);
    }
    else
    {
        // The meter point in force at c.
        const SongMeterPoint* inForce = nullptr;
        double inForceBeat = 0.0;
        for (const auto& p : song.meterMap)
        {
            const double b = song.barToBeat (p.bar);
            if (b <= c + snap)
            {
                inForce = &p;
                inForceBeat = b;
            }
        }

        if (inForce == nullptr)
        {
            bar = (long) std::floor ((c + snap) / 4.0);
        }
        else
        {
            const double perBar = inForce->num * 4.0 / inForce->den;
            bar = (long) std::floor ((c + snap - inForceBeat) / perBar + inForce->bar);
        }

        q = std::max (0.0, c - song.barToBeat ((double) bar));
        unit = std::max (0.05, beatUnitAt (song, (double) bar));
    }

    const auto beat = (long) std::floor ((q + snap) / unit);
    const auto sixteenth = (long) std::floor (std::max (0.0, q + snap - (double) beat * unit) * 4.0);

    return { bar + 1, beat + 1, sixteenth + 1, (long long) minutes, (long long) secondTenths };
}

juce::String displayStatusText (const juce::String& statusText, const juce::String& labelText)
{
    if (statusText.isEmpty())
        return labelText;

    return labelText.isNotEmpty() ? statusText + "  -  " + labelText : statusText;
}
} // namespace mivodaw::studio
