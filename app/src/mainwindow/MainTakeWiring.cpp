// The take desk's window side: the header's review row seated, and the
// panels the desk reaches through its seams, one line a seat (the desk binds
// the review, its hooks, its buttons and the time machine's git itself:
// takes/TakeDesk; the roll follows the take through roll/RollFollow and
// closes by the view's page ask (commands/ViewKeys); the deck, the take's
// cards and the record band's card follow the desk through the stage rails
// (chat/StageRails), the hear strip the stand's hear feed (ears/
// EarsBindings); the Loop button, the ruler, the live grid, the badge, the
// score's marks and the tempo readout follow the take stand's notices
// themselves; the Loop button's state is the header's, a take card's track
// the track desk's and the deck's span label comes through the stand's deck
// feed).
#include "mainwindow/MainComponent.h"
#include "roll/RollFollow.h"
#include "takes/TakeReview.h"

void MainComponent::wireTakeStand()
{
    // The header's review row: seated by the window, bound by the desk.
    auto& t = headerBar.toolbar;
    for (auto* b : { &t.auditionButton, &t.keepButton, &t.passButton, &t.explainButton })
        addChildComponent (b);
    takeDesk.bindReviewButtons ({ t.keepButton, t.passButton, t.auditionButton, t.explainButton, headerBar.historyButton });
    takeDesk.bindRecButton (headerBar.recButton);

    auto& s = takeDesk.seams;
    // The roll and the badge follow the stand themselves (the loop, the
    // roll's link into the take, the held notes, a take that arrived).
    mivodaw::roll::followStand (pianoRoll, studio, rollPreviewSong, [this] { backToSong(); });
    surgicalBadge.followStand (takeStand);
    // The deck's side of the review: the deck takes its place in the layout
    // while a take is shown; the layout pass seats and shows the buttons on
    // it, at every size.
    stageRails.bindTakeDeck (proposalDeck, takeCards, { s.followTakeDeck, s.rollChanged, s.showGap });
    takeDesk.bindReview();

    // The view's page keys and Back, here for Back's place in the command
    // table: after the take review's record, before the lanes' (the key walk
    // tries the added records in table order). Their own bind, with the
    // view's other keys, comes after the lanes.
    viewKeys.registerCommands();

    // The glass and what only the window knows of its view (the lanes are
    // the lane stack's door); the desk's hunks, time machine and recorder.
    takeDesk.bindAfterReview (ghostGlass, [this]
    {
        mivodaw::takes::TakeDesk::Seams::GhostView view;
        view.covered = currentMainView() != mainwindow::MainView::arrangement || frostVeil.isVisible() || agentConsole != nullptr
                       || songPicker != nullptr;
        view.canvas = ghostGlass.getLocalArea (this, views.lanesRect);
        view.veilReveal = stageVeil.isVisible() ? stageVeil.reveal : 0.0f;
        return view;
    });
}

juce::String MainComponent::spanJumpSelfTest() { return mivodaw::studio::spanJumpSelfTest (mivodaw::chat::spanJumpRig (proposalDeck, studio)); }
