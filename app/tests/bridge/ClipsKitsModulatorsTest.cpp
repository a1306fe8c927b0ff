// Audio clips, launcher slots, modulators, sample kits and hosted plug-ins
// as the bridge builds them from a song.
#include "BridgeTestSupport.h"
#include "Support/ProcessorStandIns.h"
#include "bridge/AudioClips.h"
#include "bridge/EditBuilder.h"
#include "bridge/EditDelta.h"
#include "bridge/EffectFactory.h"
#include "bridge/Modulators.h"
#include "bridge/SampleKit.h"
#include "bridge/SourceFactory.h"
#include "plugins/PluginTypes.h"
#include "base/PluginGuard.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// A stereo 24-bit WAV of a sine (or silence) of the given length.
juce::File writeWav (const juce::File& file, double seconds, double frequency = 440.0, double rate = 48000.0)
{
    // JUCE's output stream does not make missing folders and appends to a file that already
    // exists, so the folder is created and any old file deleted before the stream is opened.
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer takes over the released stream. The WAV header is completed and the file closed
    // when the writer is destroyed on return, so callers must not read the file before then.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 24, {}, 0));
    // The cast drops any fraction of a frame: 2.0 s at 48000 gives 96000 frames, 0.05 s gives
    // 2400.
    const int n = (int) (seconds * rate);
    juce::AudioBuffer<float> b (2, n);

    // Both channels get the same half-scale sine from phase 0, so frame 0 is exactly zero; the
    // test that searches for the first audible sample counts on that. A frequency of 0 or less
    // writes silence.
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < 2; ++ch)
            b.setSample (ch, i, frequency > 0.0 ? 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate) : 0.0f);

    writer->writeFromAudioSampleBuffer (b, 0, n);
    return file;
}

// Gives each test its own root folder holding one sound file, with the environment pointing there,
// so relative paths in a song resolve inside the temporary folder. The variable stays set as long
// as the fixture lives.
struct ClipFixture : public BridgeFixture
{
    ClipFixture()
    {
        registerPluginTypes (engine->getPluginManager());
        root = makeTempFolder ("root");
        rootEnv = std::make_unique<ScopedEnv> ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
        // Two seconds are four beats at 120 bpm, the tempo the clip tests set; their expected
        // lengths and loop beats depend on it.
        writeWav (root.getChildFile ("audio/two.wav"), 2.0);
    }

    std::unique_ptr<audio::Edit> build (const Song& s)
    {
        // Cleared for each build, so the messages a test counts come from its latest build alone,
        // even when it builds in a loop.
        problems.clear();
        return buildEdit (*engine, s, &problems);
    }

    juce::File root;
    std::unique_ptr<ScopedEnv> rootEnv;
    juce::StringArray problems;
};

// Builds a clip with just the fields the tests vary; offset, gain, fades, source tempo and stretch
// keep their defaults unless a test sets them afterwards.
SongAudioClip audioClip (const juce::String& file, double start, double length, bool crossfade = true)
{
    SongAudioClip c;
    c.file = file;
    c.startBeat = start;
    c.lengthBeats = length;
    c.crossfade = crossfade;
    return c;
}

// Keeps the order of the track's clip list and drops clips of other types, so an index here counts
// wave clips only. The pointers belong to the track and are valid only while its edit lives.
std::vector<audio::WaveAudioClip*> waveClipsOf (audio::AudioTrack& t)
{
    std::vector<audio::WaveAudioClip*> result;

    for (auto* c : t.getClips())
        if (auto* w = dynamic_cast<audio::WaveAudioClip*> (c))
            result.push_back (w);

    return result;
}
} // namespace

TEST (AudioClipRules, CrossfadesOfOverlappingNeighbours)
{
    // Clip a ends at beat 4 and b starts at beat 3, so one beat of overlap becomes a's fade-out
    // and b's fade-in. The results are indexed like the input list.
    const auto x = computeCrossfades ({ audioClip ("a", 0, 4), audioClip ("b", 3, 5) });
    EXPECT_DOUBLE_EQ (x.out[0], 1.0);
    EXPECT_DOUBLE_EQ (x.in[1], 1.0);
    EXPECT_DOUBLE_EQ (x.in[0], 0.0);

    // The crossfade is already off when the later clip alone declines it; a still has its flag
    // set.
    EXPECT_DOUBLE_EQ (computeCrossfades ({ audioClip ("a", 0, 4), audioClip ("b", 3, 5, false) }).out[0], 0.0);
    // The overlap is only 4 - 3.995 = 0.005 beat, which is too short to give a crossfade.
    EXPECT_DOUBLE_EQ (computeCrossfades ({ audioClip ("a", 0, 4), audioClip ("b", 3.995, 5) }).out[0], 0.0);
    EXPECT_DOUBLE_EQ (computeCrossfades ({ audioClip ("a", 0, 8), audioClip ("b", 2, 3) }).in[1], 0.0); // inside A

    // Order by start, whatever the stored order.
    const auto y = computeCrossfades ({ audioClip ("b", 3, 5), audioClip ("a", 0, 4) });
    // Here b is stored first but starts later, so the fade-in belongs to index 0 and the fade-out
    // to index 1.
    EXPECT_DOUBLE_EQ (y.in[0], 1.0);
    EXPECT_DOUBLE_EQ (y.out[1], 1.0);
}

