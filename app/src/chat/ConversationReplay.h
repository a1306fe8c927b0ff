#pragma once
// A conversation into the transcript: its log read and its streamed repeats
// merged, then a header, the newest 60 messages and the frozen runs of its
// cards file as marked cards after the message each belongs to. An empty
// conversation clears the transcript (a first load leaves it), with a line
// for a new conversation. Message thread.
#include "chat/TakeCardsFlow.h"

namespace mivodaw::chat
{
struct ReplayResult
{
    juce::StringArray asks; // the prompt history the log refills
    int skipped = 0;        // unreadable lines of the log and the cards file
    bool replayed = false;  // the log held messages
};

ReplayResult replayConversation (ChatPanel&, TakeCardsFlow&, const juce::File& projectRoot, const juce::String& song,
                                 const juce::String& conversationId, bool firstLoad);
} // namespace mivodaw::chat
