// The hunk measures and the review records on the take desk.
#include "takes/TakeDesk.h"
#include "takes/TakeReview.h"

namespace mivodaw::takes
{
void TakeDesk::bindHunks()
{
    hunkMeasures = std::make_unique<HunkMeasures> (context, root);
    auto& h = hunkMeasures->hooks;
    h.later = [this] (int ms, std::function<void()> f) { later (ms, std::move (f)); };
    h.setStatus = context.statusLine.setter();
    h.previewPlayer = [this] { return actions.ensurePreviewPlayer(); };
    h.stopPlayback = [this] { context.engineLink().stopPlayback(); };
    h.showReadout = [this] (const HunkReadout& r, const std::vector<TakeHunk>& hunks)
    {
        context.takeStand().deckFeed.walker (r);
        // The ruler's marks have one feed: the take review's, from the same hunks.
        if (review != nullptr)
            review->markHunks (hunks);
    };

    if (review != nullptr)
        review->hooks.refreshHunkResiduals = [this] (const std::vector<TakeHunk>& hunks) { hunkMeasures->refreshHunkResiduals (hunks); };
    actions.hearTheNull = [this] { hunkMeasures->hearTheNull(); };

    // The agent's events: a new take render (its analysis) may change the
    // residuals; the gap and court records are read when the agent says so.
    auto previous = std::move (context.agentHooks.onOtherEvent);
    context.agentHooks.onOtherEvent = [this, previous] (const juce::String& kind, const juce::var& event)
    {
        if (previous)
            previous (kind, event);
        readTakeRecords (kind, event);
        const auto& stand = context.takeStand();
        if (kind == "analysis" && (stand.hasPendingTake || stand.takeStreaming))
            hunkMeasures->refreshHunkResiduals();
    };
}

void TakeDesk::readTakeRecords (const juce::String& kind, const juce::var& event)
{
    const auto& song = context.session().songName;
    const auto& stand = context.takeStand();
    if (song.isEmpty() || ! (stand.hasPendingTake || stand.takeStreaming))
        return;
    if (kind == "frontier")
    {
        GapRecord gap;
        if (! readFrontierGap (root.getChildFile ("eval/frontier_gap.jsonl"), proposalId (song), gap))
            return;
        const auto line = event["text"].toString();
        const int blockersAt = line.indexOf ("blockers:");
        stand.deckFeed.band (gap);
        recordBandBlockers = blockersAt < 0 ? juce::String() : line.substring (blockersAt + 9).trim();
        if (seams.showGap)
            seams.showGap (gap);
    }
    else if (kind == "analysis" && event["which"].toString().containsIgnoreCase ("prop"))
    {
        CourtRound round;
        if (! readCourtRound (root.getChildFile ("telemetry/court_rounds.jsonl"), proposalId (song), round))
            return;
        stand.deckFeed.rounds (round);
    }
}
} // namespace mivodaw::takes
