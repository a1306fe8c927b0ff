// Every own plug-in type in one edit, rendered offline and played through the
// null device with live edits (a renamed design, parameters, new plug-ins,
// graph swaps): no allocation on any audio, worker or render thread.
#include "EnginePluginSupport.h"
#include "plugins/FaustFxPlugin.h"
#include "plugins/FaustInstrumentPlugin.h"
#include "plugins/clap/ClapPlugin.h"
#include "plugins/ears/EarsTapPlugin.h"
#include "plugins/retune/RetunePlugin.h"
#include "plugins/sfz/SfzInstrumentPlugin.h"
#include "plugins/spectral/SpectralVoicePlugin.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// Called on the playing thread and read by the test thread, hence the atomics. It takes no lock
// and allocates nothing, since it runs inside the very path whose allocations are counted.
struct ChunkCounter : public audio::EditPlaybackContext::OutputTap
{
    void chunkRendered (const juce::AudioBuffer<float>& audio, int numSamples, std::int64_t, bool) noexcept override
    {
        // Load, compare and store are separate steps, so the maximum holds as long as one thread
        // at a time calls the tap. Only channel 0 is measured.
        peak.store (juce::jmax (peak.load(), audio.getMagnitude (0, 0, numSamples)));
        // Raised after the peak is stored, so a reader that sees a new count also sees the peak of
        // that chunk.
        chunks.fetch_add (1);
    }
    std::atomic<int> chunks { 0 };
    std::atomic<float> peak { 0.0f };
};

class AllPluginsFixture : public PluginEngineFixture
{
protected:
    AllPluginsFixture()
        : rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8()),
          ipcEnv ("MIVODAW_IPC", root.getChildFile ("agent/ipc").getFullPathName().toRawUTF8())
    {
        // The fixture tree is copied first; the clap bundle, the samples and the capture are then
        // added to the copy, so the source folder stays unchanged.
        fixturesFolder().getChildFile ("plugins/root").copyDirectoryTo (root);
        root.getChildFile ("plugins/clap").createDirectory();
        testClapBundle().copyFileTo (root.getChildFile ("plugins/clap/gain.clap"));
        writeSineWav (root.getChildFile ("sfz/tone.wav"), 220.0, 2.0, 44100.0, 0.5f);
        // Key 57 is A3, 220 Hz, which is the pitch of the sine written above, so notes sound at
        // their own pitch.
        root.getChildFile ("sfz/tone.sfz").replaceWithText ("<region> sample=tone.wav pitch_keycenter=57 ampeg_release=0.05\n");
        // One partial at pitch 64 from 1 to 2, with a bend and a falling gain. The first note on
        // track 3 matches it; the second, 67 at 2.5, has no partial of its own here.
        root.getChildFile ("captures/take.json")
            .replaceWithText (R"({"tracks":{"partials":[{"start":1,"len":1,"pitch":64,"vel":0.8,)"
                              R"("sp":{"peak":0.3,"bend":[[0,0],[1,50]],"gain":[[0,1],[1,0.2]]}}]}})");
    }

    void buildEverything()
    {
        makeEdit();
        // Inserted at index 0, as is the instrument on track 1: the live test fetches both again
        // from pluginList[0].
        auto acid = insert<FaustInstrumentPlugin> (track (0), "faustInstrument", { { "dsp", "acid303" } }, 0);
        acid->prepareForFactory();
        acid->setParameterByName ("cutoff", 600.0f);
        addNotes (track (0), { { 40, 0.0, 0.5 }, { 43, 0.5, 0.5 }, { 45, 1.0, 1.0 }, { 47, 3.0, 2.0 } }, 4.0);

        auto saw = insert<FaustInstrumentPlugin> (track (1), "faustInstrument", { { "dsp", "supersaw" }, { "voices", 6 } }, 0);
        saw->prepareForFactory();
        // At 2.0 the notes 60 and 64 end just as 79 and 84 begin, while 67, 72 and 76 still sound.
        // That makes five held notes with two fresh releases, against a limit of six voices.
        addNotes (track (1), { { 60, 0.0, 2.0 }, { 64, 0.0, 2.0 }, { 67, 0.5, 2.0 }, { 72, 1.0, 3.0 }, { 76, 1.5, 1.0 },
                               { 79, 2.0, 1.0 }, { 84, 2.0, 1.0 }, { 55, 3.0, 2.0 } },
                  4.0);
        auto delay = insert<FaustFxPlugin> (track (1), "faustFx", { { "dsp", "fx_jit_delay_sec" } });
        delay->rebuildDsp();
        auto gain = insert<FaustFxPlugin> (track (1), "faustFx", { { "dsp", "fx_jit_gain" } });
        gain->rebuildDsp();
        gain->setParameterByName ("gain", 0.8f);
        auto* g = gain->getAutomatableParameterByID ("gain");
        // The curve climbs from 0.2 to 1.0 over the first two seconds, so the gain parameter keeps
        // moving during playback instead of resting at the 0.8 set above.
        g->getCurve().addPoint (0.0, 0.2f, 0.0f);
        g->getCurve().addPoint (2.0, 1.0f, 0.5f);

        auto sfz = insert<SfzInstrumentPlugin> (track (2), "sfzInstrument",
                                                { { "sfz", root.getChildFile ("sfz/tone.sfz").getFullPathName() } }, 0);
        sfz->setControllerParams ({ { "cc7", 100.0f } });
        addNotes (track (2), { { 57, 0.0, 1.0 }, { 64, 1.0, 1.0 }, { 69, 2.0, 2.0 } }, 4.0);

        insert<SpectralVoicePlugin> (track (3), "spectralVoice", { { "capture", "captures/take.json" } }, 0);
        addNotes (track (3), { { 64, 1.0, 1.0 }, { 67, 2.5, 0.5 } }, 4.0);

        addTone (track (4), 452.0f, 0.3f);
        // The cells are bit masks of pitch classes: 145 = 1 + 16 + 128 is C, E, G; 0 is an empty
        // cell, which leaves the key's scale; 2196 = 4 + 16 + 128 + 2048 is D, E, G, B. The steady
        // 452 Hz tone therefore meets different target sets as time passes.
        insert<RetunePlugin> (track (4), "mivoRetune", { { "keyRoot", 0 }, { "grid", "145,145,0,2196" } });

        addTone (track (5), 300.0f, 0.3f);
        insert<ClapPlugin> (track (5), "clapHost", { { "file", "gain.clap" }, { "mix", 0.7 } });
        // The path names no model, so the plug-in has to take part in the graph with nothing
        // loaded.
        insertPlugin (track (5).pluginList, "namCapture", { { "file", "/no/such/model.nam" } });

        insertPlugin (edit->getMasterPluginList(), "earsTap");
    }

    // Members are initialised in the order of declaration, not of the initialiser list. root must
    // stay above the two ScopedEnv members, whose constructors read its path.
    juce::File root = makeTempFolder ("allroot");
    ScopedEnv rootEnv, ipcEnv;
};
} // namespace