TEST (AudioClipRules, CurvesModesQualitiesAndFollowActions)
{
    EXPECT_EQ (fadeTypeForCurve ("convex"), 2);
    EXPECT_EQ (fadeTypeForCurve ("concave"), 3);
    EXPECT_EQ (fadeTypeForCurve ("s"), 4);
    // Curve names are case-sensitive: a capital S is unknown and gets the same fallback, 1, as an
    // empty name.
    EXPECT_EQ (fadeTypeForCurve ("S"), 1);
    EXPECT_EQ (fadeTypeForCurve (""), 1);
    EXPECT_EQ (stretchModeFor ("fast"), 4);
    // Stretch names are case-sensitive as well, so this one gets the fallback mode 15.
    EXPECT_EQ (stretchModeFor ("Fast"), 15);
    // Quality names, unlike curve and stretch names, are trimmed and compared without regard to
    // case.
    EXPECT_EQ (resamplingQualityFromText (" SincBest "), 3);
    EXPECT_EQ (resamplingQualityFromText ("lagrange"), 0);
    EXPECT_EQ (resamplingQualityFromText ("sincfast"), 1);
    EXPECT_EQ (resamplingQualityFromText ("cubic"), 2);
    EXPECT_EQ (followActionFor ("next"), "trackNext");
    EXPECT_EQ (followActionFor ("any"), "trackAny");
    EXPECT_EQ (followActionFor ("stop"), "globalStop");
    // An unknown action gives an empty name rather than a default; the launcher test below shows
    // that such a slot ends up with no follow action.
    EXPECT_EQ (followActionFor ("jump"), "");
}

TEST_F (ClipFixture, AudioClipsArePlacedFadedAndStretched)
{
    Song song;
    song.bpm = 120.0;
    auto vox = makeTrack ("Vox");
    // At 120 bpm a beat lasts 0.5 s. Clip a covers beats 0 to 4 (0 to 2 s) and b starts at beat 3,
    // so they overlap by one beat, or 0.5 s.
    auto a = audioClip ("audio/two.wav", 0, 4);
    a.gainDb = -3.0;
    auto b = audioClip ("audio/two.wav", 3, 5);
    // The curve shapes only the fade-out that b asks for itself; the crossfade at its start stays
    // convex.
    b.fadeCurve = "s";
    b.fadeOutBeats = 2.0;
    // A length of 0 means play to the end of the file. The absolute path checks that files need
    // not be given relative to the root.
    auto whole = audioClip (root.getChildFile ("audio/two.wav").getFullPathName(), 16, 0);
    whole.offsetSec = 0.5;
    whole.sourceBpm = 120.0;
    whole.stretch = "fast";
    auto stretched = audioClip ("audio/two.wav", 24, 4);
    stretched.sourceBpm = 100.0;
    vox.audioClips = { a, b, audioClip ("audio/missing.wav", 8, 4), whole, stretched };
    song.tracks = { vox };

    auto edit = build (song);
    auto clips = waveClipsOf (*audio::getAudioTracks (*edit)[0]);
    // Five clips go in and four come out: the missing file leaves a problem line but no clip, so
    // index 2 is the whole-file clip and index 3 the stretched one.
    ASSERT_EQ (clips.size(), 4u);
    EXPECT_TRUE (problems.contains ("Vox: missing audio file audio/missing.wav"));

    EXPECT_DOUBLE_EQ (clips[0]->getPosition().getStart(), 0.0);
    EXPECT_DOUBLE_EQ (clips[0]->getPosition().getEnd(), 2.0);
    EXPECT_FLOAT_EQ (clips[0]->getGainDB(), -3.0f);
    EXPECT_NEAR (clips[0]->getFadeOut(), 0.5, 1.0e-9); // the one-beat crossfade
    EXPECT_EQ (clips[0]->getFadeOutType(), audio::AudioFadeCurve::convex);
    EXPECT_NEAR (clips[1]->getFadeIn(), 0.5, 1.0e-9);
    EXPECT_EQ (clips[1]->getFadeInType(), audio::AudioFadeCurve::convex);
    EXPECT_NEAR (clips[1]->getFadeOut(), 1.0, 1.0e-9); // its own two beats, S-curve
    EXPECT_EQ (clips[1]->getFadeOutType(), audio::AudioFadeCurve::sCurve);
    // No source tempo was set for b, so it plays at the file's own speed instead of following the
    // song's tempo.
    EXPECT_FALSE (clips[1]->getAutoTempo());

    // Without a length: the file minus the offset, and a stretch from its tempo.
    EXPECT_DOUBLE_EQ (clips[2]->getPosition().getStart(), 8.0);
    // 2.0 s of file minus the 0.5 s offset leaves 1.5 s.
    EXPECT_NEAR (clips[2]->getPosition().getLength(), 1.5, 1.0e-9);
    EXPECT_DOUBLE_EQ (clips[2]->getPosition().getOffset(), 0.5);
    // The beat count describes the whole file, not the part that plays: 2 s at 120 bpm are 4
    // beats, with the offset not subtracted.
    EXPECT_DOUBLE_EQ (clips[2]->getLoopInfo().getNumBeats(), 4.0);
    EXPECT_TRUE (clips[2]->getAutoTempo());
    EXPECT_EQ (clips[2]->getTimeStretchMode(), audio::TimeStretcher::soundtouchBetter);
    // This clip names no stretch mode and no quality, so these two lines pin what a clip gets by
    // default.
    EXPECT_EQ (clips[3]->getTimeStretchMode(), audio::TimeStretcher::rubberband);
    EXPECT_EQ (clips[3]->getResamplingQuality(), audio::ResamplingQuality::sincMedium);
}

