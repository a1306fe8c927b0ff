// The simulated producer: one stage of a producer run played against the
// window (its files moved where the producer writes them, its event and
// receipt lines appended, the window made to read them at once, the take's
// controls pressed), then the take workflow's state in one line.
#include "rigs/AgentStages.h"
#include "rigs/StageLines.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "base/Env.h"
#include "takes/TakeReview.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
// The lines go one by one; a file that cannot be opened gets nothing and one line said.
void appendAllOrSay (const juce::File& file, const juce::StringArray& lines)
{
    for (const auto& line : lines)
        if (! rigs::appendLine (file, line))
        {
            std::fprintf (stderr, "[snap] cannot append %s\n", file.getFullPathName().toRawUTF8());
            std::fflush (stderr);
            return;
        }
}

// The roll's track name (empty without a valid track).
juce::String rollTrackName (const MainComponent& w)
{
    const auto* song = w.pianoRoll.song;
    const int t = w.pianoRoll.trackIndex;
    if (song == nullptr || ! juce::isPositiveAndBelow (t, (int) song->tracks.size()))
        return {};
    return song->tracks[(size_t) t].name;
}

// Takes the track name from the roll, so the roll has to be open on the wanted track first; stages
// 4 and 6 both see to that. Without a review or a valid track it does nothing.
void holdFirstHunkOfRoll (MainComponent& w)
{
    if (w.takeDesk.ownReview != nullptr)
        if (const auto name = rollTrackName (w); name.isNotEmpty())
            w.takeDesk.ownReview->toggleHunkHoldAction (name, 0);
}

// Puts the blend and the veil straight at their end values, then lays the window out with them, so
// the state read afterwards belongs to the full agent layout.
void enterAgentMode (MainComponent& w)
{
    w.setAgentMode (true);
    w.stageBlend = 1.0f;
    w.stageVeil.reveal = 1.0f;
    w.resized();
}

// The reverse of enterAgentMode. The lanes are shown before the overlays are raised, and the
// layout runs last, on the final values.
void leaveAgentMode (MainComponent& w)
{
    w.setAgentMode (false);
    for (auto* lane : w.lanes)
        lane->setVisible (true);
    w.raiseOverlays(); // and the ghost panes over the lanes shown again
    w.stageBlend = 0.0f;
    w.stageVeil.reveal = 0.0f;
    w.stageVeil.setVisible (false);
    w.resized();
}

} // namespace

rigs::StageNames stageNames (const MainComponent& w) { return rigs::stageNamesFor (w.session.songName, w.session.song); }

// One fact per take card, in the order of the map's keys. Cards of another type are passed over,
// so the list can be shorter than the map.
std::vector<rigs::FlowCardFact> flowCardFacts (const MainComponent& w)
{
    std::vector<rigs::FlowCardFact> facts;
    const auto& flowSong = w.takeCards.flowSong;
    for (const auto& [key, card] : w.chatCards.cardsByKey)
    {
        auto* view = dynamic_cast<studio::TakeCardView*> (card);
        if (view == nullptr)
            continue;
        const auto& s = view->state;
        rigs::FlowCardFact f;
        f.key = key;
        f.added = s.addedCount;
        // A card whose track index lies outside the flow song counts 0 notes; with nothing added
        // or removed either, it is then reported as text only.
        f.notes = juce::isPositiveAndBelow (s.trackIndex, (int) flowSong.tracks.size()) ? (int) flowSong.tracks[(size_t) s.trackIndex].notes.size() : 0;
        f.textOnly = s.addedCount == 0 && s.removedCount == 0 && f.notes == 0;
        facts.push_back (f);
    }
    return facts;
}

