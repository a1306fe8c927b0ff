// The factories, the builder and the delta with the program's own plug-in
// types (Faust instrument and effect, SFZ, spectral voice, retuner, amp-model
// slot, CLAP host, ears tap).
#include "BridgeTestSupport.h"
#include "Support/FxEntries.h"
#include "bridge/EditBuilder.h"
#include "bridge/EditDelta.h"
#include "bridge/EffectFactory.h"
#include "bridge/ProgramEngine.h"
#include "bridge/RetuneGrid.h"
#include "bridge/SourceFactory.h"
#include "plugins/FaustFxPlugin.h"
#include "plugins/FaustInstrumentPlugin.h"
#include "plugins/clap/ClapPlugin.h"
#include "plugins/nam/NamPlugin.h"
#include "plugins/retune/RetunePlugin.h"
#include "plugins/sfz/SfzInstrumentPlugin.h"
#include "plugins/spectral/SpectralVoicePlugin.h"
#include "base/AppRoot.h"
#include "plugins/PluginTypes.h"
#include "base/PluginGuard.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// An engine with the program's plug-in types and an edit with one audio track. Tests either put
// plug-ins on that track directly or use the engine to build further edits from a song.
struct ProgramFixture : public ::testing::Test
{
    ProgramFixture()
    {
        engine = std::make_unique<audio::Engine> ("mivodaw", nullptr, std::make_unique<BridgeTestBehaviour>());
        // The types are registered before the edit exists, so that plug-ins created in it can be
        // found by type.
        registerPluginTypes (engine->getPluginManager());
        edit = std::make_unique<audio::Edit> (*engine);
        edit->ensureNumberOfAudioTracks (1);
        track = audio::getAudioTracks (*edit)[0];
    }

    ~ProgramFixture() override
    {
        // The edit refers to the engine and has to go first; the explicit resets keep that order
        // even if the members are rearranged.
        edit.reset();
        engine.reset();
    }

    // Renders the edit offline from time zero, at a fixed rate and block size so that two renders
    // can be compared sample by sample.
    juce::AudioBuffer<float> render (audio::Edit& e, double seconds)
    {
        audio::Renderer::Parameters p (e);
        p.time = { 0.0, seconds };
        p.sampleRateForAudio = 48000.0;
        p.blockSizeForAudio = 512;
        juce::AudioBuffer<float> out;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns a buffer.
        EXPECT_TRUE (audio::Renderer::renderToBuffer (p, out).wasOk());
        return out;
    }

    std::unique_ptr<audio::Engine> engine;
    std::unique_ptr<audio::Edit> edit;
    // Owned by the edit, and valid only as long as it lives.
    audio::AudioTrack* track = nullptr;
};

} // namespace

TEST_F (ProgramFixture, FaustSourcesGetTheirDesignVoicesOneShotAndParameters)
{
    auto source = makeTrack ("Keys", "faust", "fm2op");
    source.voices = 6;
    source.oneshot = 0;
    // "index" belongs to the design and must arrive; "nonsense" does not, and must be passed over
    // without turning the call into a failure.
    source.params = { { "index", 7.5f }, { "nonsense", 1.0f } };

    EXPECT_EQ (createSourcePlugin (*engine, *edit, *track, source, nullptr), "");
    auto* faust = dynamic_cast<FaustInstrumentPlugin*> (track->pluginList[0]);
    ASSERT_NE (faust, nullptr);
    EXPECT_EQ (faust->getDspName(), "fm2op");
    EXPECT_EQ (faust->voiceCount.get(), 6);
    // Zero is a real override here, so it has to be stored as 0 and not treated as unset.
    EXPECT_EQ (faust->oneShotOverride.get(), 0);
    EXPECT_TRUE (faust->hasDsp());
    EXPECT_FLOAT_EQ (faust->getAutomatableParameterByID ("index")->getCurrentValue(), 7.5f);
    EXPECT_EQ (track->pluginList.size(), 3); // instrument, volume, meter
}

