/*
 * Checks that patching a built edit from one song to another either gives what a fresh build of
 * the new song gives, or refuses and leaves the edit alone. The tests vary deltaBaseSong() and
 * pass the old and the new song to the fixture's delta(), which builds an edit from the old one
 * and runs applyEditDelta on it. They then read the returned bool, the classes string that names
 * the kinds of change made, and the engine objects in edit. Refusals are compared by snapshot(),
 * accepted changes by parameter values and, in the closing table, by rendered samples.
 */
#include "BridgeTestSupport.h"
#include "Support/FxEntries.h"
#include "bridge/EditBuilder.h"
#include "bridge/EditDelta.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// Three synth tracks, two buses and a master effect: every kind of change
// the delta handles has something to act on.
Song deltaBaseSong()
{
    Song s;
    // A beat lasts half a second, so the song's eight beats take 4 s, and the last note, ending at
    // beat 7, is over after 3.5 s.
    s.bpm = 120.0;
    s.lengthBars = 2.0;

    auto lead = makeTrack ("Lead", "faust", "lead_a");
    lead.params["level"] = 0.6f;
    lead.fx = { fxEntry ("fx_half", "faustfx", { { "gain", 1.0f } }) };
    lead.sends = { { "verb", -6.0, false } };
    lead.notes = { makeNote (0.0, 1.0, 72, 0.9), makeNote (1.5, 0.5, 76, 0.7), makeNote (4.0, 2.0, 79, 0.8) };

    auto bass = makeTrack ("Bass", "faust", "bass_b");
    bass.gainDb = -3.0;
    bass.pan = 0.3;
    // These sends name the buses in the opposite order to s.buses: send 0 goes to bus number 2 and
    // send 1 to number 1. That exposes any mix-up of send index and bus number.
    bass.sends = { { "dly", -4.0, false }, { "verb", -10.0, true } };
    bass.notes = { makeNote (0.0, 2.0, 40, 1.0), makeNote (4.0, 2.0, 43, 0.6) };

    auto keys = makeTrack ("Keys", "faust", "keys_c");
    keys.fx = { eqEntry (2.0f) };
    keys.notes = { makeNote (2.0, 1.0, 60, 0.5), makeNote (2.0, 1.0, 64, 0.5), makeNote (6.0, 1.0, 67, 0.5) };

    s.tracks = { lead, bass, keys };
    // In the engine the buses follow the song's tracks: with three tracks, verb is audio track 3
    // and dly audio track 4.
    s.buses = { { "verb", -2.0, { fxEntry ("fx_invert") }, {} }, { "dly", -1.0, {}, {} } };
    s.master = { fxEntry ("fx_other", "faustfx", { { "gain", 0.8f } }) };
    return s;
}

struct DeltaFixture : public BridgeFixture
{
    DeltaFixture()
    {
        registerFaustStandIns (*engine);
        registerEqAndCompressorStandIns (*engine);
    }

    std::unique_ptr<audio::Edit> build (const Song& s) { return buildEdit (*engine, s); }

    // Applies the delta on an edit built from `from`; the edit stays in `edit`.
    bool delta (const Song& from, const Song& to, bool allowCount = true)
    {
        // The edit of the previous call is destroyed here, so track and plugin pointers taken from
        // it earlier in a test must not be used again.
        edit = build (from);
        // A marker that shows whether a refusal wrote to classes. rebuild is not reset, so a true
        // would carry over to later calls in the same test.
        classes = "untouched";
        return applyEditDelta (*edit, from, to, &classes, allowCount, &rebuild);
    }

    // At 120 bpm, 4.5 s is nine beats: the song's eight and one more for what rings on.
    juce::AudioBuffer<float> renderEdit (audio::Edit& e) { return render (e, 4.5, 48000.0, 480); }

