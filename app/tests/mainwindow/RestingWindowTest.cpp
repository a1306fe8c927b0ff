// The window at rest: a stopped song that nothing changes settles into
// ticks that ask for no repaint (the breathing logo's own square aside),
// open no file but the ones the Parts poll, and allocate nothing; a window
// that cannot be seen passes no repaint on while the engine and the tails
// keep working; the X server's word on a covered or unmapped window.
#include "MainWindowTestSupport.h"
#include "Support/FakeClocks.h"
#include "Support/FileOpens.h"
#include "mainwindow/FrameRules.h"
#include "mainwindow/RepaintGate.h"
#include "theme/Shown.h"
#include "theme/UiClock.h"
#include <typeinfo>

using namespace mivodaw;
using mivodaw::test::WindowFixture;

namespace
{
// A window of the demo song on the desktop (the Xvfb screen), taken off it
// again at the end.
struct OnDesktop
{
    explicit OnDesktop (MainComponent& c) : w (c)
    {
        w.setBounds (0, 0, 1920, 1080);
        w.setVisible (true);
        w.addToDesktop (0);
    }
    ~OnDesktop() { w.removeFromDesktop(); }
    MainComponent& w;
};

void ticks (MainComponent& w, mivodaw::test::FakeClock& clock, int count)
{
    for (int i = 0; i < count; ++i)
    {
        w.tickPulse();
        clock.advance (33);
    }
}

bool isPolledFile (const std::string& path)
{
    // The machine readout's memory figure (once a second) and the xrun
    // chip's read of the ears line the engine's tap added (when its size moved).
    return path == "/proc/self/statm" || juce::String (path).endsWith ("ears.jsonl");
}
} // namespace

TEST_F (WindowFixture, AStoppedWindowSettlesIntoTicksThatAskNothing)
{
    mivodaw::test::FakeClock clock (9000000);
    auto w = openWindow();
    OnDesktop shown (*w);
    w->exposureProbe = [] (juce::Component&, bool) { return mainwindow::Exposure::shown; };
    w->stopPlayback();
    ticks (*w, clock, 400); // fades, first paints and the open's aftermath settle

    auto* recorder = new mivodaw::test::RepaintRecorder(); // the window owns it
    w->setCachedComponentImage (recorder);
    recorder->wholes = 0;           // the framework's repaint for the new cached image
    recorder->areas.reserve (4096); // the record itself allocates nothing while counted
    mivodaw::test::resetCountedAllocations();
    std::vector<std::string> opened;
    {
        mivodaw::test::FileOpenWatch watch;
        mivodaw::test::setCountAllocationsOnThisThread (true);
        ticks (*w, clock, 300); // ten seconds
        mivodaw::test::setCountAllocationsOnThisThread (false);
        opened = watch.paths();
    }
    const auto allocations = mivodaw::test::countedAllocations();
    // The two things that move while nothing else does, each in its own
    // square at its own rate: the breathing logo, and the save chip's age of
    // the last save (a figure that changes once a second).
    const juce::Rectangle<int> logo (0, mainwindow::headerBandTop (w->getWidth()), 48, 48);
    const auto chip = w->saveChip.getBounds();
    juce::StringArray others;
    for (const auto& r : recorder->areas)
        if (r != logo && r != chip)
            others.add (r.toString());
    EXPECT_EQ (recorder->wholes, 0);
    EXPECT_TRUE (others.isEmpty()) << "asked to repaint " << others.joinIntoString (" | ");
    EXPECT_GT (recorder->count (logo), 0) << "the logo breathes while stopped";
    EXPECT_LE (recorder->count (chip), 11) << "the chip asks when its figure moves, once a second at most";
    EXPECT_EQ (allocations, 0);
    int polled = 0;
    for (const auto& p : opened)
    {
        EXPECT_TRUE (isPolledFile (p)) << "opened " << p;
        polled += isPolledFile (p) ? 1 : 0;
    }
    EXPECT_LE (polled, 30) << "the polled files are read at their cadence, not every tick";
    w->setCachedComponentImage (nullptr);
}

