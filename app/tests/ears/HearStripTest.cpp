// The hear strip: its worker with fake tools (a newer request, a reset or a
// sketch kills the tool it waits on and drops its result; the destructor ends
// a sleeping tool; too much output or none that holds a picture leaves the
// strip as it was), the tool output it reads, and the painter's rules
// (columns, bar lines, the playhead through the window, seeking, the ears
// panel), looked at in pictures.
#include "TestSupport.h"
#include "ears/HearStrip.h"
#include "studio/StudioTestSupport.h"
#include "theme/FacePicture.h"
#include "theme/WindowBackdrop.h"
#include "theme/MivoLookAndFeel.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <csignal>

namespace mivodaw::test
{
namespace
{
template <typename Condition>
bool hearPumpUntil (Condition c, int ms = 60000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (! c())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

bool hearAlive (int pid)
{
    if (pid <= 0 || ::kill (pid, 0) != 0)
        return false;
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    return ! stat.fromLastOccurrenceOf (")", false, false).trimStart().startsWith ("Z");
}

// The project's interpreter is a shell that runs the tool scripts, so the
// tools can sleep, print and record what they were given. An audio file
// whose name begins with "slow" makes the hearing tool write its pid and
// sleep; otherwise it prints the text of "<audio>.out" (or its own picture).
const char* fakeHear = R"SH(
echo "$@" >> "$MIVODAW_ROOT/hear_calls.txt"
case "$(basename "$1")" in
  slow*) echo $$ > "$1.pid"; exec sleep 60 ;;
esac
if [ -f "$1.out" ]; then cat "$1.out"; else echo 'warming up'; echo '{"grid": [[1, 2], [3, 4]], "onsets": [9, 0], "dur_s": 2.5, "bpm": 100}'; fi
)SH";

// The renderer sleeps on a song whose name begins with "slow", else copies
// the song's "audio" (a file name beside it) to the target.
const char* fakeRender = R"SH(
echo "$@" >> "$MIVODAW_ROOT/render_calls.txt"
case "$(basename "$2")" in
  slow*) echo $$ > "$2.pid"; exec sleep 60 ;;
esac
cp "$(dirname "$2")/render_me.wav" "$3"
)SH";

struct HearStripTest : ::testing::Test
{
    juce::File root = makeProjectRoot();
    ScopedEnv rootEnv { "MIVODAW_ROOT", root.getFullPathName().toRawUTF8() };
    std::unique_ptr<HearStrip> strip = std::make_unique<HearStrip>();

    HearStripTest()
    {
        auto python = root.getChildFile (".venv/bin/python");
        python.getParentDirectory().createDirectory();
        python.replaceWithText ("#!/bin/sh\nexec /bin/sh \"$@\"\n", false, false, "\n");
        python.setExecutePermission (true);
        root.getChildFile ("tools").createDirectory();
        root.getChildFile ("tools/hear.py").replaceWithText (fakeHear, false, false, "\n");
        root.getChildFile ("tools/render_cache.py").replaceWithText (fakeRender, false, false, "\n");
        strip->setSize (600, 46);
    }

    juce::File audio (const juce::String& name, const juce::String& output = {})
    {
        auto f = root.getChildFile ("songs/" + name);
        f.replaceWithText ("RIFF");
        if (output.isNotEmpty())
            root.getChildFile ("songs/" + name + ".out").replaceWithText (output, false, false, "\n");
        return f;
    }
    int pidOf (const juce::File& f)
    {
        const auto pidFile = f.getSiblingFile (f.getFileName() + ".pid");
        if (! hearPumpUntil ([&] { return pidFile.loadFileAsString().trim().getIntValue() > 0; }))
            return -1;
        return pidFile.loadFileAsString().trim().getIntValue();
    }
    std::vector<std::vector<int>> gridNow()
    {
        const juce::ScopedLock hold (strip->lock);
        return strip->grid;
    }
    bool idle()
    {
        const juce::ScopedLock hold (strip->lock);
        return strip->running == nullptr && strip->pendingAudio == juce::File() && strip->pendingSong == juce::File();
    }
    // Hears a marker file and waits for its picture: every job before it is done.
    void hearMarker (int level)
    {
        const auto marker = audio ("marker" + juce::String (level) + ".wav",
                                   "{\"grid\": [[" + juce::String (level) + "]], \"dur_s\": 1, \"bpm\": 0}");
        strip->request (marker, "marker", root, 0.0);
        ASSERT_TRUE (hearPumpUntil ([&] { return gridNow() == std::vector<std::vector<int>> { { level } }; }));
    }
};