    // Everything the engine model holds that a refusal must not touch.
    static juce::String snapshot (audio::Edit& e)
    {
        // The XML holds the stored state; the loop adds live parameter values and curve sizes.
        // Curves count only by their number of points, and the master's parameters only as far as
        // the XML holds them.
        juce::String text = e.state.toXmlString();

        for (auto* t : audio::getAudioTracks (e))
            for (auto* p : t->pluginList)
                for (auto* param : p->getAutomatableParameters())
                    text << param->paramID << "=" << param->getCurrentValue() << "/" << param->getCurve().getNumPoints() << ";";

        return text;
    }

    std::unique_ptr<audio::Edit> edit;
    // Kinds of change joined by a plus sign, such as name+mix+notes, or noop when nothing had to
    // be done.
    juce::String classes;
    bool rebuild = false;
};

int countType (audio::PluginList& list, const juce::String& type)
{
    int n = 0;

    for (auto* p : list)
        if (p->getPluginType() == type)
            ++n;

    return n;
}
} // namespace

//==============================================================================
TEST_F (DeltaFixture, EqualSongsAndThingsWithoutAnEngineSideAreANoop)
{
    const auto base = deltaBaseSong();
    ASSERT_TRUE (delta (base, base));
    EXPECT_EQ (classes, "noop");

    auto cosmetic = base;
    cosmetic.tracks[0].color = "#ff0000";
    cosmetic.tracks[1].locked = true;
    cosmetic.tracks[2].grooveName = "swing";
    cosmetic.sections = { { "Intro", 0.0 } };
    cosmetic.provenance = "agent";
    cosmetic.loop = juce::var (juce::Array<juce::var> { 0, 8 });

    // delta() makes its own edit, so the reference comes from a separate build of the same song.
    // The comparison therefore also relies on buildEdit giving the same state twice.
    const auto before = [&] { auto e = build (base); return snapshot (*e); }();
    ASSERT_TRUE (delta (base, cosmetic));
    EXPECT_EQ (classes, "noop");
    EXPECT_EQ (snapshot (*edit), before);
}

TEST_F (DeltaFixture, RefusalsChangeNothing)
{
    const auto base = deltaBaseSong();

    // Some of these have close neighbours that are accepted in other tests: voices alone is
    // refused but passes together with a new sourceRef, and a second master entry is refused while
    // a new gain on the existing one is applied in place.
    const std::vector<std::pair<const char*, std::function<void (Song&)>>> refusals = {
        { "tempo", [] (Song& s) { s.bpm = 121.0; } },
        { "tempo map", [] (Song& s) { s.tempoMap = { { 1.0, 90.0, 1.0 } }; } },
        { "meter", [] (Song& s) { s.meterMap = { { 1.0, 6, 8 } }; } },
        { "key", [] (Song& s) { s.key = "Dm"; } },
        { "swing", [] (Song& s) { s.swingAmount = 0.6; } },
        { "length", [] (Song& s) { s.lengthBars = 3.0; } },
        { "retuner", [] (Song& s) { s.tracks[2].fx.push_back (fxEntry ("fx_retune")); } },
        { "group gain", [] (Song& s) { s.groups = { { "g", { "Lead" }, {}, -3.0 } }; } },
        { "bus added", [] (Song& s) { s.buses.push_back ({ "x", 0.0, {}, {} }); } },
        { "master entry added", [] (Song& s) { s.master.push_back (fxEntry ("fx_half")); } },
        { "master eq param", [] (Song& s) { s.master[0] = eqEntry (1.0f); } },
        { "source kind", [] (Song& s) { s.tracks[1].sourceKind = "sfz"; } },
        { "voices only", [] (Song& s) { s.tracks[1].voices = 4; } },
        { "send pre flag", [] (Song& s) { s.tracks[0].sends[0].pre = true; } },
        { "send bus", [] (Song& s) { s.tracks[0].sends[0].bus = "dly"; } },
        { "send count", [] (Song& s) { s.tracks[0].sends.clear(); } },
        { "hosted effect", [] (Song& s) { s.tracks[0].fx.push_back (fxEntry ("vst3:Some Verb")); } },
        { "bus automation", [] (Song& s) { s.buses[0].automation = { { "gainDb", { { 0.0, -6.0, 0.0 } } } }; } },
        { "effect that cannot be made", [] (Song& s) { s.tracks[2].fx.push_back (fxEntry ("nam:amps/none.nam")); } },
        { "scenes", [] (Song& s) { s.scenes = { "A" }; } },
    };

    for (const auto& [what, change] : refusals)
    {
        auto target = base;
        change (target);
        const auto fresh = build (base);
        // Taken from an edit the delta never saw. A match after the call shows that a refusal
        // leaves no partial work behind, even when the reason is an effect that cannot be created.
        const auto before = snapshot (*fresh);
        EXPECT_FALSE (delta (base, target)) << what;
        EXPECT_EQ (classes, "untouched") << what;
        EXPECT_FALSE (rebuild) << what;
        EXPECT_EQ (snapshot (*edit), before) << what;
    }
}

