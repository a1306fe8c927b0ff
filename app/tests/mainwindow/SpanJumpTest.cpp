// The take's span jump: the self-test's checks against stand-in decks that
// get one thing wrong each, and the whole window jumping through the meter
// map of the song on show.
#include "../studio/StudioTestSupport.h"
#include "MainWindowTestSupport.h"
#include "studio/SpanJump.h"

using namespace mivodaw;
using mivodaw::studio::DeckSpan;
using test::ScopedEnv;
using test::WindowFixture;

TEST (SpanText, LabelStartAndEndWithTwoDecimals)
{
    const std::pair<DeckSpan, const char*> cases[] {
        { { 16.0, 32.0, "b5-9" }, "b5-9|16.00|32.00" },
        { {}, "|-1.00|-1.00" },
        { { 0.126, 3.999, "b1" }, "b1|0.13|4.00" },
    };
    for (const auto& [span, text] : cases)
        EXPECT_EQ (mivodaw::studio::spanText (span), text) << text;
}

namespace
{
// A deck and a window in miniature: the jump seeks and frames the span the
// way the window does, unless a fault is switched on.
struct StandIn
{
    DeckSpan span;
    double view = 3.0, position = 0.0;
    bool ignoresMeter = false, noFraming = false, keepsSpan = false, chipDead = false;

    mivodaw::studio::SpanJumpRig rig()
    {
        mivodaw::studio::SpanJumpRig r;
        r.giveSpan = [this] (const DeckSpan& s) { span = s; };
        r.span = [this] { return span; };
        r.jump = [this] {
            if (chipDead || span.start < 0.0)
                return;
            // A song in 6/8 from bar 0: one quarter-note beat is two engine beats.
            const double engineBeat = ignoresMeter ? span.start / 2.0 : span.start;
            position = engineBeat;
            if (! noFraming)
                view = std::max (span.start - 1.0, 0.0);
        };
        r.clearTake = [this] {
            if (! keepsSpan)
                span = {};
        };
        r.viewStart = [this] { return view; };
        r.playBeat = [this] { return position; };
        return r;
    }
};
} // namespace

TEST (SpanJumpSelfTest, EachFaultFailsTheLine)
{
    struct Case
    {
        const char* fault;
        std::function<void (StandIn&)> arrange;
        const char* line;
    };
    const Case cases[] {
        { "none", [] (StandIn&) {}, "[spanjump] t1=b5-9|16.00|32.00 vs0=3.0 vs=15.0 pos=16.00 cleared=1 ok=1" },
        { "meter map ignored", [] (StandIn& s) { s.ignoresMeter = true; },
          "[spanjump] t1=b5-9|16.00|32.00 vs0=3.0 vs=15.0 pos=8.00 cleared=1 ok=0" },
        { "view not framed", [] (StandIn& s) { s.noFraming = true; },
          "[spanjump] t1=b5-9|16.00|32.00 vs0=3.0 vs=3.0 pos=16.00 cleared=1 ok=0" },
        { "span kept after the take went", [] (StandIn& s) { s.keepsSpan = true; },
          "[spanjump] t1=b5-9|16.00|32.00 vs0=3.0 vs=15.0 pos=16.00 cleared=0 ok=0" },
        { "chip does nothing", [] (StandIn& s) { s.chipDead = true; },
          "[spanjump] t1=b5-9|16.00|32.00 vs0=3.0 vs=3.0 pos=0.00 cleared=1 ok=0" },
    };
    for (const auto& c : cases)
    {
        StandIn deck;
        c.arrange (deck);
        EXPECT_EQ (mivodaw::studio::spanJumpSelfTest (deck.rig()), c.line) << c.fault;
    }

    // A deck that keeps nothing it is given: no crash, not ok.
    StandIn forgetful;
    auto rig = forgetful.rig();
    rig.giveSpan = [] (const DeckSpan&) {};
    EXPECT_EQ (mivodaw::studio::spanJumpSelfTest (rig), "[spanjump] t1=|-1.00|-1.00 vs0=3.0 vs=3.0 pos=0.00 cleared=1 ok=0");
    // An empty rig.
    EXPECT_EQ (mivodaw::studio::spanJumpSelfTest ({}), "[spanjump] t1= vs0=0.0 vs=0.0 pos=0.00 cleared=0 ok=0");
}

TEST_F (WindowFixture, TheSpanJumpLandsThroughTheMeterMapAndNamesTheDecksLabel)
{
    auto song = test::smallSong (2);
    song.lengthBars = 24;
    song.meterMap = { { 0.0, 6, 8 } }; // a bar is 3 quarter-note beats, 6 engine beats
    const auto file = root.getChildFile ("songs/sixeight.json");
    ASSERT_TRUE (saveSong (song, file));
    auto w = openWindow();
    w->setSize (1600, 900);
    w->session.loadSong (file);
    w->session.afterSongOpened();
    ASSERT_TRUE (pumpUntil ([&] { return ! w->session.songOpenPhasePending && w->lanes.size() == 2; }, 10000));
    ASSERT_NE (w->engineLink.getEdit(), nullptr);

    EXPECT_EQ (w->spanJumpSelfTest(), "[spanjump] t1=b5-9|16.00|32.00 vs0=0.0 vs=15.0 pos=16.00 cleared=1 ok=1");
    // The status line carries the deck's label, not one worked out again.
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "the take's span: b5-9");
    EXPECT_FALSE (w->engineLink.isPlaying()); // a jump neither starts nor stops playback

    // A deck without a label: the line names the bars (6/8: beat 16 is in bar 6), never a blank.
    w->proposalDeck.onShowTakeSpan (16.0, 32.0);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "the take's span: b6-11");

    // A deck whose chip is not wired moves nothing.
    w->engineLink.seek (2.0);
    w->proposalDeck.onShowTakeSpan = nullptr;
    EXPECT_EQ (w->spanJumpSelfTest().fromFirstOccurrenceOf ("pos=", false, false), "2.00 cleared=1 ok=0");
}

TEST_F (WindowFixture, SnapshotModeRunsTheLaneSelfTestsBeforeItsPicture)
{
    const auto shots = test::makeTempFolder ("shots_lanes");
    ScopedEnv span ("MIVODAW_SNAP_SPANJUMP", "1"), sweep ("MIVODAW_SNAP_PITCHSWEEP", "1");
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("mivodaw");
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { program.getFullPathName(), "--snapshot", shots.getFullPathName() },
                              juce::ChildProcess::wantStdOut));
    const auto lines = juce::StringArray::fromLines (child.readAllProcessOutput());
    child.waitForProcessToFinish (60000);
    EXPECT_EQ (child.getExitCode(), 0u);
    const int jump = lines.indexOf ("[spanjump] t1=b5-9|16.00|32.00 vs0=0.0 vs=15.0 pos=16.00 cleared=1 ok=1");
    int swept = -1, picture = -1;
    for (int i = 0; i < lines.size(); ++i)
    {
        swept = lines[i].startsWith ("[pitchsweep] ok=1 ") ? i : swept;
        picture = lines[i].startsWith ("[snapshot] main.png ") ? i : picture;
    }
    EXPECT_GE (jump, 0) << lines.joinIntoString ("\n");
    EXPECT_GT (swept, jump) << lines.joinIntoString ("\n");
    EXPECT_GT (picture, swept);
    EXPECT_TRUE (shots.getChildFile ("main.png").existsAsFile());
}
