#include "BridgeTestSupport.h"
#include "Support/FxEntries.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/EditBuilder.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
struct BuilderFixture : public BridgeFixture
{
    BuilderFixture() { registerEqAndCompressorStandIns (*engine); }

    std::unique_ptr<audio::Edit> build (const Song& song)
    {
        problems.clear();
        return buildEdit (*engine, song, &problems);
    }

    juce::StringArray problems;
};

Song baseSong()
{
    Song s;
    s.bpm = 120.0;
    s.lengthBars = 4.0;
    return s;
}

// Names a plug-in that is not in the engine's list, so creating it fails while the entry still
// takes up a place in the song's chain.
SongFx failingEntry() { return fxEntry ("vst3:never scanned"); }

// Gives the position of the first plug-in of that type, or -1 when the list has none.
int indexOfType (audio::PluginList& list, const juce::String& type)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i]->getPluginType() == type)
            return i;

    return -1;
}
} // namespace

TEST_F (BuilderFixture, TempoPointsOutsideTheirRangeAreSkipped)
{
    auto song = baseSong();
    song.tracks.push_back (makeTrack ("A"));
    // Only the last point survives. Bar 0 keeps the song's own 120 bpm, 19.9 and 401 are out of
    // range, and the point at bar 2 lands on beat 8 with its curve of 3.0 limited to 1.0.
    song.tempoMap = { { 0.0, 90.0, 1.0 }, { 1.0, 19.9, 1.0 }, { 1.0, 401.0, 1.0 }, { 2.0, 90.0, 3.0 } };

    auto edit = build (song);
    auto& tempo = edit->tempoSequence;
    ASSERT_EQ (tempo.getNumTempos(), 2);
    EXPECT_DOUBLE_EQ (tempo.getTempo (0)->getBpm(), 120.0);
    EXPECT_DOUBLE_EQ (tempo.getTempo (1)->getStartBeat(), 8.0);
    EXPECT_DOUBLE_EQ (tempo.getTempo (1)->getBpm(), 90.0);
    EXPECT_FLOAT_EQ (tempo.getTempo (1)->getCurve(), 1.0f);
}

TEST_F (BuilderFixture, MeterPointsBecomeTimeSignaturesAtEngineBeats)
{
    auto song = baseSong();
    song.meterMap = { { 0.0, 3, 4 }, { 0.0, 5, 4 }, { 2.0, 6, 8 } };
    auto keys = makeTrack ("Keys");
    keys.notes = { makeNote (11.0, 1.0, 60) };
    song.tracks.push_back (keys);

    auto edit = build (song);
    auto& tempo = edit->tempoSequence;
    ASSERT_EQ (tempo.getNumTimeSigs(), 2);
    EXPECT_EQ (tempo.getTimeSig (0)->getStringTimeSig(), "5/4"); // the later of two points at bar 0
    EXPECT_DOUBLE_EQ (tempo.getTimeSig (1)->getStartBeat(), 10.0); // bar 2 of 5/4 = song beat 10
    EXPECT_EQ (tempo.getTimeSig (1)->getStringTimeSig(), "6/8");

    auto* track = audio::getAudioTracks (*edit)[0];
    ASSERT_EQ (track->getNumClips(), 1);
    auto* clip = dynamic_cast<audio::MidiClip*> (track->getClips()[0]);
    const auto notes = clip->getSequence().getNotes();
    ASSERT_EQ (notes.size(), 1);
    // Song beats are quarters while the engine counts eighths in 6/8. Beat 11 is one quarter past
    // the change at 10, so the note starts at 10 + 2 = 12 and its length doubles to 2.
    EXPECT_DOUBLE_EQ (notes[0].getStartBeat(), 10.0 + 1.0 * 2.0);
    EXPECT_DOUBLE_EQ (notes[0].getLengthBeats(), 2.0);

    // The clip spans the song plus four engine beats.
    const double end = tempo.toTime (toWorldBeat (song, song.barToBeat (4.0)) + 4.0);
    // Bar 4 is song beat 10 + 2 * 3 = 16, which is engine beat 10 + 12 = 22. Four more give 26, or
    // 5 s of quarters plus 4 s of eighths: 9 s.
    EXPECT_DOUBLE_EQ (clip->getPosition().getEnd(), end);
}

