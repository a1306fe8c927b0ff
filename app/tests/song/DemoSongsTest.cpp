// The demo songs under songs/ are written by the program's own writer. This
// file builds them; DemoSongs.DISABLED_Regenerate writes them (and the small
// WAV the self-test song plays) into the repository's songs/ folder:
//   app/build/test_song --gtest_also_run_disabled_tests --gtest_filter=DemoSongs.DISABLED_Regenerate
#include "SongTestSupport.h"
#include "song/SongConsole.h"
#include "base/WholeFile.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>

using namespace mivodaw;

namespace
{
SongTrack faustTrack (const char* name, const char* design, double gainDb, const char* colour)
{
    SongTrack t;
    t.name = name;
    t.sourceKind = "faust";
    t.sourceRef = design;
    t.gainDb = gainDb;
    t.color = colour;
    return t;
}

void add (SongTrack& t, double start, double len, int pitch, double vel)
{
    t.notes.push_back (test::note (start, len, pitch, vel));
}

// Am - F - C - G, one chord a bar.
const int chordRoots[] = { 45, 41, 48, 43 };
// These are MIDI notes, and the rows follow the order of the roots and the names. All three tables
// are read with bar % 4, so they have to be changed together.
const int chordVoicings[][3] = { { 57, 60, 64 }, { 53, 57, 60 }, { 55, 60, 64 }, { 55, 59, 62 } };
const char* const chordNames[] = { "Am", "F", "C", "G" };

juce::var chordsArray (int bars)
{
    juce::Array<juce::var> chords;
    for (int bar = 0; bar < bars; ++bar)
    {
        auto* o = new juce::DynamicObject();
        // Stored chords count bars from 1, while the loop and the sections count from 0.
        o->setProperty ("bar", (double) (bar + 1));
        o->setProperty ("chord", chordNames[bar % 4]);
        chords.add (juce::var (o));
    }
    return chords;
}

// The demo's master chain: a bus compressor and the master limiter at -1 dB.
std::vector<SongFx> demoMasterChain()
{
    // The limiter stands last in the list, after the compressor.
    SongFx comp;
    comp.id = "fx_comp";
    SongFx limiter;
    limiter.id = "master_limiter";
    limiter.params["ceiling"] = -1.0f;
    return { comp, limiter };
}

Song makeDemoTrack()
{
    Song s;
    s.bpm = 124;
    s.key = "A minor";
    s.lengthBars = 16;
    s.sections = { { "Intro", 0 }, { "Build", 4 }, { "Break", 8 }, { "Drop", 12 } };

    // One bar with four kicks, the first and third a little louder. The clips below refer to it by
    // its id.
    SongPattern kick;
    kick.id = "kick_4x4";
    kick.lengthBeats = 4;
    for (int b = 0; b < 4; ++b)
        kick.notes.push_back (test::note (b, 0.25, 36, b % 2 == 0 ? 0.95 : 0.85));
    s.patterns = { kick };

    SongFx reverb;
    reverb.id = "fx_reverb";
    SongFx delay;
    delay.id = "fx_delay";
    s.master = demoMasterChain();
    s.buses = { { "space", -2, { reverb }, {} } };
    // Beat 56 is the start of bar 14 and beat 64 the end of the song, so the master fades to -18
    // dB over the last two bars.
    s.automation = { { "masterGainDb", { { 56, 0, 0 }, { 64, -18, 0 } } } };

    auto kickTrack = faustTrack ("Kick", "kick_808", -1, "#e5534b");
    // The kick track has no notes of its own. Each clip plays the four-beat pattern four times,
    // from bars 4 and 12, and 2 * 4 * 4 gives the 32 notes the test of the loaded song expects.
    kickTrack.clips = { { "kick_4x4", 16, 4, {} }, { "kick_4x4", 48, 4, {} } };

    // The snare plays the second and fourth beat of each bar in the Build and the Drop, and is
    // silent in the other sections.
    auto snare = faustTrack ("Snare", "snare", -4, "#f0883e");
    for (int bar : { 4, 5, 6, 7, 12, 13, 14, 15 })
        for (int beat : { 1, 3 })
            add (snare, bar * 4 + beat, 0.25, 38, beat == 3 ? 0.9 : 0.8);
    // A send finds its bus by name, so this has to match the bus defined above.
    snare.sends = { { "space", -14, false } };

    // The half beat added to each start puts the hats between the beats.
    auto hats = faustTrack ("Hats", "hat", -9, "#d29922");
    for (int bar = 2; bar < 16; ++bar)
        for (int beat = 0; beat < 4; ++beat)
            add (hats, bar * 4 + beat + 0.5, 0.125, 42, beat % 2 == 0 ? 0.7 : 0.55);
    hats.automation = { { "pan", { { 8, -0.3, 0 }, { 32, 0.3, 0 }, { 64, -0.3, 0 } } } };

    auto bass = faustTrack ("Bass", "acid303", -5, "#3fb950");
    // The starts and the steps below are read with the same index and need eight entries each. The
    // last note starts at 3.5 and lasts 0.25, so the riff stays within its bar.
    const double riffStarts[] = { 0, 0.5, 0.75, 1.5, 2, 2.5, 3.25, 3.5 };
    // Steps are semitones above the root of the bar's chord: 12 is the octave and 7 the fifth.
    const int riffSteps[] = { 0, 12, 0, 0, 12, 0, 7, 12 };
    for (int bar = 4; bar < 16; ++bar)
        if (bar < 8 || bar >= 12)
            for (int i = 0; i < 8; ++i)
                add (bass, bar * 4 + riffStarts[i], 0.25, chordRoots[bar % 4] + riffSteps[i], i % 2 == 0 ? 0.9 : 0.7);

    auto pad = faustTrack ("Pad", "pad_warm", -8, "#a371f7");
    for (int bar = 0; bar < 16; ++bar)
        for (int pitch : chordVoicings[bar % 4])
            add (pad, bar * 4, 4, pitch, 0.6);
    // The pad rises from -20 dB to -8 dB, the gain of its track, by beat 16, where the Build
    // begins.
    pad.automation = { { "gainDb", { { 0, -20, 0 }, { 16, -8, 0 } } } };
    pad.sends = { { "space", -6, false } };

    auto lead = faustTrack ("Lead", "supersaw", -7, "#58a6ff");
    const double melody[][4] = { // bar offset in beats, start in the bar, length, pitch
        { 48, 0, 1, 76 }, { 48, 1, 0.5, 72 }, { 48, 1.5, 0.5, 74 }, { 48, 2, 1.5, 76 },
        { 52, 0, 1, 77 }, { 52, 1, 0.5, 76 }, { 52, 1.5, 2, 72 },
        { 56, 0, 1, 79 }, { 56, 1, 1, 76 }, { 56, 2, 1, 72 }, { 56, 3, 1, 74 },
        { 60, 0, 2, 71 }, { 60, 2, 2, 74 },
    };
    // The table holds floating-point numbers throughout, so the pitch has to be cast. Adding the
    // first two columns gives the start in the song: 52 and 1.5 make beat 53.5.
    for (const auto& m : melody)
        add (lead, m[0] + m[1], m[2], (int) m[3], 0.8);
    lead.fx = { delay };
    lead.sends = { { "space", -10, false } };

    // The kick has to stay first, because the test of the loaded song looks for its 32 notes at
    // index 0.
    s.tracks = { kickTrack, snare, hats, bass, pad, lead };

    auto* extra = new juce::DynamicObject();
    // The chords are set only in the pass-through data. After the file is loaded the typed list
    // holds all sixteen, so it is filled from here by the reader.
    extra->setProperty ("chords", chordsArray (16));
    s.extra = juce::var (extra);
    return s;
}

// The path is relative to the source root and serves both as the clip's file and as the place
// where the WAV is written.
const char* const voxWav = "songs/v1_vox.wav";

Song makeV1Test()
{
    Song s;
    s.bpm = 120;
    s.lengthBars = 8;
    s.key = "A minor";
    s.meterMap = { { 0, 4, 4 } };
    s.sections = { { "intro", 0 }, { "verse", 2 }, { "chorus", 4 }, { "outro", 6 } };
    // Without it the mix peaked at +3.6 dBFS (eleven thousand clipped samples).
    s.master = demoMasterChain();

    auto kick = faustTrack ("kick", "kick_808", -2, "#e5534b");
    // Eight bars of four beats make 32 kicks, a number the console test also expects.
    for (int beat = 0; beat < 32; ++beat)
        add (kick, beat, 0.25, 36, 0.9);

    auto snare = faustTrack ("snare", "snare", -5, "#f0883e");
    for (int bar = 2; bar < 8; ++bar)
        for (int beat : { 1, 3 })
            add (snare, bar * 4 + beat, 0.25, 38, 0.85);

    auto hat = faustTrack ("hat", "hat", -10, "#d29922");
    for (int eighth = 0; eighth < 64; ++eighth)
        add (hat, eighth * 0.5, 0.125, 42, eighth % 2 == 0 ? 0.5 : 0.7);

    auto bass = faustTrack ("bass", "sub_clean", -4, "#3fb950");
    for (int bar = 0; bar < 8; ++bar)
    {
        // An octave below the table, A becomes note 33. Each note lasts 1.5 beats and leaves a gap
        // of half a beat before the next.
        add (bass, bar * 4, 1.5, chordRoots[bar % 4] - 12, 0.9);
        add (bass, bar * 4 + 2, 1.5, chordRoots[bar % 4] - 12, 0.8);
    }

    auto keys = faustTrack ("keys", "pad_warm", -9, "#a371f7");
    for (int bar = 2; bar < 8; ++bar)
        for (int pitch : chordVoicings[bar % 4])
            add (keys, bar * 4, 4, pitch, 0.6);

    // No source reference is set for this audio track, so the console description shows "(none)"
    // for it.
    SongTrack vox;
    vox.name = "vox";
    vox.sourceKind = "audio";
    vox.gainDb = -3;
    vox.color = "#58a6ff";
    // These beats are the starts of bars 2, 4 and 6, where verse, chorus and outro begin.
    for (double start : { 8.0, 16.0, 24.0 })
    {
        SongAudioClip clip;
        clip.file = voxWav;
        clip.startBeat = start;
        clip.lengthBeats = 2; // one second at 120 bpm
        vox.audioClips.push_back (clip);
    }

    s.tracks = { kick, snare, hat, bass, keys, vox };
    return s;
}

// One second of a sung "ah" at A3: a few harmonics under a vowel-like tilt,
// a light vibrato and a soft attack and release. Mono, 16 bit, 44.1 kHz.
juce::MemoryBlock makeVoxWav()
{
    constexpr double rate = 44100.0;
    constexpr int length = 44100;
    juce::AudioBuffer<float> buffer (1, length);
    const double harmonics[] = { 1.0, 0.55, 0.7, 0.35, 0.2, 0.12, 0.08 };
    double phase = 0;
    for (int n = 0; n < length; ++n)
    {
        const double t = n / rate;
        // The vibrato moves the pitch by 0.6 percent, about 1.3 Hz either way, five and a half
        // times a second.
        const double f0 = 220.0 * (1.0 + 0.006 * std::sin (2 * juce::MathConstants<double>::pi * 5.5 * t));
        // The phase is summed sample by sample because the frequency keeps changing. Multiplying
        // the current frequency by the time would make the pitch swing grow wider as the note goes
        // on.
        phase += 2 * juce::MathConstants<double>::pi * f0 / rate;
        double v = 0;
        for (int h = 0; h < 7; ++h)
            v += harmonics[h] * std::sin ((h + 1) * phase);
        // The level rises from 0 within 40 ms and falls to 0 over the last 150 ms, so the sound
        // has no click at either end.
        const double env = std::min ({ 1.0, t / 0.04, (1.0 - t) / 0.15 });
        // The harmonics add up to 3.0, so the peak cannot pass 0.18 * 3.0 = 0.54 and the 16-bit
        // samples do not clip.
        buffer.setSample (0, n, (float) (0.18 * v * std::max (0.0, env)));
    }

    juce::MemoryBlock block;
    {
        // The inner block ends the writer before the memory is returned. The writer owns the
        // stream, and the WAV data is complete only once both are closed.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (block, false), rate, 1, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
    }
    return block;
}

juce::File songsFolder() { return test::sourceRoot().getChildFile ("songs"); }

// Two separate faults are told apart: a file that changes when it is loaded and written again, and
// a file that no longer matches the song built here. Both comparisons are exact, so a change in
// the writer's formatting shows up too.
void expectCheckedInAndRoundTrips (const char* name, const Song& built)
{
    const auto file = songsFolder().getChildFile (name);
    ASSERT_TRUE (file.existsAsFile()) << name << " is missing; run DemoSongs.DISABLED_Regenerate";
    const auto bytes = test::fileBytes (file);
    const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());