TEST_F (ClipFixture, ClipsFollowTheMeterMapAndPlayFromTheirStart)
{
    Song song;
    song.bpm = 120.0;
    song.lengthBars = 4.0;
    // Bars 0 and 1 stay in 4/4 and hold 8 beats. From bar 2 the engine counts eighths while the
    // song still counts quarters, so song beat 11 is 3 quarters past bar 2, which is 6 engine
    // beats: 8 + 6 = 14.
    song.meterMap = { { 2.0, 6, 8 } };
    auto vox = makeTrack ("Vox");
    vox.audioClips = { audioClip ("audio/two.wav", 11, 1) };
    song.tracks = { vox };

    auto edit = build (song);
    auto clips = waveClipsOf (*audio::getAudioTracks (*edit)[0]);
    ASSERT_EQ (clips.size(), 1u);
    const double start = edit->tempoSequence.toTime (14.0); // song beat 11 is engine beat 14
    EXPECT_DOUBLE_EQ (clips[0]->getPosition().getStart(), start);
    // One song beat is a quarter at 120 bpm, 0.5 s, although it spans two engine beats in 6/8.
    EXPECT_NEAR (clips[0]->getPosition().getLength(), 0.5, 1.0e-9);

    // The clip starts at 4.0 + 1.5 = 5.5 s and lasts 0.5 s, so 6 s of output just contain it.
    auto out = render (*edit, 6.0);
    // Returns the index of the first sample above the threshold, or -1 for silence, which then
    // fails the comparison. With the start at 5.5 s the sound is expected near sample 264001.
    const int first = [&]
    {
        for (int i = 0; i < out.getNumSamples(); ++i)
            if (std::abs (out.getSample (0, i)) > 1.0e-4f)
                return i;
        return -1;
    }();
    // The sine starts at phase 0: its second sample is the first one heard.
    EXPECT_NEAR (first, (int) std::llround (start * 48000.0) + 1, 1);
}

TEST_F (ClipFixture, LauncherSlotsScenesAndFollowActions)
{
    Song song;
    song.bpm = 120.0;
    // Three names against five slots: the scene count follows the longer of the two, and the
    // scenes past the last name are left unnamed.
    song.scenes = { "Intro", "Verse", "Drop" };
    auto t = makeTrack ("Loops", "faust", "fm2op");
    t.slots.resize (5);
    t.slots[0].filled = true;
    t.slots[0].lengthBeats = 8.0;
    t.slots[0].notes = { makeNote (0, 1, 60) };
    t.slots[0].follow = "next";
    // A chance below 1 splits into two weighted actions: 0.75 for the named one and the remaining
    // 0.25 for playing the same slot again.
    t.slots[0].followChance = 0.75;
    t.slots[1].filled = true;
    t.slots[1].name = "loop B";
    t.slots[1].follow = "stop";
    t.slots[2].filled = true;
    t.slots[2].follow = "jump";
    t.slots[3].filled = true;
    // An audio file makes the slot a wave clip instead of a note clip. Its four beats at 120 bpm
    // match the two seconds of the file.
    t.slots[3].audioFile = "audio/two.wav";
    t.slots[3].lengthBeats = 4.0;
    t.slots[3].sourceBpm = 120.0;
    // An unfilled slot still takes its place in the list, but holds no clip.
    t.slots[4].filled = false;
    song.tracks = { t };

    auto edit = build (song);
    auto& scenes = edit->getSceneList();
    ASSERT_EQ (scenes.getNumScenes(), 5);
    EXPECT_EQ (scenes.getScenes()[0]->getName(), "Intro");
    EXPECT_EQ (scenes.getScenes()[2]->getName(), "Drop");
    EXPECT_EQ (scenes.getScenes()[3]->getName(), "");
    EXPECT_EQ (edit->getLaunchQuantisation().getType(), audio::LaunchQType::bar);

    auto slots = audio::getAudioTracks (*edit)[0]->getClipSlotList().getClipSlots();
    auto* first = slots[0]->getClip();
    ASSERT_NE (first, nullptr);
    // The slot has no name of its own, so its clip takes the track's name; slot 1 keeps the name
    // it was given.
    EXPECT_EQ (first->getName(), "Loops");
    EXPECT_DOUBLE_EQ (first->getLoopRangeBeats().getEnd(), 8.0);
    // Eight beats at 120 bpm last 4 s; the loop range is checked in beats and the position in
    // seconds.
    EXPECT_DOUBLE_EQ (first->getPosition().getEnd(), 4.0);
    const auto actions = first->getFollowActions();
    ASSERT_EQ (actions.size(), 2);
    EXPECT_EQ (actions[0].name, "trackNext");
    EXPECT_FLOAT_EQ (actions[0].weight, 0.75f);
    EXPECT_EQ (actions[1].name, "globalPlayAgain");
    EXPECT_FLOAT_EQ (actions[1].weight, 0.25f);
    EXPECT_EQ (first->getFollowActionNumLoops(), 1);

    EXPECT_EQ (slots[1]->getClip()->getName(), "loop B");
    EXPECT_EQ (slots[1]->getClip()->getFollowActions().size(), 1);
    EXPECT_EQ (slots[2]->getClip()->getFollowActions().size(), 0);

    auto* wave = dynamic_cast<audio::WaveAudioClip*> (slots[3]->getClip());
    ASSERT_NE (wave, nullptr);
    EXPECT_TRUE (wave->getAutoTempo());
    EXPECT_DOUBLE_EQ (wave->getLoopRangeBeats().getEnd(), 4.0);
    EXPECT_EQ (slots[4]->getClip(), nullptr);
}

