// The whole window, window-less, over the null audio device: it opens the
// demo song, plays it, takes edits while playing, saves them, and closes.
#include "MainWindowTestSupport.h"
#include "Support/FakeClocks.h"
#include "audioengine/Realtime.h"
#include "base/UiSettings.h"
#include "bridge/BridgeRoutines.h"
#include "studio/SongJournal.h"
#include <atomic>

using namespace mivodaw;
using test::ScopedEnv;
using test::WindowFixture;

namespace
{
// The audio thread adds to this while the test's thread reads it, hence the atomic. Relaxed order
// is enough for a plain count that guards no other data.
std::atomic<int> realtimeScopes { 0 };
// Counting is switched on per thread and only between enter and exit, so allocations on the
// message thread, or on the audio thread outside a realtime scope, do not count against the test.
void enterRealtime()
{
    test::setCountAllocationsOnThisThread (true);
    realtimeScopes.fetch_add (1, std::memory_order_relaxed);
}
void exitRealtime() { test::setCountAllocationsOnThisThread (false); }

// A clock the pulse reads while the test steps it; the real timer is stopped
// by not running the message loop between steps.
struct SteppedClock
{
    // The installed function reads now through this object, so the clock has to stay where it was
    // built and outlive its use. The destructor puts the empty function back for that reason.
    // Starting from the real counter keeps times stamped before the switch close to the new ones.
    SteppedClock() { theme::setClockForTesting ([this] { return now; }); }
    ~SteppedClock() { theme::setClockForTesting ({}); }
    juce::uint32 now = juce::Time::getMillisecondCounter();
};
} // namespace

