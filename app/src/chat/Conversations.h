#pragma once
// A song's conversations with the producer as plain rules: the current
// conversation's id file, the logs the producer keeps (one JSON object per
// line), the menu's list of conversations with their first asks, the merging
// of streamed repeats, the prompt history the asks refill, and the replay of
// a conversation into the transcript: its header, the newest 60 messages and
// the frozen runs placed after the message each belongs to. Message thread.
#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

namespace mivodaw::chat
{
inline constexpr int replayedMessages = 60;
inline constexpr int replayedRuns = 12;
inline constexpr int historyLength = 50;
inline constexpr size_t longestLogLine = 1 << 20; // longer lines are skipped

struct ConversationMessage
{
    juce::String role, text, verdict;
    double t = 0.0;
    int actions = 0; // an agent line's "actions": the tool actions of its run
};

// What a log or cards file held: its objects in file order, and how many
// non-blank lines were skipped (broken, not an object, over 1 MiB).
struct LogRead
{
    std::vector<ConversationMessage> messages; // conversation logs: lines with a role
    std::vector<juce::var> records;            // cards files: every object
    int skipped = 0;
};
LogRead readConversationLog (const juce::File&);
LogRead readFrozenRecords (const juce::File&);

// songs/.chat/<song>.conv: the current id, "main" when missing, blank or holding a "/".
juce::String readConversationId (const juce::File& chatFolder, const juce::String& song);
// Writes the id whole; false when it could not be written.
bool writeConversationId (const juce::File& chatFolder, const juce::String& song, const juce::String& id);
// <song>.jsonl for main, <song>~<id>.jsonl otherwise.
juce::File conversationLog (const juce::File& chatFolder, const juce::String& song, const juce::String& id);
// "c" and the time in ms as lower-case hexadecimal.
juce::String newConversationId (juce::int64 nowMs);

// "(empty chat)", or the first ask's first 34 characters ("..." when longer than 34).
juce::String firstAskLabel (const juce::File& log);

struct ConversationItem
{
    juce::String id, label;
};
// Main first ("MAIN  -  " and its first ask), then every <song>~<id>.jsonl
// of the folder in listing order (cards files and empty ids left out).
std::vector<ConversationItem> conversationItems (const juce::File& chatFolder, const juce::String& song);

// The conversations menu as an item list: a header, NEW CHAT (result 1,
// disabled while a take is on the stand), a separator, then one item per
// conversation (result 100 + index, ticked when current).
struct ConversationMenuItem
{
    enum Kind
    {
        header,
        item,
        separator
    } kind = item;
    juce::String text;
    int result = 0;
    bool enabled = true, ticked = false;
};
std::vector<ConversationMenuItem> conversationsMenu (const juce::String& song, const std::vector<ConversationItem>&,
                                                    const juce::String& currentId, bool takeOnStand);
// The conversation a menu result switches to: a new id for NEW CHAT, the
// listed id for 100 + index, none otherwise (0 when dismissed, past the list).
std::optional<juce::String> conversationForResult (int result, const std::vector<ConversationItem>&, juce::int64 nowMs);

// Consecutive agent or note lines where one text begins with the other keep the longer.
void mergeStreamedRepeats (std::vector<ConversationMessage>&);

// The asks of the log, trimmed, without "/" commands, each once at its newest place, at most 50.
juce::StringArray historyFromLog (const std::vector<ConversationMessage>&);

// One transcript line of the replay.
struct ReplayLine
{
    int kind = 0;
    juce::String text;
    double t = 0.0;  // the message's own time (seconds since the epoch; 0 when it had none)
    int actions = 0; // the tool actions it stands for
};
// The transcript text of a message; nothing for roles that show nothing.
std::optional<ReplayLine> replayLineOf (const ConversationMessage&);
// "<n> earlier messages on this project[ (replaying the last 60)] - the conversation continues".
juce::String replayHeader (int messageCount, int firstReplayed);

// The replay in order: the header, then per replayed message its line and the
// records that belong after it; records more than 2 s before the first
// replayed message are left out, those after the last message close the replay.
struct ReplayStep
{
    std::optional<ReplayLine> line;
    const juce::var* record = nullptr;
};
std::vector<ReplayStep> planReplay (const std::vector<ConversationMessage>&, const std::vector<juce::var>& records, juce::String& header);
} // namespace mivodaw::chat
