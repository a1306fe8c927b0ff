// The factory panel over real services with the null device: pots, the
// header's switch, tension and spring, the device row's clip browser, the
// rear's digital block, and the clip peaks worker with hostile files.
#include "../studio/StudioTestSupport.h"
#include "../theme/BackdropTestSupport.h"
#include "Support/RepaintAsks.h"
#include "Support/ForgedAudio.h"
#include "factory/ClipPeaks.h"
#include "factory/FactoryPanel.h"
#include "factory/RackBake.h"
#include "theme/SheetStore.h"
#include "theme/StatusLed.h"
#include <sys/stat.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;
using mivodaw::test::makeTempFolder;

namespace
{
struct PanelFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    ScopedEnv rootEnv { "MIVODAW_ROOT", root.getFullPathName().toRawUTF8() };
    test::FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
    Song song;
    std::unique_ptr<FactoryPanel> panel = std::make_unique<FactoryPanel> (studio);

    PanelFixture()
    {
        theme::stillFrames = false;
        for (const char* n : { "Kick", "Vox" })
        {
            SongTrack t;
            t.name = n;
            song.tracks.push_back (t);
        }
        panel->song = &song;
    }
    ~PanelFixture() override { theme::stillFrames = false; }

    // The panel shown still (no fades), its tracks' levels read from `level`.
    void showStillAtLevel (float& level)
    {
        theme::stillFrames = true;
        panel->trackLevelDb = [&level] (int) { return level; };
        panel->setSize (1600, 900);
        panel->setVisible (true);
        panel->rebuild();
    }

    void click (juce::Component& c, int x, int y)
    {
        const juce::Point<float> p ((float) x, (float) y);
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                  juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
        c.mouseDown (e);
    }

    juce::Image picture (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        return image;
    }

    juce::File writeWav (const juce::String& name, int frames, int spikeAt)
    {
        auto file = root.getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 16, {}, 0));
        juce::AudioBuffer<float> buffer (2, frames);
        buffer.clear();
        for (int i = 0; i < frames; ++i)
            buffer.setSample (0, i, 0.1f * std::sin ((float) i * 0.01f));
        if (spikeAt >= 0)
            buffer.setSample (1, spikeAt, -0.9f);
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
        return file;
    }
};
} // namespace

TEST_F (PanelFixture, PotsResetToTheirFloorOrCentreAndPrintByTheirSpan)
{
    panel->setSize (1600, 900);
    panel->rebuild();
    ASSERT_GE (panel->pots.size(), 2);
    auto* vol = panel->units[0].volumePot;
    auto* pan = panel->units[0].panPot;
    ASSERT_NE (vol, nullptr);
    EXPECT_DOUBLE_EQ (vol->getDoubleClickReturnValue(), -24.0) << "the floor, not 0 dB";
    EXPECT_DOUBLE_EQ (pan->getDoubleClickReturnValue(), 0.0) << "the centre";
    EXPECT_EQ (factory::printedValue (1.234, -14.0, 6.0), "1.23") << "a span of 20 prints two decimals";
    EXPECT_EQ (factory::printedValue (1.234, -24.0, 6.0), "1") << "a span of 30 prints none";

    // The poll follows the song and never writes back.
    int writes = 0;
    panel->setTrackGain = nullptr;
    vol->writeValue = [&] (float) { ++writes; };
    song.tracks[0].gainDb = -7.0;
    panel->setVisible (true);
    panel->timerCallback();
    EXPECT_DOUBLE_EQ (vol->getValue(), -7.0);
    EXPECT_EQ (writes, 0);
}