// Gathers the dump's values from the window without changing it. Values whose source is absent,
// such as the roll's delta, keep the defaults of StageState.
rigs::StageState readStageState (const MainComponent& w, int stage)
{
    rigs::StageState s;
    const auto& song = w.session.song;
    const auto& stand = w.takeStand;
    s.stage = stage;
    s.baseTracks = (int) song.tracks.size();
    s.lanes = w.lanes.size();
    for (const auto& e : w.chatPanel.entries)
    {
        s.actionCards += e.type == ChatModel::actChip ? 1 : 0;
        s.toolPills += e.type == ChatModel::toolLine ? 1 : 0;
    }
    s.ghostLanes = w.laneStack.binder.plan.ghostLanes();
    s.streaming = stand.takeStreaming;
    s.pending = stand.hasPendingTake;
    // Without lanes there is no ruler length to read, so the lane stack's song length stands in.
    s.rulerBeats = w.lanes.isEmpty() ? w.laneStack.songLengthBeats() : w.lanes.getFirst()->lengthBeats;
    const auto& deck = w.proposalDeck;
    s.deck = deck.isVisible();
    s.deckMode = deck.mode;
    s.deckH = deck.getHeight();
    s.audVis = w.headerBar.toolbar.auditionButton.isVisible();
    s.acceptVis = w.headerBar.toolbar.keepButton.isVisible();
    // A component's bounds are relative to its parent, so the parent is checked first; under
    // another parent the comparison with the deck's own area would mean nothing.
    s.acceptInDeck = w.headerBar.toolbar.keepButton.getParentComponent() == &deck && deck.getLocalBounds().contains (w.headerBar.toolbar.keepButton.getBounds());
    s.cherryVis = deck.itemsBar.isVisible();
    s.rollVis = w.pianoRoll.isVisible();
    s.rollTrack = w.pianoRoll.trackIndex;
    if (juce::isPositiveAndBelow (stand.rollDeltaPosition, (int) stand.takeChanges.tracks.size()))
    {
        const auto& d = stand.takeChanges.tracks[(size_t) stand.rollDeltaPosition];
        s.rollAdd = (int) d.added.size();
        s.rollDel = (int) d.removed.size();
    }
    s.earsHas = deck.earsShown;
    s.earsStale = deck.earsStale;
    s.earsLufs = deck.lufs;
    s.earsClip = deck.clipped;
    s.agentMode = w.agentMode();
    for (auto* card : w.chatCards.midiCards)
        if (auto* view = dynamic_cast<studio::TakeCardView*> (card))
        {
            // The conditional picks which counter the ++ raises: frozen equal to 0 counts as live,
            // any other value as frozen. The two therefore grow in step with flowCards.
            ++s.flowCards;
            (view->state.frozen == 0 ? s.flowLive : s.flowFrozen)++;
            s.flowAdds += view->state.addedCount;
            s.flowDrops += (int) view->state.heldNotes.size();
            s.flowNames.add (view->state.trackName);
        }
    // A negative state counts as live. live is added to rather than set, so it relies on the
    // caller's counter starting at zero.
    auto railCounts = [] (const ActionRail& rail, int& all, int& live)
    {
        all = rail.cardCount();
        for (auto* c : rail.cards)
            live += c->state < 0 ? 1 : 0;
    };
    railCounts (w.actionRail, s.railFx, s.railFxLive);
    railCounts (w.actionRailB, s.railMaster, s.railMasterLive);
    s.railsVis = w.actionRail.isVisible() && w.actionRailB.isVisible();
    s.hunkDrops = takes::heldCount (stand.heldBackNotes);
    // -1 means the song has no such track, which keeps it apart from 0, a track without notes.
    s.bassNotes = song.tracks.size() >= 2 ? (int) song.tracks[1].notes.size() : -1;
    s.leadNotes = song.tracks.size() >= 3 ? (int) song.tracks[2].notes.size() : -1;
    s.rollRO = w.pianoRoll.readOnly;
    s.deckArmed = stand.passArmed;
    s.reqId = w.agentLink.requests.requestCounter;
    s.inFlight = stand.keepPending;
    // Read whole and parsed every time: what the producer would read now.
    const auto request = w.agentLink.requests.requestFile();
    // A missing request file is read as empty text.
    const auto facts = rigs::readRequestFacts (request.existsAsFile() ? request.loadFileAsString() : juce::String());
    s.reqType = facts.type;
    s.reqReason = facts.reason;
    s.reqHeldBack = facts.heldBack;
    for (auto* lane : w.lanes)
    {
        rigs::StageLane l;
        // A lane without a track still gets a row, so the rows keep the positions of the lanes.
        l.hasTrack = lane->track != nullptr;
        l.track = l.hasTrack ? lane->track->name : juce::String();
        const auto* diff = lane->changes();
        l.hasDiff = diff != nullptr;
        if (diff != nullptr)
        {
            l.added = (int) diff->added.size();
            l.removed = (int) diff->removed.size();
        }
        l.height = lane->getHeight();
        s.laneRows.push_back (l);
    }
    return s;
}