TEST_F (ProgramFixture, SourceKindsAndTheirFailures)
{
    // An empty answer means success, any other text is the reason for the failure. An audio track
    // needs no instrument, so only volume and meter are in its list.
    EXPECT_EQ (createSourcePlugin (*engine, *edit, *track, makeTrack ("A", "audio"), nullptr), "");
    EXPECT_EQ (track->pluginList.size(), 2);
    // Kinds are case-sensitive, and a refused source leaves the plug-in list as it was.
    EXPECT_EQ (createSourcePlugin (*engine, *edit, *track, makeTrack ("A", "Faust", "fm2op"), nullptr), "unknown source kind: Faust");
    EXPECT_EQ (track->pluginList.size(), 2);

    EXPECT_EQ (createSourcePlugin (*engine, *edit, *track, makeTrack ("V", "spectral", "take_3"), nullptr), "");
    auto* spectral = dynamic_cast<SpectralVoicePlugin*> (track->pluginList[0]);
    ASSERT_NE (spectral, nullptr);
    EXPECT_EQ (spectral->capture.get(), "take_3");

    // Only the start of the message is fixed; what follows is left open.
    EXPECT_TRUE (createSourcePlugin (*engine, *edit, *track, makeTrack ("S", "sfz", "Nothing Installed"), nullptr)
                     .startsWith ("sfz program not found"));
    EXPECT_TRUE (createSourcePlugin (*engine, *edit, *track, makeTrack ("H", "vst3", "Some Synth"), nullptr)
                     .startsWith ("no scanned plug-in matches"));
}

TEST_F (ProgramFixture, SfzSourcesTakeTheProgramsFileGainAndControllers)
{
    const auto root = makeTempFolder ("root");
    ScopedEnv env ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
    root.getChildFile ("library/sfz/strings/ensemble.sfz").create();
    root.getChildFile ("library/sfz/installed.json")
        .replaceWithText (R"({"programs": {"Strings": {"sfz": "strings/ensemble.sfz", "gainDb": -3}}})");

    // A gainDb among the track's parameters takes precedence over the library's: -6 here, against
    // -3 for the plain source further down.
    auto source = makeTrack ("S", "sfz", "Strings");
    source.voices = 24;
    source.params = { { "gainDb", -6.0f }, { "CC74", 0.25f } };
    ASSERT_EQ (createSourcePlugin (*engine, *edit, *track, source, nullptr), "");
    auto* sfz = dynamic_cast<SfzInstrumentPlugin*> (track->pluginList[0]);
    ASSERT_NE (sfz, nullptr);
    EXPECT_EQ (sfz->sfzPath.get(), root.getChildFile ("library/sfz/strings/ensemble.sfz").getFullPathName());
    EXPECT_FLOAT_EQ (sfz->gainDb.get(), -6.0f);
    EXPECT_EQ (sfz->voices.get(), 24);

    auto plain = makeTrack ("S2", "sfz", "Strings");
    ASSERT_EQ (createSourcePlugin (*engine, *edit, *track, plain, nullptr), "");
    // The new source is again found at the front of the list, where its gain now comes from
    // installed.json.
    EXPECT_FLOAT_EQ (dynamic_cast<SfzInstrumentPlugin*> (track->pluginList[0])->gainDb.get(), -3.0f);
}

TEST_F (ProgramFixture, AQuarantinedHostedInstrumentIsRefusedWithoutAFlightMarker)
{
    juce::PluginDescription d;
    d.name = "Crashy Synth";
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = "/nowhere/Crashy.vst3";
    d.isInstrument = true;
    // The plug-in has to be in the known list, or the name search would fail first with a
    // different message. Its file does not exist, so the expected answer has to come from the
    // quarantine check and not from a load.
    engine->getPluginManager().knownPluginList.addType (d);
    // The entry is in lower case while the plug-in is "Crashy Synth", so the comparison must
    // ignore case. The track's "crashy" finds it by part of its name.
    quarantineFile().replaceWithText ("[\"crashy synth\"]");

    const auto answer = createSourcePlugin (*engine, *edit, *track, makeTrack ("H", "vst3", "crashy"), nullptr);
    EXPECT_EQ (answer, "QUARANTINED after last-session crash: Crashy Synth (retry: delete " + quarantineFile().getFullPathName() + ")");
    // No flight is open, as the refusal comes before any load is announced.
    EXPECT_EQ (currentPluginFlight(), "");
    EXPECT_EQ (track->pluginList.size(), 2);
    // Removed so that later tests do not meet the entry. The checks above are EXPECTs, so this
    // line is reached even when one of them fails.
    quarantineFile().deleteFile();
}