TEST_F (PanelFixture, TheHeaderSwitchTurnsTheRackAndTensionStartsTheSpring)
{
    panel->setSize (1600, 900);
    panel->rebuild();
    const int w = panel->getWidth();
    click (*panel, w - 200 + 10, 15); // LOW on the front: nothing
    EXPECT_EQ (panel->cableTension, 1);
    EXPECT_FALSE (panel->rearView);
    click (*panel, w - 40, 15);
    EXPECT_TRUE (panel->rearView);
    EXPECT_FLOAT_EQ (panel->swayScale, 0.55f);
    EXPECT_TRUE (panel->swayRunning());
    for (auto* pot : panel->pots)
        EXPECT_FALSE (pot->isVisible());
    click (*panel, w - 200 + 76 + 10, 15);
    EXPECT_EQ (panel->cableTension, 2);
    EXPECT_FLOAT_EQ (panel->swayScale, 1.8f) << "MED to HIGH";
    click (*panel, w - 200 + 10, 15);
    EXPECT_FLOAT_EQ (panel->swayScale, 0.5f) << "HIGH to LOW, held at 0.5";

    // One line per spring step, the last one included.
    ScopedEnv log { "MIVODAW_SWAY_LOG", "1" };
    testing::internal::CaptureStdout();
    int steps = 0;
    while (panel->swayRunning() && steps < 1000)
    {
        panel->swayTick();
        ++steps;
    }
    const auto out = juce::String (testing::internal::GetCapturedStdout());
    EXPECT_EQ (juce::StringArray::fromLines (out.trim()).size(), steps);
    EXPECT_TRUE (out.startsWith ("[sway] k="));
    EXPECT_FALSE (panel->swaying);

    // Still frames (the screenshot harness) never sway.
    theme::stillFrames = true;
    panel->setRearView (true);
    EXPECT_FALSE (panel->swayRunning());
    click (*panel, w - 40, 15);
    EXPECT_FALSE (panel->rearView);
    for (auto* pot : panel->pots)
        EXPECT_TRUE (pot->isVisible());
}

TEST_F (PanelFixture, TheStatusScreenNeedsRoom)
{
    panel->statusText = [] { return juce::String ("MIVO CORE"); };
    for (const auto& [width, shown] : std::vector<std::pair<int, bool>> { { 782, false }, { 783, true } })
    {
        SCOPED_TRACE (width);
        panel->setSize (width, 200);
        const auto with = picture (*panel);
        auto keep = panel->statusText;
        panel->statusText = nullptr;
        const auto without = picture (*panel);
        panel->statusText = keep;
        bool differs = false;
        for (int x = 372; x < 372 + 141 && ! differs; ++x)
            differs = with.getPixelAt (x, 12) != without.getPixelAt (x, 12);
        EXPECT_EQ (differs, shown);
    }
}

TEST_F (PanelFixture, TheRowsClipArrowsWrapAndOneClipFallsThrough)
{
    int folds = 0, cycles = 0;
    panel->isDeviceRow = true;
    panel->toggleFold = [&] { ++folds; };
    panel->cycleRow = [&] { ++cycles; };
    panel->rowKind = 3;
    panel->rowTrack = 1;
    song.tracks[1].audioClips.resize (3);
    for (auto& c : song.tracks[1].audioClips)
        c.file = "missing.wav";
    panel->setSize (1400, 152);
    panel->rebuild();
    click (*panel, 355, 9);
    EXPECT_EQ (panel->clipIndex, 2) << "back from the first wraps to the last";
    click (*panel, 412, 9);
    EXPECT_EQ (panel->clipIndex, 0);
    EXPECT_EQ (panel->units.at (0).clipSlot, 0);
    click (*panel, 120, 9);
    EXPECT_EQ (cycles, 1);
    click (*panel, 120, 40);
    EXPECT_EQ (cycles + folds, 1) << "below the strip nothing counts";

    song.tracks[1].audioClips.resize (1);
    panel->rebuild();
    click (*panel, 412, 9);
    EXPECT_EQ (folds, 1) << "one clip: the arrow area is the strip's";
    EXPECT_EQ (panel->clipIndex, 0);
}

TEST_F (PanelFixture, TheRearsDigitalBlockStartsAbove1000Px)
{
    panel->rearView = true;
    theme::stillFrames = true;
    std::vector<juce::Image> pictures;
    for (int unitWidth : { 1000, 1001 })
    {
        panel->setSize (unitWidth + 28, 400);
        panel->rebuild();
        ASSERT_EQ (panel->units[0].bounds.getWidth(), unitWidth);
        auto& rack = panel->rackComponent();
        pictures.push_back (picture (rack));
    }
    // The DB25 plate of the block, well inside the unit.
    const auto& u = panel->units[0];
    const float V = std::min (0.22f * 1000.0f, 260.0f);
    const int x = (int) (14 + 26 + V + 400 + 30), y = u.bounds.getY() + 59;
    EXPECT_NE (pictures[0].getPixelAt (x, y), pictures[1].getPixelAt (x, y));

    SongModulator lfo;
    lfo.rateHz = 2.0;
    EXPECT_EQ (factory::lfoCardTitle (lfo), "LFO  2.00 Hz");
    lfo.sync = "1/8";
    EXPECT_EQ (factory::lfoCardTitle (lfo), "LFO  1/8");
}