TEST_F (HearStripTest, ANewerRequestResetOrSketchKillsTheToolAndDropsItsResult)
{
    // A second request: the first tool ends, only the second shows.
    const auto slow = audio ("slow_a.wav");
    strip->request (slow, "first", root, 120.0);
    const int first = pidOf (slow);
    ASSERT_GT (first, 0);
    strip->request (audio ("fast.wav", "{\"grid\": [[7, 8, 9]], \"onsets\": [5, 5, 5], \"dur_s\": 3, \"bpm\": 93.5}"), "second", root, 0.0);
    ASSERT_TRUE (hearPumpUntil ([&] { return gridNow() == std::vector<std::vector<int>> { { 7, 8, 9 } }; }));
    EXPECT_FALSE (hearAlive (first));
    EXPECT_EQ (strip->caption, "second");
    EXPECT_EQ (strip->tempo, 93.5);
    EXPECT_EQ (strip->durationSeconds, 3.0);

    // A reset while a render runs: the renderer ends, the strip is empty
    // under its new caption, and nothing of the render shows later.
    auto song = root.getChildFile ("songs/slow_song.json");
    song.replaceWithText ("{}");
    strip->requestRender (song, "render", root, 0.0);
    const int render = pidOf (song);
    ASSERT_GT (render, 0);
    strip->reset ("demo");
    EXPECT_TRUE (gridNow().empty());
    EXPECT_EQ (strip->caption, "demo");
    ASSERT_TRUE (hearPumpUntil ([&] { return ! hearAlive (render); }));
    hearMarker (3);
    EXPECT_FALSE (root.getChildFile ("hear_calls.txt").loadFileAsString().contains (strip->renderOut.getFileName()));

    // A sketch while a hearing runs wins; the hearing's tool ends.
    const auto slowB = audio ("slow_b.wav");
    strip->request (slowB, "take", root, 0.0);
    const int third = pidOf (slowB);
    ASSERT_GT (third, 0);
    strip->setSketch ({ { 4, 4 }, { 5, 5 } }, { 9, 9 }, 8.0, 120.0, "TAKE (sketch) - demo");
    ASSERT_TRUE (hearPumpUntil ([&] { return ! hearAlive (third) && idle(); }));
    EXPECT_EQ (gridNow(), (std::vector<std::vector<int>> { { 4, 4 }, { 5, 5 } }));
    EXPECT_EQ (strip->caption, "TAKE (sketch) - demo");
}

TEST_F (HearStripTest, ASongWithoutAudioIsRenderedThenHeardWithItsTempo)
{
    audio ("render_me.wav");
    auto song = root.getChildFile ("songs/demo.json");
    song.replaceWithText ("{}");
    strip->requestRender (song, "demo", root, 128.123456);
    ASSERT_TRUE (hearPumpUntil ([&] { return gridNow().size() == 2; }));
    const auto renders = juce::StringArray::fromLines (root.getChildFile ("render_calls.txt").loadFileAsString().trim());
    ASSERT_EQ (renders.size(), 1);
    EXPECT_EQ (renders[0], "render " + song.getFullPathName() + " " + strip->renderOut.getFullPathName());
    const auto heard = juce::StringArray::fromLines (root.getChildFile ("hear_calls.txt").loadFileAsString().trim());
    ASSERT_EQ (heard.size(), 1);
    EXPECT_EQ (heard[0], strip->renderOut.getFullPathName() + " --json --bpm 128.123");
    EXPECT_EQ (gridNow(), (std::vector<std::vector<int>> { { 1, 2 }, { 3, 4 } })) << "the text before the object is skipped";

    // A request for audio that is not there is ignored.
    strip->request (root.getChildFile ("songs/none.wav"), "none", root, 0.0);
    EXPECT_EQ (strip->caption, "demo");
}