TEST_F (DeltaFixture, TrackCountChangesNeedPermission)
{
    const auto base = deltaBaseSong();
    auto more = base;
    auto pad = makeTrack ("Pad", "faust", "pad");
    pad.notes = { makeNote (0, 4, 60) };
    more.tracks.push_back (pad);

    EXPECT_FALSE (delta (base, more, false));
    ASSERT_TRUE (delta (base, more, true));
    EXPECT_EQ (classes, "trackadd");
    const auto tracks = audio::getAudioTracks (*edit);
    // Three song tracks, the new one and two buses. Appending in the song means inserting in the
    // engine: Pad takes index 3, and verb moves from 3 to 4.
    ASSERT_EQ (tracks.size(), 6);
    EXPECT_EQ (tracks[3]->getName(), "Pad");
    EXPECT_EQ (tracks[4]->getName(), "bus:verb");

    auto fewer = base;
    fewer.tracks.erase (fewer.tracks.begin() + 1);
    EXPECT_FALSE (delta (base, fewer, false));
    ASSERT_TRUE (delta (base, fewer, true));
    EXPECT_EQ (classes, "trackremove");
    EXPECT_EQ (audio::getAudioTracks (*edit)[1]->getName(), "Keys");

    auto fewerAndMore = fewer;
    fewerAndMore.tracks[0].gainDb = -1.0; // a deletion changes nothing else
    EXPECT_FALSE (delta (base, fewerAndMore, true));
}

TEST_F (DeltaFixture, OfTwoEqualNeighboursTheLaterIsDeleted)
{
    auto base = deltaBaseSong();
    // Lead now stands at 0 and 1. Removing either gives the same target song, so only the identity
    // of the engine track can show which one went.
    base.tracks.insert (base.tracks.begin() + 1, base.tracks[0]);
    auto target = base;
    target.tracks.erase (target.tracks.begin() + 1);

    edit = build (base);
    // The pointer must belong to the edit being changed, so applyEditDelta is called directly;
    // delta() would build another edit.
    auto* first = audio::getAudioTracks (*edit)[0];
    ASSERT_TRUE (applyEditDelta (*edit, base, target, &classes, true));
    EXPECT_EQ (audio::getAudioTracks (*edit)[0], first);
    EXPECT_EQ (audio::getAudioTracks (*edit).size(), 5);
}

TEST_F (DeltaFixture, AppendedTracksMustBeSimple)
{
    const auto base = deltaBaseSong();
    // Each change goes on an otherwise plain new track. allowCount keeps its default of true, so
    // the refusal comes from the track's content and not from the count.
    const std::vector<std::pair<const char*, std::function<void (SongTrack&)>>> refusals = {
        { "audio clips", [] (SongTrack& t) { t.audioClips.push_back ({}); } },
        { "slots", [] (SongTrack& t) { t.slots.push_back ({}); } },
        { "automation", [] (SongTrack& t) { t.automation = { { "pan", { { 0.0, 0.0, 0.0 } } } }; } },
        { "unknown bus", [] (SongTrack& t) { t.sends = { { "nowhere", 0.0, false } }; } },
        { "audio kind", [] (SongTrack& t) { t.sourceKind = "audio"; } },
        { "spectral kind", [] (SongTrack& t) { t.sourceKind = "spectral"; } },
    };

    for (const auto& [what, change] : refusals)
    {
        auto target = base;
        auto t = makeTrack ("New", "faust", "x");
        change (t);
        target.tracks.push_back (t);
        EXPECT_FALSE (delta (base, target)) << what;
    }
}