TEST_F (ProgramFixture, EffectEntriesBecomeConfiguredPlugins)
{
    auto faust = createFxPlugin (*edit, fxEntry ("fx_delay", "faustfx", { { "mix", 0.3f } }));
    auto* fx = dynamic_cast<FaustFxPlugin*> (faust.get());
    ASSERT_NE (fx, nullptr);
    EXPECT_EQ (fx->getDspName(), "fx_delay");

    // The type "EQ" in capitals gives a Faust effect, with the entry's name taken as its design.
    auto upper = createFxPlugin (*edit, fxEntry ("fx_x", "EQ"));
    ASSERT_NE (dynamic_cast<FaustFxPlugin*> (upper.get()), nullptr);
    EXPECT_EQ (dynamic_cast<FaustFxPlugin*> (upper.get())->getDspName(), "fx_x");

    // The "nam:" prefix decides over the entry's type. The blank after the colon is dropped, and a
    // relative path is taken from the application root.
    auto nam = createFxPlugin (*edit, fxEntry ("nam: amps/plexi.nam", "faustfx", { { "input_db", -6.0f }, { "output_db", 3.0f } }));
    auto* namPlugin = dynamic_cast<NamPlugin*> (nam.get());
    ASSERT_NE (namPlugin, nullptr);
    EXPECT_EQ (namPlugin->file.get(), appRoot().getChildFile ("amps/plexi.nam").getFullPathName());
    EXPECT_FLOAT_EQ (namPlugin->inputDb.get(), -6.0f);
    // The stored property and the automatable parameter are separate values, so both are checked;
    // setting only one would leave them out of step.
    EXPECT_FLOAT_EQ (namPlugin->inputParam->getCurrentValue(), -6.0f);
    EXPECT_FLOAT_EQ (namPlugin->outputDb.get(), 3.0f);

    // Again the prefix wins, here over "comp", and an absolute path stays as it is. The index is
    // cut to a whole number and not rounded: 1.9 gives 1.
    auto clap = createFxPlugin (*edit, fxEntry ("clap:/opt/gain.clap", "comp", { { "index", 1.9f }, { "mix", 0.5f } }));
    auto* clapPlugin = dynamic_cast<ClapPlugin*> (clap.get());
    ASSERT_NE (clapPlugin, nullptr);
    EXPECT_EQ (clapPlugin->file.get(), "/opt/gain.clap");
    EXPECT_EQ (clapPlugin->index.get(), 1);
    EXPECT_FLOAT_EQ (clapPlugin->mix.get(), 0.5f);
    EXPECT_FLOAT_EQ (clapPlugin->mixParam->getCurrentValue(), 0.5f);

    // The retuner is chosen by its name, whatever type the entry states.
    auto retune = createFxPlugin (*edit, fxEntry ("fx_retune", "comp", { { "amount", 0.4f }, { "retuneMs", 20.0f } }));
    auto* retuner = dynamic_cast<RetunePlugin*> (retune.get());
    ASSERT_NE (retuner, nullptr);
    EXPECT_FLOAT_EQ (retuner->amount.get(), 0.4f);
    EXPECT_FLOAT_EQ (retuner->amountParam->getCurrentValue(), 0.4f);
    EXPECT_FLOAT_EQ (retuner->retuneMsParam->getCurrentValue(), 20.0f);
}

