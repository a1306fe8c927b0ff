// The take review on the take desk: the review's hooks the services answer,
// the header's review row following the stand, the hear strip's sketch of
// a take, a take that changed, and the way back to the song.
#include "takes/TakeDesk.h"
#include "takes/TakeHunks.h"
#include "takes/TakeReview.h"
#include "takes/TakeSketch.h"

namespace mivodaw::takes
{
void TakeDesk::bindReview()
{
    if (review == nullptr)
    {
        ownReview = std::make_unique<TakeReview> (context, root);
        review = ownReview.get();
    }
    review->registerCommands();
    // The keys that act on the take only while one is on the stand or heard.
    auto& stand = context.takeStand();
    context.commands().setConditionTest (studio::CommandCondition::takeOnStand,
                                         [&stand] { return stand.hasPendingTake || stand.auditioningTake; });
    context.session().hooks.loadTake = [this] (const juce::String& stem) { review->loadTake (stem); };

    auto& h = review->hooks;
    h.setStatus = context.statusLine.setter();
    h.later = [this] (int ms, std::function<void()> f) { later (ms, std::move (f)); };
    h.rebuildLanes = [this]
    {
        actions.laneDoors.rebuildLanes();
    };
    h.previewPlayer = [this] { return actions.ensurePreviewPlayer(); };
    h.sketchTake = [this] { sketchTakeForHearStrip(); };
    h.noteSelection = [this] { return &context.currentSelection.noteSelection; };
    // The deck's change summary: when the review says the take changed, and
    // when the deck comes up for a take.
    h.refreshTakeGhosts = [this] { showTakeSummary(); };
    stand.deckFeed.refreshSummary = [this] { showTakeSummary(); };
    // The PASS note box is the deck's: the review opens it and reads its
    // reason through the stand's feed; a box closed without a verdict
    // disarms PASS, so the next press opens it again.
    h.armPass = [&stand]
    {
        if (stand.deckFeed.openNote)
            stand.deckFeed.openNote();
    };
    h.reasonText = [&stand] { return stand.deckFeed.noteText ? stand.deckFeed.noteText() : juce::String(); };
    stand.deckFeed.noteClosed = [this]
    {
        context.takeStand().passArmed = false;
        review->deck.passText = "PASS";
        if (passButton != nullptr)
            passButton->setButtonText ("PASS");
    };

    const auto canvas = [this] { return actions.laneDoors.canvasNow(); };
    const auto followScroll = [this] { actions.laneDoors.syncViewport(); };
    h.showBeatRange = [this, canvas, followScroll] (double start, double length)
    {
        auto& view = context.viewState;
        view.setViewport (start, length > 0 ? canvas().width / length : view.pixelsPerBeat);
        followScroll();
        actions.laneDoors.rebuildLanes();
    };
    // The walk's focus: a range off screen while zoomed in is brought into view.
    h.bringIntoView = [this, canvas, followScroll] (double start, double end)
    {
        const auto c = canvas();
        const double fit = c.songBeats > 1.0 ? c.width / c.songBeats : (double) c.width;
        auto& view = context.viewState;
        const double first = viewStartForFocus (start, end, view.viewStartBeat, c.visibleBeats, view.pixelsPerBeat, fit);
        if (first < 0.0)
            return;
        view.setViewport (first, view.pixelsPerBeat);
        followScroll();
    };

    // The verdict's glass flash over the lanes the take touched: pink for a
    // PASS, green for a merge.
    h.ghostGlass = [this] (bool accepted)
    {
        if (ghostGlass != nullptr)
            ghostGlass->show (accepted);
    };
    h.backToSong = [this] { backToSong(); };
    actions.backToSong = [this] { backToSong(); };
    bindReviewPanels();

    reviewTakeListener = stand.addChangeListener ([this] { showTakeDeck(); });
    // Another song: the Loop button, the ruler and the roll lose the old loop.
    otherSongHeard = context.session().listen ([this] (const studio::SongChange& change)
    {
        if (change.kind == studio::SongChange::Kind::otherSong && review != nullptr && review->hooks.loopChanged)
            review->hooks.loopChanged();
    });
    context.agentHooks.onTakeChanged = [this, &stand]
    {
        // A take that changed while no render of it is shown: a fresh sketch.
        if ((stand.hasPendingTake || stand.takeStreaming) && stand.hearStripSource != 2)
            sketchTakeForHearStrip();
        showTakeDeck();
        actions.laneDoors.rebuildLanes();
        if (stand.hasPendingTake || stand.takeStreaming)
            stand.tell (studio::StandNotice::Kind::takeArrived); // the open roll follows it
    };
}

// The review's hooks that reach the panels, each through its seam (an
// empty seam leaves its panel as it is).
void TakeDesk::bindReviewPanels()
{
    auto& h = review->hooks;
    h.hearTake = [&stand = context.takeStand()] (const juce::File& wav, double bpm, const juce::String& label)
    {
        stand.hearFeed.hear (wav, bpm, label); // the hear strip's, through the stand
    };
    // Without a take the hear strip hears the song's own render again, as
    // it does when a song opens.
    h.hearSong = [this]
    {
        if (auto& hearRender = context.session().hooks.findMasterRender)
            hearRender();
    };
    // The walk's focus: the Loop button, the ruler and the roll follow the
    // transport's loop, each through its own listener on the stand.
    h.loopChanged = [this] { context.takeStand().tell (studio::StandNotice::Kind::loopMoved); };
    // The Loop button's state after its click (without one, the loop flips).
    h.loopButtonOn = [this] { return actions.loopButtonOn ? actions.loopButtonOn() : ! context.engineLink().loopOn; };
    // The ruler marks the take's hunks, the looped one and a hovered card's:
    // the stand holds them and the ruler follows its notice.
    h.hunkMarks = [this] (const std::vector<TakeHunk>& hunks, int focused)
    {
        auto& stand = context.takeStand();
        stand.hunkMarks = hunkMarksOf (hunks, focused);
        stand.tell (studio::StandNotice::Kind::hunksMarked);
    };
    h.highlight = [this] (double start, double end)
    {
        auto& stand = context.takeStand();
        stand.highlight = { start, end };
        stand.tell (studio::StandNotice::Kind::highlighted);
    };
    // The piano roll follows the take: its link into the take's changes, and
    // the song again when the layer it was open on leaves with the take.
    // What the roll shows is the view's: the bound track's name (a take
    // layer's lives in the roll's preview song), and whether its page is up.
    h.rollTrackName = [&onShow = context.view().roll]
    {
        const bool bound = onShow.song != nullptr && juce::isPositiveAndBelow (onShow.track, (int) onShow.song->tracks.size());
        return bound ? onShow.song->tracks[(size_t) onShow.track].name : juce::String();
    };
    h.rollVisible = [&onShow = context.view().roll] { return onShow.shown; };
    // The deck's chip names the span it jumps to.
    h.spanLabel = [&feed = context.takeStand().deckFeed] { return feed.spanLabel ? feed.spanLabel() : juce::String(); };
    h.rollChanged = [this]
    {
        context.takeStand().tell (studio::StandNotice::Kind::rollLinked); // the roll draws its rows and held notes again
        if (seams.rollChanged)
            seams.rollChanged();
    };
}

studio::HunkMarks TakeDesk::hunkMarksOf (const std::vector<TakeHunk>& hunks, int focused)
{
    studio::HunkMarks marks;
    for (const auto& hunk : hunks)
    {
        marks.spans.emplace_back (hunk.start, hunk.end);
        marks.inaudible.push_back (hunk.measured() && hunk.inaudible() ? 1 : 0);
    }
    marks.focused = focused;
    return marks;
}

void TakeDesk::showTakeDeck()
{
    if (review == nullptr)
        return;

    const auto& d = review->deck;
    const auto& stand = context.takeStand();
    if (keepButton != nullptr)
    {
        const bool streamingOnly = ! stand.hasPendingTake && stand.takeStreaming;
        keepButton->setEnabled (d.keepEnabled);
        passButton->setEnabled (d.passEnabled);
        auditionButton->setEnabled (d.auditionEnabled);
        explainButton->setEnabled (d.explainEnabled);
        keepButton->setButtonText (d.keepText);
        passButton->setButtonText (d.passText);
        explainButton->setButtonText (d.explainText);
        auditionButton->setButtonText (streamingOnly ? juce::String (stand.listeningTake ? "Listen: LIVE" : "Listen live") : d.auditionText);
        auditionButton->setTooltip ("A/B the take against the current song");
    }
    // The panels that follow the deck by themselves (the score's marks, the
    // live grid, the badge, the tempo readout), then the window's parts.
    stand.tell (studio::StandNotice::Kind::deckShown);
    if (seams.followTakeDeck)
        seams.followTakeDeck();
}

std::array<bool, 4> TakeDesk::takeButtonsWanted() const
{
    if (review == nullptr)
        return {};
    const auto& d = review->deck;
    const auto& stand = context.takeStand();
    const bool streamingOnly = ! stand.hasPendingTake && stand.takeStreaming;
    return { d.shown, d.shown, (d.shown && d.auditionShown) || streamingOnly, d.shown };
}

void TakeDesk::sketchTakeForHearStrip()
{
    auto& stand = context.takeStand();
    const auto& session = context.session();
    stand.hearFeed.sketch (sketchTake (stand.takeSong, session.song, session.songName));
    stand.hearStripSource = 1;
}

void TakeDesk::backToSong()
{
    auto& session = context.session();
    session.saveSongAndJournal();
    auto& engine = context.engineLink();
    engine.stopPlayback();
    engine.rebuildEngine (session.song); // always: whatever the roll auditioned, the song plays next
    // Hides the roll and its Back button; the ruler and the lanes come back
    // unless a page covers them, the scroll bar only while zoomed past fit.
    context.view().pageAsks.close (studio::Page::pianoRoll);
    actions.laneDoors.rebuildLanes();
}
void TakeDesk::showTakeSummary()
{
    const auto& stand = context.takeStand();
    stand.deckFeed.summary (summarizeTake (stand.takeChanges, context.song(), stand.takeSong));
}
} // namespace mivodaw::takes
