#include "studio/Positions.h"
#include "bridge/BridgeRoutines.h"
#include <cmath>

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

namespace
{
// A whole number as printf's %0<width>lld prints it: the sign, then zeros
// up to the width (the sign counted), then the digits.
char* putNumber (char* out, long long v, int width)
{
    char digits[24];
    int n = 0;
    const bool negative = v < 0;
    auto u = negative ? 0ull - (unsigned long long) v : (unsigned long long) v;
    do
    {
        digits[n++] = (char) ('0' + (int) (u % 10));
        u /= 10;
    } while (u != 0);
    if (negative)
        *out++ = '-';
    for (int pad = width - n - (negative ? 1 : 0); pad > 0; --pad)
        *out++ = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}
} // namespace

juce::String positionText (const PositionFields& f)
{
    // "bar.beat.sixteenth  |  m:ss.t", put together by hand: the text is
    // made again on most ticks while playing, and a formatted print costs
    // more than the rest of the display's tick.
    char text[128];
    char* p = putNumber (text, f.bar, 1);
    *p++ = '.';
    p = putNumber (p, f.beat, 1);
    *p++ = '.';
    p = putNumber (p, f.sixteenth, 1);
    for (const char c : { ' ', ' ', '|', ' ', ' ' })
        *p++ = c;
    p = putNumber (p, f.minutes, 1);
    *p++ = ':';
    p = putNumber (p, f.secondTenths / 10, 2);
    *p++ = '.';
    p = putNumber (p, f.secondTenths % 10, 1);
    return juce::String (text, (size_t) (p - text));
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
