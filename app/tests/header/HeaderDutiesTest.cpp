// The header's own pulse duties over the services alone (no window): the
// header adds them itself, they take their places in the pulse's one order,
// and ticking the pulse moves what they show at their own rates.
#include "header/HeaderBar.h"
#include "header/HeaderReadouts.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct HeaderDutiesFixture : BareStudioFixture
{
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    int view = 1;
    bool windowShown = false;

    HeaderDutiesFixture()
    {
        studio.pulse.addAdvance();
        bar.viewSwitch.currentIndex = [this] { return view; };
        bar.addDuties (studio.pulse, [this] { return windowShown; });
    }
};
} // namespace

TEST_F (HeaderDutiesFixture, TheHeaderAddsItsDutiesInTheirPlacesAndThePageSwitchFollowsTheView)
{
    juce::StringArray names;
    for (const auto& e : studio.pulse.entries())
        names.add (e.name);
    EXPECT_EQ (names, juce::StringArray ({ "jog wheel", "spectrum", "advance", "master needle", "page switch", "socket row" }));

    // The page switch looks on ticks 2, 7, 12 ... after the advance (ticks
    // whose count starts at 1, 6, 11 ...): a view picked meanwhile shows at
    // the next look, not before.
    studio.pulse.tick(); // m = 1
    EXPECT_EQ (bar.viewSwitch.shownIndex, -1);
    studio.pulse.tick(); // m = 2: it looks
    EXPECT_EQ (bar.viewSwitch.shownIndex, 1);
    view = 3;
    for (int i = 0; i < 4; ++i)
        studio.pulse.tick(); // m = 3 .. 6
    EXPECT_EQ (bar.viewSwitch.shownIndex, 1);
    studio.pulse.tick(); // m = 7
    EXPECT_EQ (bar.viewSwitch.shownIndex, 3);
}

// The spectrum is analysed only while the window is on screen: hidden, the
// bands are left as they are; shown with nothing drawing them (no meter
// seat, no band page), they rest cleared on the next even tick.
TEST_F (HeaderDutiesFixture, TheSpectrumRestsOnlyWhileTheWindowShows)
{
    for (int i = 0; i < 4; ++i)
        studio.pulse.tick();
    EXPECT_FALSE (bar.spectrumResting);
    windowShown = true;
    studio.pulse.tick(); // n = 4
    EXPECT_TRUE (bar.spectrumResting);
}

// Twice a second the title of the document window the header sits in
// follows the session's song: its name, tempo and key, marked while a save
// is pending; between those ticks it is left as it is.
TEST_F (HeaderDutiesFixture, TheWindowTitleFollowsTheSongTwiceASecond)
{
    bar.addTitleDuty (studio.pulse);
    juce::DocumentWindow frame ("untitled", juce::Colours::black, 0);
    frame.setContentNonOwned (&window, false);
    auto& session = studio.songSession;
    session.songName = "demo";
    session.song.bpm = 96.0;
    session.song.key = "Dm";

    struct Case
    {
        int ticks;
        bool savePending;
        const char* name;
    };
    // The duty runs after the advance on every fifteenth count.
    for (const auto& c : { Case { 14, false, "untitled" }, Case { 1, false, "" }, Case { 14, true, "" }, Case { 1, true, "" } })
    {
        session.saveCountdown = c.savePending ? 3 : 0;
        for (int i = 0; i < c.ticks; ++i)
            studio.pulse.tick();
        const auto expected = *c.name != 0 ? juce::String (c.name)
                                           : header::windowTitleText (c.savePending && c.ticks == 1, "demo", 96.0, "Dm");
        EXPECT_EQ (frame.getName(), expected) << studio.pulse.timerTicks;
        EXPECT_EQ (bar.windowTitle, *c.name != 0 ? juce::String() : expected);
    }
    EXPECT_TRUE (frame.getName().startsWith (juce::CharPointer_UTF8 ("\xe2\x97\x8f demo"))) << "a pending save marks the title";
    frame.clearContentComponent();
}

// The header's watches: the strip's machine readouts at their own rate (a
// second after the seventh tick), the gear button after the agent's run, and
// the header's steps among the services' watches.
TEST_F (BareStudioFixture, TheHeaderWatchesTheMachineAtItsOwnRate)
{
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    studio::ServiceWatches watches { studio, actions };
    studio.pulse.addAdvance();
    watches.addDuties (studio.pulse, {});
    bool busy = false;
    bar.addWatchDuties (studio.pulse, watches, root, [&] { return busy; });
    juce::StringArray names;
    for (const auto& e : studio.pulse.entries())
        names.add (e.name);
    EXPECT_EQ (names, juce::StringArray ({ "machine readouts", "advance", "agent events, receipts, jam, xrun chip, candidates",
                                           "agent event backlog", "stall guard", "gear button", "heartbeat and dead output", "sidecar liveness", "export job",
                                           "cross-window sync", "master check", "auto-master", "engine side" }));

    for (int i = 0; i < 7; ++i)
        studio.pulse.tick();
    EXPECT_EQ (bar.machine.diskUsedPct, -1) << "read before its tick";
    studio.pulse.tick(); // n = 7
    EXPECT_GT (bar.machine.memGb, 0.0f);
    EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (bar.machine.diskUsedPct, 100));
    EXPECT_TRUE (bar.machine.deviceRateText.isEmpty()); // no engine, no device

    // The gear button follows the agent's run on the next tick.
    EXPECT_FALSE (bar.gearShownBusy);
    busy = true;
    studio.pulse.tick();
    EXPECT_TRUE (bar.gearShownBusy);
}
} // namespace mivodaw::test