TEST_F (WindowFixture, HeadlinePlaysEditsSavesAndNeverAllocatesOnTheAudioThread)
{
    auto w = openWindow();
    auto& window = *w;
    ASSERT_EQ (window.session.songName, "demo_track");
    ASSERT_NE (window.engineLink.getEdit(), nullptr);
    EXPECT_EQ (window.headerBar.playButton.getButtonText(), "Play");

    // The counters are cleared before the hooks go in and the hooks go in before Play, so the
    // count covers the playback from its first block and nothing from opening the window.
    test::resetCountedAllocations();
    realtimeScopes = 0;
    audio::setRealtimeScopeHooks (enterRealtime, exitRealtime);

    // Play: "Stop"; the position runs and the master meter rises.
    window.headerBar.playButton.onClick();
    EXPECT_EQ (window.headerBar.playButton.getButtonText(), "Stop");
    const double started = window.engineLink.positionSeconds();
    WindowFixture::pump (1500);
    // 1.5 s are pumped in real time but only 1 s of movement is asked for, which leaves slack for
    // a slow start of the device on a busy machine.
    EXPECT_GE (window.engineLink.positionSeconds() - started, 1.0);
    EXPECT_GT (window.engineLink.masterLevelDb, -60.0f);
    EXPECT_TRUE (window.headerBar.transportLcd.positionText().startsWith ("1.")); // still in the first bars

    // An edit while playing reaches the engine only after 150 ms, then the
    // disk 30 ticks after the edit.
    {
        SteppedClock clock;
        auto edited = window.session.song;
        edited.tracks[3].gainDb -= 3.0; // the bass
        window.studio.commit (edited, "gain");
        // The engine holds its own song. Its gain is read right after the commit, so the next tick
        // can be compared with the value from before the edit.
        const auto engineGain = window.engineLink.getEngineSong().tracks[3].gainDb;
        EXPECT_NE (engineGain, edited.tracks[3].gainDb);

        // The first tick comes 100 ms after the commit, too early for the engine. Another 60 ms
        // makes 160, past the 150 ms wait, and that tick carries the edit over.
        clock.now += 100;
        window.tickPulse();
        EXPECT_EQ (window.engineLink.getEngineSong().tracks[3].gainDb, engineGain);
        clock.now += 60;
        window.tickPulse();
        EXPECT_EQ (window.engineLink.getEngineSong().tracks[3].gainDb, edited.tracks[3].gainDb);
        EXPECT_FALSE (window.engineLink.engineUpdatePending);

        // The two ticks above count too, so this loop ends on the 29th. The clock stands still
        // meanwhile, which shows that the save is counted in ticks and not in milliseconds.
        for (int tick = 3; tick <= 29; ++tick)
            window.tickPulse();
        Song onDisk;
        ASSERT_TRUE (loadSong (window.session.songFile, onDisk));
        EXPECT_NE (onDisk.tracks[3].gainDb, edited.tracks[3].gainDb); // not yet: tick 29 of 30
        window.tickPulse();
        ASSERT_TRUE (loadSong (window.session.songFile, onDisk));
        EXPECT_EQ (onDisk.tracks[3].gainDb, edited.tracks[3].gainDb);
        EXPECT_EQ (studio::journalEntries (window.session.journalFolder(), "demo_track").size(), 1);
    }

    // A delta that stops half way rebuilds at once and plays on from where it was.
    {
        SteppedClock clock;
        window.engineLink.deltaStep = [] (audio::Edit&, const Song&, const Song&, bool, juce::String*, bool* rebuild)
        {
            if (rebuild != nullptr)
                *rebuild = true;
            return false;
        };
        // Kept only to compare addresses. After the tick the old edit may be gone, so nothing may
        // be read through this pointer.
        auto* before = window.engineLink.getEdit();
        auto edited = window.session.song;
        edited.tracks[4].gainDb -= 2.0;
        window.studio.commit (edited, "gain");
        // Nothing is pumped between this reading and the tick, and only the stepped clock moves,
        // so the new edit has to resume within a quarter of a second of this position.
        const double position = window.engineLink.positionSeconds();
        clock.now += 200;
        window.tickPulse();
        EXPECT_NE (window.engineLink.getEdit(), before);
        EXPECT_TRUE (window.engineLink.isPlaying());
        EXPECT_NEAR (window.engineLink.positionSeconds(), position, 0.25);
        EXPECT_EQ (window.headerBar.playButton.getButtonText(), "Stop");
        window.engineLink.deltaStep = {};
    }
    // The hooks are still in, so the first blocks of the rebuilt edit are also checked for
    // allocations.
    WindowFixture::pump (600);
    EXPECT_GT (window.engineLink.positionSeconds(), 1.0);

    audio::setRealtimeScopeHooks (nullptr, nullptr);
    // Without this check the next one could pass for the wrong reason: if the hooks had not been
    // called, no allocation would have been counted at all.
    EXPECT_GT (realtimeScopes.load(), 10);
    EXPECT_EQ (test::countedAllocations(), 0);

    // Play again: stopped, "Play".
    window.headerBar.playButton.onClick();
    EXPECT_FALSE (window.engineLink.isPlaying());
    EXPECT_EQ (window.headerBar.playButton.getButtonText(), "Play");

    // Past the end it starts from 0.
    const double end = window.engineLink.heardSongSeconds();
    // The transport is put one second past the end of the heard song. Play must notice that and go
    // back to the start, or it would run on in silence.
    window.engineLink.getEdit()->getTransport().setPosition (end + 1.0);
    window.headerBar.playButton.onClick();
    EXPECT_LT (window.engineLink.positionSeconds(), 0.2);
    window.headerBar.playButton.onClick();
}

