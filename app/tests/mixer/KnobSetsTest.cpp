// Which parameters sit on a strip's knobs, the knob bodies' colour by the
// first insert, and the knob sets' life beside the engine: built from the
// live edit, dropped whenever the engine lets go of its objects, picked again
// after the delta or the rebuild, and every 24th tick; and a knob under a
// modulator standing on its set value.
#include "MixerTestSupport.h"
#include "mixer/KnobPicker.h"
#include "mixer/StripFaces.h"
#include "theme/DeviceStyle.h"

using namespace mivodaw;
using namespace mivodaw::mixer;
using mivodaw::test::DeskFixture;

namespace
{
juce::StringArray picked (const juce::String& category, const juce::StringArray& names)
{
    juce::StringArray out;
    for (const int i : pickKnobs (category, names))
        out.add (names[i]);
    return out;
}
} // namespace

TEST (KnobPicker, TheCategorysKeywordsPickTheKnobsInAStableOrder)
{
    struct Case
    {
        const char* what;
        const char* category;
        juce::StringArray names, knobs;
    };
    const Case cases[] {
        { "a bass by its words", "bass", { "Volume", "Drive", "Cutoff", "Resonance", "Decay" }, { "Cutoff", "Drive", "Decay" } },
        { "fewer than three", "pad", { "Volume", "Pan" }, { "Volume", "Pan" } },
        { "none scores: the first three", "keys", { "A", "B", "C", "D" }, { "A", "B", "C" } },
        { "a sampler takes the engine's order", "sampler", { "Tune", "Cutoff", "Decay", "Attack" }, { "Tune", "Cutoff", "Decay" } },
        { "equal scores keep the order", "drum", { "Decay A", "Punch", "Decay B", "Level" }, { "Punch", "Decay A", "Decay B" } },
        { "row B: mix first", "effect", { "Freq", "Gain", "Mix", "Drive" }, { "Mix", "Drive", "Freq" } },
        { "words anywhere", "pad", { "Volume", "Env Attack Time", "LFO Rate" }, { "Env Attack Time", "LFO Rate", "Volume" } },
        { "an unknown category", "strings", { "Gain", "Bright", "Tone" }, { "Tone", "Bright", "Gain" } },
        { "no parameters", "bass", {}, {} },
        { "empty and equal names", "bass", { "", "", "Drive", "" }, { "Drive", "", "" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (picked (c.category, c.names), c.knobs);
    }

    // The scores behind them.
    EXPECT_EQ (mainParamScore ("eq", "Quality"), 80) << "q is in Quality";
    EXPECT_EQ (mainParamScore ("eq", "Frequency"), 90) << "freq comes before q";
    EXPECT_EQ (mainParamScore ("drum", "Amp Decay"), 90);
    EXPECT_EQ (mainParamScore ("pad", "Env Attack Time"), 100);
    EXPECT_EQ (mainParamScore ("sampler", "Cutoff"), 0);
    EXPECT_EQ (mainParamScore ("Bass", "Cutoff"), 100) << "an unknown word takes the other list";

    // Five thousand parameters: still three, best first.
    juce::StringArray many;
    for (int i = 0; i < 5000; ++i)
        many.add (i == 4321 ? "Cutoff" : "p" + juce::String (i));
    EXPECT_EQ (picked ("bass", many), (juce::StringArray { "Cutoff", "p0", "p1" }));
}

TEST (KnobPicker, TheSecondRowsKnobBodiesByTheFirstInsertsKind)
{
    struct Case
    {
        juce::String id, type;
        juce::uint32 colour;
    };
    const Case cases[] {
        { "ms_eq", "faustfx", 0xff5b6f92 }, { "filter", "faustfx", 0xff5b6f92 }, { "djfilter", "", 0xff5b6f92 },
        { "hipass", "", 0xff5b6f92 },      { "lowpass", "", 0xff5b6f92 },       { "comp", "faustfx", 0xffe9e6df },
        { "COMP", "faustfx", 0xffe9e6df }, { "", "comp", 0xffe9e6df },          { "compressor", "comp", 0 },
        { "fx_comp", "", 0 },             { "saturate", "", 0xff17161a },       { "fx_reverb", "faustfx", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + "/" + c.type);
        SongFx fx;
        fx.id = c.id;
        fx.type = c.type;
        SongFx second = test::insert ("comp");
        EXPECT_EQ (insertCapColour ({ fx, second }).getARGB(), c.colour) << "only the first insert counts";
    }
    EXPECT_EQ (insertCapColour ({}).getARGB(), 0u);
}

//==============================================================================
namespace
{
struct KnobFixture : DeskFixture
{
    int lookups = 0;

    Song bandSong()
    {
        auto s = test::deskSong (0, 0);
        s.tracks.push_back (test::deskTrack ("Bass", "acid303"));
        s.tracks.push_back (test::deskTrack ("Pad", "pad_warm"));
        s.tracks.back().fx = { test::insert ("fx_reverb"), test::insert ("comp", "comp") };
        s.tracks.push_back (test::deskTrack ("Hats", "hat"));
        s.tracks.back().fx = { test::insert ("", "comp") };
        return s;
    }

    void countLookups()
    {
        desk->pluginAt = [this] (int t, int slot) {
            ++lookups;
            return studio.engine.trackPluginAt (t, slot);
        };
    }
};
} // namespace

// The picks come from the live plug-ins: each row holds at most three
// handles, best-scored first, and no parameter left out scores above one
// that was picked.
TEST_F (KnobFixture, TheRowsHoldTheBestParametersOfTheLiveInstrumentAndFirstInsert)
{
    open (bandSong(), 1400, 700);
    desk->rebuildKnobSets();
    ASSERT_EQ (desk->knobRowA.size(), 3u);
    ASSERT_EQ (desk->knobRowB.size(), 3u);

    auto check = [this] (const MixerPanel::KnobSet& set, audio::Plugin* plugin, const juce::String& category) {
        const auto all = studio::parameterViews (studio.engine, plugin);
        ASSERT_EQ (set.count, (int) std::min<size_t> (3, all.size()));
        int lowest = 1000;
        juce::StringArray chosen;
        for (int k = 0; k < set.count; ++k)
        {
            const auto& p = set.params[(size_t) k];
            EXPECT_TRUE (p.isLive());
            const int score = mainParamScore (category, p.name());
            EXPECT_LE (score, lowest) << "best first";
            lowest = std::min (lowest, score);
            chosen.add (p.id());
        }
        for (const auto& v : all)
        {
            if (! chosen.contains (v.id()))
            {
                EXPECT_LE (mainParamScore (category, v.name()), lowest) << v.name();
            }
        }
        for (int k = set.count; k < 3; ++k)
            EXPECT_FALSE (set.params[(size_t) k].isSet());
    };
    const auto& song = studio.songSession.song;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto& t = song.tracks[(size_t) i];
        check (desk->knobRowA[(size_t) i], studio.engine.trackPluginAt (i, -1), trackStyleFor (t.name, t.sourceRef));
        EXPECT_EQ (desk->knobRowA[(size_t) i].capColour.getARGB(), 0u) << "row A keeps the plain knob";
    }
    EXPECT_EQ (desk->knobRowB[0].count, 0) << "no insert, no second row";
    check (desk->knobRowB[1], studio.engine.trackPluginAt (1, 0), "effect");
    EXPECT_EQ (desk->knobRowB[1].capColour.getARGB(), 0u);
    EXPECT_EQ (desk->knobRowB[2].capColour.getARGB(), 0xffe9e6dfu) << "an empty id: the type decides";
}

TEST_F (KnobFixture, WithoutAPluginTheRowsAreEmptyButRowBKeepsItsColour)
{
    show (bandSong(), 1400, 700);
    desk->rebuildKnobSets(); // no lookup yet
    ASSERT_EQ (desk->knobRowA.size(), 3u);
    for (const auto& set : desk->knobRowA)
        EXPECT_EQ (set.count, 0);

    desk->pluginAt = [] (int, int) -> audio::Plugin* { return nullptr; }; // no engine plug-in yet
    desk->rebuildKnobSets();
    EXPECT_EQ (desk->knobRowB[2].count, 0);
    EXPECT_EQ (desk->knobRowB[2].capColour.getARGB(), 0xffe9e6dfu);

    desk->song = nullptr;
    desk->rebuildKnobSets();
    EXPECT_TRUE (desk->knobRowA.empty());
    EXPECT_TRUE (desk->knobRowB.empty());
}

// The engine's release drops every handle at once; the delta or the rebuild
// that follows picks them again from the new objects, so no knob ever holds
// a parameter of a dead edit (before, the sets lived up to 24 ticks longer).
TEST_F (KnobFixture, TheSetsFollowTheEngineThroughDeltasAndRebuilds)
{
    open (bandSong(), 1400, 700);
    desk->rebuildKnobSets();
    const auto old = desk->knobRowA[0].params[0];
    ASSERT_TRUE (old.isLive());

    struct Listener : studio::EngineLink::Listener
    {
        MixerPanel& desk;
        size_t seen = 99;
        explicit Listener (MixerPanel& d) : desk (d) {}
        void engineObjectsReleasing() override { seen = desk.knobRowA.size(); }
    } watcher (*desk);
    // Registered after the desk: it hears the release once the desk has.
    studio.engine.addListener (&watcher);

    studio.engine.rebuildEngine (studio.songSession.song);
    EXPECT_EQ (watcher.seen, 0u) << "dropped on the release";
    ASSERT_EQ (desk->knobRowA.size(), 3u) << "picked again after the rebuild";
    EXPECT_TRUE (desk->knobRowA[0].params[0].isLive());
    EXPECT_FALSE (old.isLive());
    EXPECT_FALSE (old.set (old.range().end)) << "a handle of the old edit writes nothing";

    auto edited = studio.songSession.song;
    edited.tracks[0].gainDb = -4.0;
    watcher.seen = 99;
    studio.commit (edited, "gain"); // a delta
    EXPECT_EQ (watcher.seen, 0u);
    ASSERT_EQ (desk->knobRowA.size(), 3u);
    EXPECT_TRUE (desk->knobRowA[0].params[0].isLive());
    studio.engine.removeListener (&watcher);

    // A hidden desk leaves them dropped until it shows (the next tick or paint picks them).
    desk->setVisible (false);
    studio.engine.rebuildEngine (studio.songSession.song);
    EXPECT_TRUE (desk->knobRowA.empty());
    desk->setVisible (true);
    desk->timerCallback();
    EXPECT_EQ (desk->knobRowA.size(), 3u);
}

TEST_F (KnobFixture, TheTimerPicksAgainEveryTwentyFourTicksAndOnANewTrackCount)
{
    open (bandSong(), 1400, 700);
    countLookups();
    std::vector<int> rebuilds;
    for (int i = 0; i < 50; ++i)
    {
        const int before = lookups;
        desk->timerCallback();
        if (lookups != before)
            rebuilds.push_back (desk->tick);
    }
    EXPECT_EQ (rebuilds, (std::vector<int> { 1, 25, 49 }));

    auto grown = studio.songSession.song;
    grown.tracks.push_back (test::deskTrack ("Keys", "epiano"));
    studio.songSession.song = grown;
    const int before = lookups;
    desk->timerCallback();
    EXPECT_GT (lookups, before) << "a new track count";
    EXPECT_EQ (desk->knobRowA.size(), 4u);

    // A hidden desk does nothing at all.
    desk->setVisible (false);
    const int tick = desk->tick, seen = lookups;
    for (int i = 0; i < 30; ++i)
        desk->timerCallback();
    EXPECT_EQ (desk->tick, tick);
    EXPECT_EQ (lookups, seen);
}

namespace
{
juce::MouseEvent knobMouse (juce::Component& c, juce::Point<int> p)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto t = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, p.toFloat(), juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, t,
                             p.toFloat(), t, 1, false);
}

