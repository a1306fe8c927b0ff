#include "takes/TakeSketch.h"
#include <array>
#include "theme/TrackColour.h"
#include <cmath>

namespace mivodaw::takes
{
TakeSummary summarizeTake (const SongChanges& changes, const Song& song, const Song& take)
{
    TakeSummary s;
    double lo = 1e18, hi = -1e18;
    const auto cover = [&] (const SongNote& n)
    {
        lo = std::min (lo, n.start);
        hi = std::max (hi, n.start + n.len);
    };

    int added = 0, removed = 0, moved = 0, props = 0;
    for (size_t i = 0; i < changes.tracks.size(); ++i)
    {
        const auto& t = changes.tracks[i];
        added += (int) t.added.size();
        removed += (int) t.removed.size();
        moved += (int) t.moved.size();
        props += t.lines.size();
        for (const auto& n : t.added)
            cover (n);
        for (const auto& n : t.removed)
            cover (n);
        for (const auto& m : t.moved)
            cover (m.after);

        if (s.chips.size() >= TakeSummary::maxChips || (t.added.empty() && t.removed.empty() && t.lines.isEmpty()))
            continue;
        // Raw counts: a moved note shows as one added and one removed.
        const SongTrack* track = i < song.tracks.size() ? &song.tracks[i] : i < take.tracks.size() ? &take.tracks[i] : nullptr;
        juce::String label = track != nullptr ? track->name : juce::String ("track");
        if (! t.added.empty())
            label << " +" << (int) t.added.size();
        if (! t.removed.empty())
            label << "/-" << (int) t.removed.size();
        if (! t.lines.isEmpty())
            label << " ~" << t.lines.size();
        s.chips.push_back ({ label, track != nullptr ? trackColour (*track, (int) i) : trackColour (juce::String(), (int) i) });
    }

    for (const auto& section : take.sections)
        s.sections.add (section.name);
    s.added = added - moved;
    s.removed = removed - moved;
    s.moved = moved;
    s.props = props + changes.lines.size();

    if (lo < hi)
    {
        const int first = barIndexAt (take, lo) + 1;
        const int last = barIndexAt (take, hi - 0.001) + 1;
        s.spanStart = lo;
        s.spanEnd = hi;
        s.spanLabel = "b" + juce::String (first) + (last > first ? "-" + juce::String (last) : juce::String());
    }
    return s;
}

bool summaryDiffers (const TakeSummary& s, int added, int removed, int moved, int props, size_t chipCount)
{
    return s.added != added || s.removed != removed || s.moved != moved || s.props != props || s.chips.size() != chipCount;
}

int barIndexAt (const Song& song, double beat)
{
    double pointBar = 0.0, pointBeat = 0.0, beatsPerBar = 4.0;
    for (const auto& p : song.meterMap)
    {
        const double at = song.barToBeat (p.bar);
        if (beat + 1e-9 <= at)
            break;
        pointBar = p.bar;
        pointBeat = at;
        beatsPerBar = p.num * 4.0 / std::max (1, p.den);
    }
    // Whole bars since the point, truncated: a beat just before the point
    // (within 1e-9) stays in the point's bar.
    return (int) (pointBar + std::trunc ((beat - pointBeat) / beatsPerBar));
}

//==============================================================================
namespace
{
bool nameHasAny (const juce::String& lowerName, std::initializer_list<const char*> words)
{
    for (const auto* w : words)
        if (lowerName.contains (w))
            return true;
    return false;
}

int bandOf (double hz)
{
    const double x = juce::jlimit (55.0, 12000.0, hz);
    const int band = (int) ((std::log (x) - std::log (55.0)) / std::log (12000.0 / 55.0) * TakeSketch::bands);
    return juce::jlimit (0, TakeSketch::bands - 1, band);
}

// A pitch's band and its octave's, worked out once per MIDI pitch: the
// logarithms per note would cost more than the rest of the drawing.
struct PitchBands
{
    int own = 0, octave = 0;
};

PitchBands pitchBandsOf (int pitch)
{
    const double hz = 440.0 * std::pow (2.0, (pitch - 69) / 12.0);
    return { bandOf (hz), bandOf (2.0 * hz) };
}

PitchBands pitchBands (int pitch)
{
    static const auto table = []
    {
        std::array<PitchBands, 128> t {};
        for (int p = 0; p < 128; ++p)
            t[(size_t) p] = pitchBandsOf (p);
        return t;
    }();
    return pitch >= 0 && pitch < 128 ? table[(size_t) pitch] : pitchBandsOf (pitch);
}
} // namespace

TakeSketch sketchTake (const Song& take, const Song& song, const juce::String& songName)
{
    double length = take.barToBeat (take.lengthBars);
    int columns = 64;
    if (length <= 4.0)
        length = 4.0;
    else
        columns = juce::jlimit (64, 256, (int) std::ceil (length));

    // One row of `columns` cells per band, in one block.
    const size_t width = (size_t) columns;
    std::vector<double> grid ((size_t) TakeSketch::bands * width, 0.0);
    std::vector<double> envelope (width, 0.0);
    const auto fill = [&grid, width] (int band, int c0, int c1, double amount)
    {
        double* row = grid.data() + (size_t) band * width;
        for (int c = c0; c <= c1; ++c)
            row[c] += amount;
    };

    for (const auto& track : take.tracks)
    {
        if (track.muted)
            continue;
        const auto name = track.name.toLowerCase();
        const bool hat = nameHasAny (name, { "hat", "ride", "crash", "shaker", "cymbal" });
        const bool snare = nameHasAny (name, { "snare", "clap", "rim" });
        const bool kick = nameHasAny (name, { "kick", "sub", "808" });

        for (const auto& n : track.notes)
        {
            const int c0 = juce::jlimit (0, columns - 1, (int) (n.start / length * columns));
            const int c1 = std::max (c0, std::min (columns - 1, (int) ((n.start + std::max (n.len, 0.05)) / length * columns)));
            const double v = juce::jlimit (0.05, 1.0, n.vel);
            envelope[(size_t) c0] += v;
            if (hat)
            {
                fill (12, c0, c1, v);
                fill (13, c0, c1, 0.7 * v);
                continue;
            }
            const auto pb = pitchBands (n.pitch);
            fill (snare ? 9 : kick ? std::min (pb.own, 2) : pb.own, c0, c1, v);
            if (! kick)
                fill (pb.octave, c0, c1, 0.45 * v);
        }
    }

    double top = 1e-9, topOnset = 1e-9;
    for (double cell : grid)
        top = std::max (top, cell);
    for (double e : envelope)
        topOnset = std::max (topOnset, e);

    TakeSketch sketch;
    sketch.levels.assign ((size_t) TakeSketch::bands, std::vector<int> (width, 0));
    for (size_t b = 0; b < (size_t) TakeSketch::bands; ++b)
        for (size_t c = 0; c < width; ++c)
            sketch.levels[b][c] = (int) std::round (std::sqrt (grid[b * width + c] / top) * 9.0);
    sketch.onsets.resize (width);
    for (size_t c = 0; c < width; ++c)
        sketch.onsets[c] = (int) std::round (envelope[c] * 9.0 / topOnset);

    sketch.bpm = take.bpm > 0.0 ? take.bpm : song.bpm > 0.0 ? song.bpm : 120.0;
    sketch.seconds = length * 60.0 / sketch.bpm;
    sketch.title = "TAKE (sketch) - " + songName;
    return sketch;
}
} // namespace mivodaw::takes