TEST_F (HearStripTest, TheDestructorEndsASleepingTool)
{
    const auto slow = audio ("slow_c.wav");
    strip->request (slow, "slow", root, 0.0);
    const int pid = pidOf (slow);
    ASSERT_GT (pid, 0);
    const auto target = strip->renderOut;
    target.replaceWithText ("x");
    strip.reset();
    EXPECT_FALSE (hearAlive (pid));
    EXPECT_FALSE (target.exists());
}

// Output that holds no picture, or too much of it, leaves what the strip showed.
TEST_F (HearStripTest, BadOutputKeepsWhatTheStripShowed)
{
    hearMarker (6);
    juce::String huge;
    {
        juce::MemoryOutputStream out;
        const juce::String line (juce::String::repeatedString ("x", 999) + "\n");
        for (int i = 0; i < 20000; ++i)
            out << line;
        out << "{\"grid\": [[1]]}";
        huge = out.toString();
    }
    for (const auto& text : { juce::String ("Traceback: no module named wave"), juce::String ("{\"onsets\": [1, 2]}"),
                              juce::String ("{\"grid\": 3}"), juce::String ("[1, 2, 3]"), juce::String ("{\"grid\": [[1, 2]"), huge })
    {
        SCOPED_TRACE (text.substring (0, 40));
        const auto calls = root.getChildFile ("hear_calls.txt");
        const int before = juce::StringArray::fromLines (calls.loadFileAsString().trim()).size();
        const auto bad = audio ("bad.wav", text);
        strip->request (bad, "bad", root, 0.0);
        // The bad job has run once its call is recorded and the worker is idle again.
        ASSERT_TRUE (hearPumpUntil ([&] { return juce::StringArray::fromLines (calls.loadFileAsString().trim()).size() > before && idle(); }));
        EXPECT_EQ (gridNow(), (std::vector<std::vector<int>> { { 6 } }));
    }
}

TEST (HearOutput, ReadsFromTheFirstBraceClampsAndKeepsShortRows)
{
    const auto p = ears::parseHearOutput ("loading...\n{\"grid\": [[1.9, -3, 12], [4], \"x\", []], \"onsets\": [2, 99.5], "
                                          "\"dur_s\": 95.4, \"bpm\": 120}\n");
    ASSERT_TRUE (p.has_value());
    EXPECT_EQ (p->grid, (std::vector<std::vector<int>> { { 1, 0, 9 }, { 4 }, {}, {} }));
    EXPECT_EQ (p->onsets, (std::vector<int> { 2, 9 }));
    EXPECT_EQ (p->durationSeconds, 95.4);
    EXPECT_EQ (p->tempo, 120.0);

    const auto bare = ears::parseHearOutput ("{\"grid\": []}");
    ASSERT_TRUE (bare.has_value());
    EXPECT_TRUE (bare->grid.empty());
    EXPECT_EQ (bare->durationSeconds, 0.0);
    for (const char* text : { "", "no json", "{\"grid\": {}}", "{\"grid\": [[1]", "{}" })
        EXPECT_FALSE (ears::parseHearOutput (text).has_value()) << text;
}

TEST (HearOutput, TheToolsArgumentVectors)
{
    for (const auto& [bpm, text] : std::vector<std::pair<double, const char*>> {
             { 120.0, "120" }, { 93.5, "93.5" }, { 128.123456, "128.123" }, { 60.0000001, "60" }, { 0.5, "0.5" } })
        EXPECT_EQ (ears::bpmArgument (bpm), text);
    const juce::File root ("/tmp/proj");
    EXPECT_EQ (ears::hearArguments ("python3", root, juce::File ("/tmp/proj/songs/a b.wav"), 0.0),
               (juce::StringArray { "python3", "/tmp/proj/tools/hear.py", "/tmp/proj/songs/a b.wav", "--json" }));
    EXPECT_EQ (ears::hearArguments ("python3", root, juce::File ("/tmp/a.wav"), 93.5),
               (juce::StringArray { "python3", "/tmp/proj/tools/hear.py", "/tmp/a.wav", "--json", "--bpm", "93.5" }));
    EXPECT_EQ (ears::renderArguments ("py", root, juce::File ("/tmp/proj/songs/s.json"), juce::File ("/tmp/o.wav")),
               (juce::StringArray { "py", "/tmp/proj/tools/render_cache.py", "render", "/tmp/proj/songs/s.json", "/tmp/o.wav" }));
    EXPECT_EQ (ears::toolInterpreter (juce::File ("/nonexistent")), "python3");
}

