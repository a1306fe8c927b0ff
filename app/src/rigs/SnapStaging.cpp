// The views the captures show: MainComponent put into the state of a view
// name, in a fixed order (prologue, page, panel), ending with a layout pass
// and a repaint.
#include "rigs/SnapStaging.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "base/Env.h"
#include "song/SongChanges.h"
#include "takes/TakeHunks.h"
#include "takes/TakeReview.h"
#include "theme/StatusLed.h"
#include <cstdio>

namespace mivodaw
{
// Puts the main window into the state a view name asks for, so that a capture shows it, and holds
// the rules for which captures a gallery run writes. snapStageView is the way in: the prologue
// undoes what an earlier view left behind, the page step picks the live, mix, factory or score
// page, the panel step opens what lies on top, and a layout pass and repaint close it. Views are
// staged one after another on the same window and song, so the steps depend on that order and on
// leftover state. Two file-wide flags, set through the functions near the end, alter single steps.
// The gallery list, mock take, master check and scroll offset need no window.
const std::vector<GalleryEntry>& galleryEntries()
{
    static const std::vector<GalleryEntry> entries {
        { "main", "arrange", "main.png" },          { "inspector", "inspector", "inspector.png" },
        { "agent", "agent", "agent_mode.png" },     { "morph", "morph", "morph_out.png" },
        { "live", "live", "live.png" },             { "mix", "mix", "mix.png" },
        { "score", "score", "score.png" },          { "roll", "roll", "roll.png" },
        { "history", "history", "history.png" },    { "rack", "rack", "rack.png" },
        { "factory", "factory", "factory.png" },    { "circuit", "circuit", "circuit.png" },
        { "rackmaster", "rackmaster", "rack_master.png" }, { "tune", "tune", "tune.png" },
        { "sounds", "sounds", "sounds.png" },       { "bay", "bay", "bay.png" },
        { "room", "room", "room.png" },
    };
    return entries;
}

// An empty filter takes every entry; otherwise the key must match exactly, case included. The key
// is not the view: "main" selects the "arrange" view, while the filter "arrange" selects nothing.
static bool galleryTakes (const juce::String& filter, const GalleryEntry& e) { return filter.isEmpty() || filter == e.filterKey; }

// An unknown filter gives an empty list. With tower set, the filter "roll" gives roll.png,
// roll_top.png and roll_bottom.png, in that order.
juce::StringArray galleryFiles (const juce::String& filter, bool tower)
{
    juce::StringArray files;
    for (const auto& e : galleryEntries())
        if (galleryTakes (filter, e))
        {
            files.add (e.file);
            // Wrapped in a juce::String so that the text is compared; two const char* would
            // compare addresses.
            if (tower && juce::String (e.view) == "roll")
                files.addArray ({ "roll_top.png", "roll_bottom.png" });
        }
    return files;
}

// Follows the same rule as galleryTakes for the "score" key: true for an empty filter or "score",
// false for "main".
bool galleryPdfDue (const juce::String& filter) { return filter.isEmpty() || filter == "score"; }

// Works on its own copy, so the given song stays untouched. Tracks without notes are passed over
// and don't count towards the two; a song without notes comes back unchanged.
Song mockTake (const Song& song)
{
    Song take = song;
    const double takeEnd = take.barToBeat (take.lengthBars);
    int withNotes = 0;
    for (auto& track : take.tracks)
    {
        if (track.notes.empty())
            continue;
        // Fixed before the loop, because the loop appends to the same vector: a track with 3 notes
        // ends with 6, one with 10 ends with 16.
        const auto count = std::min<size_t> (6, track.notes.size());
        for (size_t i = 0; i < count; ++i)
        {
            // Copied by value: push_back may reallocate the vector, which would leave a reference
            // into it dangling.
            auto copy = track.notes[i];
            // Holds the copy's end within the take: with takeEnd at 16, a note of length 0.5 at
            // 15.5 would move to 15.75, but stays at 15.5.
            copy.start = std::min (copy.start + 0.25, takeEnd - copy.len);
            track.notes.push_back (copy);
        }
        // withNotes is still 0 only on the first track with notes, so just that one gets the lane.
        if (withNotes == 0)
            track.automation.push_back ({ "fx[0].cutoff", { { 0.0, 400.0, 0.0 }, { 8.0, 2600.0, 0.6 }, { 16.0, 900.0, -0.4 }, { 24.0, 4200.0, 0.0 } } });
        if (++withNotes == 2)
            break;
    }
    return take;
}

juce::var mockMasterCheck()
{
    // The raw string needs its json delimiter: the text holds "(bands)" with a quote right after
    // the bracket, which would end a plain raw string early. fix_first names the one check whose
    // ok is false.
    return juce::JSON::parse (R"json({"pass": false, "score": 0.72, "target": "kg:house_mix", "fix_first": "true_peak",
        "metrics": {"lufs": -10.8},
        "checks": [
          {"name": "clipped", "ok": true, "got": 0, "want": "== 0"},
          {"name": "true_peak", "ok": false, "got": -0.4, "want": "<= -1.0",
           "hint": "inter-sample overs: lower fx_brickwall ceiling (-1.2..-1.5) and verify it is LAST."},
          {"name": "lufs", "ok": true, "got": -10.8, "want": "[-14, -8]"},
          {"name": "band_order", "ok": true, "got": "(bands)", "want": "low>lowmid>mid"},
          {"name": "masterGainDb_zero", "ok": true, "got": 0, "want": "== 0"}]})json");
}