// A launched slot gets its loop as the song holds it, from 1/64 beat up; a
// shorter loop is not launched (one problem line), for notes and audio alike.
TEST_F (ClipFixture, SlotsShorterThanAOneSixtyFourthBeatAreNotLaunched)
{
    struct Row
    {
        double length;
        bool launched;
    };
    // The limit of 1/64 beat (0.015625) is itself accepted; 0.001 is below it and refused.
    const Row rows[] = { { 1.0e-7, false }, { 1.0e-3, false }, { 1.0 / 64.0, true }, { 4.0, true } };
    for (const auto& r : rows)
        for (bool audioSlot : { false, true })
        {
            SCOPED_TRACE (juce::String (r.length) + (audioSlot ? " audio" : " notes"));
            Song song;
            song.bpm = 120.0;
            auto t = makeTrack ("Loops", "faust", "fm2op");
            t.slots.resize (1);
            t.slots[0].filled = true;
            t.slots[0].lengthBeats = r.length;
            if (audioSlot)
                t.slots[0].audioFile = "audio/two.wav";
            else
                t.slots[0].notes = { makeNote (0, 0.01, 60) };
            song.tracks = { t };

            auto edit = build (song);
            auto* clip = audio::getAudioTracks (*edit)[0]->getClipSlotList().getClipSlots()[0]->getClip();
            EXPECT_EQ (clip != nullptr, r.launched);
            if (r.launched)
            {
                ASSERT_NE (clip, nullptr);
                // An accepted loop keeps its exact length and is not rounded to a grid.
                EXPECT_DOUBLE_EQ (clip->getLoopRangeBeats().getLength(), r.length);
                EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("; ");
            }
            else
            {
                ASSERT_EQ (problems.size(), 1) << problems.joinIntoString ("; ");
                // The message counts slots from 1, so index 0 is reported as slot 1.
                EXPECT_TRUE (problems[0].startsWith ("Loops: slot 1 loops ")) << problems[0];
                EXPECT_TRUE (problems[0].endsWith ("beats, shorter than 1/64 beat - not launched")) << problems[0];
            }
        }
}