TEST (HearTimeline, BarLinesInAudioAndSongMode)
{
    struct Case
    {
        double songBeats, dur, tempo;
        std::size_t lines;
    };
    for (const auto& c : { Case { 0.0, 240.0, 120.0, 120 }, Case { 0.5, 240.0, 120.0, 120 }, Case { 0.0, 1000.0, 120.0, 0 },
                           Case { 0.0, 0.4, 120.0, 0 }, Case { 0.0, 240.0, 0.0, 0 }, Case { 0.0, 1.0, 120.0, 0 },
                           Case { 64.0, 0.0, 0.0, 15 }, Case { 100000.0, 0.0, 0.0, 800 } })
    {
        const auto lines = ears::barLines (c.songBeats, nullptr, c.dur, c.tempo, 10.0f, 2000.0f);
        EXPECT_EQ (lines.size(), c.lines) << c.songBeats << " " << c.dur;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ (lines[i].strong, (i + 1) % 4 == 0);
    }
    // A bar map of 3/4: 64 beats hold 21 bar lines at 3, 6, ... 63.
    const auto threes = ears::barLines (64.0, [] (int n) { return 3.0 * n; }, 0.0, 0.0, 0.0f, 640.0f);
    ASSERT_EQ (threes.size(), 21u);
    EXPECT_EQ (threes[0].x, 30);
    EXPECT_EQ (threes.back().x, 630);
}

TEST (HearTimeline, ColumnsInAudioAndSongMode)
{
    ears::HearTimeline audio { 0.0, nullptr, 10.0 };
    EXPECT_EQ (ears::columnBoundaries (4, audio, 6.0f, 400.0f), (std::vector<float> { 6.0f, 106.0f, 206.0f, 306.0f, 406.0f }));
    EXPECT_TRUE (ears::columnBoundaries (0, audio, 6.0f, 400.0f).empty()) << "an empty first row has no columns";
    audio.durationSeconds = 0.0;
    EXPECT_EQ (ears::columnBoundaries (2, audio, 0.0f, 100.0f), (std::vector<float> { 0.0f, 0.0f, 0.0f }));
    // Song mode: 2 beats a second over a 16-beat song; audio past the song's
    // end runs on to 1.5 of the song and no further.
    ears::HearTimeline song { 16.0, [] (double t) { return 2.0 * t; }, 16.0 };
    EXPECT_EQ (ears::columnBoundaries (4, song, 0.0f, 160.0f), (std::vector<float> { 0.0f, 80.0f, 160.0f, 240.0f, 240.0f }));
}

TEST (HearTimeline, PlayheadThroughTheWindowAndSeeking)
{
    // 600 wide, no ears panel: the span is 6 .. 594.
    EXPECT_FALSE (ears::playheadX (-1.0, -1.0, -1.0, 0, 600).has_value());
    EXPECT_FLOAT_EQ (*ears::playheadX (0.5, -1.0, -1.0, 0, 600), 300.0f);
    EXPECT_FLOAT_EQ (*ears::playheadX (0.375, 0.25, 0.5, 0, 600), 300.0f) << "the middle of the window";
    EXPECT_FALSE (ears::playheadX (0.2, 0.25, 0.5, 0, 600).has_value());
    EXPECT_FALSE (ears::playheadX (0.6, 0.25, 0.5, 0, 600).has_value());
    EXPECT_FLOAT_EQ (*ears::playheadX (0.5, -1.0, -1.0, 210, 600), 210.0f + 0.5f * 384.0f);
    EXPECT_FLOAT_EQ (*ears::playheadX (0.5, -1.0, -1.0, 0, 12), 6.5f) << "no span: L + p";

    EXPECT_DOUBLE_EQ (*ears::seekFraction (300, 0, 600), 0.5);
    EXPECT_DOUBLE_EQ (*ears::seekFraction (100, 210, 600), 0.0) << "the ears panel seeks to the start";
    EXPECT_DOUBLE_EQ (*ears::seekFraction (599, 210, 600), 1.0);
    EXPECT_FALSE (ears::seekFraction (5, 0, 13).has_value());
}

