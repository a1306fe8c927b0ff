// What the FX rack costs with 16 effects of 8 knobs each on the master chain
// (the largest chain the engine holds), the rack 1600 x 208, five runs each,
// the fastest and the median, as shares of the 33.3 ms frame:
//   rebuildModules + layout + first paint   every module and knob made again,
//                                           laid out and painted (goal < 30 %),
//                                           and the same cold: no kept pictures (report)
//   knob poll                               one 8 Hz tick: every knob set to its
//                                           parameter (goal < 1 %)
//   warm paint                              the whole rack painted again (goal < 10 %)
//   xvfb-run -a bench_rack
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "rack/FxRackPanel.h"
#include "studio/Studio.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/MivoLookAndFeel.h"
#include "theme/Palette.h"
#include <cstdio>

using namespace mivodaw;

namespace
{
// numEffects sizes the song's chain, the plugin list and the bound in pluginAt, so entry i of the
// chain and plugin i always belong together.
constexpr int numEffects = 16, width = 1600, height = 208;

// A plugin that leaves the audio untouched; its use here is to give each module eight real
// automatable parameters for its knobs to follow.
class BenchEffect : public audio::Plugin
{
public:
    static const char* xmlTypeName;
    explicit BenchEffect (audio::Edit& edit)
        : audio::Plugin (audio::PluginCreationInfo { edit, juce::ValueTree ("PLUGIN").setProperty ("type", xmlTypeName, nullptr), true })
    {
        // Each word is the parameter's shown name and, in lower case, its ID ("Mix" gives "mix"),
        // so the words must stay distinct. Values run from 0 to 1 and start at 0.5.
        const char* words[] { "Mix", "Size", "Damp", "Drive", "Tone", "Rate", "Depth", "Width" };
        for (auto* w : words)
            addParam (juce::String (w).toLowerCase(), w, { 0.0f, 1.0f }, 0.5f);
    }
    // Called in this destructor, while the object is still a whole BenchEffect, so listeners hear
    // of the deletion before the base class is torn down.
    ~BenchEffect() override { notifyListenersOfDeletion(); }
    juce::String getName() const override { return "bench"; }
    juce::String getPluginType() override { return xmlTypeName; }
    void initialise (const audio::PluginInitialisationInfo&) override {}
    void applyToBuffer (const audio::PluginRenderContext&) override {}
};
const char* BenchEffect::xmlTypeName = "benchEffect";

void reportRow (const char* name, const bench::Both& b, const char* goal) { bench::reportBoth (name, b, goal, 34); }
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    base::envSet ("MIVODAW_NULL_AUDIO", "1");
    const auto root = bench::makeScratchProject ("mivodaw_bench_rack");
    {
        // Locals of this block go in reverse order: the rack before the effects it points to, the
        // effects before their edit, the edit before the studio. All are gone before the scratch
        // folder is deleted.
        studio::Studio studio { base::ProjectPaths { root } };
        studio.engine.createEngine (studio.paths, false);
        auto edit = audio::Edit::createEmptyEdit (*studio.engine.getEngine());
        const char* names[] { "fx_reverb", "fx_delay", "fx_filter", "fx_comp", "fx_saturate", "fx_widen", "fx_chorus", "fx_eq" };
        std::vector<audio::Plugin::Ptr> effects;
        for (int i = 0; i < numEffects; ++i)
        {
            SongFx fx;
            // Eight ids serve sixteen entries, so each occurs twice: entries 0 and 8 are both
            // fx_reverb.
            fx.id = names[i % 8];
            studio.songSession.song.master.push_back (fx);
            effects.push_back (new BenchEffect (*edit));
        }

        FxRackPanel rack (studio);
        rack.song = &studio.songSession.song;
        // Captures effects by reference and hands out raw pointers, so the list must outlive the
        // rack; an index outside 0 to 15 gives null.
        rack.pluginAt = [&] (int i) { return juce::isPositiveAndBelow (i, numEffects) ? effects[(size_t) i].get() : nullptr; };
        rack.targetLevel = [] { return -9.0f; };
        rack.setBounds (0, 0, width, height);
        rack.setVisible (true);
        rack.kind = FxRackPanel::Kind::master;

        juce::Image screen (juce::Image::ARGB, width, height, true);
        auto paintRack = [&] {
            juce::Graphics g (screen);
            rack.paintEntireComponent (g, true);
        };
        // One build and paint outside the timing, so the first row starts with pictures already
        // kept and the line below has modules to count.
        rack.rebuildModules();
        paintRack();
        std::printf ("%d modules, %d knobs on the first\n", rack.modules.size(), rack.modules[0]->knobs.size());

        reportRow ("rebuildModules + layout + first paint", bench::timedBoth ([&] {
            rack.rebuildModules();
            paintRack();
        }), "< 30 %");
        reportRow ("  the same with no kept pictures", bench::timedBoth ([&] {
            rack.rebuildModules();
            // Dropping the pictures is passed separately from the work being measured.
            paintRack();
        }, [&] { rack.forgetPictures(); }), "report");
        int step = 0;
        // Each step gives every parameter a new value: steps 1, 2, 3 and 4 give 0.7, 0.4, 0.1 and
        // 0.8, repeating only after ten. Without a notification, it is left to followParameters to
        // bring the change to the knobs.
        reportRow ("knob poll (8 Hz tick)", bench::timedBoth ([&] { rack.followParameters(); }, [&] {
            ++step;
            for (auto& e : effects)
                for (auto* p : e->getAutomatableParameters())
                    p->setParameter ((float) ((step * 7) % 10) / 10.0f, juce::dontSendNotification);
        }), "< 1 %");
        reportRow ("warm paint", bench::timedBoth ([&] { paintRack(); }), "< 10 %");
        // Any non-empty value adds the breakdown, whose rows have no goal.
        if (juce::SystemStats::getEnvironmentVariable ("BENCH_RACK_PARTS", {}).isNotEmpty())
        {
            // paint draws the panel without its children, unlike paintRack.
            reportRow ("  panel alone", bench::timedBoth ([&] { juce::Graphics g (screen); rack.paint (g); }), "-");
            // This pointer and k below hold only while the modules stand; a rebuildModules after
            // this would leave them dangling.
            auto* m = rack.modules[0];
            juce::Image mi (juce::Image::ARGB, m->getWidth(), m->getHeight(), true);
            reportRow ("  one module alone", bench::timedBoth ([&] { juce::Graphics g (mi); m->paint (g); }), "-");
            auto* k = m->knobs[0];
            juce::Image ki (juce::Image::ARGB, k->getWidth(), k->getHeight(), true);
            reportRow ("  one knob", bench::timedBoth ([&] { juce::Graphics g (ki); k->paint (g); }), "-");
            // This row and the next two use fixed places in the one-knob image, from top to
            // bottom: knob to y 41.5, name from 40 to 50, screen from 50.5 to 59.5.
            reportRow ("  drawKnob", bench::timedBoth ([&] { juce::Graphics g (ki); theme::drawKnob (g, { 1.5f, 1.5f, 41.0f, 40.0f }, 0.5f, 1.0f, juce::Colours::red, false, theme::base4); }), "-");
            reportRow ("  engraved name", bench::timedBoth ([&] { juce::Graphics g (ki); theme::drawEngravedText (g, { 0, 40, 44, 10 }, theme::fontOf (7.0f, juce::Font::bold), "THRESHOLD", juce::Justification::centred, theme::textDim); }), "-");
            reportRow ("  inset screen", bench::timedBoth ([&] { juce::Graphics g (ki); theme::drawInsetScreen (g, { 3.0f, 50.5f, 38.0f, 9.0f }, 3.0f); }), "-");
            // Set against "one module alone", the difference is what the module's children cost.
            reportRow ("  one module with knobs", bench::timedBoth ([&] { juce::Graphics g (mi); m->paintEntireComponent (g, true); }), "-");
        }
        // Counts down from the last module, so no removal shifts one still to come; an empty rack
        // skips the loop.
        for (int i = rack.modules.size(); --i >= 0;)
            rack.modules.remove (i);
    }
    root.deleteRecursively();
    return 0;
}
