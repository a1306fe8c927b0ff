/*
 * Works out the header's text from a song's values and keeps no state. The length walks the meter
 * points to count beats, and the tempo turns those into seconds. The summary formats that length,
 * while the title is built from its arguments alone.
 */
#include "header/HeaderReadouts.h"
#include <algorithm>
#include <cmath>

namespace header
{
int songLengthSeconds (const mivodaw::Song& song)
{
    // Meter points at or past the end do not count.
    double start = 0.0, perBar = 4.0, sum = 0.0;
    for (const auto& point : song.meterMap)
    {
        // The first point at or past the end stops the walk, so the points must be in ascending
        // bar order.
        if (point.bar >= song.lengthBars)
            break;
        if (point.bar > start)
        {
            // Eight bars with 3/4 from bar 4 give 4 * 4 = 16 here, then 4 * 3 below: 28 beats, or
            // 14 seconds at 120 bpm.
            sum += perBar * (point.bar - start);
            start = point.bar;
        }
        perBar = point.den > 0 ? 4.0 / point.den * point.num : 4.0;
    }
    const double beats = (song.lengthBars - start) * perBar + sum;
    // A tempo of 1 or less counts as 1 bpm, which avoids a division by zero.
    const double seconds = song.bpm > 1.0 ? beats * 60.0 / song.bpm : beats * 60.0;
    return std::isfinite (seconds) ? (int) std::lround (std::clamp (seconds, -1.0e9, 1.0e9)) : 0;
}

juce::String songSummaryText (const mivodaw::Song& song)
{
    const int seconds = std::max (0, songLengthSeconds (song));
    const double bars = std::isfinite (song.lengthBars) ? std::clamp (song.lengthBars, -1.0e9, 1.0e9) : 0.0;
    return juce::String ((juce::int64) bars) + " BARS | " + juce::String (seconds / 60) + ":"
           + juce::String (seconds % 60).paddedLeft ('0', 2) + " | " + juce::String ((int) song.tracks.size()) + " TRACKS";
}

juce::String windowTitleText (bool savePending, const juce::String& songName, double bpm, const juce::String& key)
{
    const auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };
    juce::String t;
    if (savePending)
        t << utf8 ("\xe2\x97\x8f ");
    t << (songName.isNotEmpty() ? songName : juce::String ("MIVO DAW"));

    if (bpm > 0.0)
    {
        const double rounded = std::round (bpm);
        t << utf8 (" \xe2\x80\x94 ") << (std::abs (bpm - rounded) <= 0.05 ? juce::String ((int) rounded) : juce::String (bpm, 1))
          << "bpm";
    }

    if (key.isNotEmpty())
        t << " " << key;

    return t + utf8 (" \xe2\x80\x94 MIVO DAW");
}
} // namespace header
