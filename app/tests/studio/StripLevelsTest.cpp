// The one rule of a track's level and pan (lanes, mixer strips, inspector,
// factory port), the engine link's plug-in lookup by slot, and the parameter
// handles panels keep across ticks: over real services, the null device.
#include "StudioTestSupport.h"
#include "base/UiSettings.h"
#include "studio/ParamView.h"
#include "studio/StripLevels.h"
#include "studio/WindowActions.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/PluginKinds.h"
#include <cmath>

using namespace mivodaw;
using namespace mivodaw::studio;
using mivodaw::test::ScopedEnv;

namespace
{
struct LevelsFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    ScopedEnv snapshot { "MIVODAW_SNAPSHOT", nullptr };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    Studio studio { base::ProjectPaths { root } };
    WindowActions actions { studio };
    int inspectorPaints = 0, mixerPaints = 0;

    LevelsFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        actions.stripRepaint.inspector = [this] { ++inspectorPaints; };
        actions.stripRepaint.mixerPage = [this] { ++mixerPaints; };
    }

    void openSong (const Song& s)
    {
        const auto f = root.getChildFile ("songs/levels.json");
        saveSong (s, f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        ASSERT_NE (studio.engine.getEdit(), nullptr);
    }

    // A song whose first track belongs to two groups trimmed -2 and -1 dB.
    static Song trimmedSong()
    {
        auto s = test::smallSong (2);
        for (const double trim : { -2.0, -1.0 })
        {
            SongGroup g;
            g.name = "G" + juce::String (trim);
            g.tracks.add ("T0");
            g.gainDb = trim;
            s.groups.push_back (g);
        }
        return s;
    }

    // The first plug-in of a track that is neither its fader nor its meter.
    static audio::Plugin* firstOther (audio::AudioTrack& t)
    {
        for (auto* p : t.pluginList)
            if (dynamic_cast<audio::VolumeAndPanPlugin*> (p) == nullptr && dynamic_cast<audio::LevelMeterPlugin*> (p) == nullptr)
                return p;
        return nullptr;
    }

    float engineVolume (int track) { return studio.engine.trackVolumeAt (track)->getVolumeDb(); }
    float enginePan (int track) { return studio.engine.trackVolumeAt (track)->getPan(); }
};
} // namespace

// Every path that sets a track's level keeps the group trims on the live
// fader: the song keeps -6, the engine plays -9. (The inspector's action used
// to set the fader to the gain alone, so a grouped member jumped by its trims.)
TEST_F (LevelsFixture, EveryGainPathPlaysTheGroupTrims)
{
    openSong (trimmedSong());
    ASSERT_NEAR (engineVolume (0), -3.0f, 1e-4) << "the built edit carries the trims";

    struct Path
    {
        const char* name;
        std::function<void (double)> set;
        int* repaints;
    };
    int none = 0;
    const Path paths[] {
        { "lane rule", [this] (double dB) { setTrackGain (studio.songSession, studio.engine, 0, dB); }, &none },
        { "factory port", [this] (double dB) { actions.setStripGainWithGroupsAction (0, dB); }, &mixerPaints },
        { "inspector", [this] (double dB) { actions.setStripGainAction (0, dB); }, &inspectorPaints },
    };
    for (const auto& p : paths)
    {
        SCOPED_TRACE (p.name);
        studio.songSession.saveCountdown = -1;
        const int before = *p.repaints;
        p.set (-6.0);
        EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[0].gainDb, -6.0);
        EXPECT_NEAR (engineVolume (0), -9.0f, 1e-4);
        EXPECT_EQ (studio.songSession.saveCountdown, 30);
        EXPECT_FALSE (studio.songSession.history.canUndo()) << "the gesture pushes the undo step, not the level";
        if (p.repaints != &none)
        {
            EXPECT_EQ (*p.repaints, before + 1);
        }
        p.set (0.0);
        EXPECT_NEAR (engineVolume (0), -3.0f, 1e-4);
    }
    // A track in no group plays its own gain.
    actions.setStripGainAction (1, -4.5);
    EXPECT_NEAR (engineVolume (1), -4.5f, 1e-4);
}