TEST (ClipPeaks, HostileFilesGiveZerosAndOneRefusal)
{
    const auto dir = makeTempFolder ("peaks");
    const auto text = dir.getChildFile ("notes.wav");
    text.replaceWithText ("not audio at all");
    const auto forged = dir.getChildFile ("forged.wav");
    forged.replaceWithData (test::forged::wav (2, 44100, 100000000, 10).getData(), test::forged::wav (2, 44100, 100000000, 10).getSize());
    const auto fifo = dir.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    for (const auto& file : { dir.getChildFile ("missing.wav"), text, forged, fifo })
    {
        SCOPED_TRACE (file.getFileName());
        testing::internal::CaptureStderr();
        const auto values = factory::readClipPeaks (file, {});
        const auto err = juce::String (testing::internal::GetCapturedStderr());
        EXPECT_EQ (values, std::vector<float> ((size_t) factory::clipPeakBins, 0.0f));
        EXPECT_EQ (juce::StringArray::fromLines (err.trim()).size(), 1);
        EXPECT_TRUE (err.startsWith ("[audio] REFUSED")) << err;
    }
}

TEST_F (PanelFixture, ThePeaksLandInTheirBinsAndAPanelGoesMidJob)
{
    const auto file = writeWav ("clip.wav", 64000, 32000);
    const auto values = factory::readClipPeaks (file, {});
    ASSERT_EQ (values.size(), 640u);
    EXPECT_NEAR (values[320], 0.9f, 1e-3f) << "the right channel's spike at the middle";
    EXPECT_LT (values[100], 0.2f);
    EXPECT_GT (values[100], 0.05f);
    int chunks = 0;
    (void) factory::readClipPeaks (file, [&] { return ++chunks > 1; });
    EXPECT_EQ (chunks, 2) << "asked before every chunk";

    // The panel asks, the result arrives; a long job is cut short when the panel goes.
    panel->requestPeaks ("clip.wav");
    EXPECT_TRUE (panel->wantedPeaksFile == "clip.wav");
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (panel->peaksFile.isEmpty() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (panel->peaksFile, "clip.wav");
    EXPECT_NEAR (panel->peaks[320], 0.9f, 1e-3f);
    writeWav ("long.wav", 44100 * 120, -1);
    panel->requestPeaks ("long.wav");
    panel->requestPeaks ("clip.wav"); // already shown: nothing
    EXPECT_EQ (panel->wantedPeaksFile, "long.wav");
    panel.reset(); // returns without waiting for the whole file
    SUCCEED();
}

// The rack paints from pictures kept by what they show. A picture whose key
// misses one of its inputs would go on showing the old state: every warm
// paint after a change has to match a paint made with nothing kept.
TEST_F (PanelFixture, KeptPicturesShowWhatAFreshPaintShows)
{
    theme::stillFrames = true; // lamps at their state at once
    SongBus bus;
    bus.id = "space";
    bus.fx.resize (1);
    bus.fx[0].id = "fx_reverb";
    song.buses.push_back (bus);
    song.tracks[0].fx.resize (2);
    song.tracks[0].fx[0].id = "fx_delay";
    song.tracks[0].fx[0].params["time"] = 250.0f;
    song.tracks[0].fx[1].id = "fx_saturate";
    song.tracks[0].sends = { { "space", -12.0, false } };
    SongModulator lfo;
    lfo.target = "tracks.kick.cutoff";
    song.modulators.push_back (lfo);
    float level = -100.0f;
    panel->trackLevelDb = [&] (int) { return level; };
    panel->setSize (1600, 900);
    panel->setVisible (true);
    panel->rebuild();
    auto& rack = panel->rackComponent();
    auto fresh = [&]
    {
        theme::sheetStoreClearForTesting();
        factory::platePicturesClearForTesting();
        return picture (*panel);
    };
    auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return juce::String (x) + "," + juce::String (y);
        return juce::String();
    };
    ASSERT_NE (rack.getHeight(), 0);
    ASSERT_FALSE (panel->pots.isEmpty());

    struct Change
    {
        const char* what;
        bool rear;
        std::function<void()> make;
    };
    const std::vector<Change> changes {
        { "nothing", false, [] {} },
        { "a pot turned", false, [&] { panel->pots[0]->setValue (panel->pots[0]->getMinimum(), juce::dontSendNotification); } },
        { "a mark lit", false, [&] { panel->pots[1]->agentMarked = true; } },
        { "the delay's time", false, [&] { song.tracks[0].fx[0].params["time"] = 900.0f; } },
        { "the level", false, [&] { level = -2.0f; } },
        { "a trace step", false, [&] { panel->timerCallback(); } },
        { "a send pulled", false, [&] { song.tracks[0].sends.clear(); } },
        { "the rear", true, [] {} },
        { "a send patched", true, [&] { song.tracks[1].sends = { { "space", -6.0, false } }; } },
        { "the LFO's depth", true, [&] { song.modulators[0].depth = 0.9; } },
        { "the tension", true, [&] { panel->cableTension = 2; } },
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        panel->rearView = change.rear;
        picture (*panel); // the pictures of the state before
        change.make();
        const auto warm = picture (*panel);
        EXPECT_EQ (same (warm, fresh()), juce::String()) << "first pixel that differs";
    }
}