TEST_F (ClipFixture, ModulatorsTargetsRatesAndHosts)
{
    Song song;
    song.bpm = 120.0;
    auto kick = makeTrack ("Kick", "faust", "fm2op");
    auto bass = makeTrack ("Bass", "faust", "fm2op");
    bass.fx = { { "fx_delay", "faustfx", {}, false, {} } };
    song.tracks = { kick, bass };
    // Buses get engine tracks after the song's own, so with two tracks this bus is found at index
    // 2.
    song.buses = { { "verb", 0.0, {}, {} } };

    auto lfo = [] (juce::String target, double rate, juce::String sync, double depth)
    {
        SongModulator m;
        m.kind = "wobble";
        m.target = target;
        m.rateHz = rate;
        m.sync = sync;
        m.depth = depth;
        return m;
    };

    // Each number lies outside its range to show the clamping: depth -2 becomes -1, attack 0
    // becomes 0.3 ms and release 0.5 becomes 1 ms.
    SongModulator follower;
    follower.kind = "follower";
    follower.source = "Kick";
    follower.target = "tracks.Bass.gainDb";
    follower.depth = -2.0;
    follower.attackMs = 0.0;
    follower.releaseMs = 0.5;

    SongModulator lost = follower;
    lost.source = "Nobody";

    // Five entries must fail, each with one problem line: the follower with an unknown source, the
    // misspelt "track." prefix, a target with no parameter, an unknown track, and a source
    // parameter on a bus. The other five are built.
    song.modulators = { lfo ("tracks.Bass.pan", 1.0, "1/8", 0.3), lfo ("tracks.Kick.source.index", 80.0, "4", 1.0),
                        lfo ("tracks.Kick.gainDb", 0.0, "", 1.0), follower, lost,
                        lfo ("track.Bass.gainDb", 1.0, "", 1.0), lfo ("tracks.Bass", 1.0, "", 1.0),
                        lfo ("tracks.Nobody.gainDb", 1.0, "", 1.0), lfo ("buses.verb.source.x", 1.0, "", 1.0),
                        lfo ("buses.verb.gainDb", 2.0, "", 0.5) };

    auto edit = build (song);
    const auto tracks = audio::getAudioTracks (*edit);
    auto& kickMods = tracks[0]->getModifierList();
    auto& bassMods = tracks[1]->getModifierList();
    auto& busMods = tracks[2]->getModifierList();
    // Bass hosts only its pan LFO. The follower that moves Bass's gain is hosted by Kick, because
    // it listens to Kick's signal.
    ASSERT_EQ (bassMods.size(), 1);
    ASSERT_EQ (kickMods.size(), 3) << problems.joinIntoString ("\n"); // two LFOs and the follower it hosts
    ASSERT_EQ (busMods.size(), 1);

    auto* sync = dynamic_cast<audio::LFOModifier*> (bassMods.getModifiers()[0].get());
    ASSERT_NE (sync, nullptr);
    // An eighth note at 120 bpm lasts 0.25 s, so the rate is 4 per second; the 1.0 passed as
    // rateHz is ignored when a sync value applies.
    EXPECT_FLOAT_EQ (sync->rate.get(), 4.0f); // 1/8 at 120 bpm
    // An LFO runs at full depth and the song's depth of 0.3 goes into the assignment. The follower
    // does it the other way round: its depth sits on the modifier and its assignment is 1.
    EXPECT_FLOAT_EQ (sync->depth.get(), 1.0f);
    EXPECT_FLOAT_EQ (sync->rateType.get(), 0.0f);
    const auto panAssignments = tracks[1]->getVolumePlugin()->panParam->getModifierAssignments();
    ASSERT_EQ (panAssignments.size(), 1);
    EXPECT_FLOAT_EQ (panAssignments[0].value, 0.3f);

    auto* fast = dynamic_cast<audio::LFOModifier*> (kickMods.getModifiers()[0].get());
    auto* slow = dynamic_cast<audio::LFOModifier*> (kickMods.getModifiers()[1].get());
    ASSERT_NE (fast, nullptr);
    ASSERT_NE (slow, nullptr);
    EXPECT_FLOAT_EQ (fast->rate.get(), 50.0f);  // "4" has no "/": rateHz, clamped
    EXPECT_FLOAT_EQ (slow->rate.get(), 0.01f);

    auto* env = dynamic_cast<audio::EnvelopeFollowerModifier*> (kickMods.getModifiers()[2].get());
    ASSERT_NE (env, nullptr);
    EXPECT_FLOAT_EQ (env->attack.get(), 0.3f);
    EXPECT_FLOAT_EQ (env->release.get(), 1.0f);
    EXPECT_FLOAT_EQ (env->depth.get(), -1.0f);
    EXPECT_FLOAT_EQ (env->highPassFrequency.get(), 20.0f);
    const auto gainAssignments = tracks[1]->getVolumePlugin()->volParam->getModifierAssignments();
    ASSERT_EQ (gainAssignments.size(), 1);
    EXPECT_FLOAT_EQ (gainAssignments[0].value, 1.0f);
    // The parameter on Bass points at the very modifier held in Kick's list, so a modulator can
    // drive a parameter on another track.
    EXPECT_EQ (gainAssignments[0].modifier.get(), env);

    EXPECT_TRUE (problems.contains ("modulator: follower needs source=<track name>, got 'Nobody'"));
    // One line for each of the five rejected entries, which also proves that the accepted ones
    // reported nothing.
    EXPECT_EQ (problems.size(), 5) << problems.joinIntoString ("\n");
}

//==============================================================================
namespace
{
// Stands in for a sampler and records what the kit loader asks for. Sounds are addressed by the
// order in which they were added, so a sound must be added before its parameters are set.
struct FakeSampler : public SampleKitTarget
{
    juce::String addSound (const juce::String& path, const juce::String& name, double, double, float gainDb) override
    {
        // An empty return means success and a text is an error. A refused sound is not recorded,
        // so later indices are not shifted by it.
        if (name.startsWith ("refused"))
            return "cannot read " + path;

        // Key and range stay at -1 until set, so a sound whose parameters were never assigned
        // would show up in the checks.
        sounds.push_back ({ name, gainDb, -1, -1, -1, false });
        return {};
    }

    void setSoundParams (int i, int key, int lo, int hi) override
    {
        sounds[(size_t) i].key = key;
        sounds[(size_t) i].lo = lo;
        sounds[(size_t) i].hi = hi;
    }

    void setSoundOpenEnded (int i, bool e) override { sounds[(size_t) i].openEnded = e; }

    struct Sound
    {
        juce::String name;
        float gainDb;
        int key, lo, hi;
        bool openEnded;
    };

