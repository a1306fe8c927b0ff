/*
 * Reads and names a song's chat files and works out what the menu and the replay show from them.
 * Both file readers go through readObjects, which tolerates bad lines and counts them.
 * conversationItems, conversationsMenu and conversationForResult form one chain over the same
 * list, while a replay reads the log, merges repeats and then calls planReplay. No state is kept
 * between calls, so the files are read again each time.
 */
#include "chat/Conversations.h"
#include "base/RootWrites.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include <cmath>

namespace mivodaw::chat
{
namespace
{
// Every non-blank line of a file that parses as a JSON object; the others are counted.
template <typename Take>
int readObjects (const juce::File& file, Take&& take)
{
    if (! file.existsAsFile())
        return 0;
    int skipped = 0;
    const auto text = file.loadFileAsString();
    for (auto line : juce::StringArray::fromLines (text))
    {
        line = line.trim();
        if (line.isEmpty())
            continue;
        // Measured in UTF-8 bytes after trimming and checked before parsing, so an oversized line
        // costs no parse.
        if (line.getNumBytesAsUTF8() > longestLogLine)
        {
            ++skipped;
            continue;
        }
        const auto v = base::parseJson (line);
        // The callback sees objects only, as the test short-circuits; a callback that returned
        // false would have its line counted as skipped too.
        if (v.getDynamicObject() == nullptr || ! take (v)) // arrays are not records
            ++skipped;
    }
    return skipped;
}

juce::String textOf (const juce::var& v, const char* key) { return v[key].isVoid() ? juce::String() : v[key].toString(); }
} // namespace

LogRead readConversationLog (const juce::File& file)
{
    LogRead r;
    r.skipped = readObjects (file, [&r] (const juce::var& v)
    {
        const auto& actions = v["actions"];
        // Only numeric counts are taken: -5 is clamped to 0, and the string "3" also gives 0.
        ConversationMessage m { textOf (v, "role"), textOf (v, "text"), textOf (v, "verdict"), (double) v["t"],
                                actions.isInt() || actions.isInt64() || actions.isDouble() ? juce::jlimit (0, 100000, (int) actions) : 0 };
        if (m.role.isNotEmpty()) // a line without a role is no message, and no fault either
            r.messages.push_back (m);
        return true;
    });
    return r;
}

LogRead readFrozenRecords (const juce::File& file)
{
    LogRead r;
    r.skipped = readObjects (file, [&r] (const juce::var& v)
    {
        r.records.push_back (v);
        return true;
    });
    // Keeps the newest runs, as later lines are newer in file order: 15 records lose their first
    // 3. The size check keeps end() - replayedRuns from pointing before begin().
    if ((int) r.records.size() > replayedRuns)
        r.records.erase (r.records.begin(), r.records.end() - replayedRuns);
    return r;
}

juce::String readConversationId (const juce::File& folder, const juce::String& song)
{
    const auto f = folder.getChildFile (song + ".conv");
    const auto id = f.existsAsFile() ? f.loadFileAsString().trim() : juce::String();
    // The id becomes part of a file name in conversationLog, where a "/" would name a path
    // instead.
    return id.isEmpty() || id.containsChar ('/') ? juce::String ("main") : id;
}

bool writeConversationId (const juce::File& folder, const juce::String& song, const juce::String& id)
{
    if (! base::makeFolderInRoot (folder))
        return false;
    const auto bytes = id.toStdString();
    return writeFileWhole (folder.getChildFile (song + ".conv"), bytes.data(), bytes.size());
}

juce::File conversationLog (const juce::File& folder, const juce::String& song, const juce::String& id)
{
    // The "~" separates song from id, and conversationItems relies on it to get the id back. An
    // empty id means main here as well.
    return folder.getChildFile (song + (id.isEmpty() || id == "main" ? juce::String() : "~" + id) + ".jsonl");
}

juce::String newConversationId (juce::int64 nowMs) { return "c" + juce::String::toHexString (nowMs).toLowerCase(); }

juce::String firstAskLabel (const juce::File& log)
{
    for (const auto& m : readConversationLog (log).messages)
        if (m.role == "user")
            return m.text.length() >= 35 ? m.text.substring (0, 34) + "..." : m.text;
    return "(empty chat)";
}

std::vector<ConversationItem> conversationItems (const juce::File& folder, const juce::String& song)
{
    // Main is added by hand because its log has no "~" and the pattern below cannot find it; it is
    // listed even before its log exists.
    std::vector<ConversationItem> items { { "main", "MAIN  -  " + firstAskLabel (conversationLog (folder, song, "main")) } };
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, song + "~*.jsonl"))
    {
        const auto name = f.getFileName();
        // Cards files such as "song~c1f.cards.jsonl" match the pattern too.
        if (name.endsWith (".cards.jsonl"))
            continue;
        const auto id = f.getFileNameWithoutExtension().fromFirstOccurrenceOf ("~", false, false);
        if (id.isEmpty())
            continue;
        items.push_back ({ id, firstAskLabel (f) + "   [" + id + "]" });
    }
    return items;
}