// The level monitor draws its screen, label and glass from kept pictures and
// only its trace on every paint: what it shows is what every layer painted
// afresh shows (within a rounding step where two of the label's glyphs share
// a pixel), for traces at silence, in the middle, clipping and on the edges
// of the trace's range, in the unit's colour and in colours at the ends of
// the range, at display scales 1 and 2, and for the master's
// stereo screen; a trace step bakes nothing.
TEST_F (PanelFixture, TheMonitorFromItsPicturesShowsWhatAFreshPaintShows)
{
    theme::stillFrames = true;
    int frame = 0;
    panel->masterSamples = [&] (float* left, float* right, int count)
    {
        ++frame;
        for (int i = 0; i < count; ++i)
        {
            left[i] = 0.6f * std::sin (0.05f * (float) (i + 7 * frame));
            right[i] = 0.4f * std::sin (0.07f * (float) i + 0.3f * (float) frame);
        }
        return count;
    };
    panel->setVisible (true);
    // The rack shown narrower first puts its monitors elsewhere: what was
    // kept of them must not stand in for the screens painted below.
    panel->setSize (782, 900);
    panel->rebuild();
    picture (*panel);
    panel->setSize (1600, 900);
    panel->rebuild();
    ASSERT_FALSE (panel->units.empty());
    auto& unit = panel->units.front();
    const auto master = std::find_if (panel->units.begin(), panel->units.end(), [] (const auto& u) { return u.kind == 2; });
    ASSERT_NE (master, panel->units.end());
    ASSERT_FALSE (unit.monitorArea.isEmpty());
    ASSERT_FALSE (master->monitorArea.isEmpty());
    const int n = (int) unit.levelHistory.size();
    ASSERT_GT (n, 2);
    struct Trace
    {
        const char* what;
        std::function<float (int)> level;
    };
    const std::vector<Trace> traces {
        { "silence", [] (int) { return -100.0f; } },
        { "the floor", [] (int) { return -48.0f; } },
        { "mid", [] (int) { return -24.0f; } },
        { "full scale", [] (int) { return 0.0f; } },
        { "clip", [] (int) { return 6.0f; } },
        { "a ramp through the range", [n] (int i) { return -60.0f + 66.0f * (float) i / (float) (n - 1); } },
        { "jumps from the floor to clip", [] (int i) { return i % 2 == 0 ? -100.0f : 3.0f; } },
        { "loud at the newest end", [n] (int i) { return i > n - 4 ? 0.0f : -30.0f; } },
    };
    // The unit's own colour and colours at the ends of the range: the trace's
    // fill and glow turn the screen's pixels into others in each.
    const std::vector<juce::Colour> colours { unit.colour, juce::Colours::white, juce::Colours::black, juce::Colour (0xff20ff40u),
                                              juce::Colour (0xff4080ffu), juce::Colour (0xffff2060u) };
    // The monitor's surroundings in a picture of the rack at a display scale
    // (the same stereo frame in each).
    auto monitor = [&] (const factory::Unit& u, float scale, bool pictures, juce::Rectangle<int> only = {})
    {
        FactoryPanel::monitorPicturesOn = pictures;
        auto& rack = panel->rackComponent();
        const auto area = only.isEmpty() ? u.monitorArea.expanded (3) : only;
        juce::Image image (juce::Image::ARGB, juce::roundToInt (scale * (float) area.getWidth()),
                           juce::roundToInt (scale * (float) area.getHeight()), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
            frame = 0;
            rack.paintEntireComponent (g, true);
        }
        FactoryPanel::monitorPicturesOn = true;
        return image;
    };
    auto largestStep = [] (const juce::Image& a, const juce::Image& b) { return test::largestPixelDifference (a, b, a.getBounds()); };
    for (const float scale : { 1.0f, 2.0f })
    {
        for (const float level : { -12.0f, -100.0f }) // the signal lamps' pictures, dark and lit
        {
            std::fill (unit.levelHistory.begin(), unit.levelHistory.end(), level);
            monitor (unit, scale, true);
        }
        for (const auto& trace : traces)
            for (const auto colour : colours)
            {
                SCOPED_TRACE (juce::String (trace.what) + " at scale " + juce::String (scale) + " in " + colour.toDisplayString (true));
                unit.colour = colour;
                for (int i = 0; i < n; ++i)
                    unit.levelHistory[(size_t) ((unit.historyIndex + i) % n)] = trace.level (i);
                const auto afresh = monitor (unit, scale, false);
                const auto first = monitor (unit, scale, true);
                const auto kept = monitor (unit, scale, true);
                EXPECT_LE (largestStep (afresh, first), 1) << "the pictures' first paint";
                EXPECT_LE (largestStep (afresh, kept), 1) << "painted from kept pictures";
                EXPECT_EQ (largestStep (first, kept), 0);

                // One step of the trace: the same pictures serve it.
                unit.levelHistory[(size_t) unit.historyIndex] = -12.0f;
                unit.historyIndex = (unit.historyIndex + 1) % n;
                const auto misses = theme::sheetStoreMisses();
                const auto bakes = FactoryPanel::monitorPictureBakes;
                const auto stepped = monitor (unit, scale, true);
                EXPECT_EQ (theme::sheetStoreMisses(), misses) << "a trace step files no new picture";
                EXPECT_EQ (FactoryPanel::monitorPictureBakes, bakes) << "nor bakes the screen again";
                EXPECT_LE (largestStep (monitor (unit, scale, false), stepped), 1) << "the stepped trace";

                // The tick's repaints: the screen's box alone, and with the
                // meter's window (the screen's box wholly inside the repaint).
                const auto screen = unit.monitorArea.reduced (5, 4);
                EXPECT_LE (largestStep (monitor (unit, scale, false, screen), monitor (unit, scale, true, screen)), 1) << "the screen alone";
                const auto withMeter = screen.getUnion (unit.meterArea.expanded (2));
                EXPECT_LE (largestStep (monitor (unit, scale, false, withMeter), monitor (unit, scale, true, withMeter)), 1) << "with the meter";
            }
        // The stereo screen is drawn in place, in the window's coordinates:
        // its glass's gradients, baked at the screen's corner, land a
        // rounding step apart on the odd pixel.
        SCOPED_TRACE ("the master's stereo screen at scale " + juce::String (scale));
        const auto afresh = monitor (*master, scale, false);
        monitor (*master, scale, true);
        const auto bakes = FactoryPanel::monitorPictureBakes;
        EXPECT_LE (largestStep (afresh, monitor (*master, scale, true)), 1);
        const auto screen = master->monitorArea.reduced (5, 4);
        EXPECT_LE (largestStep (monitor (*master, scale, false, screen), monitor (*master, scale, true, screen)), 1) << "the screen alone";
        EXPECT_EQ (FactoryPanel::monitorPictureBakes, bakes);
    }
}