    std::vector<Sound> sounds;
};

// Writes the kit description and 0.05 s of silence for each listed file. Files named in the JSON
// but absent from the list stay missing on disk, which is how the tests provoke gaps.
void writeKit (const juce::File& root, const juce::String& name, const juce::String& json, const juce::StringArray& files)
{
    auto folder = root.getChildFile ("kits").getChildFile (name);
    folder.createDirectory();
    folder.getChildFile ("kit.json").replaceWithText (json);

    for (const auto& f : files)
        writeWav (folder.getChildFile (f), 0.05, 0.0);
}
} // namespace

TEST_F (ClipFixture, SampleKitsLoadSoundsLayersAndTheNoteMap)
{
    // Plain sounds load first and missing files are passed over. Layer files then each get a key
    // of their own from 100 up: s_hard 100, s_hard2 101, s_soft 102, and the two elements for note
    // 42 take 103 and 104. The element with note -1 uses none, which makes seven sounds in all.
    writeKit (root, "acoustic", R"({"openEnded": true,
        "samples": [ {"file": "kick.wav", "gainDb": -2, "keyNote": 36, "minNote": 35, "maxNote": 36},
                     {"file": "gone.wav"}, {"file": "snare.wav"} ],
        "velLayers": [ {"note": 38, "layers": [ {"file": "s_hard.wav", "rr": ["s_hard2.wav", "nope.wav"], "velHi": 2},
                                                {"file": "s_soft.wav", "velHi": -0.5, "gainDb": -6} ]},
                       {"note": 40, "layers": [ {"file": "absent.wav"} ]},
                       {"note": -1, "layers": [ {"file": "s_soft.wav"} ]},
                       {"note": 42, "layers": [ {"file": "s_soft.wav"} ]},
                       {"note": 42, "layers": [ {"file": "s_hard.wav"} ]} ] })",
              { "kick.wav", "snare.wav", "s_hard.wav", "s_hard2.wav", "s_soft.wav" });

    FakeSampler sampler;
    KitNoteMap map;
    loadSampleKit (sampler, root.getChildFile ("kits"), "acoustic", &map);

    ASSERT_EQ (sampler.sounds.size(), 7u);
    EXPECT_EQ (sampler.sounds[0].name, "kick");
    EXPECT_FLOAT_EQ (sampler.sounds[0].gainDb, -2.0f);
    EXPECT_EQ (sampler.sounds[0].lo, 35);
    EXPECT_EQ (sampler.sounds[1].key, 60); // snare: the defaults
    EXPECT_EQ (sampler.sounds[1].hi, 127);
    // A layer sound answers to exactly one key, with low and high both 100, so the note map can
    // pick it by sending that key.
    EXPECT_EQ (sampler.sounds[2].key, 100);
    EXPECT_EQ (sampler.sounds[2].lo, 100);
    // The kit-wide openEnded flag reaches layer sounds too, up to the last one.
    EXPECT_TRUE (sampler.sounds[6].openEnded);
    EXPECT_FLOAT_EQ (sampler.sounds[4].gainDb, -6.0f);

    ASSERT_EQ (map.count (38), 1u);
    ASSERT_EQ (map[38].size(), 2u);
    EXPECT_DOUBLE_EQ (map[38][0].velHi, 0.0);   // -0.5 clamped, sorted first
    EXPECT_EQ (map[38][0].notes, std::vector<int> ({ 102 }));
    EXPECT_DOUBLE_EQ (map[38][1].velHi, 1.01);  // 2 clamped
    // The first file of a layer and its rr files share one entry as alternatives; the missing
    // nope.wav takes no key.
    EXPECT_EQ (map[38][1].notes, std::vector<int> ({ 100, 101 }));
    EXPECT_EQ (map.count (40), 0u);             // its only layer has no file
    EXPECT_EQ (map[42][0].notes, std::vector<int> ({ 104 })); // the later element wins
    // The loader also files the map under the kit's name, where it can be found again without
    // reading the kit.
    EXPECT_EQ (kitNoteCache()["acoustic"], map);

    // Without a map only the plain sounds load.
    FakeSampler plain;
    loadSampleKit (plain, root.getChildFile ("kits"), "acoustic", nullptr);
    EXPECT_EQ (plain.sounds.size(), 2u);
}