TEST_F (WindowFixture, ThePulseTableRunsTheFrameDutiesInOrder)
{
    auto w = openWindow();
    const auto& entries = w->studio.pulse.entries();
    juce::StringArray names;
    for (const auto& e : entries)
        names.add (e.name);

    // The arrays are compared entry by entry, so order and spelling both matter. A new duty on the
    // pulse has to be entered here at the place where it runs.
    const juce::StringArray expected {
        "window exposure", "device-row reveal", "perf start", "deferred engine update", "parse preview", "machine readouts",
        "device-row view key or MIDI-in light", "agent run clock", "jog wheel", "spectrum", "ghost glass",
        "history panel", "tune panel", "live take swap", "advance",
        "agent events, receipts, jam, xrun chip, candidates", "agent event backlog", "stall guard", "jam strip", "MIDI hot-plug", "jam start",
        "deck, badge, breathing", "master pot follow", "gear button", "chat cards", "heartbeat and dead output",
        "flip panel, rails, wires, stage", "pins", "sidecar liveness", "autosave", "window title and save chip",
        "export job", "cross-window sync", "connector job", "chord vote", "master check", "auto-master", "KEEP watchdog",
        "master needle", "page switch", "socket row", "factory panels", "resting tips", "effects rack", "pads",
        "engine side"
    };
    EXPECT_EQ (names, expected);

    // Cadences: tick n runs the n-phases, n + 1 the m-phases.
    auto runs = [&] (int n, const char* name) { return w->studio.pulse.dueAt (n).contains (name); };
    EXPECT_TRUE (runs (0, "parse preview"));
    EXPECT_FALSE (runs (1, "parse preview"));
    // Ticks 7 and 37 are 30 apart while 30 itself is not due: the duty repeats with an offset,
    // which spreads the work over the ticks instead of piling it on tick 0.
    EXPECT_TRUE (runs (7, "machine readouts"));
    EXPECT_TRUE (runs (37, "machine readouts"));
    EXPECT_FALSE (runs (30, "machine readouts"));
    EXPECT_TRUE (runs (3, "agent events, receipts, jam, xrun chip, candidates"));
    EXPECT_TRUE (runs (1, "agent event backlog") && runs (2, "agent event backlog"));
    EXPECT_TRUE (runs (7, "stall guard"));
    EXPECT_TRUE (runs (14, "window title and save chip"));
    EXPECT_TRUE (runs (44, "cross-window sync"));
    EXPECT_TRUE (runs (59, "sidecar liveness"));
    EXPECT_TRUE (runs (2, "pins"));
    EXPECT_TRUE (runs (0, "jog wheel") && runs (3, "jog wheel") && ! runs (4, "jog wheel"));
    // The page switch's six looks a second and the socket row's two ride on the pulse.
    EXPECT_TRUE (runs (1, "page switch") && runs (6, "page switch") && ! runs (2, "page switch"));
    // Fifteen ticks lie between 10 and 25, and five between the page switch's 1 and 6. Two and six
    // looks a second both come to a pulse of 30 ticks a second.
    EXPECT_TRUE (runs (10, "socket row") && runs (25, "socket row") && ! runs (11, "socket row"));
    EXPECT_TRUE (runs (0, "window exposure") && runs (1, "window exposure"));
}

TEST_F (WindowFixture, DeadOutputIsHealedEveryHundredSixtyTicksAndTheHeartbeatIsKept)
{
    auto w = openWindow();
    auto& manager = *w->engineLink.getDeviceManager();
    const auto output = manager.getAudioDeviceSetup().outputDeviceName;
    // Opening the window stores the name of the working output. It is the same name the healing
    // message must give at the end of the test.
    EXPECT_EQ (getUiSetting ("lastGoodAudioOut"), output);
    const auto alive = w->agentLink.exchangeDir.getChildFile ("ui_alive");
    alive.deleteFile();

    // Opening may already have moved this counter. From 0, the 159 ticks of the loop stop one
    // short of the healing tick. The message loop is not run in between, so no timer tick slips
    // in.
    w->serviceWatches.aliveTicks = 0;
    manager.closeAudioDevice();
    for (int i = 1; i < 160; ++i)
        w->tickPulse();
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr) << "healed before its tick";
    EXPECT_TRUE (alive.existsAsFile()); // every 32 ticks, recreated when gone
    w->tickPulse();
    ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
    // The recorded lines are joined first because contains on a string array matches whole
    // entries, and here only a part of one line is known.
    EXPECT_TRUE (activitySink().recordedTexts().joinIntoString ("\n").contains ("healed to '" + output + "'"));
}

