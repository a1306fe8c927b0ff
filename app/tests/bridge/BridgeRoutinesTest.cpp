/*
 * Tests the bridge's helper functions one by one, mostly with tables of inputs and expected
 * results. They cover the conversion from song beats to engine beats, group trims, effect
 * classification, comparing and editing value trees, key text and the pan law. No engine or edit
 * is created: songs are built in memory, and the pan gains come straight from the engine library's
 * function. The pan law choice is the one test that changes the process environment.
 */
#include "BridgeTestSupport.h"
#include "Support/FxEntries.h"
#include "bridge/BridgeRoutines.h"
#include "song/SongFile.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
Song songWithMeter (std::vector<SongMeterPoint> meter)
{
    Song s;
    s.meterMap = std::move (meter);
    return s;
}
} // namespace

TEST (WorldBeats, SongBeatsBecomeEngineBeatsOverTheMeterMap)
{
    // A song beat is a quarter note and an engine beat is one unit of the meter's denominator, so
    // a stretch in x/8 counts double. Each meter point gives a bar counted from 0. In 6/8 a bar
    // lasts 3 song beats, so a change at bar 2 after 6/8 from the start falls on song beat 6.
    struct Case
    {
        std::vector<SongMeterPoint> meter;
        double songBeat, engineBeat;
    };

    const Case cases[] = {
        { {}, 11.0, 11.0 },                              // no meter: quarter notes throughout
        { { { 2.0, 6, 8 } }, 11.0, 14.0 },               // 6/8 from bar 2 (song beat 8): 8 + 3 x 2
        { { { 2.0, 6, 8 } }, 8.0, 8.0 },                 // the change itself
        { { { 2.0, 6, 8 } }, 7.5, 7.5 },                 // before it
        { { { 0.0, 6, 8 } }, 1.0, 2.0 },                 // 6/8 from the start
        { { { 0.0, 6, 8 }, { 2.0, 4, 4 } }, 6.0, 12.0 }, // two 6/8 bars are 6 song beats = 12 eighths
        { { { 0.0, 6, 8 }, { 2.0, 4, 4 } }, 7.0, 13.0 }, // then quarters again
        { { { 1.0, 7, 16 } }, 5.0, 8.0 },                // sixteenths: 4 + 1 x 4
    };

    for (const auto& c : cases)
    {
        const auto song = songWithMeter (c.meter);
        EXPECT_DOUBLE_EQ (toWorldBeat (song, c.songBeat), c.engineBeat) << c.songBeat;
        // The prepared map and the direct function have to agree, since both turn song beats into
        // engine beats.
        EXPECT_DOUBLE_EQ (WorldBeatMap (song).toWorld (c.songBeat), c.engineBeat);
    }
}

TEST (GroupTrims, SumEveryGroupNamingTheTrackExactly)
{
    Song song;
    // Kick is in two groups, so its trim is -3 + -2 = -5 dB. The third group differs from "Bass"
    // only in case and must not count.
    song.groups.push_back ({ "drums", { "Kick", "Snare" }, {}, -3.0 });
    song.groups.push_back ({ "all", { "Kick", "Bass" }, {}, -2.0 });
    song.groups.push_back ({ "lower", { "bass" }, {}, -10.0 });

    EXPECT_DOUBLE_EQ (groupTrimDb (song, "Kick"), -5.0);
    EXPECT_DOUBLE_EQ (groupTrimDb (song, "Bass"), -2.0); // "bass" does not name "Bass"
    EXPECT_DOUBLE_EQ (groupTrimDb (song, "Pad"), 0.0);

    auto kick = makeTrack ("Kick");
    kick.gainDb = -1.0;
    // The fader value adds the track's own gain to the trims: -1 + -5 = -6 dB.
    EXPECT_DOUBLE_EQ (trackFaderDb (song, kick), -6.0);
}