TEST_F (ClipFixture, SampleKitFailuresAndLimits)
{
    FakeSampler missing;
    KitNoteMap map;
    loadSampleKit (missing, root.getChildFile ("kits"), "no such kit", &map);
    EXPECT_TRUE (missing.sounds.empty());
    loadSampleKit (missing, root.getChildFile ("kits"), "../root", &map); // only folders inside kits/
    EXPECT_TRUE (missing.sounds.empty());

    writeKit (root, "refusing", R"({"samples": [ {"file": "a.wav"}, {"file": "refused.wav"}, {"file": "b.wav"} ],
                                    "velLayers": [ {"note": 1, "layers": [ {"file": "a.wav"} ]} ]})",
              { "a.wav", "refused.wav", "b.wav" });
    FakeSampler refusing;
    KitNoteMap refusedMap;
    loadSampleKit (refusing, root.getChildFile ("kits"), "refusing", &refusedMap);
    // Only a.wav is in: the refusal ends the whole load, so neither b.wav nor the velocity layer
    // that follows is added, and the map stays empty.
    EXPECT_EQ (refusing.sounds.size(), 1u); // stops at the refused sound
    EXPECT_TRUE (refusedMap.empty());

    juce::String layers;
    juce::StringArray files;

    // Makes 29 one-file layers for notes 20 to 48, one more than the 28 keys from 100 to 127 can
    // hold.
    for (int i = 0; i < 29; ++i)
    {
        layers << (i > 0 ? "," : "") << "{\"note\": " << (20 + i) << ", \"layers\": [ {\"file\": \"f" << i << ".wav\"} ]}";
        files.add ("f" + juce::String (i) + ".wav");
    }

    writeKit (root, "big", "{\"samples\": [], \"velLayers\": [" + layers + "]}", files);
    FakeSampler big;
    KitNoteMap bigMap;
    loadSampleKit (big, root.getChildFile ("kits"), "big", &bigMap);
    EXPECT_EQ (big.sounds.size(), 28u);
    // Note 47 is the 28th element and takes the last key, 100 + 27 = 127. Note 48 finds no key
    // left and gets neither a sound nor a map entry.
    EXPECT_EQ (bigMap[47][0].notes, std::vector<int> ({ 127 }));
    EXPECT_EQ (bigMap.count (48), 0u);
}

TEST_F (ClipFixture, SampleKitTracksPlayThroughTheSamplerAndSurviveTheDelta)
{
    writeKit (root, "kit", R"({"samples": [ {"file": "hit.wav", "keyNote": 36, "minNote": 36, "maxNote": 36} ],
                              "velLayers": [ {"note": 38, "layers": [ {"file": "soft.wav", "velHi": 0.5}, {"file": "loud.wav"} ]} ]})", {});
    // Each sound has a pitch of its own, so picking a wrong layer would change the rendered
    // signal.
    writeWav (root.getChildFile ("kits/kit/hit.wav"), 0.2, 100.0);
    writeWav (root.getChildFile ("kits/kit/soft.wav"), 0.2, 300.0);
    writeWav (root.getChildFile ("kits/kit/loud.wav"), 0.2, 600.0);

    Song song;
    song.bpm = 120.0;
    song.lengthBars = 1.0;
    auto drums = makeTrack ("Drums", "sample", "kit");
    // Note 36 plays the plain sound. Note 38 goes through the layers: velocity 0.3 is within the
    // soft layer's limit of 0.5, while 0.9 is above it and takes the loud one.
    drums.notes = { makeNote (0, 0.25, 36, 1.0), makeNote (1, 0.25, 38, 0.3), makeNote (2, 0.25, 38, 0.9) };
    song.tracks = { drums };

    auto edit = build (song);
    auto* sampler = dynamic_cast<audio::SamplerPlugin*> (audio::getAudioTracks (*edit)[0]->pluginList[0]);
    ASSERT_NE (sampler, nullptr);
    EXPECT_EQ (sampler->getNumSounds(), 3);
    const auto dry = render (*edit, 2.0);
    EXPECT_GT (peakOf (dry), 0.01f);

    auto moved = song;
    // Beat 3 is at 1.5 s, so the moved note still sounds inside the 2 s render.
    moved.tracks[0].notes[2].start = 3.0;
    juce::String classes;
    // The delta changes the edit in place; from here on it must sound like an edit built afresh
    // from the moved song, which the sample-by-sample comparison below demands without tolerance.
    ASSERT_TRUE (applyEditDelta (*edit, song, moved, &classes, false));
    EXPECT_EQ (classes, "notes");
    const auto viaDelta = render (*edit, 2.0);
    auto fresh = build (moved);
    const auto viaBuild = render (*fresh, 2.0);

    for (int i = 0; i < viaBuild.getNumSamples(); ++i)
        ASSERT_EQ (viaDelta.getSample (0, i), viaBuild.getSample (0, i)) << i;

    // A kit that is missing still leaves the sampler in the chain.
    auto empty = makeTrack ("Empty", "sample", "nowhere");
    // An empty text means success. The count of zero on the next line tells the new sampler from
    // the kit's own, which holds three sounds.
    ASSERT_EQ (createSourcePlugin (*engine, *edit, *audio::getAudioTracks (*edit)[0], empty, nullptr), "");
    EXPECT_EQ (dynamic_cast<audio::SamplerPlugin*> (audio::getAudioTracks (*edit)[0]->pluginList[0])->getNumSounds(), 0);
}

//==============================================================================
namespace
{
// A hosted processor with a drive and a tone (their text reads tenths),
// whose state is a text.
class FakeHosted : public PluginInstanceStandIn
{
public:
    FakeHosted() : PluginInstanceStandIn ("Fuzz Box")
    {
        addHostedParameter (std::make_unique<HostedParameterStandIn> ("drive", "Drive Amount", 0.0f, 10.0f));
        addHostedParameter (std::make_unique<HostedParameterStandIn> ("tone", "Tone", 0.0f, 10.0f));
    }

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    // The bytes are read by their given size, since state data need not end in a terminator.
    void setStateInformation (const void* data, int size) override { state = juce::String::fromUTF8 ((const char*) data, size); }

