/*
 * Checks the steps that keep a built edit in line with the window and the song: applying mute and
 * solo sets, binding MIDI controllers to parameters, choosing between delta and rebuild, and
 * listing effect names. Each test builds or fills an engine object and then reads it back, and the
 * solo test also renders it. Mute and solo go by track index, buses included, while controllers go
 * by track name.
 */
#include "BridgeTestSupport.h"
#include "bridge/EditBuilder.h"
#include "bridge/EngineSync.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
Song twoTrackSong()
{
    Song s;
    // Two tracks share the name Lead, so a lookup by name has to settle on one. With Pad and the
    // bus, the engine tracks have indexes 0 to 3.
    auto a = makeTrack ("Lead", "faust", "x");
    a.muted = true;
    s.tracks = { a, makeTrack ("Lead", "faust", "y"), makeTrack ("Pad", "audio") };
    s.buses = { { "verb", 0.0, {}, {} } };
    return s;
}
} // namespace

TEST_F (BridgeFixture, TheWindowsMuteAndSoloSetsDecide)
{
    registerFaustStandIns (*engine);
    auto edit = buildEdit (*engine, twoTrackSong());
    applyMuteSoloToEdit (*edit, { 1, 3 }, { 2 });
    const auto tracks = audio::getAudioTracks (*edit);
    EXPECT_FALSE (tracks[0]->isMuted()); // muted in the song, not in the set
    EXPECT_TRUE (tracks[1]->isMuted());
    EXPECT_TRUE (tracks[2]->isSolo());
    EXPECT_TRUE (tracks[3]->isMuted()); // buses count too
}

// What the sets decide is what is heard: two solos together sound exactly
// like muting every other track, and nothing of the others leaks in.
TEST_F (BridgeFixture, SoloedTracksAreAllThatIsHeard)
{
    registerFaustStandIns (*engine);
    Song song;
    song.bpm = 120.0;
    song.lengthBars = 2;
    for (int t = 0; t < 4; ++t)
    {
        auto track = makeTrack ("T" + juce::String (t), "faust", "x");
        // A different pitch for each track, 48, 55, 62 and 69, so that a leaking track would alter
        // the sound.
        track.notes = { makeNote (0.0, 2.0, 48 + 7 * t) };
        song.tracks.push_back (track);
    }
    auto edit = buildEdit (*engine, song);
    // All calls work on one edit, so each pair of sets must fully replace the pair before it; a
    // leftover mute or solo would spoil the next render.
    auto heard = [&] (std::set<int> muted, std::set<int> soloed) {
        applyMuteSoloToEdit (*edit, muted, soloed);
        return render (*edit, 1.0);
    };

    const auto both = heard ({}, { 2, 3 });
    const auto othersMuted = heard ({ 0, 1 }, {});
    ASSERT_GT (peakOf (both), 0.01f);
    // Holds the largest gap between two samples in either channel. Soloing 2 and 3 and muting 0
    // and 1 should leave the same two tracks playing.
    double difference = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < both.getNumSamples(); ++i)
            difference = std::max (difference, (double) std::abs (both.getSample (c, i) - othersMuted.getSample (c, i)));
    EXPECT_LT (difference, 1.0e-6);

    // Each solo alone is quieter than the two; the whole mix is louder still.
    EXPECT_LT (rmsOf (heard ({}, { 2 })), rmsOf (both));
    EXPECT_LT (rmsOf (heard ({}, { 3 })), rmsOf (both));
    // Empty sets must lift the mutes and solos of the earlier calls, or this would not be the
    // whole mix.
    EXPECT_GT (rmsOf (heard ({}, {})), rmsOf (both));
    // A muted track stays silent even when soloed.
    EXPECT_LT (peakOf (heard ({ 2, 3 }, { 2, 3 })), 1.0e-6f);
}

TEST_F (BridgeFixture, ControllersBindToTheFirstMatchingParameter)
{
    registerFaustStandIns (*engine);
    auto song = twoTrackSong();
    song.master = { { "fx_half", "faustfx", {}, false, {} } };
    // Part of a name is enough, lev for level, and case does not count, GAIN for gain. Controller
    // -1 is unmapped, and Pad, an audio track, has no tone parameter.
    song.midiMap = { { 7, "Lead", "lev" }, { 8, "master", "GAIN" }, { -1, "Lead", "level" }, { 9, "Pad", "tone" },
                     { 10, "Lead", "tone" } };
    auto edit = buildEdit (*engine, song);

    const auto bindings = bindControllers (*edit, song);
    ASSERT_EQ (bindings.size(), 3u); // the unmapped one and the one naming nothing are left out
    const auto tracks = audio::getAudioTracks (*edit);
    EXPECT_EQ (bindings[0].first, 7);
    // The first Lead is bound, not the second. Bindings keep the order of midiMap, with the
    // skipped entries closed up.
    EXPECT_EQ (bindings[0].second, tracks[0]->pluginList[0]->getAutomatableParameterByID ("level"));
    EXPECT_EQ (bindings[1].second, edit->getMasterPluginList()[0]->getAutomatableParameterByID ("gain"));
    EXPECT_EQ (bindings[2].second, tracks[0]->pluginList[0]->getAutomatableParameterByID ("tone"));
}

TEST_F (BridgeFixture, DeltaSwitchAndRebuild)
{
    registerFaustStandIns (*engine);
    const auto song = twoTrackSong();
    std::unique_ptr<audio::Edit> edit;
    // Without an edit there is nothing to patch, so the call returns false even for equal songs.
    EXPECT_FALSE (applySongDelta (nullptr, song, song, true));

    rebuildEdit (*engine, edit, song);
    ASSERT_NE (edit, nullptr);
    auto* first = edit.get();
    EXPECT_TRUE (applySongDelta (edit.get(), song, song, true));

    {
        // Being set is what counts: even the value 0 turns the delta off.
        ScopedEnv off ("MIVODAW_NO_DELTA", "0");
        EXPECT_FALSE (applySongDelta (edit.get(), song, song, true));
    }

    // A rebuild puts a new object in edit, so raw pointers such as first no longer name the
    // current one.
    rebuildEdit (*engine, edit, song);
    EXPECT_NE (edit.get(), first);
}

TEST_F (BridgeFixture, EffectNamesForTheRack)
{
    auto add = [this] (const char* name, bool instrument)
    {
        juce::PluginDescription d;
        d.name = name;
        d.pluginFormatName = "VST3";
        // The list treats entries with the same identifier as one plugin, so the random number
        // keeps the second Verb from replacing the first.
        d.fileOrIdentifier = juce::String ("/x/") + name + (instrument ? "i" : "e") + juce::String (juce::Random::getSystemRandom().nextInt());
        d.isInstrument = instrument;
        engine->getPluginManager().knownPluginList.addType (d);
    };

    add ("Verb", false);
    add ("Synth", true);
    add ("Verb", false);
    // Instruments are left out, and two effects with the same name both stay in the list.
    EXPECT_EQ (knownEffectPluginNames (*engine), juce::StringArray ({ "Verb", "Verb" }));
}