TEST_F (LevelsFixture, PanReachesTheSongAndTheFaderAndOnlyTheInspectorRepaints)
{
    openSong (test::smallSong (2));
    actions.setStripPanAction (1, -0.5);
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[1].pan, -0.5);
    EXPECT_NEAR (enginePan (1), -0.5f, 1e-5);
    EXPECT_EQ (inspectorPaints + mixerPaints, 0);
    actions.setStripPanRepaintAction (0, 0.25);
    EXPECT_NEAR (enginePan (0), 0.25f, 1e-5);
    EXPECT_EQ (inspectorPaints, 1);
    EXPECT_EQ (studio.songSession.saveCountdown, 30);
}

// Outside the song, or a value that is not a number: nothing changes, nothing
// repaints, nothing is saved.
TEST_F (LevelsFixture, AnIndexOutsideTheSongOrABadValueChangesNothing)
{
    openSong (trimmedSong());
    const auto before = songToText (studio.songSession.song);
    struct Case
    {
        int track;
        double value;
    };
    const Case cases[] { { -1, -6.0 }, { 2, -6.0 }, { 1 << 30, -6.0 }, { 0, std::nan ("") }, { 0, INFINITY } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.track);
        studio.songSession.saveCountdown = -1;
        actions.setStripGainAction (c.track, c.value);
        actions.setStripGainWithGroupsAction (c.track, c.value);
        actions.setStripPanAction (c.track, c.value);
        actions.setStripPanRepaintAction (c.track, c.value);
        EXPECT_EQ (songToText (studio.songSession.song), before);
        EXPECT_EQ (studio.songSession.saveCountdown, -1);
    }
    EXPECT_EQ (inspectorPaints + mixerPaints, 0);
    EXPECT_NEAR (engineVolume (0), -3.0f, 1e-4);
}

// A track's fader by its index: the index-th audio track's, found without a
// list of every track, and nothing outside the tracks.
TEST_F (LevelsFixture, TheFaderLookupIsTheTracksOwnAtEveryIndex)
{
    openSong (test::smallSong (5));
    const auto tracks = audio::getAudioTracks (*studio.engine.getEdit());
    ASSERT_EQ (tracks.size(), 5);
    for (int i = -2; i <= 6; ++i)
    {
        SCOPED_TRACE (i);
        auto* expected = juce::isPositiveAndBelow (i, tracks.size()) ? tracks[i]->getVolumePlugin() : nullptr;
        EXPECT_EQ (studio.engine.trackVolumeAt (i), expected);
        if (expected != nullptr)
        {
            actions.setStripGainAction (i, -7.0 - i);
            EXPECT_NEAR (expected->getVolumeDb(), (float) trackFaderDb (studio.songSession.song, studio.songSession.song.tracks[(size_t) i]), 1e-4);
        }
    }
    EXPECT_EQ (studio.engine.trackVolumeAt (1 << 30), nullptr);
}

TEST_F (LevelsFixture, WithoutAnEditOnlyTheSongChanges)
{
    studio.songSession.song = trimmedSong();
    ASSERT_EQ (studio.engine.getEdit(), nullptr);
    actions.setStripGainWithGroupsAction (0, -6.0);
    actions.setStripPanAction (0, 0.5);
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[0].gainDb, -6.0);
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[0].pan, 0.5);
    EXPECT_EQ (studio.songSession.saveCountdown, 30);
    EXPECT_EQ (mixerPaints, 1);
}