TEST_F (DeltaFixture, NotesAreRewrittenAddedAndRemoved)
{
    auto base = deltaBaseSong();
    // Without notes Keys has no clip to rewrite, so the delta has to create one.
    base.tracks[2].notes.clear();

    auto added = base;
    added.tracks[2].notes = { makeNote (1.0, 1.0, 62) };
    ASSERT_TRUE (delta (base, added));
    EXPECT_EQ (classes, "notes");
    auto* keys = audio::getAudioTracks (*edit)[2];
    ASSERT_EQ (keys->getNumClips(), 1);
    // The clip runs four beats past the song's eight, to beat 12 or 6 s, although its only note
    // ends at beat 2.
    EXPECT_DOUBLE_EQ (keys->getClips()[0]->getPosition().getEnd(), edit->tempoSequence.toTime (8.0 + 4.0));

    auto removed = deltaBaseSong();
    // Emptying the notes takes the clip away instead of leaving an empty one.
    removed.tracks[0].notes.clear();
    ASSERT_TRUE (delta (deltaBaseSong(), removed));
    EXPECT_EQ (audio::getAudioTracks (*edit)[0]->getNumClips(), 0);

    auto onAudio = deltaBaseSong();
    // The notes stay in the song when the kind becomes audio. Moving one is then refused, not
    // passed over as a noop.
    onAudio.tracks[2].sourceKind = "audio";
    auto onAudioMoved = onAudio;
    onAudioMoved.tracks[2].notes[0].start = 3.0;
    EXPECT_FALSE (delta (onAudio, onAudioMoved));
}

TEST_F (DeltaFixture, TracksEqualByContentNeedNothingWhateverElseChanged)
{
    // A song restored from an undo step holds copies of the tracks' free-form
    // keys: equal content, other objects. Only the edited track is touched.
    auto base = deltaBaseSong();
    for (auto& t : base.tracks)
    {
        auto* kept = new juce::DynamicObject();
        kept->setProperty ("kept", t.name);
        t.extra = juce::var (kept);
    }
    // Copying the song shares the extra objects, as a var copies only the reference. clone()
    // separates them, and because juce::var compares objects by identity, a plain comparison would
    // then call all three tracks changed.
    auto restored = base;
    for (auto& t : restored.tracks)
        t.extra = t.extra.clone();
    restored.tracks[1].notes[0].start = 0.5;

    ASSERT_TRUE (delta (base, restored));
    EXPECT_EQ (classes, "notes");
    const auto viaDelta = renderEdit (*edit);
    auto fresh = build (restored);
    const auto viaBuild = renderEdit (*fresh);
    ASSERT_EQ (viaDelta.getNumSamples(), viaBuild.getNumSamples());
    int differences = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < viaBuild.getNumSamples(); ++i)
            differences += viaDelta.getSample (ch, i) != viaBuild.getSample (ch, i) ? 1 : 0;
    EXPECT_EQ (differences, 0);
}

