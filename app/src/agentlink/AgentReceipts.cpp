// The receipts the producer appends for every edit it made, the selection
// summary, and the fresh-proposal test the ask and the verbs share.
#include "agentlink/AgentLink.h"
#include "agentlink/SongFiles.h"
#include "agentlink/ToolJson.h"
#include "base/Json.h"
#include "base/Threads.h"

namespace mivodaw
{
void AgentLink::pollReceipts()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (receiptsTail.file == juce::File())
        return;

    if (! receiptsBacklog())
    {
        auto batch = receiptsTail.read();
        receiptsOffset = receiptsTail.offset;
        if (batch.refusedLineBytes >= 0)
            hooks.logLine ("[ui] skipped a receipt line of " + juce::String (batch.refusedLineBytes) + " bytes (over 1 MiB)");
        receiptLines = std::move (batch.lines);
        nextReceipt = 0;
    }

    // Within the event tail's time budget; what is left waits for the next call.
    const auto limits = toolJsonLimits ((std::size_t) EventTail::maxLineBytes);
    const auto started = events.budgetClockMs();
    while (receiptsBacklog())
    {
        const auto& line = receiptLines[nextReceipt++];
        const auto text = juce::String::fromUTF8 (line.data(), (int) line.size()).trim();
        if (text.isNotEmpty())
        {
            juce::Result result = juce::Result::ok();
            hooks.cardsFromReceipt (base::parseJson (text, limits, result)); // void when it does not parse
        }
        if (events.budgetClockMs() - started >= AgentEvents::handleBudgetMs)
            break;
    }
    if (! receiptsBacklog())
    {
        receiptLines.clear();
        nextReceipt = 0;
    }
}

void AgentLink::selectionSummary (const std::map<int, std::set<int>>& blockNotes,
                                  const std::map<int, std::set<int>>& blockClips)
{
    if (const auto text = selectionSummaryText (blockNotes, blockClips); text.isNotEmpty())
        hooks.showStatus (text);
    refreshPins();
}

bool AgentLink::hasFreshProposal() const
{
    const auto song = currentSong ? currentSong() : requests.songName;
    if (song.isEmpty())
        return false;
    const auto songs = projectRoot.getChildFile ("songs");
    const auto proposal = songs.getChildFile ("_prop_" + song + ".json");
    const auto songFile = songs.getChildFile (song + ".json");
    if (! isPlainSongName (song) || ! proposal.existsAsFile() || ! songFile.existsAsFile())
        return false;
    if (proposal.getLastModificationTime().toMilliseconds() < songFile.getLastModificationTime().toMilliseconds())
        return false;

    // A file that does not read as a song is no take waiting: an ask that
    // revised it would fail, and so would every ask after it. Read once per
    // version of the file.
    const auto key = proposal.getFullPathName() + "|" + juce::String (proposal.getSize()) + "|"
                     + juce::String (proposal.getLastModificationTime().toMilliseconds());
    if (key != freshProposalKey)
    {
        Song take;
        freshProposalKey = key;
        freshProposalReads = readTakeSong (proposal, take);
    }
    return freshProposalReads;
}
} // namespace mivodaw
