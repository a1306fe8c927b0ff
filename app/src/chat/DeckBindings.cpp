#include "chat/DeckBindings.h"
#include "studio/HookRules.h"

namespace mivodaw::chat
{
void bindProposalDeck (ProposalDeck& deck, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks, DeckSeams seams)
{
    hooks.bind ("deck.onShowTakeSpan", "showTakeSpanAction", deck.onShowTakeSpan, [&actions] (double a, double b) { actions.showTakeSpanAction (a, b); },
                0.0, 4.0);
    hooks.bind ("deck.onPassWithReason", "passWithReasonAction", deck.onPassWithReason,
                [&actions] (const juce::String& r) { actions.passWithReasonAction (r); }, juce::String());
    hooks.bind ("deck.onRelayout", "", deck.onRelayout, std::move (seams.relayout));
    // A song opening sweeps the deck busy while it runs.
    context.session().hooks.openingSweep = [&deck] (bool busy) { deck.setBusy (busy); };
    hooks.bind ("deck.onWalkToHunk", "walkToHunkAction", deck.onWalkToHunk, [&actions] (int h) { actions.walkToHunkAction (h); }, 0);
    hooks.bind ("deck.onLevelMatch", "toggleLevelMatchAction", deck.onLevelMatch, [&actions, &context]
    {
        actions.toggleLevelMatchAction();
        context.logLine (studio::levelMatchSwitchLine (context.takeStand().levelMatch, true)); // the level-match switch's log line
    });

    deck.itemsBar.onToggle = [&context] (int item)
    {
        if (auto* review = context.takeStand().actions)
            review->toggleTakeItemAction (item);
    };
    // The last take's loudness, as the factory page shows it (studio/MeterReaders).
    context.meters().lastTakeText = [&deck] { return studio::loudnessText (deck.earsLufs); };
    // The window's feed runs the fade-out; its end hides the deck.
    deck.onClosed = [&deck] { deck.fadeOutDone(); };
    // The PASS key again from the open note box passes with what it holds,
    // as the second press does from anywhere else.
    deck.noteBox.onCommandKey = [&context] (const juce::KeyPress& key)
    {
        auto& table = context.commands();
        const auto* pass = table.find ("proposal.pass");
        return pass != nullptr && pass->key.getKeyCode() != 0 && pass->key == key && table.run ("proposal.pass");
    };
}
} // namespace mivodaw::chat