// At rest, nothing in the window runs a clock of its own: the panels' polls
// ride the pulse, and the tip window (which polls the pointer) lives only
// while the pointer moves or a tip is up. The one exception is the ear
// rounds' look for a pending round every 2 s: a folder scan, which the
// resting pulse (that allocates nothing) must not carry.
TEST_F (WindowFixture, AStoppedWindowRunsNoClockButThePulse)
{
    mivodaw::test::FakeClock clock (9000000);
    auto w = openWindow();
    OnDesktop shown (*w);
    w->exposureProbe = [] (juce::Component&, bool) { return mainwindow::Exposure::shown; };
    w->stopPlayback();
    ticks (*w, clock, 120);

    juce::StringArray running;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (auto* t = dynamic_cast<juce::Timer*> (&c); t != nullptr && &c != w.get() && &c != &w->roundStrip && t->isTimerRunning())
            running.add (typeid (c).name() + juce::String (" ") + c.getName());
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (*w);
    EXPECT_TRUE (running.isEmpty()) << "clocks running: " << running.joinIntoString (" | ");
    EXPECT_FALSE (w->factoryPanel.ownClockRunning());
    EXPECT_FALSE (w->deviceRow.ownClockRunning());

    // The pulse still runs the panels' polls at their rates: the factory
    // panels twice in five ticks, the rack four times in fifteen.
    const auto due = [&w] (const char* name)
    {
        int n = 0;
        for (int t = 0; t < 30; ++t)
            n += w->studio.pulse.dueAt (t).contains (name) ? 1 : 0;
        return n;
    };
    EXPECT_EQ (due ("factory panels"), 12);
    EXPECT_EQ (due ("effects rack"), 8);
    EXPECT_EQ (due ("pads"), 8);

    struct Case
    {
        const char* what;
        bool tipUp;
        int restedTicks;
        bool awake;
    };
    // The resting duty runs every 15 ticks, so a rest is seen up to one
    // cadence after restMs has passed: the rested cases wait out both.
    const int rested = (int) (mainwindow::TipKeeper::restMs / 33) + 15 + 1;
    for (const auto& c : std::vector<Case> { { "moved a moment ago", false, 30, true },
                                             { "rested with no tip", false, rested, false },
                                             { "rested under a tip", true, rested, true } })
    {
        SCOPED_TRACE (c.what);
        w->tooltips.wake (theme::nowMs());
        if (c.tipUp)
            w->tooltips.window().displayTip (w->getScreenBounds().getCentre(), "a tip");
        ticks (*w, clock, c.restedTicks);
        EXPECT_EQ (w->tooltips.isAwake(), c.awake);
        if (w->tooltips.isAwake())
            w->tooltips.window().hideTip();
        ticks (*w, clock, rested);
        EXPECT_FALSE (w->tooltips.isAwake()) << "the tip gone, the rest lets the window go";
    }
}

// Minimised or covered whole, the window passes no repaint on to the screen
// (the gate holds back what the pulse still asks for), its panels read as not
// shown, and the engine plays on while the event tail goes on reading; shown
// again, the whole window is painted once and repaints flow again.
TEST_F (WindowFixture, AHiddenWindowPaintsNothingWhileTheEngineAndTheTailGoOn)
{
    mivodaw::test::FakeClock clock (9000000);
    auto w = openWindow();
    OnDesktop shown (*w);
    auto exposure = mainwindow::Exposure::shown;
    w->exposureProbe = [&exposure] (juce::Component&, bool) { return exposure; };
    ticks (*w, clock, 30);
    auto* gate = dynamic_cast<mainwindow::RepaintGate*> (w->getCachedComponentImage());
    ASSERT_NE (gate, nullptr) << "the window on the desktop gets its gate";
    ASSERT_TRUE (gate->isOpen());
    ASSERT_FALSE (w->lanes.isEmpty());
    w->startPlayback();
    ASSERT_TRUE (pumpUntil ([&w] { return w->engineLink.isPlaying(); }, 10000));

    const auto events = w->agentLink.eventsFile;
    int round = 0;
    for (const auto hidden : { mainwindow::Exposure::minimised, mainwindow::Exposure::covered })
    {
        SCOPED_TRACE (hidden == mainwindow::Exposure::minimised ? "minimised" : "covered");
        exposure = hidden;
        w->tickPulse();
        EXPECT_FALSE (gate->isOpen());
        EXPECT_FALSE (theme::isShownNow (*w->lanes[0]));
        const auto passed = gate->passed, held = gate->held;
        const double from = w->engineLink.positionSeconds();
        const juce::String word = "still here " + juce::String (++round);
        events.appendText ("{\"kind\":\"status\",\"text\":\"" + word + "\",\"t\":1}\n");
        EXPECT_TRUE (pumpUntil ([&]
        {
            w->tickPulse();
            clock.advance (33);
            return w->engineLink.positionSeconds() > from + 0.25 && w->chatPanel.model.conversationText().contains (word);
        }, 20000)) << "the engine plays on and the tail reads the line";
        EXPECT_EQ (gate->passed, passed) << "nothing reached the screen";
        EXPECT_GT (gate->held, held) << "the playing pulse kept asking";

        exposure = mainwindow::Exposure::shown;
        w->tickPulse();
        EXPECT_TRUE (gate->isOpen());
        EXPECT_TRUE (theme::isShownNow (*w->lanes[0]));
        EXPECT_GT (gate->passed, passed) << "the whole window is painted again";
    }
    w->stopPlayback();
}