TEST_F (ProgramFixture, TheRetunerGetsTheKeyAndTheGridOfItsTrack)
{
    Song song;
    song.key = "Bbm";
    song.lengthBars = 1.0;
    auto vox = makeTrack ("Vox", "audio");
    vox.fx = { fxEntry ("fx_retune") };
    auto keys = makeTrack ("Keys", "faust", "pad_warm");
    keys.notes = { makeNote (0, 1, 60), makeNote (0, 1, 64), makeNote (0, 1, 67) };
    song.tracks = { vox, keys };

    auto built = buildEdit (*engine, song);
    auto* retuner = dynamic_cast<RetunePlugin*> (audio::getAudioTracks (*built)[0]->pluginList[0]);
    ASSERT_NE (retuner, nullptr);
    // Pitch classes count up from C = 0, so B flat is 10; the trailing "m" sets the minor flag.
    EXPECT_EQ (retuner->keyRoot.get(), 10);
    EXPECT_EQ (retuner->keyMinor.get(), 1);
    EXPECT_EQ (retuner->grid.get(), buildRetuneGrid (song, "Vox"));
    // Each number is a set of pitch classes with one bit for each: C, E and G give 1 + 16 + 128 =
    // 145. The chord lasts one beat and fills two entries, so an entry covers half a beat, and the
    // third is empty.
    EXPECT_TRUE (retuner->grid.get().startsWith ("145,145,0"));
}

TEST_F (ProgramFixture, TheMasterChainEndsWithTheMeterAndTheEarsTap)
{
    Song song;
    song.tracks = { makeTrack ("A", "faust", "test_sine") };
    song.master = { fxEntry ("fx_comp"), fxEntry ("master_limiter") };
    auto built = buildEdit (*engine, song);
    auto& master = built->getMasterPluginList();
    // Two effects from the song, followed by the two plug-ins that the builder adds. The meter and
    // the tap come last and so see the signal after the limiter.
    ASSERT_EQ (master.size(), 4);
    EXPECT_EQ (master[0]->getPluginType(), "faustFx");
    EXPECT_EQ (master[1]->getPluginType(), "faustFx");
    EXPECT_EQ (master[2]->getPluginType(), "level");
    EXPECT_EQ (master[3]->getPluginType(), "earsTap");
}

TEST_F (ProgramFixture, DeltaAndFreshBuildPlayTheSameFaustVoices)
{
    // The base song has a bit of everything that the edits below touch: a source with a parameter,
    // an effect, a send and a bus with its own chain.
    Song base;
    base.bpm = 120.0;
    base.lengthBars = 1.0;
    auto fm = makeTrack ("FM", "faust", "fm2op");
    fm.params = { { "index", 2.0f } };
    fm.notes = { makeNote (0.0, 1.0, 57, 0.8), makeNote (1.0, 1.0, 60, 0.6), makeNote (2.5, 1.0, 64, 0.9) };
    auto pad = makeTrack ("Pad", "faust", "pad_warm");
    pad.gainDb = -6.0;
    pad.fx = { fxEntry ("fx_delay") };
    pad.sends = { { "verb", -6.0, false } };
    pad.notes = { makeNote (0.0, 3.0, 48, 0.7), makeNote (0.0, 3.0, 55, 0.7) };
    base.tracks = { fm, pad };
    base.buses = { { "verb", -3.0, { fxEntry ("fx_reverb") }, {} } };

    // Each entry changes a fresh copy of the base, so the cases do not build on one another.
    const std::vector<std::pair<const char*, std::function<void (Song&)>>> edits = {
        { "source parameter", [] (Song& s) { s.tracks[0].params["index"] = 9.0f; s.tracks[0].params["ratio"] = 2.0f; } },
        { "swap source", [] (Song& s) { s.tracks[0].sourceRef = "supersaw"; s.tracks[0].params.clear(); s.tracks[0].voices = 4; } },
        { "notes", [] (Song& s) { s.tracks[1].notes[1].pitch = 57; s.tracks[0].notes.push_back (makeNote (3.0, 0.5, 69, 1.0)); } },
        { "add track", [] (Song& s)
          {
              auto lead = makeTrack ("Lead", "faust", "supersaw");
              lead.notes = { makeNote (0.5, 1.0, 72, 0.8) };
              lead.sends = { { "verb", -9.0, true } };
              s.tracks.push_back (lead);
          } },
        { "mix and chain", [] (Song& s) { s.tracks[1].pan = 0.4; s.tracks[0].fx = { fxEntry ("fx_chorus") }; s.buses[0].gainDb = 0.0; } },
    };

    for (const auto& [what, change] : edits)
    {
        auto target = base;
        change (target);

        auto live = buildEdit (*engine, base);
        juce::String classes;
        // A false answer means that the delta could not be applied, and then there is nothing to
        // compare. The classes it reports are used in the failure message below.
        ASSERT_TRUE (applyEditDelta (*live, base, target, &classes, true)) << what;
        // At 120 bpm, 2.5 seconds are five beats. The last note of these songs ends at beat 3.5,
        // so the tails of reverb and delay are compared too.
        const auto viaDelta = render (*live, 2.5);
        auto fresh = buildEdit (*engine, target);
        const auto viaBuild = render (*fresh, 2.5);

        ASSERT_EQ (viaDelta.getNumSamples(), viaBuild.getNumSamples());
        // Two silent renders would also be equal, so there must be something to hear.
        EXPECT_GT (peakOf (viaBuild), 0.01f) << what;
        int firstDifference = -1;

        // Both loops stop at the first sample that differs. The comparison is exact, so even a
        // small piece of state left over from the base song counts as a failure.
        for (int ch = 0; ch < 2 && firstDifference < 0; ++ch)
            for (int i = 0; i < viaBuild.getNumSamples() && firstDifference < 0; ++i)
                if (viaDelta.getSample (ch, i) != viaBuild.getSample (ch, i))
                    firstDifference = i;

        EXPECT_EQ (firstDifference, -1) << what << " (" << classes << ")";
    }
}