TEST (HearTimeline, TheEarsPanelText)
{
    EXPECT_EQ (ears::earsPanelText (true, 95.4, 120.0), "1:35 | 47 BARS");
    EXPECT_EQ (ears::earsPanelText (true, 65.0, 0.0), "1:05");
    EXPECT_EQ (ears::earsPanelText (true, 0.4, 120.0), "EARS");
    EXPECT_EQ (ears::earsPanelText (false, 95.4, 120.0), "EARS");
    EXPECT_EQ (ears::earsPanelText (true, 3725.0, 90.0), "62:05 | 1396 BARS");
    // With the song the bar lines follow, its bar count (the overview's):
    // a 16-bar song's render with a 3-second tail, its tempo measured at 124.
    EXPECT_EQ (ears::earsPanelText (true, 34.4, 124.0), "0:34 | 17 BARS");
    EXPECT_EQ (ears::earsPanelText (true, 34.4, 124.0, 16), "0:34 | 16 BARS");
    EXPECT_EQ (ears::earsPanelText (false, 34.4, 124.0, 16), "EARS");

    // The song's whole bars, as the overview counts them (partial bars do not count).
    const std::function<double (int)> sixEight = [] (int n) { return 3.0 * n; };
    const struct
    {
        double beats;
        const std::function<double (int)>* bars;
        juce::int64 count;
    } songs[] { { 64.0, nullptr, 16 }, { 66.0, nullptr, 16 }, { 63.9999999, nullptr, 16 }, { 0.4, nullptr, 0 },
                { 48.0, &sixEight, 16 }, { 400000.0, nullptr, 100000 }, { std::numeric_limits<double>::infinity(), nullptr, 0 } };
    for (const auto& c : songs)
        EXPECT_EQ (ears::songBarCount (c.beats, c.bars != nullptr ? *c.bars : std::function<double (int)>()), c.count) << c.beats;
}

TEST (HearTimeline, ThePlaceholderHumpsFadeUpward)
{
    const auto cells = ears::placeholderCells (6.0f, 4.0f, 588, 38);
    ASSERT_FALSE (cells.empty());
    // 38 - 5 = 33, 4 for the baseline gap: 29 / 7 = 4 rows, 588 / 22 = 26 columns.
    float lowest = 0.0f, highest = 1.0e9f;
    for (const auto& c : cells)
    {
        EXPECT_NEAR (c.area.getWidth(), 588.0f / 26.0f - 1.0f, 1.0e-3f);
        EXPECT_LE (c.alpha, 0.22f);
        lowest = std::max (lowest, c.area.getBottom());
        highest = std::min (highest, c.area.getY());
    }
    EXPECT_NEAR (lowest, 4.0f + 33.0f - 1.0f, 1.0e-3f);
    EXPECT_GE (highest, 4.0f + 4.0f - 1.0e-3f);
    EXPECT_GT (cells.size(), 26u) << "the first row is nearly full";
    EXPECT_LT (cells.size(), 4u * 26u) << "the top rows only show the humps";
}

// Pictures of the strip: what lands where, looked at as images.
struct HearPaintTest : ::testing::Test
{
    MivoLookAndFeel lnf;
    HearStrip strip;
    HearPaintTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        strip.setSize (600, 46);
    }
    ~HearPaintTest() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    juce::Image picture()
    {
        juce::Image img (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
        juce::Graphics g (img);
        strip.paintEntireComponent (g, false);
        return img;
    }
    static float brightness (const juce::Image& img, int x, int y) { return img.getPixelAt (x, y).getBrightness(); }
};

