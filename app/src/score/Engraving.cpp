/*
 * Quantises a song's notes onto a beat grid, sorts them into staves and two voices, and hands each
 * staff on to be filled with written values and marks. Data runs one way: the bar grid comes
 * first, then the staves are chosen, and for each staff the triplet flags, the placed notes and
 * the chords per voice are built before fillStaffBars and markStaff run on them. Two songs may be
 * in play: the page gives key, tempo, swing and nominal length, while the take song, when set,
 * gives notes, meters, chords, sections and lyrics. Odd numbers in a song are clamped or skipped
 * before they become an index.
 */
#include "score/Engraving.h"
#include "score/EngraveSteps.h"
#include "score/NoteValues.h"
#include "score/Spelling.h"
#include <algorithm>
#include <cmath>

namespace mivodaw
{
using namespace engrave;

namespace
{
// This bounds the grid and the flags per beat; notes that start at or past the end of the last
// kept bar are left out by placeNotes.
constexpr int maxBars = 512;

// A bar index from a position that may be anything a file holds.
int clampedIndex (double x, int count)
{
    // Tested before the cast, since turning NaN or an oversized double into an int is undefined.
    // With 8 bars, -3 and NaN give 0, and 20 gives 7.
    if (! std::isfinite (x) || x < 0.0)
        return 0;
    return (int) std::min (x, (double) count - 1.0);
}

// A beat outside the flags counts as straight, so callers may ask about a note's end beyond the
// score.
bool tripletBeat (const std::vector<std::uint8_t>& flags, double beat)
{
    return std::isfinite (beat) && beat >= 0.0 && beat < (double) flags.size() && flags[(size_t) beat] != 0;
}

// The page's length is the minimum, and notes of the source that ring longer add bars: a length of
// 2.5 gives 3 bars, and a note ending inside the fifth bar raises that to 5.
int barCountOf (const Song& page, const Song& source)
{
    double maxEnd = 0.0;
    for (const auto& t : source.tracks)
        for (const auto& n : t.notes)
            maxEnd = std::max (maxEnd, n.start + n.len);
    const double length = page.lengthBars;
    // The negated test also sends NaN to 1 bar, and the cap before the cast copes with an infinite
    // length. The result is at least 1, which engraveSong needs for grid.back().
    int bars = ! (length >= 1.0) ? 1 : (int) std::min (4096.0, std::ceil (length));
    if (bars <= 4095)
        while (bars < 4096 && source.barToBeat ((double) bars) < maxEnd - scoreEps)
            ++bars;
    return std::min (bars, maxBars);
}

std::vector<ScoreBar> barGrid (const Song& source, int barCount)
{
    std::vector<ScoreBar> grid ((size_t) barCount);
    int prevNum = 4, prevDen = 4;
    for (int i = 0; i < barCount; ++i)
    {
        auto& b = grid[(size_t) i];
        b.start = source.barToBeat ((double) i);
        // The last matching entry in stored order wins, so a change holds until a later entry
        // replaces it. The 1e-9 lets an entry a rounding error past the bar still count.
        for (const auto& p : source.meterMap)
            if (p.bar <= (double) i + 1e-9)
                b.numerator = p.num, b.denominator = p.den > 0 ? p.den : 4;
        // Lengths are in quarter-note beats: 6/8 gives 6 * 4 / 8 = 3.
        b.length = source.meterMap.empty() ? 4.0 : b.numerator * 4.0 / b.denominator;
        b.showMeter = i == 0 || b.numerator != prevNum || b.denominator != prevDen;
        prevNum = b.numerator;
        prevDen = b.denominator;
    }
    return grid;
}

// A beat with two or more onsets is a triplet beat when its onsets sit
// clearly nearer a third than a sixteenth grid.
std::vector<std::uint8_t> tripletFlags (const Song& source, const std::vector<int>& tracks, int totalBeats)
{
    // Per beat: its onsets and their distances from the sixteenth and the third grids.
    const size_t beats = (size_t) totalBeats + 1;
    std::vector<std::uint8_t> flags (beats, 0);
    std::vector<int> onsets (beats, 0);
    std::vector<double> err16 (beats, 0.0), err3 (beats, 0.0);
    for (int t : tracks)
        for (const auto& n : source.tracks[(size_t) t].notes)
        {
            // The epsilon puts an onset a hair before a beat into that beat, with a tiny negative
            // x, instead of at the far end of the beat before.
            const double b = std::floor (n.start + scoreEps);
            if (! (std::isfinite (b) && b >= 0.0 && b <= (double) totalBeats))
                continue;
            const double x = n.start - b;
            ++onsets[(size_t) b];
            // Onsets at 0, 0.33 and 0.67 miss the sixteenths by about 0.16 in all and the thirds
            // by almost nothing, so the beat becomes a triplet beat. Onsets at 0 and 0.5 fit the
            // sixteenths exactly and stay straight.
            err16[(size_t) b] += std::abs (x - std::round (4.0 * x) / 4.0);
            err3[(size_t) b] += std::abs (x - std::round (3.0 * x) / 3.0);
        }
    for (size_t b = 0; b < beats; ++b)
        flags[b] = onsets[b] >= 2 && err16[b] - 1e-9 > 1.15 * err3[b] ? 1 : 0;
    return flags;
}

// Quantises start and end separately, either to the fixed grid or, when that is 0, to thirds or
// sixteenths depending on the beat each falls in. The result is sorted as buildVoices needs it,
// and track and note keep the way back to the song.
std::vector<PlacedNote> placeNotes (const Song& source, const ScoreStaff& staff, const std::vector<int>& tracks,
                                    const std::vector<std::uint8_t>& flags, double scoreEnd, const EngraveOptions& options)
{
    const double grid = options.grid;
    const auto stepAt = [&flags] (double beat) { return tripletBeat (flags, beat) ? 1.0 / 3.0 : 0.25; };
    const double lastFlag = (double) flags.size() - 1.0;
    std::vector<PlacedNote> placed;
    for (int t : tracks)
    {
        const auto& track = source.tracks[(size_t) t];
        const int drum = staff.drum ? drumVoiceOf (track) : 12;
        const std::set<juce::String>* marks = nullptr;
        if (options.takeMarks != nullptr)
            if (auto it = options.takeMarks->find (t); it != options.takeMarks->end())
                marks = &it->second;
        for (int i = 0; i < (int) track.notes.size(); ++i)
        {
            const auto& n = track.notes[(size_t) i];
            const double s = n.start;
            double qs = 0.0, minEnd = 0.0, endStep = grid;
            if (grid > 0.0)
            {
                qs = std::round (s / grid) * grid;
                // Negative starts and NaN both end up at 0 here, because a comparison with NaN is
                // false.
                qs = qs > 0.0 ? qs : 0.0;
                minEnd = qs + grid;
            }
            else
            {
                const double step = stepAt (std::floor (s + scoreEps));
                qs = std::round (s / step) * step;
                qs = qs > 0.0 ? qs : 0.0;
                // The shortest length follows the beat where the quantised start lands, which may
                // be the next one: 0.9 in a straight beat moves to 1.0, and if beat 1 is a triplet
                // beat the note lasts at least to 1.33.
                minEnd = qs + stepAt (std::min (std::floor (qs + scoreEps), lastFlag));
            }
            // A drum hit keeps this end of one step, whatever its stored length.
            double qe = minEnd;
            if (! staff.drum)
            {
                const double e = s + n.len;
                if (grid <= 0.0)
                    endStep = stepAt (std::floor (e + scoreEps));
                qe = std::round (e / endStep) * endStep;
                // A note must not vanish: on sixteenths, start 1.02 and length 0.1 round to 1.0
                // for both ends, so the end is lifted to 1.25.
                qe = qe > minEnd ? qe : minEnd;
            }
            // Written as a negation so that a start that doesn't compare as smaller is dropped; a
            // note that starts in time but rings on is cut at scoreEnd below.
            if (! (qs < scoreEnd - scoreEps))
                continue;
            PlacedNote p;
            p.start = qs;
            p.end = std::min (qe, scoreEnd);
            p.pitch = drawnPitch (n.pitch);
            p.velocity = (float) n.vel;
            p.track = t;
            p.note = i;
            p.drum = drum;
            p.marked = marks != nullptr && marks->count (scoreNoteKey (n)) > 0;
            placed.push_back (p);
        }
    }
    // buildVoices compares a note only with the last chord of each voice, so starts must not go
    // backwards. Within one start the pitches rise.
    std::stable_sort (placed.begin(), placed.end(), [] (const PlacedNote& a, const PlacedNote& b)
                      { return a.start != b.start ? a.start < b.start : a.pitch < b.pitch; });
    return placed;
}

void openChord (std::vector<Chord>& voice, const PlacedNote& n) { voice.push_back ({ n.start, n.end, { n } }); }

// The longest note sets the chord's end, so notes of unequal length that start together share one
// written length.
void join (Chord& c, const PlacedNote& n)
{
    c.notes.push_back (n);
    c.end = std::max (c.end, n.end);
}

// Chords of each voice: equal starts join, an overlap on a melodic staff
// moves to the second voice.
void buildVoices (const std::vector<PlacedNote>& placed, bool drum, std::vector<Chord> (&voices)[2])
{
    for (const auto& n : placed)
    {
        // On a drum staff voice 0 goes to the second voice, where markBeamsAndStems turns stems
        // down; the other drums share the first.
        auto& target = voices[drum && n.drum == 0 ? 1 : 0];
        if (! target.empty() && std::abs (target.back().start - n.start) < scoreEps)
        {
            join (target.back(), n);
            continue;
        }
        auto& v1 = voices[0];
        auto& v2 = voices[1];
        // If the second voice is busy too, the first voice's chord is cut short. With 0-4 in the
        // first voice and 1-3 in the second, a note at 2 trims the first chord to 0-2 and opens a
        // new one after it.
        if (! drum && ! v1.empty() && v1.back().end > n.start + scoreEps)
        {
            if (! v2.empty() && std::abs (v2.back().start - n.start) < scoreEps)
                join (v2.back(), n);
            else if (! v2.empty() && v2.back().end > n.start + scoreEps)
            {
                v1.back().end = n.start;
                openChord (v1, n);
            }
            else
                openChord (v2, n);
            continue;
        }
        openChord (target, n);
    }
    // Chords of one voice must not overlap when the bars are filled; drum hits get no overlap test
    // above, so this is where theirs are trimmed.
    for (auto& v : voices)
        for (size_t i = 0; i + 1 < v.size(); ++i)
            v[i].end = std::min (v[i].end, v[i + 1].start);
}

void scoreLists (EngravedScore& out, const Song& page, const Song& source)
{
    // Chord bars count from 1 and are rounded, while section and tempo bars count from 0 and are
    // truncated: a chord at bar 1 and a section at 0.5 both land on index 0.
    for (const auto& c : source.chords)
        if (c.chord.isNotEmpty())
            out.chordMarks.push_back ({ clampedIndex (std::round (c.bar) - 1.0, out.barCount), c.chord });
    for (const auto& s : source.sections)
        out.sectionMarks.push_back ({ clampedIndex (std::trunc (s.startBar), out.barCount), s.name });
    // The opening tempo is the page's, even with a take as source, so map entries at bar 0 are
    // skipped to avoid a second mark there.
    out.tempoMarks.push_back ({ 0, page.bpm });
    for (const auto& t : source.tempoMap)
        if (t.bar > 1e-9)
            out.tempoMarks.push_back ({ clampedIndex (std::trunc (t.bar), out.barCount), t.bpm });

    // Words may sit directly in the list or in the "words" of its line objects; both forms are
    // read, the direct ones first.
    const auto lyrics = source.extra.getProperty ("lyrics", {});
    readLyricEntries (out.lyricItems, lyrics);
    if (const auto* lines = lyrics.getArray())
        for (const auto& line : *lines)
            if (line.isObject())
                readLyricEntries (out.lyricItems, line.getProperty ("words", {}));
    if (! out.lyricItems.empty())
        for (int i = 0; i < (int) out.staves.size(); ++i)
            if (isVocalName (out.staves[(size_t) i].name))
            {
                out.lyricStaff = i;
                break;
            }
}
} // namespace

// Matches anywhere in the name and in either case, so "Lead VOX 2" counts. scoreLists gives the
// lyrics to the first staff that matches.
bool isVocalName (const juce::String& name)
{
    const auto n = name.toLowerCase();
    return n.contains ("vocal") || n.contains ("vox") || n.contains ("voice") || n.contains ("sing");
}

std::vector<double> beatGroupsOf (int num, int den)
{
    if (num <= 0)
        return { 4.0 };
    if (den == 8 && num >= 3 && num % 3 == 0)
        return std::vector<double> ((size_t) (num / 3), 1.5);
    // The other eighth meters start with a group of three, then pairs, then a single eighth if one
    // is left: 5/8 is 1.5 + 1, 8/8 is 1.5 + 1 + 1 + 0.5.
    if (den == 8)
    {
        std::vector<double> g { 1.5 };
        if (num > 4)
            g.insert (g.end(), (size_t) ((num - 3) / 2), 1.0);
        if (num - 3 > 0 && (num - 3) % 2 == 1)
            g.push_back (0.5);
        return g;
    }
    return std::vector<double> ((size_t) num, 4.0 / (den > 0 ? den : 4));
}

// Each threshold belongs to the level above it: 0.3 is already 1, and 0.8 gives 4.
int dynamicLevelOf (double v)
{
    return v < 0.3 ? 0 : v < 0.45 ? 1 : v < 0.58 ? 2 : v < 0.72 ? 3 : v < 0.86 ? 4 : 5;
}

EngravedScore engraveSong (const Song& page, const EngraveOptions& options)
{
    EngravedScore out;
    const auto key = parseScoreKey (page.key);
    out.keyFifths = key.fifths;
    out.keyMinor = key.minor;
    out.keyTonic = key.tonic;
    out.keyText = key.text;
    out.swingFeel = page.swingAmount > 0.515;

    const Song& source = options.takeSong != nullptr ? *options.takeSong : page;
    out.barCount = barCountOf (page, source);
    const auto grid = barGrid (source, out.barCount);
    const auto& last = grid.back();
    // Rounded up so that a last bar ending inside a beat still has a triplet flag for it.
    const int totalBeats = (int) std::ceil (last.start + last.length);
    const double scoreEnd = source.barToBeat ((double) out.barCount);

    // Staves in song order, the merged kit staff last.
    std::vector<int> kit;
    for (int i = 0; i < (int) source.tracks.size(); ++i)
    {
        const auto& t = source.tracks[(size_t) i];
        if (t.sourceKind == "audio" || t.notes.empty())
            continue;
        const int k = drumVoiceOf (t);
        if (k < 12 && options.mergeKit)
        {
            kit.push_back (i);
            continue;
        }
        ScoreStaff s;
        s.name = t.name;
        s.track = i;
        if (k < 12)
        {
            s.clef = 2;
            s.drum = true;
            s.tracks = { i };
        }
        else
        {
            std::vector<int> pitches;
            for (const auto& n : t.notes)
                pitches.push_back (n.pitch);
            // The upper median: the element at n / 2 of the pitches in order.
            const auto median = pitches.begin() + (long) (pitches.size() / 2);
            // Only the middle element needs its sorted place. The list can't be empty, as tracks
            // without notes were skipped above.
            std::nth_element (pitches.begin(), median, pitches.end());
            s.clef = *median < 55 ? 1 : 0;
        }
        out.staves.push_back (std::move (s));
    }
    if (! kit.empty())
    {
        ScoreStaff s;
        s.name = "DRUMS";
        // No single track stands for this staff, so later stages must go through tracks on a drum
        // staff.
        s.track = -1;
        s.tracks = kit;
        s.clef = 2;
        s.drum = true;
        out.staves.push_back (std::move (s));
    }

    for (auto& staff : out.staves)
    {
        const auto tracks = staff.drum ? staff.tracks : std::vector<int> { staff.track };
        // The work holds references to source and grid, which must outlive it; a fresh one is made
        // for each staff, since the flags depend on that staff's onsets alone.
        StaffWork work { source, grid, {}, out.keyFifths, out.keyTonic, out.keyMinor, {} };
        work.triplets = options.grid <= 0.0 ? tripletFlags (source, tracks, totalBeats)
                                            : std::vector<std::uint8_t> ((size_t) totalBeats + 1, 0);
        buildVoices (placeNotes (source, staff, tracks, work.triplets, scoreEnd, options), staff.drum, work.voices);
        fillStaffBars (staff, work);
        markStaff (staff, work, options);
    }

    // Must follow the staves, because the lyric staff is looked up by their names.
    scoreLists (out, page, source);
    out.displayGrid = options.grid > 0.0 ? options.grid : 0.25;
    return out;
}
} // namespace mivodaw