// A song track on the "acid303" design plays its note at the note's pitch:
// A2 (note 45) measured as 110 Hz by autocorrelation of the held part.
TEST_F (ProgramFixture, ASongTrackOnAcid303PlaysItsNoteAtTheRightPitch)
{
    Song song;
    song.bpm = 120.0;
    song.lengthBars = 2.0;
    auto bass = makeTrack ("Bass", "faust", "acid303");
    // Three beats at 120 bpm last 1.5 seconds, so the note is held for the whole render.
    bass.notes = { makeNote (0.0, 3.0, 45, 0.9) };
    song.tracks = { bass };

    auto built = buildEdit (*engine, song);
    ASSERT_NE (built, nullptr);
    const auto out = render (*built, 1.5);

    // Measures from 0.25 s to 0.75 s, past the attack. The highest index read is below 36000 +
    // 1201, well inside the 72000 samples rendered.
    const int from = 12000, window = 24000;
    const float* x = out.getReadPointer (0);
    int bestLag = 0;
    double best = -1.0;
    // Lags from 48 to 1200 samples cover 1000 Hz down to 40 Hz. A period at 110 Hz is 48000 / 110
    // = 436.4 samples.
    for (int lag = 48000 / 1000; lag <= 48000 / 40; ++lag)
    {
        double r = 0.0;
        for (int i = from; i < from + window; ++i)
            r += (double) x[i] * x[i + lag];
        // The strict comparison keeps the shorter lag on a tie. Two periods, about 873 samples,
        // also lie within the range and would read as an octave too low.
        if (r > best)
        {
            best = r;
            bestLag = lag;
        }
    }
    ASSERT_GT (bestLag, 0);
    // Refine between samples with a parabola through the neighbours.
    auto corr = [&] (int lag)
    {
        double r = 0.0;
        for (int i = from; i < from + window; ++i)
            r += (double) x[i] * x[i + lag];
        return r;
    };
    const double a = corr (bestLag - 1), b = corr (bestLag), c = corr (bestLag + 1);
    // The top of the parabola through the three sums, as an offset from bestLag: with equal
    // neighbours a and c it is 0, and it leans towards the larger one.
    const double lag = bestLag + 0.5 * (a - c) / (a - 2.0 * b + c);
    // One hertz is much less than a semitone, whose neighbours here lie at about 103.8 and 116.5
    // Hz.
    EXPECT_NEAR (48000.0 / lag, 110.0, 1.0);

    float peak = 0.0f;
    for (int i = from; i < from + window; ++i)
        peak = std::max (peak, std::abs (x[i]));
    // The correlation says nothing about level, so the held part must also be clearly audible and
    // stay below full scale.
    EXPECT_GT (peak, 0.05f);
    EXPECT_LT (peak, 1.0f);
}