TEST_F (WindowFixture, StatusTextAndReadoutsFollowTheDevice)
{
    setUiSetting ("lastSong", "demo_track"); // no first run: its welcome would hold the status line
    // Set before the window is opened, since the device gets its buffer size while it opens.
    ScopedEnv b ("MIVODAW_BUFFER", "256");
    auto w = openWindow();
    EXPECT_EQ (w->headerBar.statusLabel.getText().upToFirstOccurrenceOf ("|", false, false).trim(), "demo_track");
    // The machine readouts come round every 30 ticks, so 40 ticks include one of their turns
    // wherever the pulse happens to stand.
    for (int i = 0; i < 40; ++i)
        w->tickPulse();
    EXPECT_EQ (w->headerBar.machine.deviceRateText, juce::String::fromUTF8 ("44k \xc2\xb7 256"));
    // The latency shown is one buffer at the device's rate: 256 / 44100 s = 5.8 ms.
    EXPECT_EQ (w->headerBar.machine.deviceLatencyText, "5.8 ms");
    // The literal is split before 256 on purpose. A hex escape takes in all hex digits that
    // follow, so the digits written straight after \xb7 would become part of it.
    EXPECT_EQ (w->headerBar.statusText, juce::String::fromUTF8 ("A minor \xc2\xb7 4/4 \xc2\xb7 44k\xc2\xb7" "256"));
}

TEST_F (WindowFixture, ClosingWithAPendingEditWritesItFirst)
{
    // These are declared outside the block because the trace function writes to them while the
    // window is being destroyed.
    juce::File file;
    juce::StringArray gone;
    double bpmOnDiskWhenTheEditWent = 0;
    {
        auto w = openWindow();
        file = w->session.songFile;
        auto edited = w->session.song;
        edited.bpm = 97;
        w->studio.commit (edited, "tempo");
        // The full 30 ticks are still to go and none is run before the block ends, so whatever
        // reaches the disk was written by the close.
        ASSERT_EQ (w->session.saveCountdown, 30);
        w->engineLink.teardownTrace = [&] (const char* what)
        {
            gone.add (what);
            Song s;
            // The file is read at the first teardown step only. A tempo of 97 there means the save
            // was finished before the edit went; a look after the block alone could not tell the
            // order.
            if (gone.size() == 1 && loadSong (file, s))
                bpmOnDiskWhenTheEditWent = s.bpm;
        };
    }
    Song onDisk;
    ASSERT_TRUE (loadSong (file, onDisk));
    EXPECT_EQ (onDisk.bpm, 97);
    EXPECT_EQ (studio::journalEntries (root.getChildFile ("songs/.journal"), "demo_track").size(), 1);

    // Saved before anything was torn down; the edit died before the engine.
    EXPECT_EQ (bpmOnDiskWhenTheEditWent, 97);
    EXPECT_EQ (gone, juce::StringArray ({ "edit", "engine" }));
}

