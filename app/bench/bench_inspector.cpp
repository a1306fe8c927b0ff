// What the inspector costs, five runs each, the fastest and the median, as
// shares of the 33.3 ms frame:
//   full paint        a track with ten inserts of every kind, an instrument
//                     of 200 parameters and four sends, at 360 x 1000 (goal < 15 %)
//   paint, cold       the same with no part kept: a new track or size (report)
//   paint, still      the same with nothing changed: the still picture (report)
//   ranking           the lists ranked again: 200 instrument parameters and
//                     ten inserts of 12 (goal < 2 %)
//   meter repaint     one 12 Hz tick and the meter it repaints (goal < 2 %)
//   curve <id>        each insert's small screen alone, 64 x 145 (report)
//   xvfb-run -a bench_inspector
// For a profiler: MIVODAW_BENCH_LOOPS=400 perf record -g bench_inspector
#include "BenchDevice.h"
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "rack/InspectorCurves.h"
#include "rack/InspectorPanel.h"
#include "studio/Studio.h"
#include "theme/MivoLookAndFeel.h"
#include <array>
#include <cmath>
#include <cstdio>

using namespace mivodaw;

namespace
{
void reportRow (const char* name, const bench::Both& b, const char* goal) { bench::reportBoth (name, b, goal, 18); }
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    base::envSet ("MIVODAW_NULL_AUDIO", "1");
    const auto root = bench::makeScratchProject ("mivodaw_bench_inspector");
    {
        studio::Studio studio { base::ProjectPaths { root } };
        studio.engine.createEngine (studio.paths, false);
        auto edit = audio::Edit::createEmptyEdit (*studio.engine.getEngine());

        Song song;
        SongTrack track;
        track.name = "Lead";
        track.sourceRef = "supersaw";
        track.grooveName = "swing_16th";
        for (const char* id : { "fx_ms_eq", "fx_comp", "fx_gate", "fx_brickwall", "fx_saturate", "fx_transient", "fx_widen", "fx_delay",
                                "fx_reverb", "fx_pump" })
        {
            SongFx fx;
            fx.id = id;
            track.fx.push_back (fx);
        }
        for (int j = 0; j < 4; ++j)
        {
            SongBus b;
            b.id = "bus" + juce::String (j);
            song.buses.push_back (b);
            track.sends.push_back ({ b.id, -12.0 + 3.0 * j, false });
        }
        song.tracks.push_back (track);

        const char* words[] { "Cutoff", "Resonance", "Drive", "Decay", "Attack", "Release", "Tone", "Bright", "Mix", "Width", "Rate", "Depth" };
        juce::StringArray voiceNames, insertNames;
        for (int k = 0; k < 200; ++k)
            voiceNames.add (juce::String (words[k % 12]) + " " + juce::String (k / 12 + 1));
        for (int k = 0; k < 12; ++k)
            insertNames.add (juce::String (words[(k + 5) % 12]) + " fx");
        audio::Plugin::Ptr voice = new bench::NamedParamDevice (*edit, voiceNames, true);
        std::vector<audio::Plugin::Ptr> inserts;
        for (int p = 0; p < 10; ++p)
            inserts.push_back (new bench::NamedParamDevice (*edit, insertNames, false));

        InspectorPanel panel (studio);
        panel.stopTimer();
        float level = -12.0f;
        panel.getSong = [&] { return &song; };
        panel.selectedTrack = [] { return 0; };
        panel.trackLevelDb = [&] (int) { return level; };
        panel.pluginAt = [&] (int t, int fx) -> audio::Plugin* {
            if (t != 0)
                return nullptr;
            return fx < 0 ? voice.get() : juce::isPositiveAndBelow (fx, (int) inserts.size()) ? inserts[(size_t) fx].get() : nullptr;
        };
        panel.setBounds (0, 0, 360, 1000);
        panel.setVisible (true);

        juce::Image screen (juce::Image::ARGB, 360, 1000, true);
        const auto paintAll = [&] {
            juce::Graphics g (screen);
            panel.paint (g);
        };
        paintAll();
        if (const int loops = juce::SystemStats::getEnvironmentVariable ("MIVODAW_BENCH_LOOPS", "0").getIntValue(); loops > 0)
        {
            // For a profiler: the full paint alone, many times over.
            for (int i = 0; i < loops; ++i)
            {
                panel.hoverId = panel.hoverId == -1 ? 400 : -1;
                paintAll();
            }
            return 0;
        }
        // The whole panel painted again after a hover or a drag step: the parts
        // that did not change come back from their pictures.
        reportRow ("full paint", bench::timedBoth ([&] {
            panel.hoverId = panel.hoverId == -1 ? 400 : -1;
            paintAll();
        }), "< 15 %");
        reportRow ("paint, cold", bench::timedBoth ([&] {
            panel.forgetPictures();
            paintAll();
        }), "(report)");
        reportRow ("paint, still", bench::timedBoth (paintAll), "(report)");
        std::printf ("    %d voice knobs ranked, %d insert lists, %d regions\n", (int) panel.voiceParams.size(), (int) panel.insertParams.size(),
                     (int) panel.hitRegions.size());
        reportRow ("ranking", bench::timedBoth ([&] {
            panel.refreshTicks = 999;
            panel.rankDeviceParams (song, 0, song.tracks[0]);
        }), "< 2 %");
        reportRow ("meter repaint", bench::timedBoth ([&] {
            level = level > -40.0f ? level - 1.5f : -6.0f;
            panel.timerCallback();
            juce::Graphics g (screen);
            g.reduceClipRegion (panel.meterArea.expanded (2));
            panel.paint (g);
        }), "< 2 %");
        // Each kind's small screen alone, at an insert block's 64 x 145, from the ranked live parameters.
        std::array<float, 64> levels {};
        for (size_t k = 0; k < levels.size(); ++k)
            levels[k] = -30.0f + 20.0f * std::sin ((float) k * 0.3f);
        juce::Image small (juce::Image::ARGB, 64, 145, true);
        for (int p = 0; p < (int) song.tracks[0].fx.size(); ++p)
        {
            rack::CurveInputs in;
            in.entry = &song.tracks[0].fx[(size_t) p];
            in.kind = rack::insertKindOf (mivodaw::fxDisplayName (*in.entry));
            in.accent = juce::Colour (0xff5ec3ff);
            in.screen = { 0.0f, 0.0f, 64.0f, 145.0f };
            in.live = p < (int) panel.insertParams.size() ? &panel.insertParams[(size_t) p] : nullptr;
            in.levels = &levels;
            const auto name = "  curve " + in.entry->id;
            reportRow (name.toRawUTF8(), bench::timedBoth ([&] {
                small.clear (small.getBounds());
                juce::Graphics g (small);
                rack::drawCurve (g, in);
            }), "(report)");
        }
        panel.forgetEngine();
        inserts.clear();
        voice = nullptr;
        edit.reset();
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
