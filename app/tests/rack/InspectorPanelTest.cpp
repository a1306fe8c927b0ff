// The inspector over real services (scratch root and HOME, null audio, fake
// clock): what it draws for a track and where its regions sit, the hover
// help, the drags and double-clicks through its hooks, the live parameter
// road (the plug-in, then the song, then the hint), and its pictures.
#include "../editing/EditingTestSupport.h"
#include "../theme/ThemeTestSupport.h"
#include "rack/InspectorPanel.h"
#include "Support/RepaintAsks.h"

using namespace mivodaw;
using namespace mivodaw::rack;

namespace
{
SongFx inspectedFx (const juce::String& id, const juce::String& type = "faustfx")
{
    SongFx f;
    f.id = id;
    f.type = type;
    return f;
}

juce::MouseEvent inspectorMouse (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto t = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, t, p, t, clicks, false);
}

// The largest channel difference between two pictures of one size.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(), p.getAlpha() - q.getAlpha() })
                worst = std::max (worst, std::abs (d));
        }
    return worst;
}

void keepInspectorShot (const juce::Image& image, const juce::String& name)
{
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
} // namespace

struct InspectorFixture : test::EditingFixture
{
    test::ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File home = test::makeTempFolder ("home");
    test::ScopedEnv homeEnv { "HOME", home.getFullPathName().toRawUTF8() };
    std::unique_ptr<InspectorPanel> panel = std::make_unique<InspectorPanel> (studio);
    int track = 1;
    juce::StringArray calls, hints;

    InspectorFixture()
    {
        panel->getSong = [this] { return &session.song; };
        panel->selectedTrack = [this] { return track; };
        panel->trackLevelDb = [] (int) { return -12.0f; };
        panel->showHint = [this] (const juce::String& t) { hints.add (t); };
        panel->setGainDb = [this] (int t, double dB) { calls.add ("gain " + juce::String (t) + " " + juce::String (dB, 4)); };
        panel->setPan = [this] (int t, double p) { calls.add ("pan " + juce::String (t) + " " + juce::String (p, 4)); };
        panel->toggleMuteSolo = [this] (int t, int w) { calls.add ((w == 0 ? "mute " : "solo ") + juce::String (t)); };
        panel->setFxBypass = [this] (int t, int fx, bool b) { calls.add ("bypass " + juce::String (t) + " " + juce::String (fx) + (b ? " on" : " off")); };
        panel->openTrackRack = [this] (int t, int fx) { calls.add ("rack " + juce::String (t) + " " + juce::String (fx)); };
        panel->setSendDb = [this] (int t, const juce::String& b, double dB) { calls.add ("send " + juce::String (t) + " " + b + " " + juce::String (dB, 4)); };
        panel->onClose = [this] { calls.add ("close"); };
        panel->pullSend = [this] (int t, const juce::String& b) { calls.add ("pull " + juce::String (t) + " " + b); };
        panel->persistParam = [this] (int t, int fx, const juce::String& n, float v) { calls.add ("persist " + juce::String (t) + " " + juce::String (fx) + " " + n + " " + juce::String (v, 3)); };
        panel->setBounds (0, 0, 360, 1000);
        panel->setVisible (true);
    }

    Song mix()
    {
        auto s = test::namedTracks ({ "Drums", "Bass" });
        s.tracks[1].fx = { inspectedFx ("fx_comp"), inspectedFx ("", "eq") };
        s.tracks[1].fx[1].bypass = true;
        s.tracks[1].gainDb = -36.0;
        s.tracks[1].pan = -0.35;
        s.tracks[1].grooveName = "swing_16th";
        SongBus b;
        b.id = "space";
        s.buses.push_back (b);
        SongBus d;
        d.id = "echo";
        s.buses.push_back (d);
        s.tracks[1].sends = { { "echo", -99.0, false } };
        return s;
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g (image);
        panel->paint (g);
        return image;
    }

    juce::Point<float> centreOf (int kind, int index = 0)
    {
        for (const auto& r : panel->hitRegions)
            if (r.kind == kind && r.index == index)
                return r.area.getCentre();
        ADD_FAILURE() << "no region " << kind << "/" << index;
        return {};
    }
    int regions (int kind)
    {
        return (int) std::count_if (panel->hitRegions.begin(), panel->hitRegions.end(), [kind] (const auto& r) { return r.kind == kind; });
    }
};