TEST (BuiltinFaustFx, OnlyFaustEntriesTheEffectFactoryMakesIntoFaustEffects)
{

    // A bare effect name qualifies, while the prefixes "vst3:", "nam:" and "clap:" do not.
    // "fx_retune" is refused despite its fx_ start, and "fx_delay" is refused once the second
    // argument is "FaustFx".
    EXPECT_TRUE (isBuiltinFaustFx (fxEntry ("fx_delay")));
    EXPECT_FALSE (isBuiltinFaustFx (fxEntry ("x", "eq")));
    EXPECT_FALSE (isBuiltinFaustFx (fxEntry ("vst3:Valhalla")));
    EXPECT_FALSE (isBuiltinFaustFx (fxEntry ("nam:amp.nam")));
    EXPECT_FALSE (isBuiltinFaustFx (fxEntry ("clap:x.clap")));
    EXPECT_FALSE (isBuiltinFaustFx (fxEntry ("fx_retune")));
    EXPECT_FALSE (isBuiltinFaustFx (fxEntry ("fx_delay", "FaustFx")));
}

TEST (VarsEqual, DeepEqualityWithTypesAndPropertyOrder)
{
    // Builds an object value with its properties in the order given. The juce::var takes a counted
    // reference to the new object, so nothing has to delete it.
    auto obj = [] (std::initializer_list<std::pair<const char*, juce::var>> props)
    {
        auto* o = new juce::DynamicObject();

        for (auto& p : props)
            o->setProperty (p.first, p.second);

        return juce::var (o);
    };

    EXPECT_TRUE (varsEqual (obj ({ { "a", 1 }, { "b", "x" } }), obj ({ { "a", 1 }, { "b", "x" } })));
    // Objects keep their insertion order, and the comparison respects it: the same pairs in
    // another order are unequal.
    EXPECT_FALSE (varsEqual (obj ({ { "a", 1 }, { "b", 2 } }), obj ({ { "b", 2 }, { "a", 1 } })));
    EXPECT_TRUE (varsEqual (juce::var (juce::Array<juce::var>()), juce::var (juce::Array<juce::var>())));
    EXPECT_FALSE (varsEqual (juce::var (juce::Array<juce::var> { 1 }), juce::var (juce::Array<juce::var> { 1.0 })));
    // Types must match as well as values. The == of juce::var would treat 1 and 1.0 as equal, so
    // it cannot replace this function.
    EXPECT_FALSE (varsEqual (juce::var (1), juce::var (1.0)));
    EXPECT_FALSE (varsEqual (juce::var ("1"), juce::var (1)));
    EXPECT_FALSE (varsEqual (juce::var(), juce::var (juce::Array<juce::var>())));
    EXPECT_FALSE (varsEqual (obj ({}), juce::var (juce::Array<juce::var>())));
    EXPECT_TRUE (varsEqual (juce::var (2.5), juce::var (2.5)));
    EXPECT_TRUE (varsEqual (juce::var(), juce::var()));
    // The difference, true against 1, sits one level down, which shows that nested objects are
    // held to the same strict rule.
    EXPECT_FALSE (varsEqual (obj ({ { "a", obj ({ { "x", true } }) } }), obj ({ { "a", obj ({ { "x", 1 } }) } })));
}

TEST (ChangeWords, EachWordOnceInOrderOfFirstUse)
{
    juce::StringArray words;
    addChangeWord (words, "send");
    addChangeWord (words, "mix");
    addChangeWord (words, "send");
    // The repeated "send" is dropped and the first one keeps its place.
    EXPECT_EQ (words.joinIntoString ("+"), "send+mix");
}

TEST (DropBusProperty, RemovesFromBothTreesWhereTheBusExists)
{
    Song a;
    a.tracks.push_back (makeTrack ("T"));
    a.buses.push_back ({ "fx", -3.0, {}, {} });
    // The second song has no buses, so the first call finds index 0 in one tree only. It must
    // remove the property there and cope with its absence in the other.
    Song b = a;
    b.buses.clear();

    auto ta = songToVar (a);
    auto tb = songToVar (b);
    dropBusProperty (ta, tb, 0, "gainDb");
    EXPECT_FALSE (ta["buses"][0].hasProperty ("gainDb"));
    EXPECT_TRUE (ta["buses"][0].hasProperty ("id"));
    dropBusProperty (ta, tb, 5, "id"); // out of range: nothing
    EXPECT_TRUE (ta["buses"][0].hasProperty ("id"));
}

