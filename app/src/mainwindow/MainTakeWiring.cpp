// The take desk's window side: the header's review row seated, and the
// panels the desk reaches through its seams, one line a seat (the desk binds
// the review, its hooks and its buttons itself: takes/TakeDesk; the roll
// follows the take through roll/RollFollow, the hear strip through the
// stand's hear feed (ears/EarsBindings); the Loop button, the ruler, the
// live grid, the badge, the score's marks and the tempo readout follow the
// take stand's notices themselves).
#include "mainwindow/MainComponent.h"
#include "agentlink/SongFiles.h"
#include "roll/RollFollow.h"
#include "score/TakeMarks.h"
#include "takes/TakeReview.h"

void MainComponent::wireTakeStand()
{
    // The header's review row: seated by the window, bound by the desk.
    auto& t = headerBar.toolbar;
    for (auto* b : { &t.auditionButton, &t.keepButton, &t.passButton, &t.explainButton })
        addChildComponent (b);
    takeDesk.bindReviewButtons ({ t.keepButton, t.passButton, t.auditionButton, t.explainButton, headerBar.historyButton });
    takeDesk.bindRecButton (headerBar.recButton);
    takeStand.levelMatch = levelMatch;

    using Desk = mivodaw::takes::TakeDesk;
    auto& s = takeDesk.seams;
    // The review's panels: the hear strip, the roll, the take's cards (the
    // Loop button, the ruler, the live grid and the badge follow the stand
    // themselves).
    // The loop, its link into the take, the held notes, a take that arrived.
    mivodaw::roll::followStand (pianoRoll, studio, rollPreviewSong, [this] { backToSong(); });
    surgicalBadge.followStand (takeStand);
    s.loopButtonOn = [this] { return headerBar.loopButton.getToggleState(); };
    s.rollChanged = [this] { markHeldBackNotes(); }; // the take's cards, after the roll
    // The roll, and the parts that follow the deck (the lanes and the canvas
    // are the lane stack's doors, filled before: lanes/LanesBindings).
    s.closeRoll = [this] { closePianoRoll(); };
    s.followTakeDeck = [this]
    {
        // The deck takes its place in the layout while a take is shown; the
        // layout pass seats and shows the buttons on it, at every size.
        refreshProposalDeck();
        markHeldBackNotes(); // the take's cards (the roll marks its own)
        resized();
    };
    takeDesk.bindReview();
    takeReview->hooks.spanLabel = [this] { return proposalDeck.spanLabel; }; // the deck's chip names the span it jumps to

    viewKeys.registerCommands();

    // The time machine's git runs in the project root (the desk's floor has no git of its own).
    takeDesk.historyGit = [root = paths.root] (const juce::StringArray& args) { return mivodaw::runGit (root, args); };

    s.showGap = [this] (const mivodaw::takes::GapRecord& gap) { stageRails.showRecordBand (proposalDeck, gap.factors); }; // the rail's "RECORD BAND" card
    s.ghostView = [this]
    {
        Desk::Seams::GhostView view;
        view.covered = currentMainView() != mainwindow::MainView::arrangement || frostVeil.isVisible() || agentConsole != nullptr
                       || songPicker != nullptr;
        view.lanes = Desk::Seams::lanesSeenBy (ghostGlass, *this, { lanes.begin(), lanes.end() }, [this] (int i) { return laneStack.laneTouchedByTake (i); });
        view.canvas = ghostGlass.getLocalArea (this, views.lanesRect);
        view.veilReveal = stageVeil.isVisible() ? stageVeil.reveal : 0.0f;
        return view;
    };
    s.openCardTrack = [this] (int index, const juce::String& name, bool live) { trackDesk.openCardTrack (index, name, live); };
    takeDesk.ghostGlass = &ghostGlass;
    takeDesk.bindHunks();
    takeDesk.bindHistory();
    takeDesk.bindRecorder();
}

void MainComponent::syncScoreTakeMarks() { mivodaw::score::syncScoreTakeMarks (views.scorePage, takeStand, session.song); }

void MainComponent::followTakeInRoll() { mivodaw::roll::followTake (pianoRoll, rollPreviewSong, takeStand, session.song, [this] { backToSong(); }); }

juce::String MainComponent::spanJumpSelfTest() { return mivodaw::studio::spanJumpSelfTest (mivodaw::chat::spanJumpRig (proposalDeck, studio)); }