// The pulse's feed: the length follows the song, the playhead the
// transport (hidden while stopped), and a move too small to see is not taken.
TEST_F (HearPaintTest, TheFeedFollowsTheSongLengthAndThePlayhead)
{
    const struct
    {
        double length;
        bool playing;
        double beat, lengthAfter, playheadAfter;
    } steps[] = {
        { 16.0, true, 4.0, 16.0, 0.25 },     // playing: the fraction of the song
        { 16.0, true, 4.005, 16.0, 0.25 },   // under 0.0005 of the song: kept
        { 32.0, true, 8.0, 32.0, 0.25 },     // a longer song: its new length
        { 32.0, true, 40.0, 32.0, 1.0 },     // past the end: at the end
        { 32.0, false, 8.0, 32.0, -1.0 },    // stopped: hidden
        { 0.25, true, 0.1, 32.0, -1.0 },     // no song to speak of: nothing followed
    };
    for (const auto& s : steps)
    {
        strip.follow (s.length, s.playing, s.beat);
        EXPECT_DOUBLE_EQ (strip.songLengthBeats, s.lengthAfter) << s.length << " " << s.beat;
        EXPECT_DOUBLE_EQ (strip.playhead, s.playheadAfter) << s.length << " " << s.beat;
    }
}

TEST_F (HearPaintTest, AnEmptyFirstRowDrawsBarLinesOnly)
{
    strip.setSketch ({ {} }, { 9, 9 }, 240.0, 120.0, "take");
    const auto img = picture();
    // 120 bar lines over 6 .. 594: the first at 6 + 588 / 120.
    const int firstLine = (int) (6.0f + 588.0f / 120.0f);
    EXPECT_GT (brightness (img, firstLine, 30), brightness (img, firstLine + 2, 30) + 0.02f);
    // No onset marks under it (the onset band's colour is a warm yellow).
    for (int x = 6; x < 594; x += 7)
        EXPECT_LT (img.getPixelAt (x, 40).getRed(), 120) << x;
}

TEST_F (HearPaintTest, CellsOnsetsAndThePlayheadLandWhereTheRulesSay)
{
    std::vector<std::vector<int>> grid (14, std::vector<int> (100, 0));
    for (int k = 50; k < 100; ++k)
        grid[0][(std::size_t) k] = 9;
    std::vector<int> onsets (100, 0);
    onsets[10] = 9;
    strip.setSketch (grid, onsets, 100.0, 0.0, "caption");
    auto img = picture();
    // Row 0 sits right above the onset band: dark on the left half, bright on the right.
    const int rowY = 35;
    EXPECT_LT (brightness (img, 100, rowY), 0.2f);
    EXPECT_GT (brightness (img, 450, rowY), brightness (img, 100, rowY) + 0.3f);
    // The onset of column 10 at 6 + 10.5 x 5.88.
    const auto mark = img.getPixelAt (6 + (int) (10.5f * 5.88f), 39);
    EXPECT_GT (mark.getRed(), 150);
    EXPECT_GT (mark.getRed(), mark.getBlue() + 60);

    // A playhead at 0.375 of a window (0.25, 0.5) stands in the middle.
    strip.setVisibleWindow (0.25, 0.5);
    strip.setPlayhead (0.375);
    img = picture();
    EXPECT_GT (brightness (img, 300, 20), 0.7f);
    strip.setPlayhead (0.2);
    img = picture();
    EXPECT_LT (brightness (img, 300, 20), 0.4f);
    EXPECT_LT (brightness (img, 35, 20), 0.4f) << "0.2 of the song is left of the window: not drawn";
}