// A unit meter copied from its kept columns shows what the meter baked whole
// by its level shows (within a rounding step or two of the pictures'
// blending), from silence through the colours' turns to clip and on both
// sides of the edges where one more segment lights; no level bakes a picture
// once the columns are kept.
TEST_F (PanelFixture, TheUnitMeterFromItsColumnsShowsWhatItsBakedPictureShows)
{
    float level = -100.0f;
    showStillAtLevel (level);
    ASSERT_FALSE (panel->units.empty());
    const auto& unit = panel->units.front();
    ASSERT_FALSE (unit.meterArea.isEmpty());
    const int segments = std::max (1, unit.meterArea.getHeight() / 3);
    std::vector<float> levels { -100.0f, -48.0f, -24.0f, -10.0f, -9.9f, -3.0f, -2.9f, 0.0f, 6.0f };
    for (const int k : { 1, 2, segments / 2, segments - 1, segments })
        for (const float side : { -0.01f, 0.01f })
            levels.push_back (48.0f * ((float) k - 0.15f) / (float) segments - 48.0f + side);
    auto meter = [&] (bool columns)
    {
        FactoryPanel::meterColumnsOn = columns;
        const auto area = unit.meterArea.expanded (6);
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        {
            juce::Graphics g (image);
            g.setOrigin (-area.getPosition());
            panel->rackComponent().paintEntireComponent (g, true);
        }
        FactoryPanel::meterColumnsOn = true;
        return image;
    };
    for (const float dB : levels)
        for (const bool columns : { true, false }) // every picture either way, warm
        {
            level = dB;
            meter (columns);
        }
    for (const float dB : levels)
    {
        SCOPED_TRACE (juce::String (dB) + " dB");
        level = dB;
        const auto baked = meter (false);
        const auto misses = theme::sheetStoreMisses();
        const auto copied = meter (true);
        EXPECT_EQ (theme::sheetStoreMisses(), misses);
        EXPECT_LE (test::largestPixelDifference (baked, copied, baked.getBounds()), 2);
    }
}

