#pragma once
// The written score: what the engraving makes of a song (staves of bars, two
// voices of events per bar, heads, beams, marks) and the score-wide lists
// (chords, sections, tempo marks, lyrics). Plain values, built whole by
// engraveSong and read by the layout and the painters.
//
// Times are beats (quarter notes); positions in a bar are beats from the
// bar's start. A staff position counts lines and spaces from the bottom line
// (0) to the top line (8); below the staff it is negative, above it over 8.
//
// Other names the page's readers use for the same records and fields:
//   EngravedStaff = ScoreStaff, EngravedBar = ScoreBar;
//   takeRemovedMarks = ScoreStaff::ghosts, dynamicMarks = dynamics,
//   lowestPosition / highestPosition = lowPosition / highPosition;
//   layout columns = ScoreBar::onsets; displaced = ScoreHead::flipped,
//   take mark = marked; articulations = ScoreEvent::flags.
#include "song/Song.h"
#include <map>
#include <set>
#include <vector>

namespace mivodaw
{
// Two times within this many beats are the same time.
inline constexpr double scoreEps = 1e-6;

struct ScoreHead
{
    int position = 0;
    int accidental = 0;       // spelled alteration, -2..2 (0 on drum staves)
    int shownAccidental = -9; // sign to draw: -9 none, else -2..2 (0 a natural)
    int shape = 0;            // 0 normal, 1 cross, 2 circled cross
    bool flipped = false;     // on the other side of the stem (a second)
    bool marked = false;      // a note the take adds
    float velocity = 0.8f;
    int track = -1, note = -1;
};

struct ScoreEvent
{
    double start = 0.0, length = 0.0;
    bool rest = false;
    int value = 4; // 1 whole .. 32 thirty-second
    int dots = 0;
    bool triplet = false;
    bool tieToNext = false, tieFromPrevious = false;
    int voice = 0;
    bool stemUp = true;
    int beamGroup = -1;
    int flags = 0; // bit 0 staccato, bit 1 accent
    std::vector<ScoreHead> heads; // ascending by position; empty for a rest
    bool wholeBarRest = false;
};

struct BeamGroup
{
    int voice = 0;
    std::vector<int> events; // indices into that voice, in time order
};

struct ScoreBar
{
    double start = 0.0, length = 4.0;
    int numerator = 4, denominator = 4;
    bool showMeter = false;
    std::vector<double> beatGroups;
    std::vector<ScoreEvent> voices[2];
    std::vector<BeamGroup> beams;
    std::vector<double> onsets;
};

struct DynamicMark
{
    double beat = 0.0; // absolute
    int level = 0;     // 0..5: pp, p, mp, mf, f, ff
};

struct Hairpin
{
    double startBeat = 0.0, endBeat = 0.0; // absolute
    bool crescendo = true;
};

// A note the take removes, drawn crossed.
struct GhostHead
{
    int bar = 0;
    double beat = 0.0; // from the bar's start
    int position = 0;
};

struct ScoreStaff
{
    juce::String name;
    int track = -1;          // -1: the merged kit staff
    std::vector<int> tracks; // a drum staff's tracks; empty for a melodic staff
    int clef = 0;            // 0 treble, 1 bass, 2 percussion
    bool drum = false;
    std::vector<ScoreBar> bars;
    std::vector<GhostHead> ghosts;
    int lowPosition = 0, highPosition = 8;
    std::vector<DynamicMark> dynamics;
    std::vector<Hairpin> hairpins;
};
using EngravedStaff = ScoreStaff;
using EngravedBar = ScoreBar;

struct BarLabel
{
    int bar = 0; // counted from 0
    juce::String text;
};

struct TempoMark
{
    int bar = 0;
    double bpm = 120.0;
};

struct LyricItem
{
    double beat = 0.0;
    juce::String text;
};

// The key of the score.
struct ScoreKey
{
    int fifths = 0; // sharps positive, flats negative
    bool minor = false;
    int tonic = 0; // letter 0..6: C D E F G A B
    juce::String text;
};

// Which notes a take adds (their note keys) and removes, by track index.
using TakeMarkKeys = std::map<int, std::set<juce::String>>;
using TakeGhostNotes = std::map<int, std::vector<SongNote>>;

struct EngraveOptions
{
    double grid = 0.0; // 0 AUTO (triplet-aware), else the quantum in beats
    bool mergeKit = true;
    const Song* takeSong = nullptr;
    const TakeMarkKeys* takeMarks = nullptr;
    const TakeGhostNotes* takeGhosts = nullptr;
};

struct EngravedScore
{
    std::vector<ScoreStaff> staves;
    int barCount = 1;
    int keyFifths = 0;
    bool keyMinor = false;
    int keyTonic = 0;
    juce::String keyText { "C" };
    std::vector<BarLabel> chordMarks, sectionMarks;
    std::vector<TempoMark> tempoMarks;
    std::vector<LyricItem> lyricItems;
    int lyricStaff = -1;
    bool swingFeel = false;
    double displayGrid = 0.25;
};
} // namespace mivodaw
