// A song's conversations: the id file, the logs and cards files with their
// bad lines, the menu's list and labels, merging streamed repeats, the
// prompt history, and the replay's header, lines and frozen-run placement.
#include "TestSupport.h"
#include "chat/Conversations.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::chat;

namespace
{
// Covers a conversation from its files to its replay. The Chats cases write small files into a
// temporary folder and read them back through the id, log, cards and menu functions; the plain
// Conversations cases pass message lists straight to the merging, history, replay and menu-result
// functions. The two halves meet in ConversationMessage, which the log reader yields and the later
// steps take. Times are seconds, and they decide where a frozen run lands among the replayed
// messages.
struct Chats : ::testing::Test
{
    juce::File folder = test::makeTempFolder ("chat").getChildFile ("songs/.chat");
    Chats() { folder.createDirectory(); }

    // Writes one record per line with bare "\n" endings and no byte order mark, so the bytes are
    // the same on each platform.
    void write (const juce::String& name, const juce::StringArray& lines)
    {
        folder.getChildFile (name).replaceWithText (lines.joinIntoString ("\n") + "\n", false, false, "\n");
    }
};

// The empty third field is the verdict, which only the replay lines need.
ConversationMessage msg (const char* role, const juce::String& text, double t = 0)
{
    return { role, text, {}, t };
}

// Joins role and text into one string, so that a single comparison checks count, order, roles and
// texts.
juce::String texts (const std::vector<ConversationMessage>& m)
{
    juce::StringArray out;
    for (const auto& x : m)
        out.add (x.role + ":" + x.text);
    return out.joinIntoString ("|");
}
} // namespace

TEST_F (Chats, TheIdFileFallsBackToMain)
{
    struct Case
    {
        const char* content;
        // The id becomes part of a log's file name, so one with a slash is refused in favour of
        // main. Blanks around a good id are trimmed.
        const char* id;
    } cases[] = { { nullptr, "main" }, { "", "main" }, { "  \n", "main" }, { "../evil", "main" }, { "a/b", "main" }, { " c18f \n", "c18f" } };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.content == nullptr ? "missing" : k.content);
        folder.getChildFile ("demo.conv").deleteFile();
        if (k.content != nullptr)
            folder.getChildFile ("demo.conv").replaceWithText (k.content);
        EXPECT_EQ (readConversationId (folder, "demo"), k.id);
    }
    ASSERT_TRUE (writeConversationId (folder, "demo", "c1a2b"));
    EXPECT_EQ (folder.getChildFile ("demo.conv").loadFileAsString(), "c1a2b");
    // The id is "c" followed by the number in lower-case hex. The menu test below relies on the
    // same rule: 1000 is 0x3e8 and gives "c3e8".
    EXPECT_EQ (newConversationId (0x18c2ABCDEF0), "c18c2abcdef0");
    // The main conversation has no suffix; the others add "~" and their id.
    EXPECT_EQ (conversationLog (folder, "demo", "main").getFileName(), "demo.jsonl");
    EXPECT_EQ (conversationLog (folder, "demo", "c1").getFileName(), "demo~c1.jsonl");
}

TEST_F (Chats, LogsSkipBadLinesAndTheMenuListsConversations)
{
    // The text alone is exactly 1 MiB, so the 28 characters of JSON around it push the line over
    // the limit.
    const auto huge = "{\"role\": \"user\", \"text\": \"" + juce::String::repeatedString ("x", 1 << 20) + "\"}";
    write ("demo.jsonl", { R"({"role": "user", "text": "make the chorus brighter and wider now"})", "{broken", "[1, 2]", "", huge,
                           R"({"text": "no role"})", R"({"role": "agent", "text": "ok", "t": 5.5})" });
    const auto log = readConversationLog (folder.getChildFile ("demo.jsonl"));
    EXPECT_EQ (texts (log.messages), "user:make the chorus brighter and wider now|agent:ok");
    // The blank line and the record without a role are dropped too, but they are not counted as
    // skipped.
    EXPECT_EQ (log.skipped, 3); // broken, not an object, over 1 MiB
    EXPECT_DOUBLE_EQ (log.messages[1].t, 5.5);

    write ("demo~c1.jsonl", { R"({"role": "user", "text": "exactly thirty-four characters ok"})" });
    write ("demo~c2.jsonl", { R"({"role": "agent", "text": "hi"})" });
    // This file and the next two must stay out of the menu: a cards file, a log with an empty id,
    // and another song's log.
    write ("demo~c1.cards.jsonl", { "{}" });
    write ("demo~.jsonl", { "{}" });
    write ("other~c9.jsonl", { "{}" });
    auto items = conversationItems (folder, "demo");
    // The order in which a folder lists its files is not fixed, so the rest is sorted by id before
    // it is compared. Main stays where it is because it must come first.
    std::sort (items.begin() + 1, items.end(), [] (auto& a, auto& b) { return a.id < b.id; });
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].id, "main");
    // The ask has 38 characters and is cut to its first 34, "make the chorus brighter and wider",
    // before the dots are added.
    EXPECT_EQ (items[0].label, "MAIN  -  make the chorus brighter and wider...");
    EXPECT_EQ (juce::String ("exactly thirty-four characters ok!").length(), 34);
    EXPECT_EQ (items[1].label, "exactly thirty-four characters ok   [c1]");
    // Only a user's message can name a chat, so a log holding just an agent's reply is labelled as
    // empty.
    EXPECT_EQ (items[2].label, "(empty chat)   [c2]");

    write ("demo~c3.jsonl", { R"({"role": "user", "text": "exactly thirty-four characters ok!"})",
                              R"({"role": "user", "text": "thirty-five characters, one too many"})" });
    EXPECT_EQ (firstAskLabel (folder.getChildFile ("demo~c3.jsonl")), "exactly thirty-four characters ok!");
    write ("demo~c4.jsonl", { R"({"role": "user", "text": "thirty-five characters, one too man"})" });
    // 35 characters are one too many: 34 are kept and three dots follow, even though the result is
    // longer than the ask.
    EXPECT_EQ (firstAskLabel (folder.getChildFile ("demo~c4.jsonl")), "thirty-five characters, one too ma...");
}