// The songs folder goes away under the open window: the autosave fails,
// says so on the status line and one error card, and stays pending (the chip
// counts down again, ctrl+S says the failure instead of "saved"). The close
// writes the edit once the folder is back; a close that still cannot write
// says so on stderr.
TEST_F (WindowFixture, AFailedSaveStaysPendingAndTheCloseWritesItOnceTheFolderIsBack)
{
    const auto songs = root.getChildFile ("songs"), away = root.getChildFile ("songs-away");
    // Both passes share one folder, and the second starts from the file the first has saved with
    // 97. The songs folder must therefore be back in place at the end of each pass.
    for (const bool folderBack : { true, false })
    {
        SCOPED_TRACE (folderBack ? "the folder is back at the close" : "the folder is still gone at the close");
        juce::File file;
        juce::String err;
        {
            auto w = openWindow();
            file = w->session.songFile;
            ASSERT_TRUE (songs.moveFileTo (away));
            auto edited = w->session.song;
            // The second pass needs a tempo the file does not hold yet. With 97 again, a lost edit
            // and a saved one would look the same on disk.
            edited.bpm = folderBack ? 97 : 98;
            w->studio.commit (edited, "tempo");
            // Here the window's real timer drives the pulse. The wait ends at the first error
            // card, with 10 s as the limit, so a slow machine does not fail the test.
            ASSERT_TRUE (pumpUntil ([&] { return ! w->errorStack.items.empty(); }, 10000)) << "the autosave never failed";

            const auto line = "could not save demo_track.json: its folder " + songs.getFullPathName() + " does not exist";
            EXPECT_EQ (w->headerBar.statusLabel.getText(), line);
            ASSERT_EQ (w->errorStack.items.size(), 1u);
            EXPECT_EQ (w->errorStack.items[0].text, line);
            EXPECT_TRUE (w->headerBar.saveChip.isPending());
            EXPECT_GT (w->session.saveCountdown, 0);
            // The key counts as handled even though the save fails. The failure replaces the
            // status text, and the error that is already on show is not stacked a second time.
            EXPECT_TRUE (w->globalKeys.keyPressed (juce::KeyPress ('S', juce::ModifierKeys::ctrlModifier, 0), w.get()));
            EXPECT_EQ (w->headerBar.statusLabel.getText(), line);
            EXPECT_TRUE (w->headerBar.saveChip.isPending());
            EXPECT_EQ (w->errorStack.items.size(), 1u) << "a retry raised another card";

            if (folderBack)
            {
                ASSERT_TRUE (away.moveFileTo (songs));
            }
            // The capture starts just before the window is destroyed, so it holds only what the
            // close writes to stderr. The reset has to happen inside it.
            testing::internal::CaptureStderr();
            w.reset();
            err = testing::internal::GetCapturedStderr();
        }
        if (folderBack)
        {
            Song onDisk;
            ASSERT_TRUE (loadSong (file, onDisk));
            EXPECT_EQ (onDisk.bpm, 97);
            EXPECT_FALSE (err.contains ("not saved")) << err;
        }
        else
        {
            EXPECT_TRUE (err.contains ("[song] the last edits were not saved: could not save demo_track.json: its folder "
                                       + songs.getFullPathName() + " does not exist\n"))
                << err;
            // The folder has to come back before the file can be loaded. The file then still holds
            // an earlier tempo, as the edit to 98 was lost with the window.
            ASSERT_TRUE (away.moveFileTo (songs));
            Song onDisk;
            ASSERT_TRUE (loadSong (file, onDisk));
            EXPECT_NE (onDisk.bpm, 98);
        }
    }
}

TEST_F (WindowFixture, ClosingWithNothingPendingWritesNothing)
{
    const auto file = root.getChildFile ("songs/demo_track.json");
    const auto before = file.loadFileAsString();
    // A rewrite with the same content would leave the text equal, so an old date is set as a
    // second mark: any write would move the year away from 2020. Months count from 0 in
    // juce::Time.
    file.setLastModificationTime (juce::Time (2020, 0, 1, 0, 0));
    {
        auto w = openWindow();
        // What opening the window reported is dropped, so the empty list checked below speaks for
        // the close alone.
        activitySink().clearRecorded();
    }
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (file.getLastModificationTime().getYear(), 2020);
    EXPECT_FALSE (root.getChildFile ("songs/.journal").exists());
    EXPECT_TRUE (activitySink().recordedTexts().isEmpty());
}