    // Read, write, compare bytes.
    Song loaded;
    ASSERT_TRUE (loadSong (file, loaded)) << name;
    EXPECT_EQ (songToText (loaded), text) << name << " does not round-trip";

    // And it is exactly what the generator gives.
    EXPECT_EQ (songToText (built), text) << name << " is stale; run DemoSongs.DISABLED_Regenerate";
}

// Returns -1 for an unknown name, so callers have to check before they use the result as an index.
int trackIndex (const Song& s, const char* name)
{
    for (size_t i = 0; i < s.tracks.size(); ++i)
        if (s.tracks[i].name == name)
            return (int) i;
    return -1;
}
} // namespace

// This writes into the source tree, so it runs only when disabled tests are asked for. It has to
// be run again after a change to the songs built above.
TEST (DemoSongs, DISABLED_Regenerate)
{
    const auto dir = songsFolder();
    ASSERT_TRUE (dir.createDirectory());
    ASSERT_TRUE (saveSong (makeDemoTrack(), dir.getChildFile ("demo_track.json")));
    ASSERT_TRUE (saveSong (makeV1Test(), dir.getChildFile ("v1_test.json")));
    const auto wav = makeVoxWav();
    ASSERT_TRUE (writeFileWhole (test::sourceRoot().getChildFile (voxWav), wav.getData(), wav.getSize()));
}