//==============================================================================
// A track's plug-ins by slot: -1 the instrument (the first synth), then the
// others in chain order, fader and meter not counted.
TEST_F (LevelsFixture, TheInstrumentIsSlotMinusOneAndTheEffectsCountWithoutIt)
{
    auto s = test::smallSong (3);
    SongFx reverb;
    reverb.id = "fx_reverb";
    SongFx comp;
    comp.type = "comp";
    s.tracks[0].fx = { reverb, comp };
    s.tracks[2].sourceKind = "audio";
    s.tracks[2].sourceRef = {};
    s.tracks[2].fx = { reverb };
    openSong (s);
    auto& edit = *studio.engine.getEdit();
    const auto tracks = audio::getAudioTracks (edit);

    // Track 0 as volume-and-pan, level meter, instrument, reverb, compressor.
    auto& list0 = tracks[0]->pluginList;
    auto* instrument = list0[0];
    auto* reverbPlugin = list0[1];
    auto* compPlugin = list0[2];
    ASSERT_TRUE (instrument->isSynth());
    for (auto* fixed : { (audio::Plugin*) tracks[0]->getVolumePlugin(), (audio::Plugin*) list0.findFirstPluginOfType<audio::LevelMeterPlugin>() })
        list0.movePlugin (list0.indexOf (fixed), 0);
    ASSERT_EQ (list0.indexOf (instrument), 2);

    // Track 1 with a second synth after its instrument.
    auto& list1 = tracks[1]->pluginList;
    auto* firstSynth = list1[0];
    auto sampler = edit.getPluginCache().createNewPlugin (pluginTypes::sampler, {});
    ASSERT_NE (sampler, nullptr);
    list1.insertPlugin (sampler, 1);

    struct Case
    {
        const char* what;
        int track, slot;
        audio::Plugin* expected;
    };
    const Case cases[] {
        { "instrument after fader and meter", 0, -1, instrument },
        { "first effect", 0, 0, reverbPlugin },
        { "second effect", 0, 1, compPlugin },
        { "past the effects", 0, 2, nullptr },
        { "first of two synths", 1, -1, firstSynth },
        { "the later synth is an effect", 1, 0, sampler.get() },
        { "effects only: no instrument", 2, -1, nullptr },
        { "effects only: the first effect", 2, 0, firstOther (*tracks[2]) },
        { "a track outside the song", 3, -1, nullptr },
        { "a negative track", -1, 0, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (studio.engine.trackPluginAt (c.track, c.slot), c.expected);
    }

    // The live deck's instrument is the same lookup.
    EXPECT_EQ (actions.selectedInstrumentAction (0), instrument);
    EXPECT_EQ (actions.selectedInstrumentAction (2), nullptr);
    EXPECT_EQ (actions.selectedInstrumentAction (-1), nullptr);
}

TEST_F (LevelsFixture, NoEditNoPlugins)
{
    studio.songSession.song = test::smallSong (1);
    EXPECT_EQ (studio.engine.trackPluginAt (0, -1), nullptr);
    EXPECT_EQ (studio.engine.trackVolumeAt (0), nullptr);
}

//==============================================================================
// A handle reads what a knob shows and writes only while the engine objects
// of its generation live: a delta or a rebuild leaves it stale.
TEST_F (LevelsFixture, AParameterHandleIgnoresSetsOnceItsEditIsGone)
{
    auto s = test::smallSong (1);
    s.tracks[0].sourceRef = "acid303";
    openSong (s);
    auto views = parameterViews (studio.engine, studio.engine.trackPluginAt (0, -1));
    ASSERT_FALSE (views.empty());
    const auto& v = views.front();
    EXPECT_TRUE (v.isLive());
    EXPECT_FALSE (v.name().isEmpty());
    const auto range = v.range();
    ASSERT_GT (range.end, range.start);

    EXPECT_TRUE (v.setNormalised (1.0f));
    EXPECT_FLOAT_EQ (v.value(), range.end);
    EXPECT_FLOAT_EQ (v.normalisedValue(), 1.0f);
    EXPECT_FALSE (v.valueText().isEmpty());
    EXPECT_TRUE (v.set (range.start - 1000.0f)) << "a set far below the range is clamped";
    EXPECT_FLOAT_EQ (v.normalisedValue(), 0.0f);
    EXPECT_FALSE (v.set (std::nanf (""))) << "not a number: refused";

    const auto generation = studio.engine.objectsGeneration();
    auto edited = studio.songSession.song;
    edited.tracks[0].gainDb = -3.0;
    studio.commit (edited, "gain"); // a delta
    EXPECT_GT (studio.engine.objectsGeneration(), generation);
    EXPECT_FALSE (v.isLive());
    const float before = v.value();
    EXPECT_FALSE (v.set (range.end));
    EXPECT_FALSE (v.setNormalised (0.5f));
    EXPECT_FLOAT_EQ (v.value(), before);

    // A rebuild frees the old edit; the handle still answers from its own reference.
    studio.engine.rebuildEngine (studio.songSession.song);
    EXPECT_FALSE (v.isLive());
    EXPECT_FALSE (v.set (range.end));
    EXPECT_FALSE (v.name().isEmpty());
    const auto fresh = parameterViews (studio.engine, studio.engine.trackPluginAt (0, -1));
    ASSERT_FALSE (fresh.empty());
    EXPECT_TRUE (fresh.front().set (range.end));

    // An empty handle does nothing.
    const ParamView none;
    EXPECT_FALSE (none.isSet());
    EXPECT_FALSE (none.set (1.0f));
    EXPECT_EQ (none.normalisedValue(), 0.0f);
    EXPECT_TRUE (parameterViews (studio.engine, nullptr).empty());
}