// The services are built first and go last: the hooks the window put into
// them are taken out before its members go, so a service that a member's
// teardown sets off (a stop, a song hook, an agent event) reaches nothing.
TEST_F (WindowFixture, TheServicesLetGoOfTheWindowsHooksBeforeItsMembersGo)
{
    auto w = openWindow();
    // The hooks must be set at this point, or finding them empty after the unhooking would prove
    // nothing.
    ASSERT_TRUE (w->session.hooks.showSongName);
    ASSERT_TRUE (w->studio.agentHooks.onTakeChanged);
    ASSERT_TRUE (w->engineLink.onPlayStateChanged);
    ASSERT_TRUE (w->studio.cardMaker().midiCard);
    w->unhookServices();

    // A play-state hook would change this text to "Stop" or "Play". That "held" survives a start
    // and a stop shows the engine no longer reaches the header.
    w->headerBar.playButton.setButtonText ("held");
    w->engineLink.startPlayback();
    w->engineLink.stopPlayback();
    EXPECT_EQ (w->headerBar.playButton.getButtonText(), "held");
    const auto& h = w->session.hooks;
    EXPECT_FALSE (h.showSongName || h.loadTake || h.openingSweep || h.reloadHistory);
    const auto& a = w->studio.agentHooks;
    EXPECT_FALSE (a.onRunning || a.onTakeChanged || a.onMerged || a.onReceipt || a.onReviewReadouts || a.onRailCard
                  || a.onStreamingText || a.genreBoxTextSource);
    const auto& link = w->agentLink;
    EXPECT_FALSE (link.candidatesPoll || link.jamPoll || link.askOptions || link.switchModel || link.sidecar.showOffline);
    EXPECT_FALSE (w->studio.cardMaker().midiCard || w->studio.cardMaker().rackCard);
}

TEST_F (WindowFixture, DeferredCallsAreDroppedWhenTheWindowIsGone)
{
    int ran = 0;
    {
        auto w = openWindow();
        w->later (30, [&] { ++ran; });
        w->later (1, [&] { ++ran; });
        // Both run, however busy the machine (no fixed wait).
        EXPECT_TRUE (pumpUntil ([&] { return ran == 2; }, 10000));
        EXPECT_EQ (ran, 2);
        // This call is still waiting when the block ends and the window goes. The 150 ms pumped
        // afterwards are well past its 50 ms, so it would have run by then. The counter lives
        // outside the block, so a late call would show up as 3.
        w->later (50, [&] { ++ran; });
    }
    WindowFixture::pump (150);
    EXPECT_EQ (ran, 2);
}

TEST_F (WindowFixture, ErrorNoticesStackCardsAndLog)
{
    auto w = openWindow();
    // The error stack is placed by the window's layout, so the window needs a real size before the
    // stack's bounds can be checked.
    w->setBounds (0, 0, 1440, 900);
    EXPECT_FALSE (w->errorStack.isVisible());
    // The level decides where a notice goes: 2 raises a card and logs with "[error]", 1 puts "! "
    // before the text on the status line, and 0 shows the text as it is.
    w->notify (2, "could not save demo_track.json: disk full");
    EXPECT_TRUE (w->errorStack.isVisible());
    ASSERT_EQ (w->errorStack.items.size(), 1u);
    EXPECT_EQ (w->errorStack.items[0].text, "could not save demo_track.json: disk full");
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[error] could not save demo_track.json: disk full"));
    EXPECT_FALSE (w->errorStack.getBounds().isEmpty());

    const auto status = w->headerBar.statusLabel.getText();
    w->notify (1, "score PDF -> x.pdf");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "! score PDF -> x.pdf");
    w->notify (0, "plain");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "plain");
    juce::ignoreUnused (status);
}

TEST_F (WindowFixture, SaveChipAndSaveCommandSay)
{
    auto w = openWindow();
    // The two ways to save differ in what they say: the chip reports a bare "saved", while the
    // command adds the song's name.
    w->headerBar.saveChip.onSave();
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "saved");
    EXPECT_TRUE (w->studio.commandTable.run ("file.save"));
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "saved demo_track");
    EXPECT_TRUE (w->studio.commandTable.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (w->engineLink.isPlaying());
    EXPECT_TRUE (w->studio.commandTable.run ("transport.stop"));
    EXPECT_FALSE (w->engineLink.isPlaying());
    EXPECT_EQ (w->getMenuBarNames(), juce::StringArray ({ "File", "Edit", "View", "Agent", "Connectors", "Settings" }));
    EXPECT_EQ (w->getMenuForIndex (0, {}).getNumItems(), 12);
    // There are six menus, 0 to 5. An index past the last one has to give an empty menu and not
    // fail.
    EXPECT_EQ (w->getMenuForIndex (6, {}).getNumItems(), 0);
}