TEST (DemoSongs, CheckedInFilesAreWhatTheWriterGives)
{
    expectCheckedInAndRoundTrips ("demo_track.json", makeDemoTrack());
    expectCheckedInAndRoundTrips ("v1_test.json", makeV1Test());
}

TEST (DemoSongs, DemoTrackHoldsWhatTheFirstStartShows)
{
    Song s;
    ASSERT_TRUE (loadSong (songsFolder().getChildFile ("demo_track.json"), s));
    EXPECT_GE (s.tracks.size(), 4u);
    EXPECT_GE (s.sections.size(), 3u);
    EXPECT_EQ (s.buses.size(), 1u);
    EXPECT_FALSE (s.automation.empty());
    EXPECT_EQ (s.chords.size(), 16u);
    for (const auto& t : s.tracks)
        EXPECT_FALSE (t.notes.empty()) << t.name;
    EXPECT_EQ (s.tracks[0].notes.size(), 32u); // the kick comes from its pattern clips
}

TEST (DemoSongs, V1TestIsTheSelfTestSong)
{
    Song s;
    ASSERT_TRUE (loadSong (songsFolder().getChildFile ("v1_test.json"), s));
    EXPECT_EQ (s.bpm, 120.0);
    ASSERT_EQ (s.meterMap.size(), 1u);
    EXPECT_EQ (s.meterMap[0].num, 4);
    EXPECT_EQ (s.meterMap[0].den, 4);
    EXPECT_GE (s.sections.size(), 3u);
    EXPECT_GE (s.tracks.size(), 4u);
    for (const char* name : { "kick", "bass" })
    {
        const int i = trackIndex (s, name);
        // The test has to stop here on -1, which the cast below would turn into a huge index.
        ASSERT_GE (i, 0) << name;
        EXPECT_FALSE (s.tracks[(size_t) i].notes.empty()) << name;
    }

    const int vox = trackIndex (s, "vox");
    ASSERT_GE (vox, 0);
    const auto& clip = s.tracks[(size_t) vox].audioClips.at (0);
    const auto wavFile = test::sourceRoot().getChildFile (clip.file);
    ASSERT_TRUE (wavFile.existsAsFile()) << clip.file;

    juce::WavAudioFormat wav;
    // The reader takes over the stream, and the last argument has it deleted if no reader can be
    // made, so releasing it here does not leak.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (wavFile.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_NEAR ((double) reader->lengthInSamples / reader->sampleRate, 1.0, 0.01);
    juce::Range<float> level;
    // One range is enough because the file has a single channel.
    reader->readMaxLevels (0, reader->lengthInSamples, &level, 1);
    EXPECT_GT (level.getEnd(), 0.3f);
    EXPECT_LT (level.getEnd(), 1.0f);
    // 44,100 samples of two bytes make 88,200 bytes, which leaves room for the header.
    EXPECT_LT (wavFile.getSize(), 100000);
}