TEST_F (InspectorFixture, WhatItDrawsForATrackAndWhereItsRegionsSit)
{
    open (mix());
    const auto shot = render();
    keepInspectorShot (shot, "inspector_bass");
    EXPECT_EQ (regions (hitClose), 1);
    EXPECT_EQ (regions (hitVol), 1);
    EXPECT_EQ (regions (hitPan), 1);
    EXPECT_EQ (regions (hitMute), 1);
    EXPECT_EQ (regions (hitSolo), 1);
    EXPECT_EQ (regions (hitBypass), 2);
    EXPECT_EQ (regions (hitSend), 2);
    EXPECT_EQ (regions (hitVoiceParam), 0) << "no live instrument: no VOICE row";
    EXPECT_EQ (panel->meterArea, juce::Rectangle<int> (20 + 320 - 16, 34 + 38, 16, 52)) << "TRACK 108 px from 34";

    // Nothing but the title, the close button and the hint without a track.
    track = 7;
    render();
    EXPECT_EQ ((int) panel->hitRegions.size(), 1);
    track = 0;
    render();
    EXPECT_EQ (regions (hitBypass), 0) << "no effects: the empty INSERTS box";
    session.song.buses.clear();
    render();
    EXPECT_EQ (regions (hitSend), 0) << "no buses: no SENDS";

    // Hostile values draw and stay finite.
    session.song.tracks[0].gainDb = std::nan ("");
    session.song.tracks[0].pan = 1e30;
    session.song.tracks[0].name = juce::String::repeatedString ("x", 1000);
    for (int k = 0; k < 16; ++k)
        session.song.tracks[0].fx.push_back (inspectedFx ("fx_unknown_" + juce::String (k)));
    panel->setSize (120, 300);
    render();
    EXPECT_LE (regions (hitBypass), 16);
}