TEST_F (BuilderFixture, SixEightAtBarTwoMapsSongBeatElevenToEngineBeatFourteen)
{
    auto song = baseSong();
    song.meterMap = { { 2.0, 6, 8 } };
    auto keys = makeTrack ("Keys");
    keys.notes = { makeNote (11.0, 0.5, 60) };
    song.tracks.push_back (keys);

    auto edit = build (song);
    auto* clip = dynamic_cast<audio::MidiClip*> (audio::getAudioTracks (*edit)[0]->getClips()[0]);
    EXPECT_DOUBLE_EQ (clip->getSequence().getNotes()[0].getStartBeat(), 14.0);
    EXPECT_DOUBLE_EQ (edit->tempoSequence.getTimeSig (1)->getStartBeat(), 8.0);
    EXPECT_DOUBLE_EQ (edit->tempoSequence.toTime (14.0), 4.0 + 1.5); // 8 quarters, then 6 eighths at 120
}

TEST_F (BuilderFixture, PanLawFromTheEnvironmentOnEveryFader)
{
    auto song = baseSong();
    song.tracks.push_back (makeTrack ("A"));
    song.buses.push_back ({ "fx", 0.0, {}, {} });

    // Only the exact lower-case "linear" selects law 0; other spellings, other names and an empty
    // value give 2.
    const struct { const char* value; int law; } cases[] = { { "linear", 0 }, { "Linear", 2 }, { "attenuate", 2 }, { "", 2 } };

    for (const auto& c : cases)
    {
        // The variable must be set before the build that reads it, and it lasts for one pass of
        // the loop.
        ScopedEnv env ("MIVODAW_PANLAW", c.value);
        auto edit = build (song);

        for (auto* t : audio::getAudioTracks (*edit))
            EXPECT_EQ (t->getVolumePlugin()->panLaw.get(), c.law) << c.value;

        EXPECT_EQ (edit->getMasterVolumePlugin()->panLaw.get(), c.law) << c.value;
    }
}

TEST_F (BuilderFixture, BusesSendsAndReturnsShareNumbers)
{
    auto song = baseSong();
    auto t = makeTrack ("Lead");
    // The last field marks a send taken before the fader. Thus "dly" comes ahead of the volume
    // plug-in and "fx" after the meter, although the song lists them the other way round.
    t.sends = { { "fx", -6.0, false }, { "nowhere", 0.0, false }, { "dly", -3.0, true } };
    t.fx = { eqEntry() };
    song.tracks.push_back (t);
    // Buses are numbered from 1 in list order, so "dly" is 2 and the two "fx" entries are 1 and 3.
    song.buses = { { "fx", -2.0, {}, {} }, { "dly", 0.0, { eqEntry() }, {} }, { "fx", -4.0, {}, {} } };

    auto edit = build (song);
    const auto tracks = audio::getAudioTracks (*edit);
    ASSERT_EQ (tracks.size(), 4);

    auto& chain = tracks[0]->pluginList;
    // eq, pre send (dly), volume, meter, post send (fx)
    ASSERT_EQ (chain.size(), 5);
    EXPECT_EQ (chain[0]->getPluginType(), "4bandEq");
    auto* pre = dynamic_cast<audio::AuxSendPlugin*> (chain[1]);
    ASSERT_NE (pre, nullptr);
    EXPECT_EQ (pre->getBusNumber(), 2);
    EXPECT_NEAR (pre->getGainDb(), -3.0f, 1.0e-4f);
    EXPECT_EQ (chain[2]->getPluginType(), "volume");
    auto* post = dynamic_cast<audio::AuxSendPlugin*> (chain[4]);
    ASSERT_NE (post, nullptr);
    EXPECT_EQ (post->getBusNumber(), 3); // "fx" twice: the later number wins
    EXPECT_TRUE (problems.contains ("Lead: unknown send bus 'nowhere'"));

    for (int b = 0; b < 3; ++b)
    {
        auto* bus = tracks[1 + b];
        EXPECT_EQ (bus->getName(), "bus:" + song.buses[(size_t) b].id);
        auto* ret = dynamic_cast<audio::AuxReturnPlugin*> (bus->pluginList[0]);
        ASSERT_NE (ret, nullptr);
        // A return looks its number up by id as well, so both "fx" buses listen on 3 and the send
        // reaches each of them, while each keeps its own gain.
        EXPECT_EQ (ret->getBusNumber(), b == 1 ? 2 : 3);
        EXPECT_NEAR (bus->getVolumePlugin()->getVolumeDb(), (float) song.buses[(size_t) b].gainDb, 1.0e-4f);
    }

    EXPECT_EQ (tracks[2]->pluginList[1]->getPluginType(), "4bandEq");
}