TEST_F (DeltaFixture, SourceParametersAndSwaps)
{
    const auto base = deltaBaseSong();

    auto param = base;
    param.tracks[0].params["level"] = 0.3f;
    param.tracks[0].params["tone"] = 0.9f;
    ASSERT_TRUE (delta (base, param));
    EXPECT_EQ (classes, "srcparam");
    auto* lead = audio::getAudioTracks (*edit)[0]->pluginList[0];
    EXPECT_FLOAT_EQ (lead->getAutomatableParameterByID ("level")->getCurrentValue(), 0.3f);
    EXPECT_FLOAT_EQ (lead->getAutomatableParameterByID ("tone")->getCurrentValue(), 0.9f);

    auto swapped = base;
    // voices and oneshot travel with the new sourceRef and end up in the plugin's state under
    // their own names.
    swapped.tracks[1].sourceRef = "bass_z";
    swapped.tracks[1].voices = 6;
    swapped.tracks[1].oneshot = 1;
    ASSERT_TRUE (delta (base, swapped));
    EXPECT_EQ (classes, "srcswap");
    auto* bass = audio::getAudioTracks (*edit)[1]->pluginList[0];
    EXPECT_EQ (bass->state["dsp"].toString(), "bass_z");
    EXPECT_EQ ((int) bass->state["voices"], 6);
    EXPECT_EQ ((int) bass->state["oneshot"], 1);

    // Starts from param, which holds both level and tone. A key that is gone leaves no value to
    // write, so this counts as a swap and not as srcparam.
    auto dropped = param;
    dropped.tracks[0].params.erase ("level");
    ASSERT_TRUE (delta (param, dropped));
    EXPECT_EQ (classes, "srcswap");

    auto withLane = base;
    // The lane drives a parameter of the source that a swap would replace, so the swap is refused
    // although the lane is the same in both songs.
    withLane.tracks[1].automation = { { "source.level", { { 0.0, 0.5, 0.0 } } } };
    auto withLaneSwapped = withLane;
    withLaneSwapped.tracks[1].sourceRef = "bass_z";
    EXPECT_FALSE (delta (withLane, withLaneSwapped));
}

TEST_F (DeltaFixture, EffectChainsInPlaceOrReplaced)
{
    const auto base = deltaBaseSong();

    auto param = base;
    param.tracks[0].fx[0].params["gain"] = 1.5f;
    ASSERT_TRUE (delta (base, param));
    EXPECT_EQ (classes, "fxparam");

    auto eqParam = base;
    // An equaliser value counts as fxshape, unlike the faustfx value above, although the chain
    // keeps its length.
    eqParam.tracks[2].fx[0].params["loGain"] = -4.0f;
    ASSERT_TRUE (delta (base, eqParam));
    EXPECT_EQ (classes, "fxshape");
    // The instrument is at index 0 of a synth track's chain, so fx[0] is at index 1.
    EXPECT_FLOAT_EQ (audio::getAudioTracks (*edit)[2]->pluginList[1]->getAutomatableParameterByID ("Low-pass gain")->getCurrentValue(), -4.0f);

    auto bypassed = base;
    bypassed.tracks[0].fx[0].bypass = true;
    ASSERT_TRUE (delta (base, bypassed));
    EXPECT_EQ (classes, "fxshape");
    EXPECT_FALSE (audio::getAudioTracks (*edit)[0]->pluginList[1]->isEnabled());

    auto withLane = base;
    // The lane is tied to an effect by its position. While it exists, a change to the chain is
    // refused, even if the new effect goes behind the automated one.
    withLane.tracks[0].automation = { { "fx[0].gain", { { 0.0, 0.5, 0.0 } } } };
    auto withLaneAdded = withLane;
    withLaneAdded.tracks[0].fx.push_back (fxEntry ("fx_invert"));
    EXPECT_FALSE (delta (withLane, withLaneAdded));

    auto masterParam = base;
    masterParam.master[0].params["gain"] = 0.5f;
    ASSERT_TRUE (delta (base, masterParam));
    EXPECT_EQ (classes, "fxparam");

    auto busShape = base;
    // A bus may gain an effect, whereas a new master entry is refused. The effect must land behind
    // the auxreturn, which brings in the sent signal.
    busShape.buses[1].fx = { eqEntry (1.0f) };
    ASSERT_TRUE (delta (base, busShape));
    EXPECT_EQ (classes, "fxshape");
    auto* bus = audio::getAudioTracks (*edit)[4];
    EXPECT_EQ (bus->pluginList[0]->getPluginType(), "auxreturn");
    EXPECT_EQ (bus->pluginList[1]->getPluginType(), "4bandEq");
}

