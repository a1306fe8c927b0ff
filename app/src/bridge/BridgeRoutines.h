#pragma once
// Small routines shared by the edit builder and the edit delta: the song-beat
// to engine-beat conversion, the group trim and the one helper that gives a
// track's fader level, the pan-law choice, the plug-in kind tests and the
// JSON-tree helpers the delta uses for its accounting.
//
// Song beats are quarter notes from the song's start. Engine beats count in
// the denominator of the time signature in force (one engine beat lasts
// 60 / bpm x 4 / den seconds), so every song position that reaches the engine
// goes through toWorldBeat first: under a 6/8 meter from bar 2, song beat 11
// is engine beat 8 + 3 x 2 = 14.
#include "audioengine/AudioEngine.h"
#include "song/Song.h"

namespace mivodaw
{
//==============================================================================
// The song's meter map prepared for many conversions (the bar of every meter
// point turned into song beats once).
class WorldBeatMap
{
public:
    explicit WorldBeatMap (const Song&);

    // The engine beat of a song beat.
    double toWorld (double songBeat) const noexcept;

    // The song beat of an engine beat (the inverse walk).
    double fromWorld (double engineBeat) const noexcept;

private:
    struct Point
    {
        double songBeat;
        double rateAfter; // engine beats per song beat from this point on
    };

    std::vector<Point> points;
};

// The project the edit's engine plays for (its behaviour's paths).
base::ProjectPaths projectPathsOf (const audio::Edit&);

// The engine beat of a song beat over the song's meter map, and back.
double toWorldBeat (const Song&, double songBeat);
double fromWorldBeat (const Song&, double engineBeat);

// The song's length in song beats: lengthBars x 4 with no meter map, else the
// bar converted through the meter map.
double songLengthInBeats (const Song&);

// The end of the note clips: four engine beats past the song's end, in
// seconds of the edit's tempo sequence.
double noteClipEndSeconds (const Song&, const audio::TempoSequence&);

//==============================================================================
// The sum of the gains of every group whose member list holds the name
// exactly (case-sensitive); 0 when none does.
double groupTrimDb (const Song&, const juce::String& trackName);

// The level a track's fader gets: its own gain plus its group trims. Every
// path that sets a track's volume (build, delta, removed gain lane, track add)
// takes it from here.
double trackFaderDb (const Song&, const SongTrack&);

// Sets a volume-and-pan plug-in's pan law from MIVODAW_PANLAW (read each
// time): exactly "linear" gives the linear law, anything else the
// "-3.0 dB Center" law. The property is only written when it differs.
void applyPanLawChoice (audio::VolumeAndPanPlugin&);
audio::PanLaw panLawChoiceFromEnvironment();

//==============================================================================
// Whether an effect entry is one the effect factory makes into a built-in
// Faust effect: type exactly "faustfx", an id starting with none of "vst3:",
// "nam:", "clap:", and not "fx_retune".
bool isBuiltinFaustFx (const SongFx&);

// Whether a plug-in is the instrument class of the track's source kind
// ("audio": the track's volume-and-pan plug-in heads the chain). False for no
// plug-in and for unknown kinds.
bool isSourcePluginOfKind (const SongTrack&, audio::Plugin*);

//==============================================================================
// Deep equality of two JSON values: arrays element by element, objects
// property by property in stored order, scalars only when their types agree
// (so 1 and 1.0 differ, and so do "1" and 1).
bool varsEqual (const juce::var& a, const juce::var& b);

// Appends the word unless the list already holds it (exact text).
void addChangeWord (juce::StringArray& words, const juce::String& word);

// Removes a property from element busIndex of the "buses" array of each
// tree that has one.
void dropBusProperty (juce::var& treeA, juce::var& treeB, int busIndex, const juce::Identifier& property);

//==============================================================================
// The pitch class of a key text's tonic and whether it is minor: "Bbm" gives
// 10 and minor, "C#min" 1 and minor, "Dm7" 2 and major, "H" -1 and major.
struct SongKeyRoot
{
    int root = -1;
    bool minor = false;
};

SongKeyRoot parseSongKey (const juce::String& key);
} // namespace mivodaw