// What a tick asks to repaint of the rack holds every pixel that moved: the
// picture before the tick, repainted only in the asked areas (each cleared
// first, as the window's peer does), matches a fresh picture after it, as
// the level climbs, clips, falls and goes silent.
TEST_F (PanelFixture, ATicksRepaintsHoldEveryPixelOfTheRackThatMoved)
{
    struct Asked : juce::CachedComponentImage
    {
        juce::RectangleList<int> areas;
        bool whole = false;
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return whole = true, false; }
        bool invalidate (const juce::Rectangle<int>& r) override { return areas.add (r), false; }
        void releaseResources() override {}
    };
    float level = -100.0f;
    showStillAtLevel (level);
    ASSERT_FALSE (panel->units.empty());
    for (int i = 0; i < 120; ++i)
        panel->timerCallback(); // the traces flat at silence
    auto* asked = new Asked();
    panel->setCachedComponentImage (asked);
    for (const float dB : { -20.0f, -20.0f, -6.0f, -1.0f, 3.0f, 3.0f, -30.0f, -58.0f, -100.0f })
    {
        SCOPED_TRACE (juce::String (dB) + " dB");
        auto before = picture (*panel);
        asked->areas.clear();
        asked->whole = false;
        level = dB;
        panel->timerCallback();
        ASSERT_FALSE (asked->whole);
        for (const auto& r : asked->areas)
            before.clear (r);
        {
            juce::LowLevelGraphicsSoftwareRenderer context (before, {}, asked->areas);
            juce::Graphics g (context);
            panel->paintEntireComponent (g, true);
        }
        const auto after = picture (*panel);
        int differing = 0;
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
            {
                const auto a = before.getPixelAt (x, y), b = after.getPixelAt (x, y);
                const int most = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                             std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
                if (most > 3 && ++differing < 5)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << a.toDisplayString (true) << " against " << b.toDisplayString (true);
            }
        EXPECT_EQ (differing, 0);
    }
    panel->setCachedComponentImage (nullptr);
}