TEST_F (DeltaFixture, TwoEffectsOfOneDesignAreMatchedByPositionAndName)
{
    auto base = deltaBaseSong();
    base.tracks[0].fx = { fxEntry ("fx_half", "faustfx", { { "gain", 1.0f } }), fxEntry ("fx_half", "faustfx", { { "gain", 1.0f } }) };
    auto target = base;
    // Both entries have the same id, type and value, so matching by name alone could send 0.25 to
    // the first. Effect 1 is chain index 2, behind the instrument.
    target.tracks[0].fx[1].params["gain"] = 0.25f;

    ASSERT_TRUE (delta (base, target));
    EXPECT_EQ (classes, "fxparam");
    auto& chain = audio::getAudioTracks (*edit)[0]->pluginList;
    EXPECT_FLOAT_EQ (chain[1]->getAutomatableParameterByID ("gain")->getCurrentValue(), 1.0f);
    EXPECT_FLOAT_EQ (chain[2]->getAutomatableParameterByID ("gain")->getCurrentValue(), 0.25f);
}

TEST_F (DeltaFixture, AnAudioTracksNewEffectsGoBeforeItsFader)
{
    auto base = deltaBaseSong();
    base.tracks[2].sourceKind = "audio";
    base.tracks[2].notes.clear();
    // This leaves a chain with neither instrument nor effects. Inserting at index 1, as on a synth
    // track, would put the equaliser behind the fader.
    base.tracks[2].fx.clear();
    auto target = base;
    target.tracks[2].fx = { eqEntry (3.0f) };

    ASSERT_TRUE (delta (base, target));
    EXPECT_EQ (classes, "fxshape");
    auto& chain = audio::getAudioTracks (*edit)[2]->pluginList;
    EXPECT_EQ (chain[0]->getPluginType(), "4bandEq");
    EXPECT_EQ (chain[1]->getPluginType(), "volume");
}

TEST_F (DeltaFixture, SendLevelsReachTheirOwnSendWhateverTheOrder)
{
    const auto base = deltaBaseSong(); // Bass: a post-fader send to dly, then a pre-fader send to verb
    auto target = base;
    target.tracks[1].sends[0].gainDb = -20.0;

    ASSERT_TRUE (delta (base, target));
    EXPECT_EQ (classes, "send");
    auto& chain = audio::getAudioTracks (*edit)[1]->pluginList;
    // Keyed by bus number, since the order of sends in the song need not be their order in the
    // chain. Only dly may change, from -4 to -20 dB.
    std::map<int, float> levels;

    for (auto* p : chain)
        if (auto* s = dynamic_cast<audio::AuxSendPlugin*> (p))
            levels[s->getBusNumber()] = s->getGainDb();

    EXPECT_NEAR (levels[2], -20.0f, 1.0e-3f); // dly
    EXPECT_NEAR (levels[1], -10.0f, 1.0e-3f); // verb, untouched
}