TEST (DemoSongs, ConsoleDescription)
{
    Song s;
    ASSERT_TRUE (loadSong (songsFolder().getChildFile ("v1_test.json"), s));
    const auto text = describeSongForConsole (s);
    EXPECT_TRUE (text.contains ("120 bpm, 4/4, 8 bars (32 beats)")) << text;
    // The description counts bars from 1, so the section stored at bar 2 is shown at bar 3.
    EXPECT_TRUE (text.contains ("sections: intro (bar 1), verse (bar 3), chorus (bar 5), outro (bar 7)")) << text;
    EXPECT_TRUE (text.contains ("6 tracks:")) << text;
    EXPECT_TRUE (text.contains ("1. kick - faust kick_808, 32 notes, -2 dB")) << text;
    EXPECT_TRUE (text.contains ("6. vox - audio (none), 3 audio clips (songs/v1_vox.wav)")) << text;
}

TEST (DemoSongs, DemoSongFallsBackToTheSelfTestSong)
{
    const auto root = test::makeTempFolder ("root");
    // With no song to find, the result is an empty file object.
    EXPECT_EQ (findDemoSong (root), juce::File());
    root.getChildFile ("songs").createDirectory();
    ASSERT_TRUE (saveSong (makeV1Test(), root.getChildFile ("songs/v1_test.json")));
    // The steps build on each other: the self-test song is found while it is alone, and the demo
    // track takes its place as soon as both exist.
    EXPECT_EQ (findDemoSong (root).getFileName(), "v1_test.json");
    ASSERT_TRUE (saveSong (makeDemoTrack(), root.getChildFile ("songs/demo_track.json")));
    EXPECT_EQ (findDemoSong (root).getFileName(), "demo_track.json");
}