TEST_F (AllPluginsFixture, AnOfflineRenderOfEveryTypeAllocatesNothing)
{
    behaviour->threads = 4;
    buildEverything();
    StderrCapture quiet; // the amp-model stand-in reports its missing core

    audio::Renderer::Parameters p (*edit);
    p.time = { 0.0, 3.0 };
    p.numThreads = 4;
    float peak = 0.0f;
    bool finite = true;
    {
        // Opened after the edit is built, so set-up work stays outside the count and only the
        // render is judged.
        ScopedRealtimeAllocationCount counting;
        const auto result = audio::Renderer::render (p, [&] (const juce::AudioBuffer<float>& block, int start, int num)
        {
            // The flag is sticky: one NaN or infinity in either channel keeps it false to the end.
            // The peak alone could miss a NaN, because comparisons with NaN are false.
            for (int c = 0; c < 2; ++c)
                for (int i = start; i < start + num; ++i)
                    finite = finite && std::isfinite (block.getSample (c, i));
            peak = juce::jmax (peak, block.getMagnitude (start, num));
            return true;
        });
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (counting.allocations(), 0);
        // Zero allocations would also be the answer if nothing had been counted. The number of
        // scopes proves that the counted sections really ran.
        EXPECT_GT (counting.scopes(), 200);
    }
    EXPECT_TRUE (finite);
    EXPECT_GT (peak, 0.1f);
}

TEST_F (AllPluginsFixture, LivePlayWithEditsThroughTheNullDeviceAllocatesNothing)
{
    behaviour->threads = 4;
    ASSERT_TRUE (engine->getDeviceManager().initialiseWithNullDevice (44100.0, 256));
    buildEverything();
    StderrCapture quiet;
    edit->getTransport().setContextAttachedToDevice (true);
    auto& transport = edit->getTransport();
    transport.ensureContextAllocated();
    ChunkCounter counter;
    edit->getCurrentPlaybackContext()->setOutputTap (&counter);

    // Waits for n further chunks from now rather than for a stretch of time, so each edit is
    // followed by a known amount of rendered audio on a slow machine too.
    auto waitChunks = [&] (int n)
    {
        const int target = counter.chunks.load() + n;
        return waitFor ([&] { return counter.chunks.load() >= target; });
    };

    auto* saw = dynamic_cast<FaustInstrumentPlugin*> (track (1).pluginList[0]);
    auto* acid = dynamic_cast<FaustInstrumentPlugin*> (track (0).pluginList[0]);
    ASSERT_NE (saw, nullptr);
    ASSERT_NE (acid, nullptr);
    {
        // The edits below allocate on this thread, which is allowed: the zero demanded at the end
        // concerns the real-time scopes that run meanwhile.
        ScopedRealtimeAllocationCount counting;
        transport.play (false);
        ASSERT_TRUE (waitChunks (60));

        // A renamed design is built on the message thread while the audio runs.
        saw->dspName = "pad_warm";
        // dspName changes at once, the built name only when the new design is in place. Waiting
        // for the latter keeps the swap itself inside the counted span.
        ASSERT_TRUE (waitFor ([&] { return saw->getCore().getBuiltName() == "pad_warm"; }));
        ASSERT_TRUE (waitChunks (30));

        // Parameters, a new effect, a graph swap, a seek.
        acid->setParameterByName ("res", 12.0f);
        insertPlugin (track (2).pluginList, "faustFx", { { "dsp", "fx_jit_gain" } });
        // Compiles at once, so the chunks awaited next are rendered with the new effect in the
        // graph.
        edit->compileGraphNow();
        ASSERT_TRUE (waitChunks (30));
        track (3).setMute (true);
        transport.setPosition (0.5);
        ASSERT_TRUE (waitChunks (60));
        transport.stop (false, false);
        // Chunks keep arriving after the stop, so the way into the stopped state is counted as
        // well.
        ASSERT_TRUE (waitChunks (10));

        EXPECT_EQ (counting.allocations(), 0);
        EXPECT_GT (counting.scopes(), 150);
    }
    // The context holds a pointer to the local counter, so the tap is taken off before the counter
    // goes out of scope.
    edit->getCurrentPlaybackContext()->setOutputTap (nullptr);
    EXPECT_GT (counter.peak.load(), 0.05f);
    // Neither the renamed design nor the graph swap may initialise the plug-in again, since that
    // would restart its sound.
    EXPECT_EQ (saw->getNumInitialises(), 1);
    engine->getDeviceManager().closeDevices();
}