TEST_F (DeltaFixture, AutomationCurvesAreRewrittenOrRestored)
{
    auto base = deltaBaseSong();
    base.tracks[1].automation = { { "gainDb", { { 0.0, -12.0, 0.0 }, { 4.0, 0.0, 0.0 } } } };

    auto changed = base;
    changed.tracks[1].automation[0].points[1].v = -6.0;
    changed.tracks[1].automation.push_back ({ "sends[0].gainDb", { { 0.0, -30.0, 0.0 } } });
    ASSERT_TRUE (delta (base, changed));
    EXPECT_EQ (classes, "autocurve");
    auto* bass = audio::getAudioTracks (*edit)[1];
    // Two points and not four: the old ones are replaced, not added to.
    EXPECT_EQ (bass->getVolumePlugin()->volParam->getCurve().getNumPoints(), 2);

    for (auto* p : bass->pluginList)
    {
        if (auto* s = dynamic_cast<audio::AuxSendPlugin*> (p))
        {
            // sends[0] is dly, bus number 2, and gets the one new point; verb has no lane and its
            // curve must stay empty.
            EXPECT_EQ (s->gainParam->getCurve().getNumPoints(), s->getBusNumber() == 2 ? 1 : 0);
        }
    }

    auto removed = base;
    removed.tracks[1].automation.clear();
    ASSERT_TRUE (delta (base, removed));
    EXPECT_EQ (classes, "autocurve");
    // Fetched again because delta() has replaced the edit that bass pointed into.
    bass = audio::getAudioTracks (*edit)[1];
    EXPECT_EQ (bass->getVolumePlugin()->volParam->getCurve().getNumPoints(), 0);
    // With the lane gone the fader must return to the song's own -3 dB and not stay at a value of
    // the old curve, such as -12.
    EXPECT_NEAR (bass->getVolumePlugin()->getVolumeDb(), -3.0f, 1.0e-3f);

    auto fxLane = base;
    // Removing a lane is accepted for the fader above but refused for an effect's parameter.
    fxLane.tracks[0].automation = { { "fx[0].gain", { { 0.0, 0.5, 0.0 } } } };
    auto fxLaneRemoved = fxLane;
    fxLaneRemoved.tracks[0].automation.clear();
    EXPECT_FALSE (delta (fxLane, fxLaneRemoved));

    auto nowhere = base;
    nowhere.tracks[0].automation = { { "fx[7].gain", { { 0.0, 0.5, 0.0 } } } };
    ASSERT_TRUE (delta (base, nowhere)); // names nothing: passed over
    EXPECT_EQ (classes, "noop");
}

TEST_F (DeltaFixture, MixClassesAndTheirOrder)
{
    const auto base = deltaBaseSong();
    auto target = base;
    // classes follows the delta's own order, not that of these assignments. The two gains, the
    // mute and the master gain collapse into a single mix, and notes comes last.
    target.tracks[0].name = "Lead 2";
    target.tracks[0].gainDb = -1.0;
    target.tracks[1].muted = true;
    target.masterGainDb = -2.0;
    target.buses[0].gainDb = -5.0;
    target.tracks[0].notes[0].pitch = 74;

    ASSERT_TRUE (delta (base, target));
    EXPECT_EQ (classes, "name+mix+notes");
    const auto tracks = audio::getAudioTracks (*edit);
    EXPECT_EQ (tracks[0]->getName(), "Lead 2");
    EXPECT_TRUE (tracks[1]->isMuted());
    EXPECT_NEAR (edit->getMasterVolumePlugin()->getVolumeDb(), -2.0f, 1.0e-3f);
    EXPECT_NEAR (tracks[3]->getVolumePlugin()->getVolumeDb(), -5.0f, 1.0e-3f);
    EXPECT_EQ (countType (tracks[0]->pluginList, "faustInstrument"), 1);
}

