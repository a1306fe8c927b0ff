#include "BridgeTestSupport.h"
#include "bridge/Automation.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
struct AutomationFixture : public BridgeFixture
{
    AutomationFixture()
    {
        // The names overlap on purpose. "cutoff" is the id of the last parameter but also part of
        // the display name "Filter Cutoff", which comes earlier, so a search that tried names
        // first would return "cut".
        engine->getPluginManager().createBuiltInType (std::make_unique<StandInType> (
            "standIn", std::vector<std::pair<juce::String, juce::String>> { { "mix", "Mix" }, { "cut", "Filter Cutoff" }, { "cutoff", "Cutoff Id" } },
            0.0f, 20000.0f));
        engine->getPluginManager().createBuiltInType (std::make_unique<StandInType> (
            "otherStandIn", std::vector<std::pair<juce::String, juce::String>> { { "amount", "Filter Cutoff" } }, 0.0f, 1.0f));
        edit = std::make_unique<audio::Edit> (*engine);
        edit->ensureNumberOfAudioTracks (1);
        track = audio::getAudioTracks (*edit)[0];
    }

    // The edit has to go before the engine it was built on, which the base fixture's destructor
    // releases afterwards.
    ~AutomationFixture() override { edit.reset(); }

    audio::Plugin::Ptr make (const char* type) { return edit->getPluginCache().createNewPlugin (type, {}); }

    std::unique_ptr<audio::Edit> edit;
    // Borrowed from the edit and valid only while the edit lives.
    audio::AudioTrack* track = nullptr;
};
} // namespace

TEST_F (AutomationFixture, FindPluginParamPrefersTheIdThenADisplayNamePart)
{
    auto a = make ("standIn");
    auto b = make ("otherStandIn");

    EXPECT_EQ (findPluginParam (a.get(), "cutoff")->paramID, "cutoff");  // id first
    EXPECT_EQ (findPluginParam (b.get(), "cutoff")->paramID, "amount");  // "Filter Cutoff" contains it
    EXPECT_EQ (findPluginParam (a.get(), "MIX")->paramID, "mix");        // display name "Mix", any case
    // No match by id or by name gives null, and so does a null plug-in below, so callers have to
    // test the result.
    EXPECT_EQ (findPluginParam (b.get(), "resonance"), nullptr);
    EXPECT_EQ (findPluginParam (nullptr, "mix"), nullptr);
}

TEST_F (AutomationFixture, TrackGrammarResolvesExactlyAndCaseSensitively)
{
    auto fx0 = make ("standIn");
    auto fx2 = make ("otherStandIn");
    auto instrument = make ("standIn");
    // The null keeps its place in the list, so an index in a target stays tied to the slot: fx[2]
    // is still the third effect although the second is absent.
    const PluginSlots effects { fx0, nullptr, fx2 };
    auto* volume = track->getVolumePlugin();

    // Target words and indexes must match exactly, but the part after the dot follows
    // findPluginParam: "fx[2].cutoff" reaches "amount" through its display name. Only gainDb
    // reports that its values are in dB.
    const struct { const char* target; audio::AutomatableParameter* expected; bool isDb; } cases[] = {
        { "gainDb", volume->volParam.get(), true },
        { "pan", volume->panParam.get(), false },
        { "fx[0].mix", fx0->getAutomatableParameterByID ("mix"), false },
        { "fx[2].cutoff", fx2->getAutomatableParameterByID ("amount"), false },
        { "fx[1].mix", nullptr, false },   // that effect failed
        { "fx[3].mix", nullptr, false },   // out of range
        { "fx[-1].mix", nullptr, false },
        { "fx[0]mix", nullptr, false },    // no "]."
        { "FX[0].mix", nullptr, false },
        { "source.cut", instrument->getAutomatableParameterByID ("cut"), false },
        { "Gain", nullptr, false },
        { "sends[0].gainDb", nullptr, false }, // not part of this grammar
    };

    for (const auto& c : cases)
    {
        // Reset for each case, so a true left by gainDb cannot carry over into the next one.
        bool isDb = false;
        EXPECT_EQ (resolveAutomationTarget (c.target, volume, instrument.get(), effects, isDb), c.expected) << c.target;
        EXPECT_EQ (isDb, c.isDb) << c.target;
    }

    bool isDb = false;
    // A missing instrument or volume plug-in makes its targets unresolvable and returns null.
    EXPECT_EQ (resolveAutomationTarget ("source.cut", volume, nullptr, effects, isDb), nullptr);
    EXPECT_EQ (resolveAutomationTarget ("gainDb", nullptr, nullptr, effects, isDb), nullptr);
}

TEST_F (AutomationFixture, TheDeltaVariantRefusesEffectTargetsWhenTheChainIsUnknown)
{
    auto fx0 = make ("standIn");
    bool isDb = false, handled = false;
    auto* volume = track->getVolumePlugin();

    // With the fifth argument false, an effect target gives null and leaves handled false, so the
    // caller can tell "cannot decide" from "no such parameter". The same call with true finds the
    // parameter.
    EXPECT_EQ (resolveDeltaTrackTarget ("fx[0].mix", volume, nullptr, { fx0 }, false, nullptr, isDb, handled), nullptr);
    EXPECT_FALSE (handled);
    EXPECT_EQ (resolveDeltaTrackTarget ("fx[0].mix", volume, nullptr, { fx0 }, true, nullptr, isDb, handled),
               fx0->getAutomatableParameterByID ("mix"));
    EXPECT_TRUE (handled);
    EXPECT_EQ (resolveDeltaTrackTarget ("pan", volume, nullptr, {}, false, nullptr, isDb, handled), volume->panParam.get());
    EXPECT_TRUE (handled);
    // An unknown name counts as handled although the result is null, so handled alone does not
    // promise a parameter.
    EXPECT_EQ (resolveDeltaTrackTarget ("whatever", volume, nullptr, {}, false, nullptr, isDb, handled), nullptr);
    EXPECT_TRUE (handled);
}

