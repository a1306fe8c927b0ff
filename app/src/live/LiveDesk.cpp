/*
 * Joins live play, the jam, the room log and the menus to the window by filling their hooks with
 * small lambdas. Hardly anything happens while binding; the work runs later, when a control, key,
 * menu line or pulse tick calls a hook. The lambdas mostly hold references, so the bound objects
 * have to outlive the hooks, and many look up the window's operation at the moment of use, so a
 * panel may fill it after the binding. The two duty functions add the repeated work to the pulse,
 * and the caption helpers build menu texts from plain values.
 */
#include "live/LiveDesk.h"
#include "base/Env.h"
#include "live/ControllerActions.h"
#include "theme/Shown.h"
#include "theme/UiClock.h"
#include <memory>

namespace mivodaw::live
{
void bindLivePlay (LivePlay& live, MidiInputPorts& ports, studio::PanelContext& context, studio::WindowActions& actions, juce::Component& window)
{
    live.ports = &ports;
    live.status = context.status().setter();
    // Without a selection hook this gives -1. LivePlay::plugIn copes with that: it clamps the
    // number to a real track for routing and range-checks it before taking a colour.
    live.selectedTrack = [&actions] { return actions.selectedTrack ? actions.selectedTrack() : -1; };
    live.later = [&actions] (int ms, std::function<void()> task) { actions.later (ms, std::move (task)); };
    live.hotplugTrace = [] { return base::envIsSet ("MIVODAW_HOTPLUG_E2E"); };

    live.controllers.toggleJam = [&actions] { actions.jamButtonAction(); };
    // The header's REC, Loop and vibe, the grid's scene step and stop, and
    // the desks' learn light: each filled by its own panel, read when used.
    const auto callHook = [] (const std::function<void()>& hook)
    {
        // The hook arrives by reference to the member in `actions`, so this test sees what is
        // there at the call, not what was there at binding time.
        if (hook)
            hook();
    };
    auto& c = live.controllers;
    c.toggleRecord = [&actions, callHook] { callHook (actions.liveControls.toggleRecord); };
    c.toggleLoop = [&actions, callHook] { callHook (actions.liveControls.toggleLoop); };
    c.nextJamVibe = [&actions]
    {
        const auto& box = actions.liveControls;
        // Both hooks are needed: one tells the selection and the item count, the other makes the
        // pick. A negative next index means there is nothing to pick.
        if (! box.jamVibeIndex || ! box.pickJamVibe)
            return;
        const auto [selected, count] = box.jamVibeIndex();
        if (const int next = nextItemIndex (selected, count); next >= 0)
            box.pickJamVibe (next);
    };
    c.stepScene = [&actions] (int step)
    {
        if (actions.liveGridHooks.stepScene)
            actions.liveGridHooks.stepScene (step);
    };
    live.learn.highlight = [&actions] (int strip, bool pan)
    {
        if (actions.liveControls.learnLight)
            actions.liveControls.learnLight (strip, pan);
    };
    auto& p = live.pads;
    p.stopAll = [&actions, callHook] { callHook (actions.liveGridHooks.stopAll); };
    p.launchScene = [&actions] (int scene) { actions.launchSceneAction (scene); };
    // The scenes of the song the grid shows, and its pads lit again, as the window's operations have them.
    p.sceneCount = [&actions] { return actions.liveSceneCount(); };
    p.refreshPadLights = [&actions]
    {
        if (actions.liveGridHooks.relightPads)
            actions.liveGridHooks.relightPads();
    };
    // Taken from live.status, as is the sync status below, so the assignment at the top of this
    // function has to come first.
    p.status = live.status;

    auto& sync = live.sync;
    sync.status = live.status;
    sync.refreshReadouts = [&actions]
    {
        if (actions.refreshReadouts)
            actions.refreshReadouts();
    };
    // The task may still be queued when the window goes. The pointer is therefore tested when the
    // message runs, not when it is posted, and the task is dropped if the window has been deleted.
    sync.post = [safe = juce::Component::SafePointer<juce::Component> (&window)] (std::function<void()> task)
    {
        juce::MessageManager::callAsync ([safe, task = std::move (task)]
        {
            if (safe != nullptr)
                task();
        });
    };
    auto& link = context.engineLink().linkEvents;
    link.tempo = [&live] (double bpm) { live.sync.linkTempo (bpm); };
    link.position = [&live] (double beats) { live.sync.linkPosition (beats); };
    link.startStop = [&live] (bool playing) { live.sync.linkStartStop (playing); };
    link.peersChanged = [&live] { live.sync.linkPeersChanged(); };

    // The source changes in any case; the window pointer only decides whether there is something
    // left to repaint.
    actions.syncSource = [&live, safe = juce::Component::SafePointer<juce::Component> (&window)] (int source)
    {
        live.sync.setSource (source);
        if (safe != nullptr)
            safe->repaint();
    };
    actions.syncSourceShown = [&live] { return live.sync.currentSource(); };
    actions.learnArm = [&live] (int track, bool pan) { live.armMidiLearn (track, pan); };
    actions.learnPending = [&live, &context] { return live.learn.pending (context.song()); };
    registerSyncMenus (context.commands(), live, context, [&window] { window.repaint(); });
}

namespace
{
// The master chain's ears tap as the room log sees it, read through the
// studio's view of it each time it is asked.
struct MasterRoomTap : RoomTap
{
    explicit MasterRoomTap (MasterTap& t) : tap (t) {}
    MasterTap& tap;
    // Each getter takes its own snapshot of the tap, so values from two calls, such as the rate
    // and the valid count, can belong to different moments.
    MasterTap::Room now() const
    {
        MasterTap::Room r;
        tap.room (r);
        return r;
    }
    double sampleRate() override { return now().sampleRate; }
    juce::int64 roomValid() override { return now().valid; }
    void requestDump (const juce::File& f, double seconds) override { tap.requestDump (f, seconds); }
    int dumpStatus() override { return now().dumpStatus; }
};
} // namespace

// Whether a learn waits is asked through the window's operations, while the cancel goes straight
// to LivePlay. Its bool result is dropped here.
void bindLearnKeys (studio::WindowKeySteps& s, studio::WindowActions& actions, LivePlay& play)
{
    s.learnArmed = [&actions] { return actions.learnWaiting(); };
    s.cancelLearn = [&play] { play.cancelLearn(); };
}

// Binds both directions: the ear pulls facts from the session, and the session and the MIC button
// push start, stop and toggle to the ear. The seat's three hooks are tested at each call, so a jam
// also runs with no ear in the seat.
void bindJamEar (JamSession& j, studio::WindowActions& actions, studio::JamEarSeat& seat)
{
    // The facts are copied into a fresh struct on each call, so the reader gets the session's
    // values as they are then and holds nothing that points into it.
    seat.facts = [&j]
    {
        studio::JamEarFacts f;
        f.running = j.running;
        f.firstPhraseMs = j.firstPhraseMs;
        f.bpm = j.exchange.bpm;
        f.expectedSeconds = j.exchange.expectedSeconds;
        f.humanFile = j.humanFile;
        return f;
    };
    j.startAudioEar = [&seat] (double offsetBeat)
    {
        if (seat.start)
            seat.start (offsetBeat);
    };
    j.stopAudioEar = [&seat]
    {
        if (seat.stop)
            seat.stop();
    };
    actions.jam.mic = [&seat] (bool on)
    {
        if (seat.toggle)
            seat.toggle (on);
    };
}

void bindJamSession (JamSession& j, RoomLog& roomLog, studio::PanelContext& context, studio::WindowActions& actions, const juce::File& root,
                     std::function<void()> alsoPoll)
{
    j.status = context.status().setter();
    j.rescanSongs = [&actions]
    {
        if (actions.rescanSongs)
            actions.rescanSongs();
    };
    // Hands on the address of the gain, not its value, so level changes reach the playing band
    // directly. The pointer leads into this one player and is good only while that player lives,
    // which is why it is set again whenever a player is made.
    j.playerMade = [&actions] (JamPlayer& player) { actions.jamBandGain = &player.gain; };
    // The header's jam column, read and shown through the window's operations
    // (the header fills them; without a header the texts are empty, the level 1).
    const auto& column = actions.liveControls;
    j.showButton = [&column] (const juce::String& text)
    {
        if (column.showJamButton)
            column.showJamButton (text);
    };
    j.showVibe = [&column] (const juce::String& vibe)
    {
        if (column.showJamVibe)
            column.showJamVibe (vibe);
    };
    const auto text = [] (const std::function<juce::String()>& f) { return f ? f() : juce::String(); };
    j.genreBoxText = [&column, text] { return text (column.jamGenreText); };
    j.vibeBoxText = [&column, text] { return text (column.jamVibeText); };
    j.songGenreBoxText = [&column, text] { return text (column.songGenreText); };
    j.bandLevel = [&column] { return column.bandLevel ? column.bandLevel() : 1.0; };
    j.micSeatOn = [&column] { return column.micSeatOn && column.micSeatOn(); };
    actions.jam.toggle = [&j] { j.toggle(); };
    actions.jam.vibe = [&j] (const juce::String& vibe) { j.vibeChosen (vibe); };
    // The session polls first, then the extra poll, so the latter sees the session as this round
    // left it.
    context.agentLink().jamPoll = [&j, alsoPoll = std::move (alsoPoll)]
    {
        j.poll();
        if (alsoPoll)
            alsoPoll();
    };

    roomLog.root = root;
    roomLog.status = context.status().setter();
    roomLog.songName = [&context] { return context.session().songName; };
    roomLog.later = [&actions] (int ms, std::function<void()> task) { actions.later (ms, std::move (task)); };
    // The tap is found afresh each time (an edit rebuilt brings a new one).
    roomLog.findTap = [&context, room = std::make_shared<MasterRoomTap> (context.masterTap())]() -> RoomTap*
    {
        return context.masterTap().find() != nullptr ? room.get() : nullptr;
    };
    registerJamMenu (context.commands(), actions, j);
}

void registerLiveKeys (studio::CommandTable& table, studio::WindowActions& actions, RoomLog& roomLog, const juce::Component& liveGrid)
{
    table.setConditionTest (studio::CommandCondition::liveGridShown, [&liveGrid] { return liveGrid.isVisible(); });
    // The ids count from 1 and the scenes from 0: "live.scene1" launches scene 0 and "live.scene8"
    // scene 7. `scene` is captured by value, since the loop variable is gone when a key is
    // pressed.
    for (int scene = 0; scene < 8; ++scene)
        table.bind ("live.scene" + juce::String (scene + 1), [&actions, scene] { actions.launchSceneAction (scene); });
    // The room's last minute from the master tap (the window binds the tap).
    table.bind ("record.roomlog", [&roomLog] { roomLog.save(); });
}

void registerJamMenu (studio::CommandTable& table, studio::WindowActions& actions, JamSession& jam)
{
    // The result tells whether the table knows the id. A mistyped id stops a debug build at the
    // assertion; in a release build the assertion is empty, so ignoreUnused keeps the variable
    // from raising a warning.
    const bool known = table.bindMenu ("view.jam", [&actions] { actions.jamButtonAction(); }, {},
                                       [&jam] { return jam.state() != JamSession::State::idle; });
    jassert (known);
    juce::ignoreUnused (known);
}

void addLiveDuties (studio::Pulse& p, LivePlay& live, JamSession& jam)
{
    // The counter lives inside the lambda, which is why it is mutable. It is raised before the
    // test, so the first check comes on tick 60, not on the first tick; 60 ticks in 2 seconds make
    // 30 a second.
    p.add ("MIDI hot-plug", studio::Pulse::everyTick(), [&live, ticks = 0] (juce::uint32) mutable
    {
        if (++ticks % 60 == 0) // every 2 seconds
            live.checkMidiHotplug();
    });
    p.add ("jam start", studio::Pulse::everyTick(), [&jam] (juce::uint32) { jam.armCheck(); });
}

void addLiveViewDuties (studio::Pulse& p, JamStrip& strip, JamSession& jam, PadGrid& pads)
{
    p.add ("jam strip", studio::Pulse::everyTick(), [&strip, &jam] (juce::uint32)
    {
        // A hidden strip does no work at all: its playhead and phase stand still until it is
        // visible again.
        if (! strip.isVisible())
            return;
        if (auto* player = jam.player.get(); player != nullptr && player->attached.load())
        {
            const auto head = player->playhead();
            const double beats = jamStripPlayhead (strip.phrases, head.current, head.position, head.lengths);
            // Compares with the last painted position, not the last tick's, so small steps add up.
            // With 4.000 painted, 4.006 is skipped and leaves 4.000 stored; 4.012 then differs by
            // 0.012 and is painted.
            if (std::abs (beats - strip.playheadBeats) > 0.01)
            {
                strip.playheadBeats = beats;
                strip.repaint();
            }
        }
        // While live the phase moves on each tick, so the strip is repainted even if the playhead
        // rests or no player is attached.
        if (strip.live)
        {
            strip.phase = theme::advancePhase (strip.phase, 0.05f, juce::MathConstants<float>::twoPi);
            strip.repaint();
        }
    });
    p.add ("pads", studio::Pulse::spread (4, 15, 4), [&pads] (juce::uint32)
    {
        // The pulse calls the grid's timer callback directly, and skips it while the grid is not
        // on show.
        if (theme::isShownNow (pads))
            pads.timerCallback();
    });
}

// The peer count appears only with Link on and an edit present, and zero is shown too: (true,
// true, 0) ends in "0 peer(s)", while (true, false, 3) gives the plain caption.
juce::String linkCaption (bool linkOn, bool editExists, int peers)
{
    juce::String caption = "Ableton Link (session sync)";
    if (linkOn && editExists)
        caption << "  -  " << peers << " peer(s)";
    return caption;
}

juce::String midiBindingsCaption (int mappings)
{
    return "MIDI Bindings (" + juce::String (mappings) + ")";
}

void registerSyncMenus (studio::CommandTable& table, LivePlay& live, studio::PanelContext& context, std::function<void()> repaint)
{
    // Tick and caption are passed as functions, not values, so the menu can ask for the current
    // state whenever it needs it.
    const auto bind = [&table] (const char* id, std::function<void()> action, std::function<bool()> ticked,
                                std::function<juce::String()> caption)
    {
        const bool known = table.bindMenu (id, std::move (action), {}, std::move (ticked), std::move (caption));
        jassert (known);
        juce::ignoreUnused (known);
    };
    table.setListProvider ("midiBindings", [&live] { return live.bindingsMenu(); });
    bind ("settings.midiBindings", {}, {}, [&context] { return midiBindingsCaption ((int) context.song().midiMap.size()); });
    table.setListProvider ("clockOutputs", [&live, &context, repaint]
    {
        std::vector<studio::MenuLine> lines;
        for (auto* out : context.engineLink().midiOutputs())
        {
            studio::MenuLine line;
            line.caption = out->getName();
            // An output counts as on only when it is both enabled and sending clock.
            line.ticked = out->isEnabled() && out->isSendingClock();
            // The action keeps the output's name rather than the `out` pointer, so it does not
            // depend on that device object still existing when the line is picked.
            line.action = [&live, repaint, name = out->getName()]
            {
                live.sync.toggleClockOut (name);
                if (repaint)
                    repaint();
            };
            lines.push_back (std::move (line));
        }
        // Keeps the sub-menu from being empty; the line has no action.
        if (lines.empty())
            lines.push_back ({ "(no MIDI outputs on this box)", false, false, false, {} });
        return lines;
    });
    // Link on or off: the switch and its start/stop sharing go to the edit's
    // Link at once (a rebuilt edit takes the switch over from the engine link).
    auto& engine = context.engineLink();
    bind ("settings.link", [&live, repaint]
    {
        live.sync.toggleLink();
        if (repaint)
            repaint();
    }, [&engine] { return engine.linkEnabled; }, [&engine]
    {
        // A negative count stands for no edit. With -1 the caption leaves the peers out, and the
        // clamp to 0 keeps a negative number from ever being passed on as a count.
        const auto peers = engine.linkPeers();
        return linkCaption (engine.linkEnabled, peers >= 0, juce::jmax (0, peers));
    });
}
} // namespace mivodaw::live