// Names are taken before anything moves. Then come files, event lines, receipt lines, polls,
// pressed controls and the state line, in that order, because each step reads what the earlier
// ones left.
void playAgentStage (MainComponent& w, int stage)
{
    const auto names = stageNames (w);
    const auto songsDir = w.paths.root.getChildFile ("songs");
    const bool agentModeRig = base::envIsSet ("MIVODAW_SNAP_AGENTMODE");

    // Stage 5 goes back to the song and resolves the take before the stage's files are applied, so
    // the verdict still meets the files of the stage before.
    if (stage == 5)
    {
        w.backToSong();
        if (w.takeDesk.ownReview != nullptr)
        {
            w.takeDesk.ownReview->resolveTake (true, {});
            w.takeDesk.ownReview->resolveTake (true, {});
        }
    }
    // The files go first, so that they are already in place when a poll reads the lines about
    // them.
    rigs::applyStageFiles (stage, songsDir, names);
    appendAllOrSay (w.agentLink.eventsFile, rigs::stageEventLines (stage, names));
    appendAllOrSay (w.agentLink.receiptsFile, rigs::stageReceiptLines (stage, names));

    if (stage == 2 && agentModeRig && ! w.agentMode())
        enterAgentMode (w);
    if (stage == 4)
    {
        // The roll opens first because the hold looks up its track there. All of it happens before
        // the polls read this stage's lines.
        w.openPianoRoll (1, false);
        holdFirstHunkOfRoll (w);
        if (agentModeRig && w.agentMode())
            leaveAgentMode (w);
    }

    // What the pulse would read on its next ticks, read now and whole: each
    // poll stops at its handling budget, and a loaded machine can leave this
    // stage's later lines for a tick after the state line.
    do
        w.agentLink.pollAgentEvents();
    while (w.agentLink.events.hasBacklog());
    // Receipts are drained only after the events have no backlog left.
    do
        w.agentLink.pollReceipts();
    while (w.agentLink.receiptsBacklog());

    auto* review = w.takeDesk.ownReview.get();
    // Stages not listed here press nothing after the polls; their effect comes from the files, the
    // lines and the steps above.
    switch (stage)
    {
        case 6:
            w.openTakeLayerRoll (2);
            holdFirstHunkOfRoll (w);
            break;
        case 8:
            if (review != nullptr)
                review->passButtonAction();
            w.proposalDeck.noteBox.setText ("too bright, lost the groove", true);
            break;
        case 9:
            if (review != nullptr)
                review->passButtonAction();
            break;
        case 10:
        {
            // Arms the pass only if it is not armed yet. The reason at index 1, "wrong groove", is
            // then sent only if the arming took hold.
            if (review != nullptr && ! w.takeStand.passArmed)
                review->passButtonAction();
            const juce::StringArray reasons { "too bright", "wrong groove", "too busy", "not the vibe" };
            if (w.takeStand.passArmed && reasons.size() > 1 && w.proposalDeck.onNote)
                w.proposalDeck.onNote (reasons[1]);
            break;
        }
        case 11:
            if (w.chatPanel.onPass)
                w.chatPanel.onPass();
            break;
        default: break;
    }

    // Read after the controls were pressed, so the line shows their effect. The flush hands it
    // over at once to whoever reads the output.
    std::printf ("[ghost-e2e] %s\n", rigs::formatStageDump (readStageState (w, stage)).toRawUTF8());
    std::fflush (stdout);
    if (base::envIsSet ("MIVODAW_SNAP_CARDS"))
    {
        std::printf ("%s\n", rigs::cardsLine (stage, flowCardFacts (w)).toRawUTF8());
        std::fflush (stdout);
    }
}

// Without a window the stage is skipped and prints nothing.
void SnapshotHarness::snapInjectStage (const SnapContext& context, int stage)
{
    if (auto* w = context.window())
        playAgentStage (*w, stage);
}
} // namespace mivodaw
