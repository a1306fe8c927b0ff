// The take review's wiring: the review over the window's services, its
// commands, the session's leftover-take hook, and the deck's buttons that
// follow the take stand.
#include "mainwindow/MainComponent.h"
#include "takes/TakeReview.h"

void MainComponent::wireTakeStand()
{
    takeReview = std::make_unique<mivodaw::takes::TakeReview> (studio, paths.root);
    auto& review = *takeReview;
    review.registerCommands();
    takeStand.levelMatch = levelMatch;

    session.hooks.loadTake = [this] (const juce::String& stem) { takeReview->loadTake (stem); };

    auto& h = review.hooks;
    h.setStatus = [this] (const juce::String& text) { setStatus (text); };
    h.later = [this] (int ms, std::function<void()> f) { later (ms, std::move (f)); };
    h.rebuildLanes = [this] { rebuildLanes(); };
    h.hearTake = [this] (const juce::File& wav, double bpm, const juce::String& label)
    { hearStrip.request (wav, label, paths.root, bpm); };
    h.previewPlayer = [this] { return actions.ensurePreviewPlayer(); };
    h.showBeatRange = [this] (double start, double length)
    {
        viewStartBeat = start;
        pixelsPerBeat = length > 0 ? canvasW() / length : pixelsPerBeat;
        syncHorizontalScroll();
        rebuildLanes();
    };

    takeStandListener = takeStand.addChangeListener ([this] { showTakeDeck(); });
    studio.agentHooks.onTakeChanged = [this]
    {
        showTakeDeck();
        rebuildLanes();
    };
}

void MainComponent::showTakeDeck()
{
    if (takeReview == nullptr)
        return;

    const auto& d = takeReview->deck;
    auto& t = toolbar;
    const bool streamingOnly = ! takeStand.hasPendingTake && takeStand.takeStreaming;
    t.keepButton.setEnabled (d.keepEnabled);
    t.passButton.setEnabled (d.passEnabled);
    t.auditionButton.setEnabled (d.auditionEnabled);
    t.explainButton.setEnabled (d.explainEnabled);
    t.keepButton.setButtonText (d.keepText);
    t.passButton.setButtonText (d.passText);
    t.explainButton.setButtonText (d.explainText);
    t.auditionButton.setButtonText (streamingOnly ? juce::String (takeStand.listeningTake ? "Listen: LIVE" : "Listen live")
                                                  : d.auditionText);
    t.auditionButton.setTooltip ("A/B the take against the current song");
    syncScoreTakeMarks();
    feedSurgicalBadge();
    // The deck takes its place in the layout while a take is shown; the
    // layout pass seats and shows the buttons on it, at every size.
    refreshProposalDeck();
    resized();
}

std::array<bool, 4> MainComponent::takeButtonsWanted() const
{
    if (takeReview == nullptr)
        return {};
    const auto& d = takeReview->deck;
    const bool streamingOnly = ! takeStand.hasPendingTake && takeStand.takeStreaming;
    return { d.shown, d.shown, (d.shown && d.auditionShown) || streamingOnly, d.shown };
}

void MainComponent::feedSurgicalBadge()
{
    // The badge speaks for the take on the stand only; with no take (or a take
    // without a verdict) it is emptied, which the layout turns into hidden.
    const auto text = takeStand.hasPendingTake ? takeStand.badgeText : juce::String();
    juce::String tooltip = text;
    if (text.isNotEmpty() && surgicalBadge.onClick)
        tooltip << "\nclick: HEAR the null - exactly what the take changes; everything untouched cancels to silence";
    surgicalBadge.setVerification (text, theme::green, text.isEmpty() ? juce::String() : tooltip);
    surgicalBadge.setMouseCursor (text.isNotEmpty() && surgicalBadge.onClick ? juce::MouseCursor::PointingHandCursor
                                                                             : juce::MouseCursor::NormalCursor);
    if (text.isEmpty())
        surgicalBadge.setVisible (false);
}