// The strip kept as a picture and painted again only where it asked shows, in
// every repaint through its parent (a wheel's box standing on it, the playhead's
// strips, the whole strip), what the strip's own paint shows under the same
// repaints and what a fresh whole paint shows, within two levels; a field written
// without a repaint (the playhead) changes the key and the picture is painted
// again whole. A repaint of the box alone paints nothing of the strip.
TEST_F (HearPaintTest, ThePictureOfTheStripShowsWhatItsPaintShows)
{
    std::vector<std::vector<int>> grid (14, std::vector<int> (100, 0));
    for (int k = 0; k < 100; ++k)
        grid[(std::size_t) (k % 14)][(std::size_t) k] = 1 + k % 9;
    strip.setSketch (grid, std::vector<int> (100, 7), 100.0, 120.0, "demo");
    // A window that lends its stored backdrop, as the main window does.
    struct Window : juce::Component, theme::BackdropHost
    {
        void drawStoredBackdrop (juce::Graphics& g) override
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xff605040), 620.0f, 60.0f, false));
            g.fillRect (0, 0, 620, 60);
        }
        std::uint64_t backdropStamp() const override { return 1; }
    } parent;
    parent.setSize (620, 60);
    parent.addAndMakeVisible (strip);
    strip.setTopLeftPosition (7, 5);
    strip.setOpaque (true);
    auto* kept = dynamic_cast<theme::AreaPicture*> (strip.getCachedComponentImage());
    ASSERT_NE (kept, nullptr);
    // The window's frame through the picture, and the same repaints by the strip's own paint.
    juce::Image frame (juce::Image::ARGB, parent.getWidth(), parent.getHeight(), true), own = frame.createCopy();
    auto paintRegion = [&] (juce::Rectangle<int> r)
    {
        {
            juce::LowLevelGraphicsSoftwareRenderer context (frame, {}, juce::RectangleList<int> (r));
            juce::Graphics g (context);
            parent.paintEntireComponent (g, true);
        }
        juce::LowLevelGraphicsSoftwareRenderer context (own, {}, juce::RectangleList<int> (r));
        juce::Graphics g (context);
        g.setOrigin (strip.getPosition());
        if (g.reduceClipRegion (strip.getLocalBounds()))
            strip.paintEntireComponent (g, false);
    };
    // Pixels off by more than two levels (the renderer cuts a shape at a clip's edge a
    // level or two short, so a paint under a narrow clip differs there from a whole one).
    auto differing = [&] (const juce::Image& shown, const juce::Image& expected, juce::Rectangle<int> within)
    {
        int n = 0;
        for (int y = within.getY(); y < within.getBottom(); ++y)
            for (int x = within.getX(); x < within.getRight(); ++x)
            {
                const auto p = shown.getPixelAt (x, y), q = expected.getPixelAt (x, y);
                n += std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()),
                                 std::abs (p.getAlpha() - q.getAlpha()) }) > 2 ? 1 : 0;
            }
        return n;
    };
    auto fresh = [&]
    {
        juce::Image image (juce::Image::ARGB, parent.getWidth(), parent.getHeight(), true);
        juce::Graphics g (image);
        g.setOrigin (strip.getPosition());
        strip.paintEntireComponent (g, false);
        return image;
    };
    const auto all = strip.getBounds(), box = juce::Rectangle<int> (160, 2, 42, 42) + strip.getPosition();
    paintRegion (parent.getLocalBounds());
    EXPECT_EQ (differing (frame, fresh(), all), 0);
    const int bakes = kept->bakes;
    paintRegion (box); // the wheel's repaint
    EXPECT_EQ (kept->bakes, bakes);
    EXPECT_EQ (differing (frame, own, all), 0);
    EXPECT_EQ (differing (frame, fresh(), all), 0);

    // The playhead moved, its strips asked for; then the box again.
    strip.setPlayhead (0.3);
    for (const auto& r : { juce::Rectangle<int> (178, 0, 9, 46), juce::Rectangle<int> (300, 0, 9, 46) })
    {
        strip.repaint (r);
        paintRegion (r + strip.getPosition());
    }
    paintRegion (box);
    EXPECT_EQ (differing (frame, own, all), 0);
    EXPECT_EQ (differing (frame, fresh(), all), 0);

    // Written without a repaint: the box shows it all the same.
    strip.setPlayhead (0.33);
    paintRegion (box);
    EXPECT_EQ (differing (frame, own, box), 0);
    EXPECT_EQ (differing (frame, fresh(), box), 0);

    // A new picture repainted whole.
    grid[3][40] = 9;
    strip.setSketch (grid, std::vector<int> (100, 2), 100.0, 120.0, "demo");
    strip.repaint();
    paintRegion (parent.getLocalBounds());
    EXPECT_EQ (differing (frame, fresh(), all), 0);
    EXPECT_EQ (differing (frame, own, all), 0);
}

