#include "mainwindow/Feeds.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace mainwindow
{
float smoothstep (float x)
{
    x = juce::jlimit (0.0f, 1.0f, x);
    return x * x * (3.0f - 2.0f * x);
}

float breathLevelAt (juce::uint32 now)
{
    const double f = (double) (now % 3200u) / 3200.0;
    return (float) (0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * f));
}

float stepStageBlend (float blend, bool stageWanted)
{
    const float target = stageWanted ? 1.0f : 0.0f;
    if (std::abs (blend - target) <= 0.001f)
        return blend;
    blend += 0.55f * (target - blend);
    return std::abs (blend - target) < 0.03f ? target : blend;
}

std::vector<double> sectionStartBeats (const mivodaw::Song& song)
{
    std::vector<double> starts;
    sectionStartBeatsInto (song, starts);
    return starts;
}

void sectionStartBeatsInto (const mivodaw::Song& song, std::vector<double>& starts)
{
    starts.clear();
    for (const auto& s : song.sections)
        starts.push_back (song.barToBeat (s.startBar));
}

std::uint64_t chordLinesKey (const mivodaw::Song& song, const std::vector<double>& starts)
{
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h] (std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto bits = [] (double d) { std::uint64_t u; std::memcpy (&u, &d, sizeof (u)); return u; };
    for (const auto& c : song.chords)
    {
        mix (bits (song.barToBeat (c.bar - 1.0)));
        mix ((std::uint64_t) c.chord.hashCode64());
    }
    mix (0x5eull);
    for (const auto s : starts)
        mix (bits (s));
    return h;
}

int currentSectionIndex (const mivodaw::Song& song, double beat)
{
    if (beat < 0.0)
        return -1;
    const double bar = song.beatToBar (beat);
    const auto& s = song.sections;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double next = i + 1 < s.size() ? s[i + 1].startBar : 1.0e9;
        if (s[i].startBar <= bar && next > bar)
            return (int) i;
    }
    return -1;
}

juce::StringArray sectionChordLines (const mivodaw::Song& song)
{
    const auto starts = sectionStartBeats (song);
    juce::StringArray lines;
    for (size_t i = 0; i < starts.size(); ++i)
    {
        const double from = starts[i] - 1.0e-6, to = (i + 1 < starts.size() ? starts[i + 1] : 1.0e18) - 1.0e-6;
        juce::StringArray names;
        for (const auto& c : song.chords)
        {
            const double beat = song.barToBeat (c.bar - 1.0);
            if (beat < from || beat >= to || (! names.isEmpty() && names[names.size() - 1] == c.chord))
                continue;
            names.add (c.chord);
            if (names.size() == 4)
                break;
        }
        lines.add (names.joinIntoString (" "));
    }
    return lines;
}
} // namespace mainwindow