int knobPixelsApart (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}
} // namespace

// A modulator swinging a knob's parameter (an LFO on the bass's cutoff,
// caught mid-swing) moves what the synth plays, not the knob: it is drawn,
// named in the hover line and turned from the set value, and a turn hands the
// song the value turned to.
TEST_F (KnobFixture, AKnobUnderAModulatorStandsOnItsSetValue)
{
    auto s = test::deskSong (0, 0);
    s.tracks.push_back (test::deskTrack ("Bass", "acid303"));
    s.tracks.back().sourceKind = "faust";
    s.tracks.back().params["cutoff"] = 540.0f;
    open (s, 1400, 700);
    // No render pass while the swing is set by hand: a pass settles the
    // offset of a parameter no modulator is assigned to back to nothing.
    studio.engine.getEngine()->getDeviceManager().closeDevices();
    desk->rebuildKnobSets();
    ASSERT_EQ (desk->knobRowA.size(), 1u);
    const auto& set = desk->knobRowA[0];
    int slot = -1;
    for (int k = 0; k < set.count; ++k)
        if (set.params[(size_t) k].name() == "cutoff")
            slot = k;
    ASSERT_GE (slot, 0) << "cutoff is on the bass's knobs";
    audio::AutomatableParameter* cutoff = nullptr;
    for (auto* p : studio.engine.trackPluginAt (0, -1)->getAutomatableParameters())
        if (p != nullptr && p->getParameterName() == "cutoff")
            cutoff = p;
    ASSERT_NE (cutoff, nullptr);
    ASSERT_FLOAT_EQ (cutoff->getValueRange().end - cutoff->getValueRange().start, 1920.0f) << "80..2000: 12 per pixel of a 160-px travel";

    // Where the knob sits on the desk.
    const auto layout = desk->gestureDesk().layout;
    juce::Point<int> knob { -1, -1 };
    for (int y = 0; y < desk->getHeight() && knob.x < 0; ++y)
        for (int x = 0; x < desk->getWidth() && knob.x < 0; ++x)
            if (mixer::knobUnder (layout, 1, { x, y }) == std::pair<int, int> (0, slot))
                knob = { x + 3, y + 3 };
    ASSERT_GE (knob.x, 0);
    const auto strip = desk->stripBounds (0);

    juce::StringArray hints;
    desk->onHint = [&] (const juce::String& h) { hints.add (h); };
    std::vector<double> edited;
    desk->onParamEdited = [&] (int track, int fxSlot, const juce::String& id, double v) {
        EXPECT_EQ (track, 0);
        EXPECT_EQ (fxSlot, -1);
        EXPECT_EQ (id, cutoff->paramID);
        edited.push_back (v);
    };
    cutoff->setParameter (540.0f, juce::sendNotification);
    cutoff->setModulationOffset (0.0f);
    const auto still = paint (1.0f, strip);

    const struct
    {
        const char* what;
        float swing; // the modulator's offset while the knob is drawn, read and turned
    } cases[] { { "no modulator", 0.0f }, { "swung up", 8.0f }, { "swung down", -120.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        cutoff->setParameter (540.0f, juce::sendNotification);
        cutoff->setModulationOffset (c.swing);
        ASSERT_FLOAT_EQ (cutoff->getCurrentValue(), 540.0f + c.swing) << "the swing plays";
        desk->mouseExit (knobMouse (*desk, knob));
        EXPECT_EQ (knobPixelsApart (paint (1.0f, strip), still), 0) << "the knob stands where it is set";

        hints.clear();
        desk->mouseMove (knobMouse (*desk, knob));
        ASSERT_EQ (hints.size(), 1);
        EXPECT_TRUE (hints[0].contains ("cutoff = " + cutoff->valueToString (540.0f) + "   ")) << hints[0];

        // A turn up by 16 px: a tenth of the travel from where the knob stands.
        edited.clear();
        desk->mouseDown (knobMouse (*desk, knob));
        desk->mouseDrag (knobMouse (*desk, knob.translated (0, -16)));
        desk->mouseUp (knobMouse (*desk, knob.translated (0, -16)));
        ASSERT_EQ (edited.size(), 1u);
        EXPECT_NEAR (edited[0], 732.0, 1e-3) << "the song keeps the value turned to";
        EXPECT_NEAR (cutoff->getBaseValue(), 732.0f, 1e-3f);
    }
    cutoff->setModulationOffset (0.0f);
}