// Content height less the visible height below the top band, never negative. 48 rows of 20 px in a
// roll 464 px high give 960 - (464 - 64) = 560; 10 such rows fit, so the offset is 0.
int rollBottomOffset (int rows, double rowHeight, int rollHeight, bool drumOrCompact)
{
    if (drumOrCompact)
        return 0;
    // Row heights outside 6 to 40 px are clamped first, so a zoom of 4 counts as 6.
    const double h = juce::jlimit (6.0, 40.0, rowHeight);
    // The inner min keeps the visible height from going below zero when the roll is shorter than
    // 64 px.
    const double offset = rows * h - (rollHeight - std::min (rollHeight, 64));
    return (int) std::max (0.0, offset);
}

//==============================================================================
namespace
{

// The Live and Mix pages off, each through its button's own action.
void pagesOff (MainComponent& w)
{
    // A button that is already off is skipped, so pageButton runs only for a page that is really
    // on.
    for (bool mixer : { true, false })
    {
        auto& button = mixer ? w.views.mixerViewButton : w.views.liveViewButton;
        if (button.getToggleState())
        {
            // Set without notification, so the button's own callback doesn't run on top of the
            // explicit pageButton call.
            button.setToggleState (false, juce::dontSendNotification);
            w.viewKeys.pageButton (mixer ? mivodaw::studio::Page::mixer : mivodaw::studio::Page::live, false);
        }
    }
}

void pageOn (MainComponent& w, bool mixer)
{
    auto& button = mixer ? w.views.mixerViewButton : w.views.liveViewButton;
    button.setToggleState (true, juce::dontSendNotification);
    w.viewKeys.pageButton (mixer ? mivodaw::studio::Page::mixer : mivodaw::studio::Page::live, true);
}

void historyOff (MainComponent& w)
{
    w.viewState.historyOpen = false;
    w.headerBar.historyButton.setToggleState (false, juce::dontSendNotification);
}

// Both flags outlive a single staging: they hold until their setter is called again.
bool stagingKeepsTake = false;
bool snapStillFrame = false;

void stagePrologue (MainComponent& w, const juce::String& view)
{
    // All views starting with "roll" keep the roll open; "rolltop" and "rollbot" depend on this,
    // as they only scroll it and never open it.
    if (w.pianoRoll.isVisible() && ! view.startsWith ("roll"))
        w.closePianoRoll();
    if (w.factoryPanel.isVisible() && view != "factory" && view != "circuit")
        w.showFactory (false);
    // The blend and the reveal are tested as well as the mode, since "morph" leaves them at 0.35
    // with agent mode off.
    const bool veilUp = w.agentMode() || w.stageBlend > 0.001f || w.stageVeil.reveal > 0.001f;
    if (view != "agent" && view != "morph" && veilUp && ! base::envIsSet ("MIVODAW_SNAP_AGENTMODE"))
    {
        if (w.agentMode())
            w.setAgentMode (false);
        w.stageBlend = 0.0f;
        w.stageVeil.reveal = 0.0f;
        w.stageVeil.setVisible (false);
    }
    // Cleared before the page and panel steps, so that those stage the song without a take; the
    // mock take from "agent" goes this way too.
    if (view != "agent" && ! stagingKeepsTake && w.takeStand.hasPendingTake && w.takeDesk.ownReview != nullptr)
    {
        w.takeDesk.ownReview->clearTake();
        w.resized();
    }
}

// The live grid's staged cell and the song's mock follow actions (no undo).
void stageLive (MainComponent& w)
{
    // The follow actions below are written into the session's own song and nothing here takes them
    // back, so later views and mockTake's copy carry them. Missing tracks or slots are simply
    // skipped.
    pageOn (w, false);
    w.liveGrid.stagedPlayingTrack = 0;
    w.liveGrid.stagedPlayingScene = 0;
    w.liveGrid.stagedProgress = 0.62;
    auto& tracks = w.session.song.tracks;
    if (! tracks.empty() && ! tracks[0].slots.empty())
        tracks[0].slots[0].follow = "next";
    if (! tracks.empty() && tracks[0].slots.size() >= 2)
    {
        tracks[0].slots[1].follow = "any";
        tracks[0].slots[1].followChance = 0.5;
    }
    if (tracks.size() >= 3 && ! tracks[2].slots.empty())
        tracks[2].slots[0].follow = "stop";
    w.liveGrid.repaint();
}

void stageFactory (MainComponent& w, bool circuit)
{
    pagesOff (w);
    w.showFactory (true);
    auto& factory = w.factoryPanel;
    // The rear view hides every pot and the front shows them again; the
    // circuit's cable spring is armed unless the view cycles froze the frames.
    factory.setRearView (circuit);
    if (circuit && ! snapStillFrame)
        factory.armSway (0.55f);
    factory.repaint();
    // Read after setRearView, so the printed circuit value is the new side. The flush sends the
    // line out at once even when stdout is a buffered pipe.
    const auto line = factoryLine (factory);
    std::printf ("[factory] units=%d pots=%d circuit=%d modules=%d\n", line.units, line.pots, line.circuit ? 1 : 0, line.modules);
    std::fflush (stdout);
}

void stagePage (MainComponent& w, const juce::String& view)
{
    if (view == "live")
        return stageLive (w);
    if (view == "mix")
        return pageOn (w, true);
    if (view == "factory" || view == "circuit")
        return stageFactory (w, view == "circuit");
    // Reached by every view except live, mix, factory and circuit, which have returned by now.
    pagesOff (w);
    if (view == "score")
        w.showScore (true);
    else if (w.views.scorePage.isVisible())
        w.showScore (false);
}

void stageMockTake (MainComponent& w)
{
    auto& stand = w.takeStand;
    const auto& song = w.session.song;
    // The take must be in place before the changes and hunks are worked out from it, and the hook
    // at the end comes last so that its listeners find them ready.
    stand.takeSong = mockTake (song);
    stand.hasPendingTake = true;
    w.agentLink.setTakePending (true);
    stand.takeChanges = describeSongChanges (song, stand.takeSong);
    if (w.takeDesk.ownReview != nullptr && w.takeDesk.ownReview->hooks.refreshHunkResiduals)
        w.takeDesk.ownReview->hooks.refreshHunkResiduals (takes::collectHunks (stand, song));
    w.refreshTakeGhosts();
    // The lanes take their per-track changes, the score its marks, the deck the take.
    if (w.studio.agentHooks.onTakeChanged)
        w.studio.agentHooks.onTakeChanged();
}

// The roll tower: "rolltop" scrolls the roll to its top row, "rollbot" to
// its lowest rows and lights key 12 on the key strip (not on a take's track,
// which the roll shows read-only).
void stageRollTower (PianoRollEditor& roll, bool bottom)
{
    const bool drumOrCompact = roll.drumMode || roll.compact;
    roll.scrollY = bottom ? rollBottomOffset ((int) roll.rows.size(), roll.rowZoom, roll.getHeight(), drumOrCompact) : 0;
    roll.clampVerticalScroll();
    if (bottom && ! roll.readOnly)
        roll.previewKey (12, 0.8);
    roll.repaint();
}

// Falls back to 0 when no track matches, also for an empty song, so the result alone doesn't prove
// that a track exists. The test is a plain function pointer: lambdas passed here can't capture.
int firstTrackWith (const Song& song, bool (*has) (const SongTrack&))
{
    for (size_t i = 0; i < song.tracks.size(); ++i)
        if (has (song.tracks[i]))
            return (int) i;
    return 0;
}

void stageHistory (MainComponent& w)
{
    w.viewState.fxRackOpen = false;
    w.headerBar.historyButton.setToggleState (true, juce::dontSendNotification);
    w.viewState.historyOpen = true;
    w.loadHistory();
    // The rows arrive from the history tool; the capture waits for them, at most a minute.
    for (int polls = 0; polls < 300 && w.takeDesk.historyTool.running(); ++polls)
    {
        juce::Thread::sleep (200);
        w.takeDesk.pollHistoryStats();
    }
}

void stagePanel (MainComponent& w, const juce::String& view)
{
    const auto& song = w.session.song;
    if (view == "rack" || view == "rackmaster")
    {
        historyOff (w);
        if (view == "rackmaster")
        {
            // stagePage has just switched the mixer page off for this view, so it is switched on
            // again here.
            pageOn (w, true);
            w.openRack (-1);
            w.fxRack.masterReport = mockMasterCheck();
            w.fxRack.repaint();
        }
        else
            w.openRack (firstTrackWith (song, [] (const SongTrack& t) { return ! t.fx.empty(); }));
    }
    else if (view == "history")
        stageHistory (w);
    else if (view == "roll")
    {
        w.viewState.fxRackOpen = false;
        // A roll that is already open keeps its track, region and playhead. A new one shows beats
        // 4 to 12 with the playhead inside, at 6.
        if (! w.pianoRoll.isVisible() && ! song.tracks.empty())
        {
            w.openPianoRoll (firstTrackWith (song, [] (const SongTrack& t) { return ! t.notes.empty(); }), true);
            w.pianoRoll.setRegion (4.0, 12.0);
            w.pianoRoll.setPlayheadBeat (6.0);
        }
    }
    else if (view == "rolltop" || view == "rollbot")
        stageRollTower (w.pianoRoll, view == "rollbot");
    else if (view == "tune")
    {
        w.viewState.fxRackOpen = false;
        historyOff (w);
        w.viewState.tuneOpen = true;
    }
    else if (view == "sounds")
    {
        w.viewState.tuneOpen = w.viewState.fxRackOpen = false;
        historyOff (w);
        w.headerBar.presetRailButton.setToggleState (true, juce::dontSendNotification);
        w.headerBar.libraryButton.setToggleState (false, juce::dontSendNotification);
        w.actions.loadPresetLibraryAction (true);
    }
    else if (view == "inspector")
    {
        if (! song.tracks.empty())
        {
            w.pointTrack (0, false); // the inspector and the rail's cards show track 0
            w.showSelectionCards();
        }
        w.viewState.inspectorOpen = true;
        w.inspectorPanel.setVisible (true);
        w.inspectorPanel.toFront (false); // over the chat that shares its column
    }
    else if (view == "room" || view == "bay")
    {
        w.viewState.tuneOpen = w.viewState.fxRackOpen = false;
        historyOff (w);
        if (view == "room")
        {
            w.connectorBay.setVisible (false);
            // Lays the window out without the bay before the room button's action runs.
            w.resized();
            if (w.headerBar.roomButton.onClick)
                w.headerBar.roomButton.onClick();
        }
        else if (! w.connectorBay.isVisible())
            w.producerDesk.openConnectorBay(); // the song's name as its title, faded in over 150 ms
        else
        {
            w.connectorBay.songName = w.session.songName;
            w.connectorBay.toFront (false);
            w.connectorBay.repaint();
        }
    }
    else if (view == "agent")
    {
        w.viewState.fxRackOpen = false;
        // A take that is pending or still streaming is shown as it is; the mock only fills the
        // gap, and an empty song gets none.
        if (! w.takeStand.hasPendingTake && ! w.takeStand.takeStreaming && ! song.tracks.empty())
            stageMockTake (w);
        w.setAgentMode (true);
        // Set straight to the end values, so the frame doesn't depend on how far a transition has
        // run.
        w.stageBlend = 1.0f;
        w.stageVeil.reveal = 1.0f;
    }
    else
    {
        // Also the way for views without a branch of their own, such as "arrange", "live" or
        // "score": they only close the rack.
        w.viewState.fxRackOpen = false;
        if (view == "morph")
        {
            // The prologue leaves agent mode alone for "morph", so it is ended here, before the
            // part-way values are set.
            if (w.agentMode())
                w.setAgentMode (false);
            w.stageBlend = 0.35f;
            w.stageVeil.reveal = 0.35f;
            // A component marked opaque tells JUCE it needn't paint what lies behind; the
            // half-open veil must let it through.
            w.stageVeil.setOpaque (false);
            w.stageVeil.setVisible (true);
        }
    }
}
} // namespace

void SnapshotHarness::snapStageView (const SnapContext& context, const juce::String& view)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("snapStageView", view, false);
    stagePrologue (*w, view);
    stagePage (*w, view);
    stagePanel (*w, view);
    // Several steps only set flags in viewState, so the layout pass has to come after all of them.
    w->resized();
    w->repaint();
}
void setStagingKeepsTake (bool keep) { stagingKeepsTake = keep; }
void setSnapStillFrame (bool on) { snapStillFrame = on; }

// Modules are summed over the units: two units with 3 and 5 modules give units 2 and modules 8. An
// empty factory gives zeros.
FactoryLine factoryLine (const FactoryPanel& factory)
{
    FactoryLine line;
    line.units = (int) factory.units.size();
    line.pots = factory.pots.size();
    line.circuit = factory.rearView;
    for (const auto& unit : factory.units)
        line.modules += (int) unit.modules.size();
    return line;
}
} // namespace mivodaw
