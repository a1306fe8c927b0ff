/*
 * Connects the proposal deck to the rest of the window by filling callbacks on both sides.
 * Readouts travel inward: the feed's lambdas copy take data into the deck's fields and ask for a
 * repaint. Clicks and keys travel outward, through the deck's callbacks to window actions, the
 * take's actions or the command table. The lambdas hold references, so the deck, feed, context and
 * actions must outlive the callbacks. followTakeStand works by pulling: it asks for the summary
 * again, copies the stand's state and then refreshes the deck's mode.
 */
#include "chat/DeckBindings.h"
#include "base/SnapshotSwitch.h"
#include "studio/HookRules.h"
#include "theme/UiClock.h"

namespace mivodaw::chat
{
void bindTakeReadouts (ProposalDeck& deck, studio::ProposalFeed& feed)
{
    feed.showWalker = [&deck] (const studio::HunkReadout& r)
    {
        // Compares first, so the same reading sent again costs no repaint; the other readouts
        // below repaint each time.
        if (deck.hunkIndex != r.position || deck.hunkCount != r.count || deck.loudHunks != r.audible)
        {
            deck.hunkIndex = r.position;
            deck.hunkCount = r.count;
            deck.loudHunks = r.audible;
            deck.repaint();
        }
    };
    feed.showBand = [&deck] (const studio::GapRecord& gap)
    {
        deck.bandIn = gap.inBand;
        deck.bandJudged = gap.judged;
        deck.bandLines = gap.blockers;
        deck.repaint();
    };
    feed.showRounds = [&deck] (const studio::CourtRound& round)
    {
        deck.roundCount = round.round;
        deck.roundFirst = round.before;
        deck.roundLast = round.after;
        deck.roundLines = round.remaining;
        deck.repaint();
    };
    feed.showSummary = [&deck] (const studio::TakeSummary& summary) { showTakeSummary (deck, summary); };
    feed.openNote = [&deck] { deck.openNote(); };
    feed.noteText = [&deck] { return deck.noteBox.getText(); };
    feed.spanLabel = [&deck] { return deck.spanLabel; };
    deck.onNoteClosed = [&feed]
    {
        // Tested when the note closes rather than when bound, so noteClosed may be set, replaced
        // or emptied later.
        if (feed.noteClosed)
            feed.noteClosed();
    };
}

void showTakeSummary (ProposalDeck& deck, const studio::TakeSummary& summary)
{
    // Must run before the fields below are overwritten, as it weighs the new summary against the
    // totals still on the deck.
    const bool differs = studio::summaryDiffers (summary, deck.notesAdded, deck.notesRemoved, deck.notesChanged,
                                                 deck.propertyChanges, deck.trackChips.size());
    deck.trackChips.clear();
    for (const auto& chip : summary.chips)
        deck.trackChips.push_back ({ chip.label, chip.colour });
    deck.sectionNames = summary.sections;
    deck.notesAdded = summary.added;
    deck.notesRemoved = summary.removed;
    deck.notesChanged = summary.moved;
    deck.propertyChanges = summary.props;
    if (differs && deck.ticked && ! deck.stillMode && ! base::snapshotSwitchOn())
    {
        deck.flash = 1.0f;
        deck.flashAt = theme::nowMs();
    }
    deck.spanStartBeat = summary.spanStart;
    deck.spanEndBeat = summary.spanEnd;
    deck.spanLabel = summary.spanLabel;
    deck.repaint();
}

bool followTakeStand (ProposalDeck& deck, const studio::TakeStand& s, bool agentBusy)
{
    const int wanted = wantedDeckMode (s.auditioningTake, s.listeningTake, s.takeStreaming, s.hasPendingTake);
    if (wanted != 0)
        s.deckFeed.summaryAgain(); // the take's chips, totals, sections and span

    deck.matchJewelShown = s.matchChip.active;
    deck.matchWaiting = s.matchChip.waiting;
    deck.levelMatched = s.levelMatch;
    deck.matchGainDb = s.matchChip.gainDb;
    // Can only switch the clock off: a clock that is hidden stays hidden here even when a run is
    // going.
    deck.runClockShown = deck.runClockShown && agentBusy;

    auto& bar = deck.itemsBar;
    bar.items = s.cherryItems;
    bar.heldBack = s.cherrySet;
    // Needs a pending take as well as a visible mode, so while a first take is still streaming the
    // bar stays hidden even if items are listed.
    bar.setVisible (wanted != 0 && s.hasPendingTake && s.cherryItems.size() >= 2);
    bar.repaint();

    return deck.refreshMode (wanted);
}

void followTakeStand (ProposalDeck& deck, TakeCardsFlow& cards, studio::Studio& studio)
{
    if (followTakeStand (deck, studio.takes, studio.agentHooks.run.busy))
        studio.viewState.layout.relayout();
    cards.refreshWithHeldNotes();
}

void bindProposalDeck (ProposalDeck& deck, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    hooks.bind ("deck.onShowTakeSpan", "showTakeSpanAction", deck.onShowTakeSpan, [&actions] (double a, double b) { actions.showTakeSpanAction (a, b); },
                0.0, 4.0);
    hooks.bind ("deck.onPassWithReason", "passWithReasonAction", deck.onPassWithReason,
                [&actions] (const juce::String& r) { actions.passWithReasonAction (r); }, juce::String());
    hooks.bind ("deck.onRelayout", "", deck.onRelayout, [&context] { context.view().layout.relayout(); });
    // A song opening sweeps the deck busy while it runs.
    context.session().hooks.openingSweep = [&deck] (bool busy) { deck.setBusy (busy); };
    hooks.bind ("deck.onWalkToHunk", "walkToHunkAction", deck.onWalkToHunk, [&actions] (int h) { actions.walkToHunkAction (h); }, 0);
    hooks.bind ("deck.onLevelMatch", "toggleLevelMatchAction", deck.onLevelMatch, [&actions, &context]
    {
        actions.toggleLevelMatchAction();
        // Read after the toggle has been called, so the line reports the switch as the stand holds
        // it then.
        context.logLine (studio::levelMatchSwitchLine (context.takeStand().levelMatch, true)); // the level-match switch's log line
    });

    // The actions pointer is fetched on each click, not kept, and a null one makes the click do
    // nothing.
    deck.itemsBar.onToggle = [&context] (int item)
    {
        if (auto* review = context.takeStand().actions)
            review->toggleTakeItemAction (item);
    };
    // The last take's loudness, as the factory page shows it (studio/MeterReaders).
    context.meters().lastTakeText = [&deck] { return studio::loudnessText (deck.earsLufs); };
    // The window's feed runs the fade-out; its end hides the deck.
    deck.onClosed = [&deck] { deck.fadeOutDone(); };
    bindTakeReadouts (deck, context.takeStand().deckFeed);
    // The PASS key again from the open note box passes with what it holds,
    // as the second press does from anywhere else.
    deck.noteBox.onCommandKey = [&context] (const juce::KeyPress& key)
    {
        // Looked up on each key press, so a changed key binding is followed at once. A key code of
        // 0 means the command has no key and must not match. The command runs only after all the
        // tests before it hold, and its own result then decides the return value.
        auto& table = context.commands();
        const auto* pass = table.find ("proposal.pass");
        return pass != nullptr && pass->key.getKeyCode() != 0 && pass->key == key && table.run ("proposal.pass");
    };
}
} // namespace mivodaw::chat