// Faces do not open yet: no text offers a double-click, and a double-click
// reaches no face hook, until the window says its faces open; then each kind
// of unit offers exactly what its hook opens.
TEST_F (PanelFixture, TheFaceHintWaitsUntilFacesOpen)
{
    SongBus bus;
    bus.id = "space";
    bus.fx.resize (1);
    bus.fx[0].id = "fx_reverb";
    song.buses.push_back (bus);
    song.tracks[0].fx.resize (1);
    song.tracks[0].fx[0].id = "fx_delay";
    song.master.resize (1);
    song.master[0].id = "fx_comp";
    panel->setSize (1600, 900);
    panel->rebuild();
    auto& rack = panel->rackComponent();
    int opened = 0;
    auto hintAt = [&] (int unitKind, bool onModule)
    {
        for (const auto& u : panel->units)
            if (u.kind == unitKind)
            {
                const auto p = onModule && ! u.modules.empty() ? u.modules.back().bounds.getCentre() : u.headArea.getCentre();
                return rack.tooltipAt (p).contains ("dbl-click = its face");
            }
        ADD_FAILURE() << "no unit of kind " << unitKind;
        return false;
    };
    struct Case
    {
        const char* what;
        bool facesOpen, hooks;
        bool track, trackModule, busModule, masterModule;
    };
    const Case cases[] {
        { "faces waiting, hooks bound", false, true, false, false, false, false },
        { "faces open, no hooks", true, false, false, false, false, false },
        { "faces open, hooks bound", true, true, true, true, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        panel->facesOpen = c.facesOpen;
        panel->openTrackFace = c.hooks ? std::function<void (int, int)> ([&] (int, int) { ++opened; }) : nullptr;
        panel->openBusFace = c.hooks ? std::function<void (int, int)> ([&] (int, int) { ++opened; }) : nullptr;
        panel->openMasterFace = c.hooks ? std::function<void (int)> ([&] (int) { ++opened; }) : nullptr;
        EXPECT_EQ (hintAt (0, false), c.track);
        EXPECT_EQ (hintAt (0, true), c.trackModule);
        EXPECT_EQ (hintAt (1, true), c.busModule);
        EXPECT_EQ (hintAt (2, true), c.masterModule);
        EXPECT_EQ (hintAt (1, false), false) << "a bus's head opens nothing";
        EXPECT_EQ (panel->pageLine().contains ("dbl-click"), c.facesOpen);
        opened = 0;
        const auto p = panel->units[0].headArea.getCentre().toFloat();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &rack, &rack,
                                  juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 2, false);
        rack.mouseDoubleClick (e);
        EXPECT_EQ (opened, c.facesOpen && c.hooks ? 1 : 0);
    }
}

// A stopped, silent rack: once its traces are flat and its hold rests, the
// ticks ask for no repaint; a level, a turned valve or a new take does ask,
// and the traces come to rest again after they scrolled through.
TEST_F (PanelFixture, ASilentRacksTicksAskForNoRepaintUntilSomethingMoves)
{
    song.tracks[0].fx.resize (1);
    song.tracks[0].fx[0].id = "fx_saturate";
    float trackDb = -100.0f, masterDb = -100.0f;
    juce::String take = "--";
    panel->trackLevelDb = [&] (int) { return trackDb; };
    panel->masterLevelDb = [&] { return masterDb; };
    panel->lastTakeText = [&] { return take; };
    panel->setSize (1600, 900);
    panel->setVisible (true);
    panel->rebuild();
    ASSERT_FALSE (panel->scopeArea.isEmpty());
    ASSERT_FALSE (panel->units.empty());
    const auto& firstUnit = panel->units.front();
    ASSERT_FALSE (firstUnit.monitorArea.isEmpty());
    ASSERT_FALSE (firstUnit.modules.empty());
    const auto valve = std::find_if (firstUnit.modules.begin(), firstUnit.modules.end(), [] (const auto& m) { return m.valve; });
    ASSERT_NE (valve, firstUnit.modules.end()) << "the saturator shows a valve";
    const int history = (int) std::max<size_t> (firstUnit.levelHistory.size(), panel->masterHistory.size());

    auto* asked = new test::RepaintAsks();
    panel->setCachedComponentImage (asked);
    auto ticks = [&] (int n)
    {
        asked->asks = 0;
        for (int i = 0; i < n; ++i)
            panel->timerCallback();
        return asked->asks;
    };
    ticks (history + 2); // the first tick shows the meters at their level
    EXPECT_EQ (ticks (30), 0) << "silent and stopped";

    trackDb = -6.0f;
    EXPECT_GT (ticks (1), 0) << "a track's level";
    EXPECT_GT (ticks (history / 2), 0) << "its trace scrolls";
    ticks (history + 2);
    EXPECT_EQ (ticks (30), 0) << "a steady level that filled its trace";
    trackDb = -100.0f;
    ticks (history + 2);
    EXPECT_EQ (ticks (30), 0) << "the trace scrolled back to silence";

    masterDb = -3.0f;
    EXPECT_GT (ticks (1), 0) << "the master's level";
    masterDb = -100.0f;
    ticks (history + 400); // the hold falls to the floor
    EXPECT_EQ (ticks (30), 0) << "the hold rests at the floor";

    auto* pot = panel->pots[valve->firstPot];
    pot->setValue (pot->getMinimum() + 0.5 * (pot->getMaximum() - pot->getMinimum()), juce::dontSendNotification);
    EXPECT_EQ (ticks (1), 1) << "the valve glows with the drive";
    EXPECT_EQ (ticks (5), 0);

    take = "-14.2 LUFS";
    EXPECT_EQ (ticks (1), 1) << "the scope prints the new take";
    EXPECT_EQ (ticks (5), 0);
    panel->setCachedComponentImage (nullptr);
}

