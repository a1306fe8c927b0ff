// What the factory page costs at 1920 x 1080 with a generated song of 32
// tracks (each an instrument of 24 parameters and three effects of 8) and 4
// return buses, five runs each, the fastest and the median, as shares of the
// 33.3 ms frame:
//   rebuild        units, modules and every pot made again (goal < 100 %)
//   front paint    the page with its pots, warm (goal < 30 %)
//   rear paint     the rear at rest, cables from their sprites (goal < 30 %)
//   sway paint     the rear while the cables swing, drawn live (goal < 50 %)
//   tick           one 12 Hz poll with the levels moving (goal < 5 %)
//   monitor step   a unit's monitor screen repainted after a step of its trace (report)
//   glow strokes   the monitor's glow over a busy trace through strokes (report)
//   glow pixels    the same glow drawn straight into the pixels (report)
//   rear cold      the rear with every kept picture baked anew (report)
//   face build     a Faust face of 40 controls made, sorted and laid out (report)
//   xvfb-run -a bench_factory
#include "BenchFigures.h"
#include "PaintStages.h"
#include "ScratchProject.h"
#include "factory/Faces.h"
#include "factory/ModuleFaces.h"
#include "factory/FactoryPanel.h"
#include "studio/Studio.h"
#include "theme/MivoLookAndFeel.h"
#include "theme/PaintTiming.h"
#include "theme/SheetStore.h"
#include "theme/StatusLed.h"
#include <cstdio>

using namespace mivodaw;

namespace
{
constexpr int numTracks = 32, numBuses = 4, width = 1920, height = 1080;

class RackBenchDevice : public audio::Plugin
{
public:
    static const char* xmlTypeName;
    RackBenchDevice (audio::Edit& edit, const juce::StringArray& names)
        : audio::Plugin (audio::PluginCreationInfo { edit, juce::ValueTree ("PLUGIN").setProperty ("type", xmlTypeName, nullptr), true })
    {
        for (const auto& n : names)
            addParam (n.toLowerCase().replace (" ", "_"), n, { 0.0f, 1.0f }, 0.5f);
    }
    ~RackBenchDevice() override { notifyListenersOfDeletion(); }
    juce::String getName() const override { return "bench"; }
    juce::String getPluginType() override { return xmlTypeName; }
    void initialise (const audio::PluginInitialisationInfo&) override {}
    void applyToBuffer (const audio::PluginRenderContext&) override {}
};
const char* RackBenchDevice::xmlTypeName = "rackBenchDevice";

Song rackSong()
{
    Song s;
    s.bpm = 124;
    const char* sources[] { "acid303", "pad_warm", "kick_808", "supersaw", "epiano", "hat", "sub_bass", "strings" };
    const char* effects[] { "fx_delay", "comp", "fx_reverb", "fx_saturate", "djfilter", "fx_widen" };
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
        track.fx.resize (3);
        for (int k = 0; k < 3; ++k)
            track.fx[(size_t) k].id = effects[(t + k) % 6];
        track.sends = { { "bus" + juce::String (t % numBuses), -12.0, false } };
        s.tracks.push_back (track);
    }
    s.master.resize (2);
    s.master[0].id = "fx_comp";
    s.master[1].id = "master_limiter";
    return s;
}

