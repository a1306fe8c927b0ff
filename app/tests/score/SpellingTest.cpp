// Drum voices from track words, keys from key texts (bad texts included) and
// the spelling of pitches in major and minor keys.
#include "ScoreTestSupport.h"
#include "score/Spelling.h"

using namespace mivodaw;

TEST (ScoreSpelling, TrackWordsGiveTheDrumVoiceMelodicWordsFirst)
{
    struct Case
    {
        const char *name, *ref, *preset;
        // The expected voice. 12 comes back both when a melodic word wins ("Lead Vox") and when no
        // word is known ("thing"), so callers cannot tell the two apart.
        int voice;
    };
    // The rows pin near misses: "open hat" is 3 but "openhat" is 4, and "BD" alone is 0 while "bd"
    // with the ref "808" is 12. The ref and the preset count when the name settles nothing
    // ("Drums" with "kick_808" gives 0), but a melodic name beats them ("Keys" with "snare" stays
    // 12).
    const Case cases[] = {
        { "Bass Drum", "", "", 12 }, { "Kick 808", "", "", 0 },  { "perc loop", "", "", 9 },  { "hats", "", "", 3 },
        { "open hat", "", "", 3 },   { "openhat", "", "", 4 },   { "BD", "", "", 0 },        { "Snare", "", "", 1 },
        { "Rim", "", "", 1 },        { "Clap", "", "", 2 },      { "Ride", "", "", 6 },       { "China", "", "", 7 },
        { "Floor Tom", "", "", 10 }, { "Tom", "", "", 9 },       { "tamb", "", "", 11 },      { "conga", "", "", 9 },
        { "Lead Vox", "", "", 12 },  { "thing", "", "", 12 },    { "Drums", "kick_808", "", 0 },
        { "Loop", "", "Hat Groove", 3 }, { "Keys", "snare", "", 12 }, { "bd", "808", "", 12 }, { "bd_hit", "", "", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SongTrack t;
        t.name = c.name;
        t.sourceRef = c.ref;
        t.preset = c.preset;
        EXPECT_EQ (drumVoiceOf (t), c.voice);
    }
}

TEST (ScoreSpelling, KeyTextsGiveFifthsModeAndTonicAndBadTextsCMajor)
{
    struct Case
    {
        const char* text;
        // Signed place on the circle of fifths, sharps positive and flats negative, held within 7
        // either way: ten sharps after C still give 7.
        int fifths;
        bool minor;
        // The tonic's letter counted from C = 0, without its accidental, so "F#m" gives 3 and "Bb"
        // gives 6.
        int tonic;
        // The text the key keeps: trimmed but otherwise as typed ("c" stays lower case), or "C"
        // when it cannot be read.
        const char* kept;
    };
    // Dorian and aeolian count as minor, so "D dorian" has the one flat of D minor.
    const Case cases[] = {
        { "A minor", 0, true, 5, "A minor" }, { "F#m", 3, true, 3, "F#m" },     { "Bb", -2, false, 6, "Bb" },
        { "Eb dorian", -6, true, 2, "Eb dorian" }, { "D dorian", -1, true, 1, "D dorian" },
        { "c", 0, false, 0, "c" },            { "H", 0, false, 0, "C" },       { "", 0, false, 0, "C" },
        { "#m", 0, false, 0, "C" },           { "  G  ", 1, false, 4, "G" },   { "C##########", 7, false, 0, "C##########" },
        { "Cb", -7, false, 0, "Cb" },         { "E aeolian", 1, true, 2, "E aeolian" }, { "Am (natural)", 0, true, 5, "Am (natural)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto k = parseScoreKey (c.text);
        EXPECT_EQ (k.fifths, c.fifths);
        EXPECT_EQ (k.minor, c.minor);
        EXPECT_EQ (k.tonic, c.tonic);
        EXPECT_EQ (k.text, juce::String (c.kept));
    }
}

TEST (ScoreSpelling, PitchesAreSpelledAgainstTheKey)
{
    struct Case
    {
        const char* key;
        int pitch;
        // Letters run from C = 0 to B = 6 and alteration is -1 for a flat, 1 for a sharp: pitch 61
        // in C is 1, -1, 4, a D flat.
        int letter, alteration, octave;
    };
    const Case cases[] = {
        { "C", 61, 1, -1, 4 },       { "C", 66, 3, 1, 4 },         { "C", 70, 6, -1, 4 },       { "C", 60, 0, 0, 4 },
        { "A minor", 68, 4, 1, 4 },  { "A minor", 66, 3, 1, 4 },   { "A minor", 63, 1, 1, 4 },  { "A minor", 60, 0, 0, 4 },
        { "Eb", 64, 3, -1, 4 },      { "G", 66, 3, 1, 4 },         { "G", 65, 3, 0, 4 },        { "F#m", 54, 3, 1, 3 },
        { "C", 0, 0, 0, -1 },        { "C", 127, 4, 0, 9 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " " + juce::String (c.pitch));
        const auto k = parseScoreKey (c.key);
        const auto p = spellPitch (c.pitch, k.fifths, k.minor, k.tonic);
        EXPECT_EQ (p.letter, c.letter);
        EXPECT_EQ (p.alteration, c.alteration);
        EXPECT_EQ (p.octave, c.octave);
        // The step counts letters and ignores the alteration: middle C is 0 + 7 * 4 = 28, and
        // pitch 0, in octave -1, is -7.
        EXPECT_EQ (p.step, c.letter + 7 * c.octave);
    }
    // Middle C is step 28: a ledger line below the treble staff, one above the bass.
    EXPECT_EQ (staffPositionOfStep (28, 0), -2);
    // Positions go up by one per letter from the bottom line at 0, so the top line is 8 and 10 is
    // the first ledger line above it.
    EXPECT_EQ (staffPositionOfStep (28, 1), 10);
}
