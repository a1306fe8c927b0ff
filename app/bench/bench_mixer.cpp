// What the mixer desk costs at 1920 x 1080 with 128 tracks (each an
// instrument of 24 parameters and two inserts of 8) and 8 return buses, five
// runs each, the fastest and the median, as shares of the 33.3 ms frame:
//   tick + live repaint   one 20 Hz tick with all 137 levels moving, and the
//                         repaint it asks for rendered into an image (goal < 20 %)
//   tick alone            the tick without the paint (goal < 1 %)
//   warm desk paint       the whole desk with every face baked (goal < 40 %)
//   rebuildKnobSets       both knob rows picked again (goal < 5 %)
//   cold face bake        one strip's face baked, per strip (report)
//   face cache bytes      after a full paint at scale 1 and at scale 2 (report)
//   fader drag step       one drag step of a track fader through the desk's
//                         gesture to the song and the live engine's volume, on
//                         bench_song's large song (goal < 5 %)
//   laneFamiliesFor       128 lanes whose names make families (goal < 2 %)
//   signal view           the routing window, 128 tracks of 4 sends (goal < 10 %),
//                         and made again from nothing, as after a send moved (report)
//   patch field           9 cables with their pulses (goal < 3 %)
//   xvfb-run -a bench_mixer
// For a profiler, one part alone, many times over:
//   perf record -g bench_mixer tick 400    (tick, warm, knobs, patch, swing)
#include "BenchDevice.h"
#include "BenchFigures.h"
#include "PaintStages.h"
#include "LargeSongSession.h"
#include "lanes/LaneLens.h"
#include "mixer/PatchField.h"
#include "studio/StripLevels.h"
#include "ScratchProject.h"
#include "mixer/MixerPanel.h"
#include "studio/Studio.h"
#include "theme/MivoLookAndFeel.h"
#include "theme/PaintTiming.h"
#include "theme/SheetStore.h"
#include <cstdio>

using namespace mivodaw;

