// The hunk measures over the window: the residual readout shown on the deck's
// walker and the ruler's marks, the null played through the preview player,
// and the producer's review records read into the deck when the agent says
// they changed.
#include "mainwindow/MainComponent.h"
#include "takes/TakeRecords.h"

void MainComponent::wireHunkMeasures()
{
    hunkMeasures = std::make_unique<mivodaw::takes::HunkMeasures> (studio, paths.root);
    auto& h = hunkMeasures->hooks;
    h.later = [this] (int ms, std::function<void()> f) { later (ms, std::move (f)); };
    h.setStatus = studio.statusLine.setter();
    h.previewPlayer = [this] { return actions.ensurePreviewPlayer(); };
    h.stopPlayback = [this] { stopPlayback(); };
    h.showReadout = [this] (const mivodaw::takes::HunkReadout& r, const std::vector<mivodaw::takes::TakeHunk>& hunks)
    {
        auto& deck = proposalDeck;
        if (deck.hunkIndex != r.position || deck.hunkCount != r.count || deck.loudHunks != r.audible)
        {
            deck.hunkIndex = r.position;
            deck.hunkCount = r.count;
            deck.loudHunks = r.audible;
            deck.repaint();
        }
        // The ruler's marks have one feed: the take review's, from the same hunks.
        if (takeReview != nullptr)
            takeReview->markHunks (hunks);
    };

    if (takeReview != nullptr)
        takeReview->hooks.refreshHunkResiduals = [this] (const std::vector<mivodaw::takes::TakeHunk>& hunks)
        { hunkMeasures->refreshHunkResiduals (hunks); };
    actions.hearTheNull = [this] { hunkMeasures->hearTheNull(); };

    // The agent's events: a new take render (its analysis) may change the
    // residuals; the gap and court records are read when the agent says so.
    auto previous = std::move (studio.agentHooks.onOtherEvent);
    studio.agentHooks.onOtherEvent = [this, previous] (const juce::String& kind, const juce::var& event)
    {
        if (previous)
            previous (kind, event);
        readTakeRecords (kind, event);
        if (kind == "analysis" && (takeStand.hasPendingTake || takeStand.takeStreaming))
            hunkMeasures->refreshHunkResiduals();
    };
}

void MainComponent::readTakeRecords (const juce::String& kind, const juce::var& event)
{
    using namespace mivodaw::takes;
    const auto& song = session.songName;
    if (song.isEmpty() || ! (takeStand.hasPendingTake || takeStand.takeStreaming))
        return;
    auto& deck = proposalDeck;
    if (kind == "frontier")
    {
        GapRecord gap;
        if (! readFrontierGap (paths.root.getChildFile ("eval/frontier_gap.jsonl"), proposalId (song), gap))
            return;
        deck.bandIn = gap.inBand;
        deck.bandJudged = gap.judged;
        deck.bandLines = gap.blockers;
        deck.repaint();
        const auto line = event["text"].toString();
        const int blockersAt = line.indexOf ("blockers:");
        recordBandBlockers = blockersAt < 0 ? juce::String() : line.substring (blockersAt + 9).trim();
        if (onRecordBand)
            onRecordBand (gap.factors, gap.blockers); // the action rail's "RECORD BAND" card
    }
    else if (kind == "analysis" && event["which"].toString().containsIgnoreCase ("prop"))
    {
        CourtRound round;
        if (! readCourtRound (paths.root.getChildFile ("telemetry/court_rounds.jsonl"), proposalId (song), round))
            return;
        deck.roundCount = round.round;
        deck.roundFirst = round.before;
        deck.roundLast = round.after;
        deck.roundLines = round.remaining;
        deck.repaint();
    }
}