TEST_F (InspectorFixture, DragsAndClicksGoThroughItsHooks)
{
    open (mix());
    render();
    const auto vol = centreOf (hitVol);
    panel->mouseDown (inspectorMouse (*panel, vol));
    panel->mouseDrag (inspectorMouse (*panel, vol.translated (0, -160)));
    panel->mouseDrag (inspectorMouse (*panel, vol.translated (0, -200)));
    panel->mouseUp (inspectorMouse (*panel, vol.translated (0, -200)));
    EXPECT_EQ (calls.joinIntoString (" | "), "gain 1 6.0000 | gain 1 6.0000");

    calls.clear();
    session.song.tracks[1].gainDb = 0.0;
    panel->mouseDown (inspectorMouse (*panel, vol));
    panel->mouseDrag (inspectorMouse (*panel, vol.translated (0, -40), juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (calls.joinIntoString (" | "), "gain 1 2.6250");

    // A bus without a send starts at -18 dB; down it stops at -60.
    calls.clear();
    const auto send = centreOf (hitSend, 1);
    panel->mouseDown (inspectorMouse (*panel, send));
    panel->mouseDrag (inspectorMouse (*panel, send.translated (0, -20)));
    panel->mouseDrag (inspectorMouse (*panel, send.translated (0, 400)));
    EXPECT_EQ (calls.joinIntoString (" | "), "send 1 echo -11.2500 | send 1 echo -60.0000");

    calls.clear();
    panel->mouseDown (inspectorMouse (*panel, centreOf (hitMute)));
    panel->mouseDown (inspectorMouse (*panel, centreOf (hitSolo)));
    panel->mouseDown (inspectorMouse (*panel, centreOf (hitBypass, 1)));
    panel->mouseDown (inspectorMouse (*panel, centreOf (hitBypass, 0)));
    panel->mouseDown (inspectorMouse (*panel, centreOf (hitInsert, 1)));
    panel->mouseDoubleClick (inspectorMouse (*panel, centreOf (hitPan), juce::ModifierKeys::leftButtonModifier, 2));
    panel->mouseDoubleClick (inspectorMouse (*panel, vol, juce::ModifierKeys::leftButtonModifier, 2));
    panel->mouseDown (inspectorMouse (*panel, centreOf (hitClose)));
    EXPECT_EQ (calls.joinIntoString (" | "), "mute 1 | solo 1 | bypass 1 1 off | bypass 1 0 on | rack 1 1 | pan 1 0.0000 | gain 1 0.0000 | close");

    // Hover: the help of each region, an empty text over M, S and close.
    hints.clear();
    for (const auto kind : { hitVol, hitMute, hitSolo, hitClose, hitSend })
        panel->mouseMove (inspectorMouse (*panel, centreOf (kind)));
    ASSERT_EQ (hints.size(), 5);
    EXPECT_EQ (hints[0], "Bass  -  VOLUME 0.0 dB   (drag, shift = fine, dbl-click = 0 dB)");
    EXPECT_EQ (hints[1], "");
    EXPECT_EQ (hints[2], "");
    EXPECT_EQ (hints[3], "");
    EXPECT_EQ (hints[4], "SEND to space   (drag vertical = level, below -60 removes)");

    // A stale region (the bus gone since the paint) does nothing.
    calls.clear();
    session.song.buses.clear();
    panel->mouseDown (inspectorMouse (*panel, send));
    panel->mouseDrag (inspectorMouse (*panel, send.translated (0, -20)));
    EXPECT_TRUE (calls.isEmpty()) << calls.joinIntoString (" | ");
}

// A send let go at the bottom of its travel goes; one let go above it, or a
// press that never moved on a send already at the bottom, stays.
TEST_F (InspectorFixture, ASendLetGoAtTheBottomIsTakenAway)
{
    auto s = mix();
    s.tracks[1].sends = { { "space", -60.0, false } };
    open (s);
    render();
    const auto space = centreOf (hitSend, 0), echo = centreOf (hitSend, 1);
    struct Case
    {
        juce::Point<float> row;
        std::vector<int> moves;
        const char* expected;
    };
    const Case cases[] {
        { echo, { -20, 400 }, "send 1 echo -11.2500 | send 1 echo -60.0000 | pull 1 echo" },
        { echo, { 400, 100 }, "send 1 echo -60.0000 | send 1 echo -51.7500" },
        { space, {}, "" },                                          // a click on a send at -60
        { space, { 10, 0 }, "send 1 space -60.0000 | send 1 space -60.0000 | pull 1 space" },
    };
    for (const auto& c : cases)
    {
        calls.clear();
        panel->mouseDown (inspectorMouse (*panel, c.row));
        for (int dy : c.moves)
            panel->mouseDrag (inspectorMouse (*panel, c.row.translated (0, (float) dy)));
        panel->mouseUp (inspectorMouse (*panel, c.row));
        EXPECT_EQ (calls.joinIntoString (" | "), c.expected);
    }

    // The bus gone while the drag went on: nothing is pulled.
    calls.clear();
    panel->mouseDown (inspectorMouse (*panel, echo));
    panel->mouseDrag (inspectorMouse (*panel, echo.translated (0, 400)));
    session.song.buses.pop_back();
    panel->mouseUp (inspectorMouse (*panel, echo));
    EXPECT_EQ (calls.joinIntoString (" | "), "send 1 echo -60.0000");
}

// A panel too short for the TRACK box's meter draws no bar below the box.
TEST_F (InspectorFixture, TheMeterStaysInsideAShortPanel)
{
    open (mix());
    for (const int height : { 80, 100, 140 })
    {
        SCOPED_TRACE (height);
        panel->setSize (360, height);
        panel->trackLevelDb = [] (int) { return -100.0f; };
        const auto silent = render();
        panel->trackLevelDb = [] (int) { return 0.0f; };
        const auto loud = render();
        const int trackBottom = std::min (34 + 108, height - 8);
        for (int y = trackBottom; y < height; ++y)
            for (int x = 0; x < 360; ++x)
                ASSERT_EQ (loud.getPixelAt (x, y), silent.getPixelAt (x, y)) << x << "," << y;
        if (height == 140)
        {
            EXPECT_FALSE (test::samePixels (loud, silent)) << "the part that shows moves";
        }
    }
}

// The meter's clock runs only while the panel shows, and a level that held
// still for a whole trace asks for no repaint until it moves again.
TEST_F (InspectorFixture, ASteadyLevelStopsAskingForRepaintsAndAHiddenPanelHasNoClock)
{
    open (mix());
    render();
    EXPECT_TRUE (panel->isTimerRunning());
    auto* asked = new test::RepaintAsks();
    panel->setCachedComponentImage (asked); // the panel owns it
    float level = -12.0f;
    panel->trackLevelDb = [&level] (int) { return level; };
    for (int i = 0; i < 100; ++i)
        panel->timerCallback();
    asked->asks = 0;
    for (int i = 0; i < 30; ++i)
        panel->timerCallback();
    EXPECT_EQ (asked->asks, 0) << "a steady level draws what is already there";
    level = -6.0f;
    panel->timerCallback();
    EXPECT_GT (asked->asks, 0) << "a level that moved repaints the meter";

    panel->setVisible (false);
    EXPECT_FALSE (panel->isTimerRunning());
    panel->setVisible (true);
    EXPECT_TRUE (panel->isTimerRunning());
}

// Every kind of screen on one track, a limiter's screen moving with the level.
TEST_F (InspectorFixture, AScreenForEveryKindOfInsert)
{
    auto s = mix();
    s.tracks[1].fx.clear();
    for (const char* id : { "fx_ms_eq", "fx_comp", "fx_gate", "fx_brickwall", "fx_saturate", "fx_transient", "fx_widen", "fx_delay", "fx_reverb", "fx_pump" })
        s.tracks[1].fx.push_back (inspectedFx (id));
    s.tracks[1].fx[0].params = { { "mid_low", 6.0 }, { "mid_high", -4.0 } };
    s.tracks[1].fx[1].params = { { "thresh", -30.0 }, { "ratio", 4.0 }, { "knee", 6.0 } };
    s.tracks[1].fx[7].params = { { "time", 375.0 }, { "feedback", 0.5 } };
    open (s);
    panel->setSize (360, 1000);
    render();
    EXPECT_FALSE (panel->traceArea.isEmpty()) << "the limiter's screen shows the level trace";
    const int bakes = panel->stillBakes;
    panel->timerCallback();
    const auto shot = render();
    EXPECT_EQ (panel->stillBakes, bakes) << "the trace moves over the still picture";
    keepInspectorShot (shot, "inspector_every_insert");
}

// The parts kept as pictures (the frame, each insert block) draw back what a
// paint of everything afresh draws, through hovers, edits and a new size, and
// a hover or a knob moves only the part it touches.
TEST_F (InspectorFixture, KeptPartsShowWhatAFreshPaintShows)
{
    auto s = mix();
    s.tracks[1].fx.clear();
    for (const char* id : { "fx_ms_eq", "fx_comp", "fx_gate", "fx_saturate", "fx_delay", "fx_reverb" })
        s.tracks[1].fx.push_back (inspectedFx (id));
    s.tracks[1].fx[1].params = { { "thresh", -30.0 }, { "ratio", 4.0 } };
    open (s);
    auto& fx = session.song.tracks[1].fx;
    const struct
    {
        const char* what;
        std::function<void()> change;
        int bakes; // parts drawn again
    } cases[] {
        { "the first paint", [] {}, 7 },
        { "the same again", [] {}, 0 },
        { "hover on a block", [this] { panel->hoverId = 102; }, 1 },
        { "hover moves to VOL", [this] { panel->hoverId = hitVol; }, 0 }, // the block's picture without hover is kept
        { "a block bypassed", [&fx] { fx[3].bypass = true; }, 1 },
        { "a stored value", [&fx] { fx[1].params["ratio"] = 8.0f; }, 1 },
        { "the gain", [this] { session.song.tracks[1].gainDb = -3.0; }, 0 },
        { "a new width", [this] { panel->setSize (300, 1000); }, 7 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.change();
        const int before = panel->pieceBakes;
        const auto kept = render();
        EXPECT_EQ (panel->pieceBakes - before, c.bakes);
        const auto regions = panel->hitRegions;
        panel->keepPieces = false;
        panel->stillKey.clear();
        const auto fresh = render();
        panel->keepPieces = true;
        panel->stillKey.clear();
        EXPECT_LE (largestDifference (kept, fresh), 6) << "a soft edge composited in two steps rounds by a few levels";
        ASSERT_EQ (regions.size(), panel->hitRegions.size());
        for (size_t i = 0; i < regions.size(); ++i)
            EXPECT_TRUE (regions[i].area == panel->hitRegions[i].area && regions[i].kind == panel->hitRegions[i].kind
                         && regions[i].index == panel->hitRegions[i].index) << i;
    }
}

// A knob a modulator swings (an LFO on the cutoff, caught mid-swing) shows
// the value it turns, starts a turn from it and stores what it sets: what
// the knob reads, what the song keeps and what the plug-in holds agree.
TEST_F (InspectorFixture, AModulatedKnobShowsTurnsAndStoresTheValueItSets)
{
    if (studio.engine.getEngine() == nullptr)
        studio.engine.createEngine (studio.paths, true);
    auto s = mix();
    s.tracks[1].fx.clear();
    s.tracks[1].sourceKind = "faust";
    s.tracks[1].sourceRef = "acid303";
    s.tracks[1].params["cutoff"] = 540.0f;
    open (s);
    ASSERT_NE (studio.engine.getEdit(), nullptr);
    // No render pass while the swing is set by hand: a pass settles the
    // offset of a parameter no modulator is assigned to back to nothing.
    studio.engine.getEngine()->getDeviceManager().closeDevices();
    panel->pluginAt = [this] (int t, int slot) { return studio.engine.trackPluginAt (t, slot); };
    auto* synth = studio.engine.trackPluginAt (1, -1);
    ASSERT_NE (synth, nullptr);
    audio::AutomatableParameter* cutoff = nullptr;
    for (auto* p : synth->getAutomatableParameters())
        if (p != nullptr && p->getParameterName() == "cutoff")
            cutoff = p;
    ASSERT_NE (cutoff, nullptr);
    ASSERT_FLOAT_EQ (cutoff->getBaseValue(), 540.0f);
    const auto r = cutoff->getValueRange();
    ASSERT_FLOAT_EQ (r.end - r.start, 1920.0f) << "80..2000: 12 per pixel of a 160-px travel";

    render();
    int index = -1;
    for (size_t i = 0; i < panel->voiceParams.size(); ++i)
        if (panel->voiceParams[i].name() == "cutoff")
            index = (int) i;
    ASSERT_TRUE (juce::isPositiveAndBelow (index, 3)) << "cutoff is among the VOICE knobs";
    const auto knob = centreOf (hitVoiceParam, index);
    auto hover = [&] {
        panel->mouseMove (inspectorMouse (*panel, centreOf (hitVol)));
        hints.clear();
        panel->mouseMove (inspectorMouse (*panel, knob));
        return hints.isEmpty() ? juce::String() : hints[0];
    };

    const struct
    {
        const char* what;
        float swing; // the modulator's offset while the knob is read and turned
    } cases[] { { "no modulator", 0.0f }, { "swung up", 8.0f }, { "swung down", -120.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        cutoff->setParameter (540.0f, juce::sendNotification);
        cutoff->setModulationOffset (c.swing);
        ASSERT_FLOAT_EQ (cutoff->getCurrentValue(), 540.0f + c.swing) << "the swing plays";
        EXPECT_TRUE (hover().startsWith ("Bass  -  cutoff = 540   ")) << hover();

        calls.clear();
        hints.clear();
        panel->mouseDown (inspectorMouse (*panel, knob));
        panel->mouseDrag (inspectorMouse (*panel, knob.translated (0, -10)));
        panel->mouseUp (inspectorMouse (*panel, knob.translated (0, -10)));
        EXPECT_EQ (calls.joinIntoString (" | "), "persist 1 -1 cutoff 660.000");
        EXPECT_EQ (hints.joinIntoString (" | "), "cutoff = 660");
        EXPECT_FLOAT_EQ (cutoff->getBaseValue(), 660.0f);
        EXPECT_TRUE (hover().startsWith ("Bass  -  cutoff = 660   ")) << hover();
        EXPECT_FLOAT_EQ (cutoff->getModulationOffset(), c.swing) << "the swing held throughout";
    }
    cutoff->setModulationOffset (0.0f);
}