    juce::String state;
};
} // namespace

TEST_F (ClipFixture, HostedEffectsGetTheirPresetAndParameters)
{
    juce::PluginDescription d;
    d.name = "Fuzz Box";
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = "/nowhere/Fuzz.vst3";
    // Only the description is registered. Nothing is loaded from the path, because the factory set
    // below supplies the instance.
    engine->getPluginManager().knownPluginList.addType (d);
    FakeHosted* made = nullptr;
    // The lambda keeps a plain pointer to the instance it hands over. The plug-in owns it, so the
    // pointer may be used only while that plug-in lives.
    engine->getPluginManager().setPluginInstanceFactory ([&] (const juce::PluginDescription&, double, int, juce::String&)
                                                         -> std::unique_ptr<juce::AudioPluginInstance>
    {
        auto p = std::make_unique<FakeHosted>();
        made = p.get();
        return p;
    });

    root.getChildFile ("presets/fuzz.preset").create();
    root.getChildFile ("presets/fuzz.preset").replaceWithText ("warm and round");
    SongFx fx;
    // The lookup copes with extra spaces, lower case and part of a name: this still finds "Fuzz
    // Box".
    fx.id = "vst3:  fuzz ";
    fx.preset = "presets/fuzz.preset";
    fx.params = { { "drive", 5.0f }, { "TONE", 0.0f } };

    audio::Edit edit (*engine);
    auto plugin = createFxPlugin (edit, fx);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->state, "warm and round");
    // A song value is in the parameter's displayed units: 5 on a scale of 10 becomes 0.5 in the
    // normalised range.
    EXPECT_FLOAT_EQ (made->getParameters()[0]->getValue(), 0.5f);
    EXPECT_EQ (currentPluginFlight(), ""); // the marker is gone once the factory returns

    fx.preset = "presets/none.preset"; // a missing preset leaves the defaults; parameters still apply
    // Reset so that a non-null pointer afterwards proves the factory ran again.
    made = nullptr;
    auto second = createFxPlugin (edit, fx);
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->state, "");
    EXPECT_FLOAT_EQ (made->getParameters()[0]->getValue(), 0.5f);

    // The factory holds a reference to a local variable of this test, so it is removed before that
    // variable goes out of scope.
    engine->getPluginManager().setPluginInstanceFactory ({});
}

TEST_F (ClipFixture, WithModulatorsTheDeltaLeavesStructureChangesToARebuild)
{
    Song song;
    auto bass = makeTrack ("Bass", "faust", "fm2op");
    bass.fx = { { "fx_delay", "faustfx", {}, false, { { "mix", 0.2f } } } };
    song.tracks = { bass, makeTrack ("Keys", "faust", "pad_warm") };
    SongModulator wobble;
    // The modulator names its target by track name and effect position, both of which the
    // structural changes below can alter.
    wobble.target = "tracks.Bass.fx[0].mix";
    song.modulators = { wobble };

    auto edit = build (song);
    juce::String classes;

    // Changing values alone, even of the modulated parameter, leaves the structure as it was, so
    // the delta accepts it and reports both classes joined by a plus sign.
    auto param = song;
    param.tracks[0].fx[0].params["mix"] = 0.5f;
    param.tracks[1].gainDb = -3.0;
    EXPECT_TRUE (applyEditDelta (*edit, song, param, &classes, true));
    EXPECT_EQ (classes, "fxparam+mix");

    for (const auto& [what, change] : std::vector<std::pair<const char*, std::function<void (Song&)>>> {
             { "chain", [] (Song& s) { s.tracks[0].fx.push_back ({ "fx_chorus", "faustfx", {}, false, {} }); } },
             { "swap", [] (Song& s) { s.tracks[0].sourceRef = "supersaw"; } },
             { "rename", [] (Song& s) { s.tracks[0].name = "Bass 2"; } },
             { "add", [] (Song& s) { s.tracks.push_back (makeTrack ("New", "faust", "fm2op")); } },
             { "remove", [] (Song& s) { s.tracks.pop_back(); } } })
    {
        // Each row starts from a fresh copy of the song the edit now matches, so the changes do
        // not pile up and each refusal has a single cause.
        auto target = param;
        change (target);
        EXPECT_FALSE (applyEditDelta (*edit, param, target, &classes, true)) << what;
    }

    // Removing the track with the most launcher slots changes the scene count: rebuild.
    Song slotted;
    // A has four slots and B has none, so removing A takes away the slots that set the scene
    // count. This song has no modulators, so they cannot be the reason for the refusal.
    auto a = makeTrack ("A", "faust", "fm2op");
    a.slots.resize (4);
    slotted.tracks = { a, makeTrack ("B", "faust", "fm2op") };
    auto slottedEdit = build (slotted);
    auto withoutA = slotted;
    withoutA.tracks.erase (withoutA.tracks.begin());
    EXPECT_FALSE (applyEditDelta (*slottedEdit, slotted, withoutA, &classes, true));
}
