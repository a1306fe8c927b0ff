/*
 * Reads a stored conversation, lets planReplay interleave its messages with its frozen runs, and
 * writes the resulting steps to the panel and the cards in that order.
 */
#include "chat/ConversationReplay.h"
#include "chat/Conversations.h"
#include "chat/FrozenRun.h"

namespace mivodaw::chat
{
ReplayResult replayConversation (ChatPanel& panel, TakeCardsFlow& cards, const juce::File& root, const juce::String& song,
                                 const juce::String& id, bool firstLoad)
{
    ReplayResult out;
    const auto folder = root.getChildFile ("songs/.chat");
    auto log = readConversationLog (conversationLog (folder, song, id));
    // Merged before anything counts messages, so the header's total and the replay window see each
    // streamed text once.
    mergeStreamedRepeats (log.messages);
    out.asks = historyFromLog (log.messages);
    out.skipped = log.skipped;
    if (log.messages.empty())
    {
        if (! firstLoad)
        {
            panel.clearTranscript();
            if (id != "main")
                panel.addLine (4, "new conversation - fresh context; the project's other chats are stored and untouched");
        }
        return out;
    }

    const auto records = readFrozenRecords (chatCardsFile (root, song, id));
    out.skipped += records.skipped;
    juce::String header;
    const auto steps = planReplay (log.messages, records.records, header);
    panel.clearTranscript();
    // Stays set for the header and all steps; a return added inside the loop would leave it set.
    panel.planGuard = true;
    panel.addLine (4, header);
    // The steps point into records, which must outlive this loop.
    for (const auto& step : steps)
    {
        // Log times are seconds, the model takes milliseconds: 12.5 becomes 12500.
        if (step.line) // at its own time, with its own count: a fold of its turn reads as it happened
            panel.model.addReplayedLine (step.line->kind, step.line->text, (juce::int64) (step.line->t * 1000.0), step.line->actions);
        if (step.record != nullptr)
            cards.mint (*step.record);
    }
    panel.planGuard = false;
    out.replayed = true;
    return out;
}
} // namespace mivodaw::chat