TEST_F (HearPaintTest, PressesSeekTheSongOrTheAudio)
{
    std::vector<double> beats, fractions;
    strip.onSeekBeat = [&] (double b) { beats.push_back (b); };
    strip.onSeekFraction = [&] (double f) { fractions.push_back (f); };
    const auto press = [&] (int x, bool right)
    {
        const auto mods = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, 20.0f }, juce::ModifierKeys (mods), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &strip,
                                  &strip, juce::Time::getCurrentTime(), { (float) x, 20.0f }, juce::Time::getCurrentTime(), 1, false);
        strip.mouseDown (e);
    };
    press (300, false);
    EXPECT_TRUE (beats.empty() && fractions.empty()) << "nothing shown: nothing to seek";

    strip.setSketch ({ { 1 } }, {}, 10.0, 120.0, "x");
    press (300, false);
    ASSERT_EQ (fractions.size(), 1u);
    EXPECT_DOUBLE_EQ (fractions[0], 0.5);
    press (300, true);
    EXPECT_EQ (fractions.size(), 1u) << "a right press never seeks";

    strip.setEarsWidth (210);
    strip.setSongLength (64.0);
    press (100, false);
    ASSERT_EQ (beats.size(), 1u);
    EXPECT_DOUBLE_EQ (beats[0], 0.0) << "a press on the ears panel seeks to the start";
    press (594, false);
    EXPECT_DOUBLE_EQ (beats.back(), 64.0);
}

TEST_F (HearPaintTest, AHundredThousandColumnsPaintOnlyWhatShows)
{
    std::vector<std::vector<int>> grid (14, std::vector<int> (100000, 5));
    grid[3].resize (10); // a short row: its missing cells are empty
    strip.setSketch (std::move (grid), std::vector<int> (100000, 9), 100000.0 * 0.25, 120.0, "long");
    strip.setEarsWidth (210);
    const auto img = picture();
    EXPECT_GT (brightness (img, 400, 30), 0.2f);
}

TEST_F (HearPaintTest, Screenshots)
{
    // Written where MIVODAW_SHOT_DIR points, for looking at; painted either way.
    const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {});
    const auto save = [&] (const juce::String& name)
    {
        auto img = picture();
        if (dir.isEmpty())
            return;
        const auto file = juce::File (dir).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (img, out);
    };
    strip.setSize (1200, 46);
    save ("hear_empty.png");
    strip.reset ("demo_track");
    save ("hear_empty_caption.png");
    strip.setEarsWidth (210);
    save ("hear_empty_ears.png");
    std::vector<std::vector<int>> grid (14);
    std::vector<int> onsets;
    for (int k = 0; k < 382; ++k)
    {
        for (int i = 0; i < 14; ++i)
            grid[(std::size_t) i].push_back (juce::jlimit (0, 9, (int) (9.0 * std::abs (std::sin (k * 0.05 + i * 0.4))) - i / 3));
        onsets.push_back (k % 8 == 0 ? 8 : 1);
    }
    strip.setSketch (grid, onsets, 95.4, 120.0, "demo_track");
    strip.setPlayhead (0.3);
    save ("hear_analysed_ears.png");
    strip.setSongLength (192.0);
    strip.secondsToBeats = [] (double t) { return t * 2.0; };
    strip.setVisibleWindow (0.25, 0.5);
    strip.setPlayhead (0.4);
    save ("hear_song_window.png");
    EXPECT_EQ (strip.windowStart, 0.25);
}
} // namespace
} // namespace mivodaw::test