std::vector<ConversationMenuItem> conversationsMenu (const juce::String& song, const std::vector<ConversationItem>& list,
                                                    const juce::String& currentId, bool takeOnStand)
{
    std::vector<ConversationMenuItem> menu;
    auto add = [&menu] (ConversationMenuItem::Kind kind, const juce::String& text, int result, bool enabled, bool ticked)
    { menu.push_back ({ kind, text, result, enabled, ticked }); };
    add (ConversationMenuItem::header, "CONVERSATIONS - " + song, 0, true, false);
    add (ConversationMenuItem::item, "NEW CHAT", 1, ! takeOnStand, false);
    add (ConversationMenuItem::separator, {}, 0, true, false);
    // The result encodes the list position, so conversationForResult must be given the same list,
    // in the same order, as this menu.
    for (size_t i = 0; i < list.size(); ++i)
        add (ConversationMenuItem::item, list[i].label, 100 + (int) i, true, list[i].id == currentId);
    return menu;
}

std::optional<juce::String> conversationForResult (int result, const std::vector<ConversationItem>& list, juce::int64 nowMs)
{
    if (result == 1)
        return newConversationId (nowMs);
    // With three conversations, 100 to 102 select one and 103 selects none.
    if (result >= 100 && result - 100 < (int) list.size())
        return list[(size_t) (result - 100)].id;
    return std::nullopt;
}

void mergeStreamedRepeats (std::vector<ConversationMessage>& m)
{
    auto spoken = [] (const ConversationMessage& x) { return x.role == "agent" || x.role == "note"; };
    // j stays put after a merge so that the survivor is compared with the next line: "He",
    // "Hello", "Hello there" collapse into one. Starting at 1 makes empty and single-message logs
    // pass through unchanged.
    for (size_t j = 1; j < m.size();)
    {
        auto& a = m[j - 1];
        const auto& b = m[j];
        // Every string starts with an empty one, so without the emptiness checks a blank line
        // would be swallowed by its neighbour.
        if (spoken (a) && spoken (b) && a.text.isNotEmpty() && b.text.isNotEmpty()
            && (a.text.startsWith (b.text) || b.text.startsWith (a.text)))
        {
            // On equal length the later message wins, bringing its own time and action count
            // along.
            if (b.text.length() >= a.text.length())
                a = b;
            m.erase (m.begin() + (std::ptrdiff_t) j);
        }
        else
            ++j;
    }
}

juce::StringArray historyFromLog (const std::vector<ConversationMessage>& messages)
{
    juce::StringArray history;
    for (const auto& m : messages)
    {
        if (m.role != "user")
            continue;
        const auto ask = m.text.trim();
        if (ask.isEmpty() || ask.startsWith ("/"))
            continue;
        // Dropping the earlier copy first moves a repeated ask to the end: "a", "b", "a" gives
        // "b", "a". The oldest entries then fall off the front.
        history.removeString (ask);
        history.add (ask);
        while (history.size() > historyLength)
            history.remove (0);
    }
    return history;
}

std::optional<ReplayLine> replayLineOf (const ConversationMessage& m)
{
    // Missing, negative and non-finite times all become 0.
    const double t = std::isfinite (m.t) && m.t > 0.0 ? m.t : 0.0;
    if (m.role == "user")
        return ReplayLine { 0, m.text, t, 0 };
    if (m.role == "agent" || m.role == "note")
        return ReplayLine { 1, m.text, t, m.actions };
    if (m.role == "event")
        return ReplayLine { 4, m.text, t, 0 };
    if (m.role == "verdict")
    {
        if (m.verdict == "accept")
            return ReplayLine { 4, "you ACCEPTED this take", t, 0 };
        // Any verdict other than "accept" reads as a rejection, with the message text as its
        // reason when there is one.
        return ReplayLine { 4, "you REJECTED this take" + (m.text.isNotEmpty() ? ": " + m.text : juce::String()), t, 0 };
    }
    return std::nullopt;
}

juce::String replayHeader (int n, int s)
{
    return juce::String (n) + " earlier messages on this project"
           + (s > 0 ? " (replaying the last " + juce::String (replayedMessages) + ")" : juce::String()) + " - the conversation continues";
}

std::vector<ReplayStep> planReplay (const std::vector<ConversationMessage>& messages, const std::vector<juce::var>& records, juce::String& header)
{
    std::vector<ReplayStep> steps;
    const int n = (int) messages.size();
    // The index of the first replayed message, which is also the number left out: 75 messages give
    // 15.
    const int s = n > replayedMessages ? n - replayedMessages : 0;
    header = replayHeader (n, s);
    const double t0 = n > 0 ? messages[(size_t) s].t : 0.0;
    std::vector<const juce::var*> kept;
    // A record without a time reads as 0, so it is dropped once the first replayed message is
    // later than 2 s. The kept pointers refer to the caller's vector, which must stay unchanged
    // while the steps are in use.
    for (const auto& r : records)
        if (! ((double) r["t"] < t0 - 2.0))
            kept.push_back (&r);
    size_t next = 0;
    for (int i = s; i < n; ++i)
    {
        const auto& m = messages[(size_t) i];
        // A role that shows nothing still gets a step with an empty line, and its time still helps
        // to place records.
        steps.push_back ({ replayLineOf (m), nullptr });
        // A record follows the first message no more than 2 s older than it: with messages at 100
        // and 110, a record at 101.5 comes after the first and one at 103 after the second. The
        // cursor only moves forward, so a record with a late time holds back those behind it in
        // the file.
        while (next < kept.size() && (double) (*kept[next])["t"] <= m.t + 2.0)
            steps.push_back ({ std::nullopt, kept[next++] });
    }
    while (next < kept.size())
        steps.push_back ({ std::nullopt, kept[next++] });
    return steps;
}
} // namespace mivodaw::chat