TEST (SongKey, RootAndModeOfTheKeyText)
{
    // The root counts semitones above C, from 0 to 11, or is -1 when the text names no key. "Bbm"
    // is B at 11 lowered to 10, and "Cb" wraps from 0 to 11. "Dm7" keeps its root, but the m
    // followed by 7 does not make it minor.
    struct Case
    {
        const char* key;
        int root;
        bool minor;
    };

    const Case cases[] = {
        { "Bbm", 10, true }, { "C#min", 1, true }, { "Dm7", 2, false }, { "H", -1, false }, { "A minor", 9, true },
        { "  e  ", 4, false }, { "F# m", 6, true }, { "", -1, false }, { "Cb", 11, false }, { "G Minor", 7, true },
    };

    for (const auto& c : cases)
    {
        const auto k = parseSongKey (c.key);
        EXPECT_EQ (k.root, c.root) << c.key;
        EXPECT_EQ (k.minor, c.minor) << c.key;
    }
}

TEST (PanLawChoice, OnlyExactlyLinearSelectsTheLinearLaw)
{
    // The value is compared case-sensitively. Any other text here, and an unset variable, selects
    // the law with 3 dB less at the centre.
    const struct { const char* value; audio::PanLaw law; } cases[] = {
        { "linear", audio::PanLawLinear }, { "Linear", audio::PanLaw3dBCenter },
        { "attenuate", audio::PanLaw3dBCenter }, { nullptr, audio::PanLaw3dBCenter },
    };

    for (const auto& c : cases)
    {
        // Declared outside the branches so that the setting lasts until the check at the end of
        // the iteration.
        std::unique_ptr<ScopedEnv> env;

        if (c.value != nullptr)
            env = std::make_unique<ScopedEnv> ("MIVODAW_PANLAW", c.value);
        else
            ::unsetenv ("MIVODAW_PANLAW");

        EXPECT_EQ (panLawChoiceFromEnvironment(), c.law) << (c.value ? c.value : "unset");
    }
}

TEST (PanLawGains, LawTwoAtTheCentreUnderAttenuate)
{
    float l = 0, r = 0;
    // The gain function takes a fader position, not a gain. For 0 dB that is exp(-6 / 20), about
    // 0.74, while the gain it stands for is 1.
    const float unity = audio::decibelsToVolumeFaderPosition (0.0f);

    // At the centre each side gets 1 / sqrt(2), about 0.7071 or -3 dB, and hard left below brings
    // the left side back to 1.
    audio::getGainsFromVolumeFaderPositionAndPan (unity, 0.0f, audio::PanLaw3dBCenter, true, l, r);
    EXPECT_NEAR (l, 0.7071f, 1.0e-4f);
    EXPECT_NEAR (r, 0.7071f, 1.0e-4f);

    audio::getGainsFromVolumeFaderPositionAndPan (unity, -1.0f, audio::PanLaw3dBCenter, true, l, r);
    EXPECT_NEAR (l, 1.0f, 1.0e-4f);
    EXPECT_NEAR (r, 0.0f, 1.0e-4f);

    // With the fourth argument false, the centre is not lowered and stays at 1.
    audio::getGainsFromVolumeFaderPositionAndPan (unity, 0.0f, audio::PanLaw3dBCenter, false, l, r);
    EXPECT_NEAR (l, 1.0f, 1.0e-4f);

    // Under the linear law the sides follow 1 - pan and 1 + pan, so hard left gives 2 and 0, where
    // the 3 dB law stops at 1.
    audio::getGainsFromVolumeFaderPositionAndPan (unity, -1.0f, audio::PanLawLinear, true, l, r);
    EXPECT_NEAR (l, 2.0f, 1.0e-4f);
    EXPECT_NEAR (r, 0.0f, 1.0e-4f);
}