//==============================================================================
// For every change the delta accepts, the edit it leaves plays exactly what a
// fresh edit built from the changed song plays.
TEST_F (DeltaFixture, TheDeltaAndAFreshBuildRenderIdentically)
{
    const auto base = deltaBaseSong();

    // An entry has to be accepted and also audible, because the loop checks that the changed song
    // sounds different from base. A silent or inaudible change would fail here even if the delta
    // were right.
    const std::vector<std::pair<const char*, std::function<void (Song&)>>> edits = {
        { "gain", [] (Song& s) { s.tracks[0].gainDb = -7.5; } },
        { "pan", [] (Song& s) { s.tracks[1].pan = -0.8; } },
        { "mute", [] (Song& s) { s.tracks[2].muted = true; } },
        { "add effect", [] (Song& s) { s.tracks[0].fx.push_back (fxEntry ("fx_invert")); } },
        { "remove effect", [] (Song& s) { s.tracks[0].fx.clear(); s.tracks[2].fx.clear(); } },
        { "effect parameter", [] (Song& s) { s.tracks[0].fx[0].params["gain"] = 1.7f; } },
        { "move notes", [] (Song& s) { s.tracks[0].notes[1].start = 2.25; s.tracks[2].notes[0].pitch = 61; } },
        { "add notes", [] (Song& s) { s.tracks[1].notes.push_back (makeNote (6.5, 0.5, 47, 0.9)); } },
        { "swap source", [] (Song& s) { s.tracks[1].sourceRef = "bass_zz"; s.tracks[1].voices = 3; } },
        { "source parameter", [] (Song& s) { s.tracks[0].params["level"] = 0.25f; } },
        { "send level", [] (Song& s) { s.tracks[0].sends[0].gainDb = -1.0; s.tracks[1].sends[0].gainDb = -30.0; } },
        { "add track", [] (Song& s)
          {
              auto pad = makeTrack ("Pad", "faust", "pad_p");
              pad.gainDb = -2.0;
              pad.pan = 0.5;
              pad.fx = { eqEntry (-3.0f), fxEntry ("fx_half") };
              pad.sends = { { "verb", -3.0, true }, { "dly", -9.0, false } };
              pad.notes = { makeNote (0.5, 3.0, 55, 0.7), makeNote (4.0, 2.0, 57, 0.7) };
              s.tracks.push_back (pad);
          } },
        { "remove track", [] (Song& s) { s.tracks.erase (s.tracks.begin()); } },
        { "automation", [] (Song& s) { s.tracks[1].automation = { { "gainDb", { { 0.0, -20.0, 0.0 }, { 6.0, 0.0, 0.3 } } },
                                                                  { "sends[1].gainDb", { { 2.0, -40.0, 0.0 } } } }; } },
        { "master", [] (Song& s) { s.masterGainDb = -3.0; s.master[0].params["gain"] = 1.2f;
                                   s.automation = { { "masterGainDb", { { 0.0, -6.0, 0.0 }, { 8.0, 0.0, 0.0 } } } }; } },
        { "buses", [] (Song& s) { s.buses[0].gainDb = 1.0; s.buses[1].fx = { fxEntry ("fx_half") }; } },
        { "everything at once", [] (Song& s)
          {
              // Mix, notes, an effect chain, a send and a bus change together, so steps that work
              // alone must also work one after another.
              s.tracks[0].gainDb = -4.0;
              s.tracks[1].notes[0].len = 0.5;
              s.tracks[2].fx = { fxEntry ("fx_half"), eqEntry (1.0f) };
              s.tracks[0].sends[0].gainDb = -12.0;
              s.buses[1].gainDb = -6.0;
          } },
    };

    for (const auto& [what, change] : edits)
    {
        auto target = base;
        change (target);

        ASSERT_TRUE (delta (base, target)) << what;
        const auto viaDelta = renderEdit (*edit);
        auto fresh = build (target);
        const auto viaBuild = renderEdit (*fresh);

        ASSERT_EQ (viaDelta.getNumSamples(), viaBuild.getNumSamples()) << what;
        // Two silent renders would be equal as well, so the reference has to be heard.
        EXPECT_GT (peakOf (viaBuild), 0.01f) << what;
        // -1 means no difference. Samples are compared exactly, without tolerance, and the search
        // stops at the first mismatch in either channel.
        int firstDifference = -1;

        for (int ch = 0; ch < 2 && firstDifference < 0; ++ch)
            for (int i = 0; i < viaBuild.getNumSamples() && firstDifference < 0; ++i)
                if (viaDelta.getSample (ch, i) != viaBuild.getSample (ch, i))
                    firstDifference = i;

        EXPECT_EQ (firstDifference, -1) << what << " (" << classes << ")";

        // And the delta really changed the sound.
        auto untouched = build (base);
        const auto before = renderEdit (*untouched);
        bool differs = false;

        // viaBuild can speak for the delta's output, which was compared with it above. Both
        // renders have the same fixed length, so one bound serves for both.
        for (int i = 0; i < before.getNumSamples() && ! differs; ++i)
            differs = before.getSample (0, i) != viaBuild.getSample (0, i) || before.getSample (1, i) != viaBuild.getSample (1, i);

        EXPECT_TRUE (differs) << what;
    }
}