void reportRow (const char* name, const bench::Both& b, const char* goal) { bench::reportBoth (name, b, goal, 12); }
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    base::envSet ("MIVODAW_NULL_AUDIO", "1");
    const auto root = bench::makeScratchProject ("mivodaw_bench_factory");
    {
        studio::Studio studio { base::ProjectPaths { root } };
        studio.engine.createEngine (studio.paths, false);
        auto edit = audio::Edit::createEmptyEdit (*studio.engine.getEngine());
        studio.songSession.song = rackSong();
        juce::StringArray voiceNames, fxNames;
        const char* words[] { "Cutoff", "Resonance", "Drive", "Decay", "Attack", "Release", "Tone", "Bright", "Mix", "Width", "Rate", "Depth" };
        for (int k = 0; k < 24; ++k)
            voiceNames.add (juce::String (words[k % 12]) + " " + juce::String (k / 12 + 1));
        for (int k = 0; k < 8; ++k)
            fxNames.add (juce::String (words[(k + 3) % 12]));
        std::vector<audio::Plugin::Ptr> voices, inserts;
        for (int t = 0; t < numTracks; ++t)
        {
            voices.push_back (new RackBenchDevice (*edit, voiceNames));
            for (int k = 0; k < 3; ++k)
                inserts.push_back (new RackBenchDevice (*edit, fxNames));
        }
        std::vector<float> levels ((size_t) numTracks, -100.0f);
        FactoryPanel panel (studio);
        panel.song = &studio.songSession.song;
        panel.trackPluginAt = [&] (int t, int slot) -> audio::Plugin*
        {
            if (! juce::isPositiveAndBelow (t, numTracks))
                return nullptr;
            return slot < 0 ? voices[(size_t) t].get() : slot < 3 ? inserts[(size_t) (3 * t + slot)].get() : nullptr;
        };
        panel.trackLevelDb = [&] (int t) { return levels[(size_t) t]; };
        panel.masterLevelDb = [&] { return levels[0]; };
        panel.setBounds (0, 0, width, height);
        panel.setVisible (true);
        juce::Image screen (juce::Image::ARGB, width, height, true);
        auto paintPage = [&] {
            juce::Graphics g (screen);
            panel.paintEntireComponent (g, true);
        };
        int step = 0;
        auto moveLevels = [&] {
            ++step;
            for (size_t i = 0; i < levels.size(); ++i)
                levels[i] = -30.0f + (float) ((i * 7 + (size_t) step * 5) % 28);
        };

        reportRow ("rebuild", bench::timedBoth ([&] { panel.rebuild(); }), "< 100 %");
        paintPage();
        theme::paintStats().clear();
        reportRow ("front paint", bench::timedBoth (paintPage), "< 30 %");
        bench::reportStages ("the front");
        reportRow ("tick", bench::timedBoth ([&] { panel.timerCallback(); }, moveLevels), "< 5 %");

        // What a tick repaints of a unit's monitor: its screen, the trace
        // moved on by a step of a busy level.
        if (! panel.units.empty() && ! panel.units.front().monitorArea.isEmpty())
        {
            auto& unit = panel.units.front();
            const auto screenArea = unit.monitorArea.reduced (5, 4);
            int beat = 0;
            auto stepHistory = [&] {
                ++beat;
                const int n = (int) unit.levelHistory.size();
                for (int i = 0; i < n; ++i)
                    unit.levelHistory[(size_t) i] = -36.0f + (float) ((i * 37 + beat * 11) % 34);
                unit.historyIndex = beat % n;
            };
            juce::Image area (juce::Image::ARGB, screenArea.getWidth() + 8, screenArea.getHeight() + 8, true);
            auto paintScreen = [&] {
                juce::Graphics g (area);
                g.addTransform (juce::AffineTransform::translation ((float) (4 - screenArea.getX()), (float) (4 - screenArea.getY())));
                g.reduceClipRegion (screenArea);
                panel.rackComponent().paintEntireComponent (g, true);
            };
            stepHistory();
            paintScreen();
            reportRow ("monitor step", bench::timedBoth (paintScreen, stepHistory), "report");

            // The monitor's glow alone over a busy trace, through strokes and
            // straight into the pixels.
            const juce::Rectangle<float> I (1.0f, 1.0f, 170.0f, 78.0f);
            std::vector<juce::Point<float>> points;
            for (int i = 0; i < (int) unit.levelHistory.size(); ++i)
                points.push_back ({ I.getX() + (float) i * I.getWidth() / (float) (unit.levelHistory.size() - 1),
                                    I.getBottom() - 3.0f - (float) ((i * 37) % 34) / 34.0f * (I.getHeight() - 6.0f) });
            juce::Image glass (juce::Image::ARGB, 172, 80, true, juce::SoftwareImageType());
            reportRow ("glow strokes", bench::timedBoth ([&] {
                juce::Graphics g (glass);
                factory::moduleFaces::drawGlowTrace (g, points, juce::Colour (0xff5ad1a0u), 1.1f);
            }), "report");
            reportRow ("glow pixels", bench::timedBoth ([&] {
                factory::moduleFaces::drawGlowTrace (factory::traceRaster::Target { &glass, 1.0f, {}, nullptr }, points, juce::Colour (0xff5ad1a0u),
                                                     1.1f);
            }), "report");
        }

        theme::stillFrames = true;
        panel.setRearView (true);
        paintPage();
        const auto misses = theme::sheetStoreMisses();
        theme::paintStats().clear();
        reportRow ("rear paint", bench::timedBoth (paintPage), "< 30 %");
        bench::reportStages ("the rear");
        std::printf ("               warm rear paints baked %d cables\n", (int) (theme::sheetStoreMisses() - misses));
        reportRow ("rear cold", bench::timedBoth (paintPage, [] { theme::sheetStoreClearForTesting(); }), "report");
        theme::stillFrames = false;
        panel.swaying = true;
        panel.swayScale = 1.3f;
        reportRow ("sway paint", bench::timedBoth (paintPage), "< 50 %");

        juce::StringArray faceNames;
        for (int k = 0; k < 40; ++k)
            faceNames.add (juce::String (words[k % 12]) + " " + juce::String (k / 12 + 1));
        audio::Plugin::Ptr faceDevice (new RackBenchDevice (*edit, faceNames));
        const auto faceViews = studio::parameterViews (studio.engine, faceDevice.get());
        reportRow ("face build", bench::timedBoth ([&]
        {
            faces::FaustFace face (deviceStyleFor ("supersaw"));
            face.build (faceViews, [] (const juce::String&) { return faces::FaceKnob::WriteBack ([] (float) {}); });
        }), "report");
        panel.swaying = false;
        panel.setVisible (false);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