namespace
{
constexpr int numTracks = 128, numBuses = 8, width = 1920, height = 1080;

Song benchSong()
{
    Song s;
    s.bpm = 124;
    s.lengthBars = 64;
    const char* sources[] { "acid303", "pad_warm", "kick_808", "supersaw", "epiano", "hat", "sub_bass", "strings" };
    for (int j = 0; j < numBuses; ++j)
    {
        SongBus b;
        b.id = "bus" + juce::String (j);
        b.fx.resize (1);
        b.fx[0].id = "fx_reverb";
        s.buses.push_back (b);
    }
    for (int t = 0; t < numTracks; ++t)
    {
        SongTrack track;
        track.name = "Track " + juce::String (t + 1);
        track.sourceRef = sources[t % 8];
        track.gainDb = -12.0 + 0.1 * t;
        track.pan = (t % 9 - 4) * 0.2;
        track.fx.resize (2);
        track.fx[0].id = t % 3 == 0 ? "comp" : "fx_delay";
        track.fx[1].id = "eq";
        track.sends = { { "bus" + juce::String (t % numBuses), -12.0, false } };
        s.tracks.push_back (track);
    }
    return s;
}

void reportRow (const char* name, const bench::Both& b, const char* goal) { bench::reportBoth (name, b, goal, 22); }

double faceBytes (const MixerPanel& desk)
{
    double bytes = 0.0;
    for (const auto& [key, image] : desk.faceCache)
        bytes += 4.0 * image.getWidth() * image.getHeight();
    return bytes;
}

// Nine cables across the field: five routed and four hanging free, all pulsing.
std::vector<PatchCable> benchCables()
{
    std::vector<PatchCable> cables;
    for (int k = 0; k < 9; ++k)
    {
        PatchCable c;
        c.from = { 300.0f + 20.0f * k, 200.0f + 60.0f * k };
        c.to = { 900.0f + 40.0f * k, 820.0f };
        c.fromDir = k < 5 ? juce::Point<float> (-1, 0) : juce::Point<float> (0, 1);
        c.toDir = { 0, -1 };
        if (k < 5)
            c.waypoints = { { 260.0f - 6.0f * k, c.from.y }, { 260.0f - 6.0f * k, 760.0f }, { c.to.x, 760.0f } };
        c.colour = juce::Colour (0xff7aa2f7).withRotatedHue (0.1f * k);
        c.flow = 0.45f;
        c.thin = k % 3 == 0;
        c.toBody = true;
        c.key = "bench:" + juce::String (k);
        cables.push_back (c);
    }
    return cables;
}

// One tick of the field as the window makes it: the phase moves, the swing
// dies away (when `settle`) and the field paints over the overlay.
void paintPatchFrame (PatchField& field, juce::Image& overlay, bool settle)
{
    field.phase += 0.033f;
    if (settle)
        for (auto& c : field.cables)
            c.wobble *= 0.94f;
    juce::Graphics g (overlay);
    field.paint (g);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String onlyPart = argc > 1 ? juce::String (argv[1]) : juce::String();
    const int repeats = argc > 2 ? std::max (1, juce::String (argv[2]).getIntValue()) : 100;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    base::envSet ("MIVODAW_NULL_AUDIO", "1");
    const auto root = bench::makeScratchProject ("mivodaw_bench_mixer");
    if (onlyPart == "patch" || onlyPart == "swing")
    {
        PatchField field;
        field.setBounds (0, 0, width, height);
        field.setCables (benchCables());
        juce::Image overlay (juce::Image::ARGB, width, height, true);
        int settledBakes = 0;
        for (int i = 0; i < repeats; ++i)
        {
            if (i == 150)
                settledBakes = field.bakes;
            paintPatchFrame (field, overlay, onlyPart == "patch");
        }
        std::printf ("%d frames, %d cable bodies drawn, %d after the first five seconds\n", repeats, field.bakes, field.bakes - settledBakes);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        return 0;
    }

    {
        studio::Studio studio { base::ProjectPaths { root } };
        studio.engine.createEngine (studio.paths, false);
        auto edit = audio::Edit::createEmptyEdit (*studio.engine.getEngine());
        studio.songSession.song = benchSong();

        juce::StringArray voiceNames, insertNames;
        const char* words[] { "Cutoff", "Resonance", "Drive", "Decay", "Attack", "Release", "Tone", "Bright",
                              "Mix", "Width", "Rate", "Depth" };
        for (int k = 0; k < 24; ++k)
            voiceNames.add (juce::String (words[k % 12]) + " " + juce::String (k / 12 + 1));
        for (int k = 0; k < 8; ++k)
            insertNames.add (juce::String (words[(k + 3) % 12]) + " fx");
        std::vector<audio::Plugin::Ptr> voices, inserts;
        for (int t = 0; t < numTracks; ++t)
        {
            voices.push_back (new bench::NamedParamDevice (*edit, voiceNames, true));
            inserts.push_back (new bench::NamedParamDevice (*edit, insertNames, false));
            inserts.push_back (new bench::NamedParamDevice (*edit, insertNames, false));
        }

        std::vector<float> levels ((size_t) (numTracks + numBuses), -100.0f);
        float masterLevel = -100.0f;
        MixerPanel desk (studio, false);
        desk.laneCount = [&] { return (int) levels.size(); };
        desk.laneLevelDb = [&] (int row) { return levels[(size_t) row]; };
        desk.masterLevel = [&] { return masterLevel; };
        desk.pluginAt = [&] (int t, int slot) -> audio::Plugin* {
            if (! juce::isPositiveAndBelow (t, numTracks))
                return nullptr;
            return slot < 0 ? voices[(size_t) t].get() : slot < 2 ? inserts[(size_t) (2 * t + slot)].get() : nullptr;
        };
        desk.setBounds (0, 0, width, height);
        desk.setVisible (true);

        juce::Image screen (juce::Image::ARGB, width, height, true);
        auto paintDesk = [&] (const juce::RectangleList<int>* region, float scale) {
            juce::Graphics g (screen);
            if (scale != 1.0f)
                g.addTransform (juce::AffineTransform::scale (scale));
            if (region != nullptr)
                g.reduceClipRegion (*region);
            desk.paint (g);
        };
        int step = 0;
        auto moveLevels = [&] {
            ++step;
            for (size_t i = 0; i < levels.size(); ++i)
                levels[i] = -30.0f + (float) ((i * 7 + (size_t) step * 5) % 28);
            masterLevel = -6.0f - (float) (step % 5);
        };

        moveLevels();
        paintDesk (nullptr, 1.0f);
        paintDesk (nullptr, 1.0f);

        // One tick away from the knob rebuild (tick % 24 == 1) and the header second (tick % 20 == 0).
        auto beforeTick = [&] {
            desk.tick = 4;
            moveLevels();
        };
        juce::RectangleList<int> region;
        auto tickPaint = [&] {
            const auto plan = desk.planTick();
            region.clear();
            for (const auto& r : plan.repaints)
                region.add (r);
            paintDesk (&region, 1.0f);
        };
        if (onlyPart.isNotEmpty())
        {
            for (int i = 0; i < repeats; ++i)
            {
                beforeTick();
                if (onlyPart == "tick")
                    tickPaint();
                else if (onlyPart == "warm")
                    paintDesk (nullptr, 1.0f);
                else if (onlyPart == "knobs")
                    desk.rebuildKnobSets();
            }
            bench::reportStages (onlyPart.toRawUTF8());
            desk.knobRowA.clear();
            desk.knobRowB.clear();
            return 0;
        }
        theme::paintStats().clear();
        reportRow ("tick + live repaint", bench::timedBoth (tickPaint, beforeTick), "< 20 %");
        bench::reportStages ("the tick's repaint");
        std::printf ("    the tick repaints %d areas (%d px)\n", region.getNumRectangles(),
                     [&] { int px = 0; for (const auto& r : region) px += r.getWidth() * r.getHeight(); return px; }());
        reportRow ("tick alone", bench::timedBoth ([&] { desk.timerCallback(); }, beforeTick), "< 1 %");

        theme::paintStats().clear();
        reportRow ("warm desk paint", bench::timedBoth ([&] { paintDesk (nullptr, 1.0f); }, moveLevels), "< 40 %");
        bench::reportStages ("the warm paint");
        reportRow ("rebuildKnobSets", bench::timedBoth ([&] { desk.rebuildKnobSets(); }), "< 5 %");

        // Cold faces: the whole desk with an empty face cache (and its still picture
        // made again), less a warm paint that makes the still picture again.
        const auto warm = bench::timedAfter ([&] {
            desk.stillKey.clear();
            moveLevels();
        }, [&] { paintDesk (nullptr, 1.0f); });
        int bakes = 0;
        const auto cold = bench::timedAfter ([&] {
            desk.faceCache.clear();
            desk.stillKey.clear();
            moveLevels();
            bakes = desk.faceBakes;
        }, [&] { paintDesk (nullptr, 1.0f); });
        bakes = desk.faceBakes - bakes;
        std::printf ("%-24s %d faces per paint, min %8.3f ms  median %8.3f ms per face\n", "cold face bake", bakes,
                     (cold.minMs - warm.minMs) / std::max (1, bakes), (cold.medianMs - warm.medianMs) / std::max (1, bakes));

        desk.faceCache.clear();
        desk.stillKey.clear();
        paintDesk (nullptr, 1.0f);
        const auto scale1 = faceBytes (desk);
        const auto faces1 = desk.faceCache.size();
        desk.faceCache.clear();
        juce::Image sharp (juce::Image::ARGB, 2 * width, 2 * height, true);
        {
            juce::Graphics g (sharp);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            desk.paint (g);
        }
        std::printf ("face cache bytes: scale 1 %.1f MiB (%d faces), scale 2 %.1f MiB (%d faces)\n", scale1 / 1048576.0, (int) faces1,
                     faceBytes (desk) / 1048576.0, (int) desk.faceCache.size());
        std::printf ("knob sets: %d tracks, %d knobs on the first strip\n", (int) desk.knobRowA.size(),
                     desk.knobRowA.empty() ? 0 : desk.knobRowA[0].count + desk.knobRowB[0].count);

        // The routing window over the 128 tracks, each with four sends.
        for (auto& t : studio.songSession.song.tracks)
        {
            t.sends.clear();
            for (int k = 0; k < 4; ++k)
                t.sends.push_back ({ "bus" + juce::String ((t.gainDb > -6.0 ? 1 : 0) + k), -30.0 + 6.0 * k, k == 3 });
        }
        desk.signalOpen = true;
        paintDesk (nullptr, 1.0f);
        reportRow ("signal view", bench::timedBoth ([&] {
            juce::Graphics g (screen);
            desk.paintSignalView (g, numTracks, numBuses);
        }), "< 10 %");
        const int bakesBefore = desk.signalBakes;
        reportRow ("signal view, remade", bench::timedBoth ([&] {
            juce::Graphics g (screen);
            desk.signalKey.clear();
            desk.paintSignalView (g, numTracks, numBuses);
        }), "report");
        std::printf ("    %d pictures made in the remade runs\n", desk.signalBakes - bakesBefore);
        desk.signalOpen = false;

        // Lane families of 128 lanes named for kits, vocals, sketches and spectral voices.
        {
            Song named;
            const char* names[] { "Kick", "Snare", "Hat", "Bass", "Lead Vocal", "Vox Double", "Pad", "Sketch A", "Sketch B", "Spectral 1",
                                  "Spectral 2", "Keys", "Clap", "Perc", "Strings", "Choir" };
            for (int t = 0; t < 128; ++t)
            {
                SongTrack track;
                track.name = juce::String (names[t % 16]) + " " + juce::String (t);
                named.tracks.push_back (track);
            }
            size_t found = 0;
            reportRow ("laneFamiliesFor", bench::timedBoth ([&] { found = lanes::laneFamiliesFor (named, 128).size(); }), "< 2 %");
            std::printf ("    %d families\n", (int) found);
        }

        // The patch field: nine cables, five routed and four hanging free, all pulsing.
        {
            PatchField field;
            field.setBounds (0, 0, width, height);
            field.setCables (benchCables());
            juce::Image overlay (juce::Image::ARGB, width, height, true);
            // As the window feeds it: the swing of the plug-in dies away by
            // 0.94 a tick; five seconds on the cables hang still and sway.
            for (int t = 0; t < 150; ++t)
                for (auto& c : field.cables)
                    c.wobble *= 0.94f;
            reportRow ("patch field", bench::timedBoth ([&] { paintPatchFrame (field, overlay, true); }), "< 3 %");
            field.setCables ({});
            field.setCables (benchCables()); // plugged again: they swing
            reportRow ("patch field swinging", bench::timedBoth ([&] { paintPatchFrame (field, overlay, false); }), "(report)");
        }
        desk.knobRowA.clear();
        desk.knobRowB.clear();
        voices.clear();
        inserts.clear();
        edit.reset();
    }

    // A fader drag step on the large song with its live edit: the gesture,
    // the song's gain and the engine track's volume.
    {
        studio::Studio studio { base::ProjectPaths { root } };
        studio.engine.createEngine (studio.paths, false);
        bench::openLargeSong (studio, root);
        studio.engine.rebuildEngine (studio.songSession.song);
        MixerPanel desk (studio, false);
        const int lanes = (int) (studio.songSession.song.tracks.size() + studio.songSession.song.buses.size());
        desk.laneCount = [lanes] { return lanes; };
        desk.onLaneGain = [&] (int row, double dB) { studio::setTrackGain (studio.songSession, studio.engine, row, dB); };
        desk.onGestureStart = [] {};
        desk.setBounds (0, 0, width, height);
        desk.resized();
        const auto zone = MixerPanel::stripLayout (desk.stripBounds (3), false).faderZone;
        auto g = desk.gestureDesk();
        desk.apply (mixer::pressDesk (desk.gesture, g, { zone.getCentre() }), zone.getCentre());
        int y = zone.getCentreY();
        reportRow ("fader drag step", bench::timedBoth ([&] {
            y = y > zone.getY() + 10 ? y - 1 : zone.getBottom() - 10;
            const juce::Point<int> p (zone.getCentreX(), y);
            desk.apply (mixer::dragDesk (desk.gesture, desk.gestureDesk(), { p }), p);
        }), "< 5 %");
        std::printf ("    track 4 at %.2f dB, %d engine tracks\n", studio.songSession.song.tracks[3].gainDb,
                     studio.engine.getEdit() != nullptr ? (int) studio.engine.getEdit()->getAllTracks().size() : 0);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
