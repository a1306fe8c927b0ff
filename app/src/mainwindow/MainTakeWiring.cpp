// The take desk's window side: the header's review row seated, the
// review's hooks that reach the window's panels (the hear strip, the ruler,
// the roll, the Loop button), and what only the window does for the desk.
#include "mainwindow/MainComponent.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/SongFiles.h"
#include "takes/TakeBank.h"
#include "takes/TakeReview.h"
#include "takes/TakeSketch.h"

void MainComponent::wireTakeStand()
{
    // The header's review row: seated by the window, bound by the desk.
    auto& t = headerBar.toolbar;
    for (auto* b : { &t.auditionButton, &t.keepButton, &t.passButton, &t.explainButton })
        addChildComponent (b);
    takeDesk.bindReviewButtons ({ t.keepButton, t.passButton, t.auditionButton, t.explainButton, headerBar.historyButton });

    takeReview = std::make_unique<mivodaw::takes::TakeReview> (studio, paths.root);
    auto& review = *takeReview;
    takeStand.levelMatch = levelMatch;

    auto& h = review.hooks;
    h.hearTake = [this] (const juce::File& wav, double bpm, const juce::String& label)
    { hearStrip.request (wav, label, paths.root, bpm); };

    // The walk's focus: the Loop button and the ruler follow the transport's loop.
    h.loopChanged = [this]
    {
        auto& engine = studio.engine;
        headerBar.loopButton.setToggleState (engine.loopOn, juce::dontSendNotification);
        views.ruler.loopStart = engine.loopStart;
        views.ruler.loopEnd = engine.loopEnd;
        views.ruler.repaint();
        pianoRoll.setRegion (engine.loopStart, engine.loopEnd); // the roll highlights the same loop
    };
    h.loopButtonOn = [this] { return headerBar.loopButton.getToggleState(); };
    // The ruler marks the take's hunks, the looped one and a hovered card's.
    h.hunkMarks = [this] (const std::vector<mivodaw::takes::TakeHunk>& hunks, int focused)
    {
        std::vector<Ruler::BeatSpan> spans;
        std::vector<juce::uint8> inaudible;
        for (const auto& hunk : hunks)
        {
            spans.push_back ({ hunk.start, hunk.end });
            inaudible.push_back (hunk.measured() && hunk.inaudible() ? 1 : 0);
        }
        views.ruler.setHunkMarks (std::move (spans), std::move (inaudible), focused);
    };
    h.highlight = [this] (double start, double end) { views.ruler.setHighlight (start, end); };

    // The piano roll follows the take: its link into the take's changes, and
    // the song again when the layer it was open on leaves with the take.
    // (The bound track's name: a take layer's lives in the roll's preview song.)
    h.rollTrackName = [this] { return pianoRoll.boundTrackName(); };
    h.rollVisible = [this] { return pianoRoll.isVisible(); };
    h.rollChanged = [this]
    {
        pianoRoll.refreshNotes(); // the proposal notes' pitches have rows
        refreshHeldBackNotes();
    };

    // Without a take the hear strip hears the song's own render again.
    h.hearSong = [this] { hearSongRender(); };

    // The desk's window side of the review: the canvas, the hear strip's
    // sketch, the roll, and the window's parts that follow the deck.
    auto& s = takeDesk.seams;
    s.rebuildLanes = [this] { rebuildLanes(); };
    s.syncHorizontalScroll = [this] { syncHorizontalScroll(); };
    s.canvas = [this] { return mivodaw::takes::TakeDesk::Seams::Canvas { laneStack.canvasW(), songLengthBeats(), visibleBeats() }; };
    s.showSketch = [this] (mivodaw::takes::TakeSketch sketch)
    { hearStrip.setSketch (std::move (sketch.levels), std::move (sketch.onsets), sketch.seconds, sketch.bpm, sketch.title); };
    s.closeRoll = [this] { closePianoRoll(); };
    s.followTakeInRoll = [this] { followTakeInRoll(); }; // MainViewKeys.cpp
    s.followTakeDeck = [this]
    {
        syncScoreTakeMarks();
        // The live grid shows the song being heard: the take while it is auditioned.
        if (auto* shown = takeStand.auditioningTake ? &takeStand.takeSong : &session.song;
            liveGrid.song != shown || liveGrid.showingTake != takeStand.auditioningTake)
        {
            liveGrid.song = shown;
            liveGrid.showingTake = takeStand.auditioningTake;
            liveGrid.repaint();
        }
        surgicalBadge.followTake (takeStand);
        // The deck takes its place in the layout while a take is shown; the
        // layout pass seats and shows the buttons on it, at every size.
        refreshProposalDeck();
        refreshHeldBackNotes();
        headerBar.refreshTempoReadout(); // the take's tempo while it is heard, the song's again after
        resized();
    };
    takeDesk.review = takeReview.get();
    takeDesk.bindReview();

    viewKeys.registerCommands();

    // The take desk binds itself; the window gives it git and the history
    // tool in the project root, and what only the window does.
    auto& desk = takeDesk;
    const auto root = paths.root;
    desk.historyGit = [root] (const juce::StringArray& args) { return mivodaw::runGit (root, args); };
    desk.historyToolCommand = [root] (const juce::String& song)
    { return mivodaw::takes::historyToolArgs (mivodaw::pythonExe (root), root, song); };

    s.relayout = [this]
    {
        resized();
        repaint();
    };
    s.showHistoryButton = [this] (bool on) { headerBar.historyButton.setToggleState (on, juce::dontSendNotification); };
    s.historyButtonOn = [this] { return headerBar.historyButton.getToggleState(); };
    s.repaintChat = [this] { chatPanel.repaint(); };
    s.laneAnchor = [this] (int track) { return juce::isPositiveAndBelow (track, lanes.size()) ? static_cast<juce::Component*> (lanes[track]) : this; };
    s.showGap = [this] (const mivodaw::takes::GapRecord& gap, const juce::String& blockers)
    {
        recordBandBlockers = blockers;
        if (onRecordBand)
            onRecordBand (gap.factors, gap.blockers); // the action rail's "RECORD BAND" card
    };
    s.setRecButton = [this] (bool on) { headerBar.recButton.setToggleState (on, juce::dontSendNotification); };
    s.recButtonOn = [this] { return headerBar.recButton.getToggleState(); };
    s.recordArmed = [this] (bool on) { recordArmed = on; };
    s.pointLane = [this] (int track) { pointTrack (track, false); };
    s.pressRec = [this] (bool on) { headerBar.recButton.setToggleState (on, juce::sendNotificationSync); };
    s.agentBusy = [this] { return agentBusy; };
    s.ghostView = [this]
    {
        mivodaw::takes::TakeDesk::Seams::GhostView view;
        auto& glass = ghostGlass;
        view.covered = currentMainView() != mainwindow::MainView::arrangement || frostVeil.isVisible() || agentConsole != nullptr
                       || songPicker != nullptr;
        for (int i = 0; i < lanes.size(); ++i)
        {
            const auto* lane = lanes[i];
            view.lanes.push_back ({ glass.getLocalArea (this, lane->getBounds()), lane->isVisible() && lane->getHeight() > 0, laneStack.laneTouchedByTake (i), {} });
        }
        view.canvas = glass.getLocalArea (this, views.lanesRect);
        view.veilReveal = stageVeil.isVisible() ? stageVeil.reveal : 0.0f;
        return view;
    };
    // The lanes rebuilt after the reload read the same pulse, and the
    // window's tick keeps them rendering while it lasts.
    s.showMergePulse = [this] (double stampMs, const std::map<juce::String, std::set<juce::String>>& notes)
    {
        auto& pulse = laneBinder.reviewPulse;
        pulse.stampMs = stampMs;
        pulse.notesByTrack = notes;
        for (auto* lane : lanes)
            lane->repaint();
    };
    s.openCardTrack = [this] (int index, const juce::String& name, bool live) { trackDesk.openCardTrack (index, name, live); };
    desk.ghostGlass = &ghostGlass;
    desk.bindHunks();
    desk.bindHistory();
    desk.bindRecorder();
}

void MainComponent::markHeldBackNotes() { takeCards.markHeldNotes (takeStand.heldBackNotes); }

void MainComponent::refreshHeldBackNotes()
{
    // The roll marks the take notes of its track that are held back.
    pianoRoll.setHeldBack (mivodaw::roll::heldAddedNotes (pianoRoll.proposalChanges(), pianoRoll.boundTrackName(), takeStand.heldBackNotes));
    markHeldBackNotes();
}

// The deck's change summary (the take desk's, through the stand's feed).
void MainComponent::refreshTakeGhosts() { takeDesk.showTakeSummary(); }