namespace
{
class PotStandInVoice : public audio::Plugin
{
public:
    static const char* xmlTypeName;
    explicit PotStandInVoice (audio::Edit& edit)
        : audio::Plugin (audio::PluginCreationInfo { edit, juce::ValueTree ("PLUGIN").setProperty ("type", xmlTypeName, nullptr), true })
    {
        addParam ("cutoff", "cutoff", { 0.0f, 10.0f }, 1.0f);
    }
    ~PotStandInVoice() override { notifyListenersOfDeletion(); }
    juce::String getName() const override { return "voice"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool isSynth() override { return true; }
    void initialise (const audio::PluginInitialisationInfo&) override {}
    void applyToBuffer (const audio::PluginRenderContext&) override {}
};
const char* PotStandInVoice::xmlTypeName = "potStandInVoice";
} // namespace

// A modulator swinging a source pot's parameter moves what the device plays,
// not the pot: a new pot and the tick's poll stand on the set value, and a
// turn from there hands the song the value turned to.
TEST_F (PanelFixture, APotUnderAModulatorStandsOnItsSetValue)
{
    studio.engine.createEngine (studio.paths, false);
    auto edit = audio::Edit::createEmptyEdit (*studio.engine.getEngine());
    audio::Plugin::Ptr voice = new PotStandInVoice (*edit);
    auto* cutoff = voice->getAutomatableParameters()[0];
    panel->trackPluginAt = [&] (int t, int slot) { return t == 0 && slot == -1 ? voice.get() : nullptr; };
    std::vector<float> stored;
    panel->setTrackParam = [&] (int t, int slot, const juce::String& name, float v) {
        EXPECT_EQ (t, 0);
        EXPECT_EQ (slot, -1);
        EXPECT_EQ (name, "cutoff");
        stored.push_back (v);
    };
    panel->setSize (1600, 900);
    panel->setVisible (true);

    const struct
    {
        const char* what;
        float swing;
    } cases[] { { "no modulator", 0.0f }, { "swung up", 2.0f }, { "swung down", -3.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        cutoff->setParameter (4.0f, juce::sendNotification);
        cutoff->setModulationOffset (c.swing);
        ASSERT_FLOAT_EQ (cutoff->getCurrentValue(), 4.0f + c.swing) << "the swing plays";
        panel->rebuild();
        FactoryPanel::Pot* pot = nullptr;
        for (auto* p : panel->pots)
            if (p->title == "cutoff")
                pot = p;
        ASSERT_NE (pot, nullptr);
        EXPECT_DOUBLE_EQ (pot->getValue(), 4.0) << "a new pot";
        EXPECT_EQ (pot->readoutText(), "4.00");
        panel->timerCallback();
        EXPECT_DOUBLE_EQ (pot->getValue(), 4.0) << "the poll";

        // A turn by one from where the pot stands.
        stored.clear();
        pot->setValue (pot->getValue() + 1.0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (cutoff->getBaseValue(), 5.0f);
        EXPECT_EQ (stored, (std::vector<float> { 5.0f })) << "the song keeps the value turned to";
        panel->timerCallback();
        EXPECT_DOUBLE_EQ (pot->getValue(), 5.0);
    }
    cutoff->setModulationOffset (0.0f);
    panel->rememberPotStates();
    panel->trackPluginAt = {};
}