TEST_F (WindowFixture, AMousePressAnywhereRemovesTheFocusRingAtOnce)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    // The ring is set up by hand, without moving any focus, so the test depends on nothing but the
    // press.
    w->focusRingTarget = &w->headerBar.saveChip;
    w->focusRingRect = w->headerBar.saveChip.getBounds().expanded (5);
    w->focusRingShown = true;

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> at (700.0f, 500.0f);
    const juce::MouseEvent press (source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, w.get(),
                                  w.get(), juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
    w->modalitySpy.mouseDown (press);
    EXPECT_FALSE (w->focusRingShown);

    // Nothing shown: a press changes nothing but the time of the last press.
    const auto rect = w->focusRingRect;
    w->modalitySpy.mouseDown (press);
    EXPECT_FALSE (w->focusRingShown);
    EXPECT_EQ (w->focusRingRect, rect);
}

// A press the framework delivers anywhere in the window reaches the spy; a
// press in another of the program's windows (a menu, a dialog) does not, but
// focus that follows it within 400 ms still shows no ring. The presses go in
// through the windows' peers, as the X server's would; the last one is dated
// long ago, so no later test finds a recent press.
TEST_F (WindowFixture, PressesInTheWindowAndInTheProgramsOtherWindowsKeepTheRingOff)
{
    // Declared before the window, so it is destroyed after it and the window has this clock for
    // its whole life.
    test::FakeClock clock (5000000);
    auto w = openWindow();
    w->setBounds (0, 0, 1440, 900);
    w->setVisible (true);
    // Only a component on the desktop has a peer, and the presses below are sent in through the
    // peers.
    w->addToDesktop (0);
    juce::Component other;
    other.setBounds (1500, 100, 200, 200);
    other.setVisible (true);
    other.addToDesktop (0);
    ASSERT_NE (w->getPeer(), nullptr);
    ASSERT_NE (other.getPeer(), nullptr);

    const auto inWindow = w->headerBar.playButton.getBounds().getCentre().toFloat();
    // The spy has to hear presses meant for the window's children as well. A press on the bare
    // window would not test that.
    ASSERT_NE (w->getComponentAt (inWindow.toInt()), w.get()) << "the press lands on a child";
    // The release follows 1 ms after the press. Without it the mouse would still count as held
    // down, and the next case would not begin with a new press.
    const auto click = [] (juce::ComponentPeer& peer, juce::Point<float> at, juce::int64 timeMs)
    {
        const auto type = juce::MouseInputSource::InputSourceType::mouse;
        peer.handleMouseEvent (type, at, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, timeMs);
        peer.handleMouseEvent (type, at, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, timeMs + 1);
    };
    struct Case
    {
        const char* what;
        bool here;
        int agoMs;
        bool spyHears, ringShows;
    };
    for (const auto& c : std::vector<Case> { { "a press on a child of the window", true, 0, true, false },
                                             { "a press in another window just now", false, 0, false, false },
                                             { "a press in another window long ago", false, 60000, false, true } })
    {
        SCOPED_TRACE (c.what);
        // One second is more than the 400 ms for which a press keeps the ring away, so the press
        // of one case cannot decide the next. It also makes clock.now a value the window can only
        // have stored in this round.
        clock.advance (1000);
        // The event time comes from the real clock, not the fake one, so a press counts as recent
        // or as long ago by its distance from the current time.
        click (c.here ? *w->getPeer() : *other.getPeer(), c.here ? inWindow : juce::Point<float> (100.0f, 100.0f),
               juce::Time::currentTimeMillis() - c.agoMs);
        EXPECT_EQ (w->lastPointerDownMs == clock.now, c.spyHears);
        if (! c.spyHears)
        {
            // The focus change is reported by a direct call, so the case does not depend on the
            // desktop really giving the window focus.
            w->globalFocusChanged (&w->headerBar.playButton);
            EXPECT_EQ (w->focusRingShown, c.ringShows);
        }
    }
    other.removeFromDesktop();
    w->removeFromDesktop();
}