TEST (Conversations, StreamedRepeatsMergeAndAsksRefillTheHistory)
{
    // The first three texts each extend the one before, so they collapse into the last, which
    // keeps its own role, note. "go on" does not swallow the user's "go", and its later repeat
    // stays because a user message lies between them.
    std::vector<ConversationMessage> m { msg ("agent", "Here"), msg ("agent", "Here is the"), msg ("note", "Here is the plan"),
                                         msg ("user", "go"), msg ("agent", "go on"), msg ("user", "x"), msg ("agent", "go on") };
    mergeStreamedRepeats (m);
    EXPECT_EQ (texts (m), "note:Here is the plan|user:go|agent:go on|user:x|agent:go on");
    std::vector<ConversationMessage> same { msg ("agent", "a b"), msg ("agent", "a b") };
    mergeStreamedRepeats (same);
    EXPECT_EQ (same.size(), 1u);
    std::vector<ConversationMessage> empty { msg ("agent", ""), msg ("agent", "") };
    mergeStreamedRepeats (empty);
    // Empty texts do not count as repeats, although each is trivially a prefix of the other.
    EXPECT_EQ (empty.size(), 2u);

    std::vector<ConversationMessage> asks { msg ("user", "/grid 16"), msg ("user", "  make it darker  ") };
    for (int i = 0; i < 5; ++i)
        asks.push_back (msg ("user", "again"));
    asks.push_back (msg ("user", "last"));
    asks.push_back (msg ("agent", "reply"));
    // The slash command and the agent's reply are left out, the blanks are trimmed, and five equal
    // asks in a row become one.
    EXPECT_EQ (historyFromLog (asks), juce::StringArray ({ "make it darker", "again", "last" }));
    std::vector<ConversationMessage> many;
    for (int i = 0; i < 70; ++i)
        many.push_back (msg ("user", "ask " + juce::String (i)));
    const auto h = historyFromLog (many);
    EXPECT_EQ (h.size(), 50);
    // Of asks 0 to 69 the newest 50 remain, so the list starts at 70 - 50 = 20, oldest first.
    EXPECT_EQ (h[0], "ask 20");
}