TEST_F (BuilderFixture, GroupTrimsAddToTheTracksOwnGain)
{
    auto song = baseSong();
    auto t = makeTrack ("Bass");
    t.gainDb = -1.0;
    t.pan = -0.5;
    song.tracks.push_back (t);
    // The trims of both groups add up with the track's gain: -1 - 3 - 2 = -6 dB. "Kick" is not in
    // the song, and its mention does not disturb Bass.
    song.groups = { { "low", { "Bass" }, {}, -3.0 }, { "all", { "Bass", "Kick" }, {}, -2.0 } };

    auto edit = build (song);
    auto* volume = audio::getAudioTracks (*edit)[0]->getVolumePlugin();
    EXPECT_NEAR (volume->getVolumeDb(), -6.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (volume->getPan(), -0.5f);
}

TEST_F (BuilderFixture, FailedEffectsTakeNoPositionButKeepTheirIndex)
{
    auto song = baseSong();
    auto t = makeTrack ("A");
    t.fx = { eqEntry (1.0f), failingEntry(), eqEntry (2.0f) };
    // Track automation counts effects as the song lists them. fx[2] therefore reaches the second
    // plug-in built, and the lane for the failed fx[1] must not slip onto a neighbour.
    t.automation = { { "fx[2].Low-pass gain", { { 0.0, 5.0, 0.0 } } }, { "fx[1].Low-pass gain", { { 0.0, 5.0, 0.0 } } } };
    song.tracks.push_back (t);
    song.master = { failingEntry(), eqEntry (3.0f) };
    // On the master, entry 0 fails and the equaliser from entry 1 becomes the first plug-in; the
    // checks below find this lane's point on it.
    song.automation = { { "master[0].Low-pass gain", { { 0.0, 4.0, 0.0 } } } };

    auto edit = build (song);
    auto& chain = audio::getAudioTracks (*edit)[0]->pluginList;
    ASSERT_EQ (chain.size(), 4); // eq, eq, volume, meter
    auto* third = chain[1];
    EXPECT_FLOAT_EQ (third->getAutomatableParameterByID ("Low-pass gain")->getCurrentValue(), 2.0f);
    EXPECT_EQ (third->getAutomatableParameterByID ("Low-pass gain")->getCurve().getNumPoints(), 1);
    EXPECT_EQ (chain[0]->getAutomatableParameterByID ("Low-pass gain")->getCurve().getNumPoints(), 0);

    auto& master = edit->getMasterPluginList();
    EXPECT_EQ (master[0]->getPluginType(), "4bandEq");
    EXPECT_EQ (master[0]->getAutomatableParameterByID ("Low-pass gain")->getCurve().getNumPoints(), 1);
    EXPECT_EQ (indexOfType (master, "level"), 1);
}

TEST_F (BuilderFixture, BypassedEffectsAreDisabledAndMutedTracksBuiltInFull)
{
    auto song = baseSong();
    auto t = makeTrack ("A");
    auto e = eqEntry();
    e.bypass = true;
    t.fx = { e };
    t.muted = true;
    t.sends = { { "fx", -6.0, false } };
    t.notes = { makeNote (0, 1, 60) };
    song.tracks.push_back (t);
    song.buses = { { "fx", 0.0, {}, {} } };

    auto edit = build (song);
    auto* track = audio::getAudioTracks (*edit)[0];
    EXPECT_TRUE (track->isMuted());
    // A bypassed effect keeps its place in the chain and is only switched off, so positions do not
    // shift.
    EXPECT_FALSE (track->pluginList[0]->isEnabled());
    // Muting is a flag on the track: its clip and its send are built as for a track that sounds.
    EXPECT_EQ (track->getNumClips(), 1);
    EXPECT_NE (indexOfType (track->pluginList, "auxsend"), -1);
}

TEST_F (BuilderFixture, MasterGainAndTheMasterMeter)
{
    auto song = baseSong();
    song.masterGainDb = -4.5;
    song.tracks.push_back (makeTrack ("A"));

    auto edit = build (song);
    EXPECT_NEAR (edit->getMasterVolumePlugin()->getVolumeDb(), -4.5f, 1.0e-4f);
    auto& master = edit->getMasterPluginList();
    // Without master effects the meter is the first plug-in in the list; with effects it follows
    // them, as the failed-effects test shows.
    EXPECT_EQ (master[0]->getPluginType(), "level");
}