TEST_F (AutomationFixture, LanesBecomeCurvePointsInEngineTime)
{
    Song song;
    song.bpm = 120.0;
    // Bars count from 0, so 6/8 begins after one 4/4 bar, at beat 4. The edit gets the same change
    // below, because the expected times rely on both agreeing.
    song.meterMap = { { 1.0, 6, 8 } };
    edit->tempoSequence.getTempo (0)->setBpm (120.0);
    edit->tempoSequence.insertTimeSig (4.0)->setTimeSignature (6, 8);

    auto send = make ("auxsend");
    auto songTrack = makeTrack ("T");
    // The sends and the plug-in list passed below match by index. The first bus does not exist, so
    // its slot is null, and sends[1] still means the second send.
    songTrack.sends = { { "nowhere", 0.0, false }, { "fx", -6.0, false } };
    songTrack.automation = {
        { "gainDb", { { 0.0, 12.0, 0.0 }, { 4.0, -100.0, 0.0 }, { 7.0, 0.0, 0.5 } } },
        { "sends[0].gainDb", { { 0.0, 0.0, 0.0 } } },  // the send to an unknown bus: skipped
        { "sends[1].gainDb", { { 2.0, -6.0, 0.0 } } },
        { "nonsense", { { 0.0, 1.0, 0.0 } } },
    };

    juce::StringArray unknown;
    writeTrackAutomation (*edit, song, songTrack, track->getVolumePlugin(), nullptr, {}, { nullptr, send }, &unknown);

    auto& curve = track->getVolumePlugin()->volParam->getCurve();
    ASSERT_EQ (curve.getNumPoints(), 3);
    // The fader position is exp((dB - 6) / 20), so 12 dB gives exp(0.3), about 1.35. At -100 dB
    // the position is exactly 0.
    EXPECT_NEAR (curve.getPointValue (0), std::exp (0.3f), 1.0e-5f); // +12 dB: above 1, unchanged
    EXPECT_EQ (curve.getPointValue (1), 0.0f);
    EXPECT_DOUBLE_EQ (curve.getPointTime (1), 2.0);   // song beat 4 = bar 1 at 120 bpm
    EXPECT_DOUBLE_EQ (curve.getPointTime (2), 3.5);   // 3 quarters into 6/8 = 6 eighths of 0.25 s
    EXPECT_FLOAT_EQ (curve.getPointCurve (2), 0.5f);

    auto& sendCurve = dynamic_cast<audio::AuxSendPlugin&> (*send).gainParam->getCurve();
    ASSERT_EQ (sendCurve.getNumPoints(), 1);
    EXPECT_NEAR (sendCurve.getPointValue (0), audio::decibelsToVolumeFaderPosition (-6.0f), 1.0e-6f);
    // The two unknown targets are the send without a plug-in and "nonsense". They are reported
    // while the other lanes are still written.
    EXPECT_EQ (unknown.size(), 2);
}

TEST_F (AutomationFixture, SongLanesAddressCreatedMasterEffectsByExactId)
{
    Song song;
    auto first = make ("standIn");
    // Unlike the track targets, master effects accept the exact parameter id alone, and the index
    // counts within the list of created effects passed below.
    song.automation = {
        { "masterGainDb", { { 0.0, 0.0, 0.0 } } },
        { "master[0].mix", { { 0.0, 0.25, 0.0 } } },
        { "master[0].Mix", { { 0.0, 0.5, 0.0 } } },  // display name, not id: skipped
        { "master[1].mix", { { 0.0, 0.5, 0.0 } } },  // no second created effect
    };

    writeSongAutomation (*edit, song, { first });
    EXPECT_EQ (edit->getMasterVolumePlugin()->volParam->getCurve().getNumPoints(), 1);
    // If display names were accepted here, the "Mix" lane would land on this curve as well.
    EXPECT_EQ (first->getAutomatableParameterByID ("mix")->getCurve().getNumPoints(), 1);
}

TEST_F (AutomationFixture, BusLanesHaveNoSendsOrSource)
{
    Song song;
    SongBus bus { "verb", 0.0, {}, {} };
    bus.automation = { { "pan", { { 0.0, -1.0, 0.0 } } }, { "sends[0].gainDb", { { 0.0, 0.0, 0.0 } } },
                       { "source.mix", { { 0.0, 0.0, 0.0 } } } };
    juce::StringArray unknown;
    // The track's volume plug-in serves as the fader of the bus. The pan lane reaches it, while
    // the send and source lanes are reported as unknown.
    writeBusAutomation (*edit, song, bus, track->getVolumePlugin(), {}, &unknown);
    EXPECT_EQ (track->getVolumePlugin()->panParam->getCurve().getNumPoints(), 1);
    EXPECT_EQ (unknown.size(), 2);
}