TEST (Conversations, TheReplayHeaderLinesAndFrozenRuns)
{
    struct Line
    {
        const char* role;
        const char* verdict;
        const char* text;
        int kind;
        const char* shown;
    } lines[] = {
        { "user", "", "hi", 0, "hi" },
        { "note", "", "remark", 1, "remark" },
        { "event", "", "rendered", 4, "rendered" },
        { "verdict", "reject", "too busy", 4, "you REJECTED this take: too busy" },
        { "verdict", "reject", "", 4, "you REJECTED this take" },
        { "verdict", "accept", "whatever", 4, "you ACCEPTED this take" },
    };
    for (const auto& k : lines)
    {
        // A rejection carries its text after a colon, or no colon when the text is empty; an
        // acceptance ignores the text. A role that is not replayed, such as "tool" below, yields
        // no line.
        const auto line = replayLineOf ({ k.role, k.text, k.verdict, 0 });
        ASSERT_TRUE (line.has_value()) << k.role;
        EXPECT_EQ (line->kind, k.kind);
        EXPECT_EQ (line->text, k.shown);
    }
    EXPECT_FALSE (replayLineOf (msg ("tool", "x")).has_value());

    // The arguments are the total and the number left out: 75 - 15 = 60 are replayed.
    EXPECT_EQ (replayHeader (5, 0), "5 earlier messages on this project - the conversation continues");
    EXPECT_EQ (replayHeader (75, 15), "75 earlier messages on this project (replaying the last 60) - the conversation continues");

    // 75 messages at t = 100, 110, ...: the replay starts at message 16 (t = 250).
    std::vector<ConversationMessage> m;
    for (int i = 0; i < 75; ++i)
        m.push_back (msg ("user", "m" + juce::String (i + 1), 100.0 + 10.0 * i));
    auto record = [] (double t)
    {
        // The var takes shared ownership of the object, so nothing has to delete it.
        auto* o = new juce::DynamicObject();
        o->setProperty ("t", t);
        return juce::var (o);
    };
    // A record goes after the last message at most 2 s later than itself. 249 + 2 reaches m16 at
    // 250, but 247 + 2 does not, which leaves it before the replayed part. 10000 lies past m75 at
    // 840.
    const std::vector<juce::var> records { record (247), record (249), record (261), record (10000) };
    juce::String header;
    const auto steps = planReplay (m, records, header);
    EXPECT_EQ (header, replayHeader (75, 15));
    juce::StringArray order;
    // A step holds either a line or a record, so the record is read only when there is no line.
    for (const auto& s : steps)
        order.add (s.line ? s.line->text : "R" + juce::String ((double) (*s.record)["t"], 0));
    EXPECT_EQ (order[0], "m16");
    EXPECT_EQ (order[1], "R249"); // 1 s before the first replayed message: after it; 247 is 3 s before: gone
    EXPECT_EQ (order[2], "m17");
    EXPECT_EQ (order[3], "R261"); // within 2 s after m17 (t 260)
    EXPECT_EQ (order[4], "m18");
    EXPECT_EQ (order[order.size() - 1], "R10000"); // later than every message: last
    EXPECT_EQ (order.size(), 60 + 3);
}

TEST_F (Chats, CardsFilesKeepTheNewestTwelveRecords)
{
    juce::StringArray lines { "{broken", "[1]" };
    for (int i = 0; i < 15; ++i)
        lines.add ("{\"t\": " + juce::String (i) + "}");
    write ("demo.cards.jsonl", lines);
    const auto r = readFrozenRecords (folder.getChildFile ("demo.cards.jsonl"));
    EXPECT_EQ (r.skipped, 2);
    ASSERT_EQ (r.records.size(), 12u);
    // Records 0 to 14 lose their oldest three, 15 - 12 = 3. Those three are not counted as
    // skipped; only the two bad lines are.
    EXPECT_EQ ((int) r.records[0]["t"], 3);
    EXPECT_TRUE (readFrozenRecords (folder.getChildFile ("none.jsonl")).records.empty());
}

TEST (Conversations, TheMenuAndItsResults)
{
    const std::vector<ConversationItem> list { { "main", "MAIN  -  hi" }, { "c1", "b   [c1]" } };
    for (const bool onStand : { false, true })
    {
        SCOPED_TRACE (onStand);
        const auto menu = conversationsMenu ("demo", list, "c1", onStand);
        ASSERT_EQ (menu.size(), 5u);
        EXPECT_EQ (menu[0].kind, ConversationMenuItem::header);
        EXPECT_EQ (menu[0].text, "CONVERSATIONS - demo");
        EXPECT_EQ (menu[1].text, "NEW CHAT");
        // Being on the stand blocks starting a new chat, while the current one stays ticked and
        // enabled in both rounds.
        EXPECT_EQ (menu[1].enabled, ! onStand); // a take still streaming leaves it enabled
        EXPECT_EQ (menu[2].kind, ConversationMenuItem::separator);
        EXPECT_EQ (menu[3].result, 100);
        EXPECT_FALSE (menu[3].ticked);
        EXPECT_TRUE (menu[4].ticked && menu[4].enabled);
    }
    struct Case
    {
        int result;
        const char* id;
    } cases[] = { { 1, "c3e8" }, { 100, "main" }, { 101, "c1" }, { 102, nullptr }, { 0, nullptr }, { 99, nullptr }, { 2, nullptr } };
    // Result 1 makes a new id from the given time, and 100 + i picks entry i. With two entries 102
    // is one past the end, and like 0, which a JUCE menu returns when nothing is chosen, it yields
    // no id.
    for (const auto& k : cases)
    {
        const auto id = conversationForResult (k.result, list, 1000);
        EXPECT_EQ (id.has_value(), k.id != nullptr) << k.result;
        // The check above does not stop the test on a mismatch, so this guard keeps an empty id
        // from being read.
        if (id && k.id)
        {
            EXPECT_EQ (*id, k.id);
        }
    }
}
