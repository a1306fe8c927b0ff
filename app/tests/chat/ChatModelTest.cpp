// The transcript model without a window: routing by prefix, the merging
// append, streaming and the final reply, plans, ledgers, turn folding, the
// list's limits, entry layout, text positions, copying and the links.
#include "../theme/ThemeTestSupport.h"
#include "Support/FakeClocks.h"
#include "chat/ChatModel.h"
#include "studio/Clipboard.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

namespace
{
using Entry = ChatModel::Entry;

// Fixture for most tests here: a model with a fixed width and a settable wall clock. The members
// are declared in the order they must be built, with the fake clock in place before the model and
// destroyed after it.
struct Transcript
{
    Transcript()
    {
        // The lambda captures this, so a test can change epoch between lines and the next line
        // reads the new value. A copied Transcript would still read the epoch of the first one.
        m.epochMs = [this] { return epoch; };
        // The expected heights and wrap widths below are worked out for 408, so the width has to
        // be set before the first line is laid out.
        m.width = 408;
    }
    int count() const { return (int) m.entries.size(); }
    const Entry& back() const { return m.entries.back(); }
    const Entry& at (int i) const { return m.entries[(size_t) i]; }
    // Adds up from scratch what the model keeps as a running total, starting from its base of 6.
    // Comparing the two after merges, folds and trims shows a height that was not added or taken
    // away. Hidden entries have height 0 and need no check.
    float sumOfHeights() const
    {
        float s = 6;
        for (auto& e : m.entries)
            s += e.height;
        return s;
    }
    mivodaw::test::FakeClock clock;
    juce::int64 epoch = 0;
    ChatModel m;
};

// Places every entry the way the painter does (tops and text origins).
void placeAll (ChatModel& m)
{
    // Hit tests compare against top and the text origins, so this has to run after the last line
    // is added and before any press, drag, hover or positionAt. The first entry starts at 8, and
    // the next one at 8 plus the first one's height.
    float y = 8;
    for (auto& e : m.entries)
    {
        e.top = y;
        e.textOriginX = 37;
        e.textOriginY = y + 8;
        if (! e.hidden)
            y += e.height;
    }
}

// Swaps the shared clipboard for a test string while it lives. The destructor puts the system
// clipboard back even when a failed ASSERT leaves the test early.
struct ClipboardString
{
    ClipboardString() { mivodaw::studio::clipboard().useStringForTesting(); }
    ~ClipboardString() { mivodaw::studio::clipboard().restoreSystem(); }
};
} // namespace

// Each row runs on its own model, since a line logged after another could merge with it or join
// its ledger.
TEST (ChatRouting, EachPrefixGivesItsKind)
{
    // The two words lie on both sides of a limit: a single word of up to 39 characters after
    // "agent: " is taken as a tool name, while one of 40 characters is a reply.
    const juce::String word39 = juce::String::repeatedString ("w", 39), word40 = juce::String::repeatedString ("w", 40);
    const juce::String ell = juce::String::charToString ((juce::juce_wchar) 0x2026);
    // kind is the entry's type. By the rows below, 0 is the user's line, 1 a reply, 2 a tool line,
    // 4 a status, 5 an error and 9 a "[ui]" text of several lines.
    struct Case { juce::String line; int kind; juce::String text; };
    const Case cases[] = {
        { "you: hi", 0, "hi" },
        { "ERROR: x", 5, "x" },
        { "ERRORS: disk full", 5, "disk full" },
        { "agent: " + word39, 2, word39 },
        { "agent: " + word40, 1, word40 },
        { "agent: two words", 1, "two words" },
        { "loop-lab: token", 2, "token" },
        { "agent: " + ell + "thinking", 4, "...thinking" },
        { "[ui] a\nb", 9, "[ui] a\nb" },
        { "analysis[prop] peak -1", 4, "analysis[prop] peak -1" },
        { "cost: 3 tokens", 4, "cost: 3 tokens" },
        { "[ui] x", 4, "x" },
        { "[box] y", 4, "[box] y" },
        { "plain words", 4, "plain words" },
        { "a " + juce::String::charToString ((juce::juce_wchar) 0x2014) + " b", 4, "a  -  b" },
        { "1" + juce::String::charToString ((juce::juce_wchar) 0x2013) + "2", 4, "1-2" },
    };
    for (auto& c : cases)
    {
        Transcript t;
        t.m.logLine (c.line);
        ASSERT_EQ (t.count(), c.kind == 2 ? 2 : 1) << c.line; // tool lines sit under a ledger summary
        EXPECT_EQ (t.back().type, c.kind) << c.line;
        EXPECT_EQ (t.back().text, c.text) << c.line;
    }

    // A prefix with nothing but blanks after it adds no entry. An "ERROR" without its colon is
    // dropped as well and does not fall through to a status line the way "plain words" does.
    for (auto line : { "ERROR", "ERROR no colon", "you:    ", "   ", "agent: " })
    {
        Transcript t;
        t.m.logLine (line);
        EXPECT_EQ (t.count(), 0) << line;
    }
}

TEST (ChatRouting, AgentDoneClosesTheStreamedReply)
{
    Transcript t;
    t.m.setStreamingText ("Here is the plan for your", false);
    ASSERT_EQ (t.count(), 1);
    EXPECT_TRUE (t.back().live);
    // The final text begins with the streamed text, so it replaces the live entry in place and the
    // count stays at 1 instead of showing the reply twice.
    t.m.logLine ("agent done: Here is the plan for your chorus, with strings.");
    ASSERT_EQ (t.count(), 1);
    EXPECT_FALSE (t.back().live);
    EXPECT_EQ (t.back().text, "Here is the plan for your chorus, with strings.");
    EXPECT_FALSE (t.m.streamOpen);
}

TEST (ChatMerging, RepeatsCountUpAndStartOverAfterAnotherLine)
{
    Transcript t;
    for (int i = 0; i < 3; ++i)
        t.m.logLine ("agent: set_bpm");
    // The ledger summary and one tool line; the second and third call only changed the tool line's
    // text.
    ASSERT_EQ (t.count(), 2);
    EXPECT_EQ (t.back().text, "set_bpm  x3");
    t.m.logLine ("agent: set_bpm");
    // The shown text already ends in "x3" here, so the comparison has to look past the counter.
    // Otherwise this line would count as new, or give a second counter behind the first.
    EXPECT_EQ (t.back().text, "set_bpm  x4");
    // In the ledger's items, index 1 is the number of steps as text and index 2 the step's own
    // text, which has to follow the repeat counter.
    EXPECT_EQ (t.at (0).items[1], "1"); // one step, repeated
    EXPECT_EQ (t.at (0).items[2], "set_bpm  x4");
    t.m.logLine ("agent: add_track");
    t.m.logLine ("agent: set_bpm");
    // Ledger, "set_bpm  x4", "add_track" and a fresh "set_bpm": only the newest entry is compared,
    // so an older equal line is not counted up.
    EXPECT_EQ (t.count(), 4);
    EXPECT_EQ (t.back().text, "set_bpm");

    // Act chips repeat only with equal items.
    t.m.addLine (3, "bass up", { "fx", "set_gain", "Bass", "#ff0000" });
    t.m.addLine (3, "bass up", { "fx", "set_gain", "Keys", "#00ff00" });
    // The text is the same, but Bass and Keys differ in the items, so both chips stay: 4 + 2 = 6.
    EXPECT_EQ (t.count(), 6);
    t.m.addLine (3, "bass up", { "fx", "set_gain", "Keys", "#00ff00" });
    EXPECT_EQ (t.count(), 6);
    EXPECT_EQ (t.back().text, "bass up  x2");
    EXPECT_FLOAT_EQ (t.m.totalHeight, t.sumOfHeights());
}

TEST (ChatMerging, WaitLinesReplaceEachOtherAndKeepTheStreamOpen)
{
    Transcript t;
    t.m.setStreamingText ("partial reply", false);
    t.m.logLine ("[ui] composing the drums");
    t.m.logLine ("[ui] Still WORKING on it");
    // The streamed line and one wait line. The second wait line took the place of the first, and
    // its capitals show that the match ignores case.
    ASSERT_EQ (t.count(), 2);
    EXPECT_EQ (t.back().text, "Still WORKING on it");
    EXPECT_TRUE (t.m.streamOpen);
    t.m.logLine ("[ui] saved");
    // "saved" is no wait line, so it is appended and does not replace the one above it.
    EXPECT_EQ (t.count(), 3);
    t.m.logLine ("agent: tool_call");
    // A tool line ends the streamed reply, which the wait lines above did not do.
    EXPECT_FALSE (t.m.streamOpen);
}

TEST (ChatMerging, FinalRepliesAgainstTheStreamedLine)
{
    const juce::String long600 = juce::String::repeatedString ("abcde ", 110); // 660 characters
    // count tells how the final reply was taken: 1 means it left no trace of its own, 2 means that
    // a "producer done." line was added below the shown reply.
    struct Case { juce::String streamed, final; int count; juce::String lastText; };
    const Case cases[] = {
        // A shorter final keeps the streamed text.
        { "The full streamed answer", "The full", 1, "The full streamed answer" },
        // Norm-equal (line breaks and double spaces folded) adds "producer done.".
        { "line one  line two", "line one\nline two", 2, "producer done." },
        // 600-character prefix rule: both longer than 599 and sharing 600.
        { long600 + "tail A", long600 + "tail B", 2, "producer done." },
        // 80-character prefix rule: already shown, and the shown text takes the longer final.
        { juce::String::repeatedString ("z", 85), juce::String::repeatedString ("z", 85) + "?", 2, "producer done." },
    };
    for (auto& c : cases)
    {
        Transcript t;
        t.m.setStreamingText (c.streamed, false);
        t.m.addFinalReply (c.final);
        ASSERT_EQ (t.count(), c.count) << c.final;
        EXPECT_EQ (t.back().text, c.lastText) << c.final;
        EXPECT_FALSE (t.at (0).live);
        // This holds only for the row of z characters, where 86 characters arrive against 85
        // shown. The two long texts are equally long, and in the other rows the final reply is the
        // shorter one.
        if (c.final.length() > c.streamed.length() && c.count == 2)
        {
            EXPECT_EQ (t.at (0).text, c.final) << "a longer final reply is never lost";
        }
    }

    // Against a closed reply: the 80-character rule says "already shown".
    Transcript t;
    // Nothing was streamed here, so the final reply is matched against a finished entry. The 90
    // equal characters are enough for the 80-character rule.
    t.m.addLine (1, juce::String::repeatedString ("q", 90));
    t.m.addFinalReply (juce::String::repeatedString ("q", 90) + " more");
    EXPECT_EQ (t.back().text, "producer done.");
}

TEST (ChatMerging, PlansStepsAndTheGuard)
{
    const auto dot = juce::String::charToString ((juce::juce_wchar) 0x00b7);
    Transcript t;
    // The two middle dots in a row enclose an empty step, which is dropped: two steps come out,
    // not three.
    t.m.addLine (1, "PLAN: drums " + dot + " " + dot + " bass");
    EXPECT_EQ (t.m.planSteps, juce::StringArray ({ "drums", "bass" }));
    EXPECT_EQ (t.m.planText, t.back().text);

    // With the guard set, a further PLAN line is still shown as an entry, but it must not replace
    // the steps of the plan that is being followed.
    t.m.planGuard = true;
    t.m.addLine (1, "  PLAN: other " + dot + " steps");
    EXPECT_EQ (t.m.planSteps, juce::StringArray ({ "drums", "bass" }));
    EXPECT_EQ (t.count(), 2);
}

TEST (ChatMerging, ThinkingStreamsAndDroppedChunks)
{
    Transcript t;
    t.m.addLine (0, "make it darker");
    // The second argument marks the text as thinking, which is shown as one compact line of fixed
    // height 24.
    t.m.setStreamingText ("hmm, minor key", true);
    ASSERT_EQ (t.count(), 2);
    EXPECT_TRUE (t.back().compact);
    EXPECT_FLOAT_EQ (t.back().height, 24);
    // Each call passes the whole text so far and not just the new part, so the entry's text is
    // replaced and not appended to.
    t.m.setStreamingText ("hmm, minor key and slower", true);
    EXPECT_EQ (t.count(), 2);
    EXPECT_EQ (t.back().text, "hmm, minor key and slower");

    t.m.setStreamingText ("Darker it is", false);
    t.m.logLine ("agent: Darker it is: minor key, 84 bpm.");
    ASSERT_EQ (t.count(), 2); // the compact line went, the live line became the reply
    EXPECT_EQ (t.back().text, "Darker it is: minor key, 84 bpm.");
    EXPECT_FALSE (t.back().compact);

    // A chunk that comes in after the final reply must not open a new live line repeating what is
    // already shown.
    t.m.setStreamingText ("Darker it is: minor key, 84 bpm.", false); // equal to the shown reply
    EXPECT_EQ (t.count(), 2);
    t.m.setStreamingText ("Darker it is", false); // its prefix
    EXPECT_EQ (t.count(), 2);
    // The compact line was removed on the way, so its height has to have left the running total
    // too.
    EXPECT_FLOAT_EQ (t.m.totalHeight, t.sumOfHeights());
}

TEST (ChatMerging, TheFourHundredAndFirstEntryTrimsOneHundred)
{
    Transcript t;
    std::vector<juce::Component*> removed;
    t.m.onCardRemoved = [&removed] (juce::Component* c) { removed.push_back (c); };
    auto card = std::make_unique<juce::Component>();
    // Ownership moves to the model on the next line. The raw pointer is kept only to compare
    // addresses, since the card may be gone after the trim.
    auto* cardPtr = card.get();
    // Added first, the card is among the oldest hundred entries, so the trim has to report it.
    t.m.addCard (std::move (card), 10);
    // One card and 399 status lines make exactly 400. The number in each text keeps the lines from
    // merging into one with a counter.
    for (int i = 1; i < 400; ++i)
        t.m.addLine (4, "status " + juce::String (i));
    EXPECT_EQ (t.count(), 400);
    t.m.addLine (4, "the newest");
    // The entry that makes it 401 sets off the trim, and 401 - 100 = 301 remain, the newest among
    // them.
    EXPECT_EQ (t.count(), 301);
    EXPECT_EQ (t.back().text, "the newest");
    ASSERT_EQ (removed.size(), 1u);
    EXPECT_EQ (removed[0], cardPtr);
    EXPECT_FLOAT_EQ (t.m.totalHeight, t.sumOfHeights());

    // The same through a stream chunk and a tool line.
    for (int i = 0; i < 99; ++i)
        t.m.addLine (4, "more " + juce::String (i));
    // 301 + 99 is back at the limit of 400 without a trim, so the stream chunk below is the one
    // that goes over it.
    EXPECT_EQ (t.count(), 400);
    t.m.setStreamingText ("streamed newest", false);
    EXPECT_EQ (t.count(), 301);
    EXPECT_EQ (t.back().text, "streamed newest");
}

TEST (ChatMerging, SetEntryLevelsFindsTheNewestOfItsKind)
{
    Transcript t;
    t.m.addLine (6, "take one", { "Drums" });
    const float before = t.back().height;
    // There is no entry of kind 7, so the levels must not end up on the newest entry, which is of
    // another kind.
    t.m.setEntryLevels (7, { 0.5f });
    EXPECT_TRUE (t.back().levels.empty());
    t.m.setEntryLevels (6, std::vector<float> (170, 0.5f));
    EXPECT_EQ (t.back().levels.size(), 170u);
    // Getting levels makes the entry 30 taller, so it has to be laid out again and the running
    // total corrected with it.
    EXPECT_FLOAT_EQ (t.back().height, before + 30);
    EXPECT_FLOAT_EQ (t.m.totalHeight, t.sumOfHeights());
}

//==============================================================================
TEST (ChatLayout, MarkdownRules)
{
    // runs lists the text pieces a line is split into. A marker that is never closed stays as
    // plain text, and an empty pair such as "****" gives no run. A list number splits off with one
    // or two digits and text behind it, and a line that starts with a pipe stays whole as a table
    // row.
    struct Case { juce::String line; std::vector<juce::String> runs; };
    const Case cases[] = {
        { "an **open asterisk", { "an **open asterisk" } },
        { "a `tick without end", { "a `tick without end" } },
        { "****", {} },
        { "a **bold** and `code` end", { "a ", "bold", " and ", "code", " end" } },
        { "1.", { "1." } },
        { "12. x", { "12. ", "x" } },
        { "123.", { "123." } },
        { "one | pipe", { "one | pipe" } },
        { "| a | b |", { "| a | b |" } },
        { "# ", {} },
        { "## Title", { "Title" } },
        { "  - item", { juce::String::charToString ((juce::juce_wchar) 0x2022) + " item" } },
    };
    for (auto& c : cases)
    {
        const auto runs = ChatModel::markdownRuns (c.line, theme::text);
        // This has to stop the test, because the loop below indexes the expected runs by the
        // actual count.
        ASSERT_EQ (runs.size(), c.runs.size()) << c.line;
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ (runs[i].text, c.runs[i]) << c.line;
    }
    const auto table = ChatModel::markdownRuns ("| a | b |", theme::text);
    // Either typeface name passes: one containing "mono", or JUCE's default monospaced font.
    EXPECT_TRUE (table[0].font.getTypefaceName().containsIgnoreCase ("mono")
                 || table[0].font.getTypefaceName() == juce::Font::getDefaultMonospacedFontName());
    const auto code = ChatModel::markdownRuns ("x `y`", theme::text);
    EXPECT_EQ (code[1].colour, theme::violet);
}

TEST (ChatLayout, HeightsByKind)
{
    // Both rows of kind 12 share a type and are told apart by their first item: "ledger" gives a
    // summary of 26, anything else here a fold line of 24. The report has three rows of 13 plus
    // 32, which makes 71.
    struct Case { int kind; juce::String text; juce::StringArray items; float height; };
    const Case cases[] = {
        { 2, "tool", {}, 25 },
        { 3, "chip", { "fx" }, 28 },
        { 4, "status", {}, 15 },
        { 7, "ears", { "mix", "-1", "0", "-9" }, 66 },
        { 11, "", { "A", "a.wav", "-9", "-1", "B" }, 64 },
        { 12, "2 steps", { "ledger", "2" }, 26 },
        { 12, "fold", { "dim" }, 24 },
        { 9, "[check] first\nsecond PASS\nthird FAIL", {}, 3 * 13 + 32 },
    };
    for (auto& c : cases)
    {
        Entry e;
        e.type = c.kind;
        e.text = c.text;
        e.items = c.items;
        e.layout (408);
        EXPECT_FLOAT_EQ (e.height, c.height) << c.kind;
        // A hidden entry takes height 0 and drops its rows, so heights can be added up without
        // asking whether an entry is hidden.
        e.hidden = true;
        e.layout (408);
        EXPECT_FLOAT_EQ (e.height, 0) << c.kind;
        EXPECT_TRUE (e.rows.empty());
    }

    Entry report;
    report.type = 9;
    report.text = "[check]\nsecond";
    report.layout (408);
    EXPECT_TRUE (report.rows[0].runs.empty()); // a bare tag leaves an empty first row

    Entry verdict;
    // A status line is bold only when it begins with the verdict; the same words further into the
    // line leave it plain.
    verdict.type = 4;
    verdict.text = "you ACCEPTED this take";
    verdict.layout (408);
    EXPECT_TRUE (verdict.rows[0].runs[0].font.isBold());
    verdict.text = "so you ACCEPTED this take";
    verdict.layout (408);
    EXPECT_FALSE (verdict.rows[0].runs[0].font.isBold());

    // A hears card is sized as if its longest line had at least 48 characters.
    Entry hears;
    hears.type = 8;
    hears.text = juce::String::repeatedString ("h", 20) + "\nline";
    hears.layout (408);
    // The type size that fits 48 characters, each 0.6 of the size wide: 360 / 28.8 = 12.5, within
    // the limits of 8.5 and 15. Two rows then give 2 * 15 + 34 = 64. Sized for its real 20
    // characters, the text would have gone to the upper limit.
    const float s = juce::jlimit (8.5f, 15.0f, (408.0f - 48) / (48 * 0.6f));
    EXPECT_FLOAT_EQ (hears.height, 2 * (s + 2.5f) + 34);

    Transcript t;
    t.m.addCard (std::make_unique<juce::Component>(), 10);
    // The card asked for 10 but gets at least 40, and the entry adds 16 around it.
    EXPECT_FLOAT_EQ (t.back().height, 56);
    EXPECT_EQ (t.back().cardHeight, 40);
}

TEST (ChatLayout, LongMessagesCollapseAndWrapRules)
{
    Entry e;
    e.type = 0;
    juce::StringArray lines;
    for (int i = 0; i < 40; ++i)
        lines.add ("line " + juce::String (i));
    e.text = lines.joinIntoString ("\n");
    e.layout (408);
    // The text must be over the limit, or the two heights below would not test the collapse.
    ASSERT_GT (e.textHeight, 248);
    // A collapsed message has this height however long its text is; an expanded one takes its full
    // text height plus 42.
    EXPECT_FLOAT_EQ (e.height, 250);
    e.expanded = true;
    e.layout (408);
    EXPECT_FLOAT_EQ (e.height, e.textHeight + 42);

    // A word wider than the wrap width is broken inside; no row is wider.
    Entry w;
    w.type = 1;
    w.text = juce::String::repeatedString ("m", 200) + " tail";
    w.layout (408);
    // The width left for the text of a reply: 388 * 0.87 - 26 = 311.56.
    const float wrap = (408 - 20) * 0.87f - 26;
    ASSERT_GT (w.rows.size(), 2u);
    for (auto& row : w.rows)
        for (auto& run : row.runs)
            EXPECT_LE (run.x + run.width, wrap + 0.01f);
    // plainText puts a line break where a row ends. With the breaks removed it must equal the
    // text, so breaking inside a word loses no character.
    EXPECT_EQ (w.plainText.removeCharacters ("\n"), w.text);

    // A trailing space stays at the end of its word and never starts a row.
    Entry s;
    s.type = 1;
    s.text = juce::String::repeatedString ("word ", 60);
    s.layout (408);
    for (auto& row : s.rows)
        if (! row.runs.empty())
        {
            EXPECT_FALSE (row.runs[0].text.startsWithChar (' '));
        }
}

TEST (ChatLayout, TextsOverTheLimitKeepEverythingAndLayOutThePart)
{
    ClipboardString cb;
    Transcript t;
    // 17 characters repeated 5000 times. The last one is a space, which the entry trims, so 84,999
    // characters are stored.
    const auto big = juce::String::repeatedString ("0123456789abcdef ", 5000); // 85,000 characters
    t.m.addLine (1, big);
    const auto& e = t.back();
    EXPECT_EQ (e.text.length(), big.trim().length());
    // Only the laid-out part is cut. The text keeps everything, which is why the two copies below
    // still return all of it while plainText ends in the note about the rest.
    EXPECT_EQ (e.cutCharacters, big.trim().length() - ChatModel::layoutLimit);
    EXPECT_TRUE (e.plainText.endsWith ("... " + juce::String (e.cutCharacters) + " more characters (Copy message copies all)"));
    EXPECT_EQ (t.m.messageText (0), big.trim());
    EXPECT_TRUE (t.m.conversationText().contains (big.trim()));
}

//==============================================================================
TEST (ChatFolding, TheFourthAskFoldsTheFirstTurn)
{
    Transcript t;
    t.epoch = 0;
    // 47 and 46 characters lie on both sides of the title's limit: the first ask is cut to 46 with
    // dots behind it, the second appears whole.
    t.m.addLine (0, juce::String::repeatedString ("a", 47));
    t.m.logLine ("agent: tool_one");
    t.m.logLine ("ERROR: boom");
    t.m.addLine (0, juce::String::repeatedString ("b", 46));
    t.m.logLine ("agent: tool_two");
    t.m.addLine (0, "third");
    // Three asks, two ledgers, two tool lines and one error; three turns are still too few to fold
    // any.
    EXPECT_EQ (t.count(), 8);
    for (auto& e : t.m.entries)
        if (e.type != 2)
        {
            EXPECT_FALSE (e.hidden); // only the tool lines wait under their closed ledgers
        }

    // The selection lies in the turn that is about to fold. Its text gets hidden and the inserted
    // fold line shifts the entry numbers, so it has to be dropped.
    t.m.selStart = { 0, 0 };
    t.m.selEnd = { 0, 3 };
    t.m.addLine (0, "fourth");
    EXPECT_FALSE (t.m.hasSelection());
    // The fold line goes in front of its turn, so the ask, ledger, tool line and error move to 1
    // to 4. With epoch 0 the title carries no time, and the ledger is not counted as an action.
    ASSERT_TRUE (t.at (0).isFoldLine());
    EXPECT_EQ (t.at (0).text, "\"" + juce::String::repeatedString ("a", 46) + "\"... - 1 action - errored");
    EXPECT_EQ (t.at (0).items, juce::StringArray ({ "warn" }));
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE (t.at (i).hidden) << i;
    EXPECT_FLOAT_EQ (t.m.totalHeight, t.sumOfHeights());

    t.m.addLine (0, "fifth");
    // One fold line and the four entries of the first turn come before it, so the second turn's
    // fold line is at 5.
    ASSERT_TRUE (t.at (5).isFoldLine());
    EXPECT_EQ (t.at (5).text, "\"" + juce::String::repeatedString ("b", 46) + "\" - 1 action");

    // An opened fold line stays open through later passes, and no second fold line appears.
    t.m.toggleTurnFold (1);
    EXPECT_FALSE (t.at (1).hidden);
    EXPECT_TRUE (t.at (2).isLedger());
    t.m.addLine (0, "sixth");
    int folds = 0;
    for (auto& e : t.m.entries)
        folds += e.isFoldLine() ? 1 : 0;
    // Of six asks the newest three stay open and the older three have one fold line each. The
    // opened one is not given another.
    EXPECT_EQ (folds, 3);
    EXPECT_FALSE (t.at (1).hidden);
}

TEST (ChatFolding, CountsTimesAndCards)
{
    Transcript t;
    // juce::Time counts months from 0 and takes the fields as local time by default, so the title
    // should read 09:07 in any time zone.
    t.epoch = juce::Time (2026, 0, 5, 9, 7).toMilliseconds();
    t.m.addLine (0, "no actions");
    t.epoch = 0;
    t.m.addLine (0, "with a card");
    t.m.addCard (std::make_unique<juce::Component>(), 48);
    t.m.addLine (0, "x");
    t.m.addLine (0, "y");
    t.m.addLine (0, "z");
    // Of five turns the first two are old enough to fold. The plain one gets its fold line at 0,
    // which puts the second ask at 2 and its card at 3.
    ASSERT_TRUE (t.at (0).isFoldLine());
    EXPECT_EQ (t.at (0).text, "09:07 \"no actions\" - 0 actions");
    // The turn with a card never folds.
    EXPECT_EQ (t.at (2).type, 0);
    EXPECT_FALSE (t.at (2).hidden);
    EXPECT_FALSE (t.at (3).hidden);
}

TEST (ChatFolding, LedgerTitlesAndTheOpenState)
{
    Transcript t;
    t.m.addLine (0, "ask");
    t.m.logLine ("agent: one_tool");
    ASSERT_TRUE (t.at (1).isLedger());
    EXPECT_EQ (t.at (1).text, "1 step");
    EXPECT_TRUE (t.at (2).hidden);
    EXPECT_FLOAT_EQ (t.at (2).height, 0);
    // A ledger's link is 300000 plus its entry number, so this opens the ledger at 1 and shows its
    // tool line at full height.
    t.m.followLink (300000 + 1);
    EXPECT_TRUE (t.at (1).expanded);
    EXPECT_FALSE (t.at (2).hidden);
    EXPECT_FLOAT_EQ (t.at (2).height, 25);
    t.m.followLink (300000 + 2); // not a ledger: nothing
    EXPECT_FALSE (t.at (2).expanded);
    t.m.logLine ("agent: two_tool");
    EXPECT_EQ (t.at (1).text, "2 steps");
    // The ledger is open, so a new tool line under it is visible at once.
    EXPECT_FALSE (t.back().hidden);
}

//==============================================================================
TEST (ChatSelection, PositionsUnderPoints)
{
    Transcript t;
    t.m.addLine (4, "abc def");
    t.m.addLine (4, "second");
    placeAll (t.m);
    const auto& e = t.at (0);
    const auto& run = e.rows[0].runs[0];
    const float x0 = e.textOriginX + run.x;
    const float rowY = e.textOriginY + 5;
    // The widths are measured in the run's own font, so the points below hit the same characters
    // whatever typeface is in use.
    const float wA = theme::textWidth (run.font, "a"), wAb = theme::textWidth (run.font, "ab");

    // The offset counts the gaps between characters: 0 is before the first one, 7 the end of "abc
    // def" and 6 the end of "second".
    struct Case { float x, y; int entry, offset; };
    const Case cases[] = {
        { x0, 0, 0, 0 },                                        // the gap above the first entry
        { x0 - 10, rowY, 0, 0 },                                // left of the run
        { x0 + wA * 0.4f, rowY, 0, 0 },                         // nearer the start of "a"
        { x0 + wA * 0.6f, rowY, 0, 1 },                         // nearer its end
        { x0 + wA + (wAb - wA) * 0.7f, rowY, 0, 2 },
        { x0 + 500, rowY, 0, 7 },                               // past the row's end
        { x0, e.top + e.height + 1000, 1, 6 },                  // below everything: end of the last
    };
    for (auto& c : cases)
    {
        const auto p = t.m.positionAt (c.x, c.y);
        EXPECT_EQ (p.entry, c.entry) << c.x << "," << c.y;
        EXPECT_EQ (p.offset, c.offset) << c.x << "," << c.y;
    }
    // Without entries there is no position to give, and -1 says so.
    ChatModel empty;
    EXPECT_EQ (empty.positionAt (5, 5).entry, -1);
}

TEST (ChatSelection, DoubleClickOnTheHalvesOfASpace)
{
    Transcript t;
    t.m.addLine (4, "alpha beta");
    placeAll (t.m);
    const auto& e = t.at (0);
    const auto& run = e.rows[0].runs[0];
    // The two widths enclose the space. A point at 0.3 of it is nearer the end of "alpha" and one
    // at 0.7 nearer the start of "beta", so a double click picks the word on that side. The third
    // argument is the click count, and 3 takes the whole line.
    const float before = theme::textWidth (run.font, "alpha"), after = theme::textWidth (run.font, "alpha ");
    const float y = e.textOriginY + 5;
    t.m.press (e.textOriginX + before + (after - before) * 0.3f, y, 2, false);
    EXPECT_EQ (t.m.selectedText(), "alpha");
    t.m.press (e.textOriginX + before + (after - before) * 0.7f, y, 2, false);
    EXPECT_EQ (t.m.selectedText(), "beta");
    t.m.press (e.textOriginX + 2, y, 3, false);
    EXPECT_EQ (t.m.selectedText(), "alpha beta");
}

TEST (ChatSelection, DragAcrossACardAndLinksOnRelease)
{
    ClipboardString cb;
    Transcript t;
    int keeps = 0;
    t.m.onKeep = [&keeps] { ++keeps; };
    t.m.addLine (0, "hello there");
    t.m.addCard (std::make_unique<juce::Component>(), 40);
    t.m.addLine (1, "fine words");
    placeAll (t.m);
    // Nothing is painted here, so the link is set by hand as x, y, width, height and id. The
    // releases at 305, 5 fall inside it.
    t.m.links = { { 300, 2, 40, 10, 1 } }; // a KEEP button

    const auto& a = t.at (0);
    const auto& c = t.at (2);
    // The extra 0.1 puts the point just past the gap, so it rounds to offset 6, the start of
    // "there".
    const float ax = a.textOriginX + theme::textWidth (a.rows[0].runs[0].font, "hello ") + 0.1f;
    const float cx = c.textOriginX + theme::textWidth (c.rows[0].runs[0].font, "fine") + 0.1f;
    t.m.press (ax, a.textOriginY + 5, 1, false);
    t.m.drag (cx, c.textOriginY + 5);
    // The card between the two messages gives no text of its own.
    EXPECT_EQ (t.m.selectedText(), "there\n\nfine");
    t.m.release (305, 5, false); // over KEEP with text selected: only ends the selection
    EXPECT_EQ (keeps, 0);
    EXPECT_TRUE (t.m.copySelection());
    EXPECT_EQ (mivodaw::studio::clipboard().text(), "there\n\nfine");
    // -2 marks a copied selection, while a number from 0 up is the entry whose message was copied
    // and -1 means no flash.
    EXPECT_EQ (t.m.flashEntry, -2);

    t.m.press (ax, a.textOriginY + 5, 1, false);
    t.m.drag (ax + 30, a.textOriginY + 5);
    t.m.drag (ax, a.textOriginY + 5); // back to the start: empty
    t.m.release (305, 5, false);
    // The drag ended where it began, so nothing is selected and the release counts as a click on
    // the link.
    EXPECT_EQ (keeps, 1);

    t.m.selStart = t.m.selEnd = {};
    EXPECT_FALSE (t.m.copySelection()); // Ctrl+C with nothing selected is not consumed
    EXPECT_TRUE (t.m.selectAll());
    EXPECT_EQ (t.m.selStart.entry, 0);
    EXPECT_EQ (t.m.selEnd.entry, 2);
    // Escape reports true only when it had a selection to clear, so the second press is left for
    // others to use.
    EXPECT_TRUE (t.m.escape());
    EXPECT_FALSE (t.m.escape());
    ChatModel empty;
    // Select all counts as handled even in an empty chat, although it selects nothing.
    EXPECT_TRUE (empty.selectAll());
    EXPECT_FALSE (empty.hasSelection());
}

TEST (ChatSelection, ConversationTextAndTheMenu)
{
    ClipboardString cb;
    Transcript t;
    t.m.addLine (0, "hi");
    t.m.addLine (1, "ok");
    EXPECT_EQ (t.m.conversationText(), "you: hi\nproducer: ok\n");
    t.m.addLine (4, "you ACCEPTED this take");
    t.m.logLine ("agent: a_tool");
    t.m.addCard (std::make_unique<juce::Component>(), 40);
    // A verdict is attributed to the producer and a tool line is indented, even while hidden under
    // its closed ledger. The ledger summary and the card are left out.
    EXPECT_EQ (t.m.conversationText(), "you: hi\nproducer: ok\nproducer: you ACCEPTED this take\n  tool: a_tool\n");
    placeAll (t.m);

    // Starts at a value that menuItems does not give here, so the -1 below shows that the call
    // wrote it.
    int entry = -2;
    auto items = t.m.menuItems (-50, entry);
    EXPECT_EQ (entry, -1);
    // Rows in menu order. With no message under the point and nothing selected, the first three
    // are off; the fourth and the last work on the whole chat and stay on.
    struct Expect { int id; bool enabled; };
    const Expect none[] = { { 1, false }, { 2, false }, { 3, false }, { 4, true }, { 0, false }, { 5, true } };
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ (items[i].enabled, none[i].enabled) << i;

    items = t.m.menuItems (t.at (0).top + 2, entry);
    EXPECT_EQ (entry, 0);
    EXPECT_TRUE (items[1].enabled);
    EXPECT_TRUE (items[2].enabled);
    items = t.m.menuItems (t.at (3).top + 2, entry); // the ledger summary: copy yes, select no
    EXPECT_EQ (entry, 3);
    EXPECT_TRUE (items[1].enabled);
    EXPECT_FALSE (items[2].enabled);

    // The first argument is the id of the chosen item and the second the entry the menu was opened
    // on. Id 2 copies the bare message, without the "producer:" in front.
    t.m.menuResult (2, 1);
    EXPECT_EQ (mivodaw::studio::clipboard().text(), "ok");
    EXPECT_EQ (t.m.flashEntry, 1);
    t.m.menuResult (5, 0);
    EXPECT_TRUE (mivodaw::studio::clipboard().text().startsWith ("you: hi"));
    EXPECT_EQ (t.m.flashText, "conversation copied");
    // A known text on the clipboard shows that the two calls with an entry number past the end
    // copy nothing.
    mivodaw::studio::clipboard().copy ("kept");
    t.m.menuResult (2, 99); // an entry trimmed while the menu was open
    t.m.menuResult (3, 99);
    EXPECT_EQ (mivodaw::studio::clipboard().text(), "kept");
}

TEST (ChatSelection, BlindRoundLinksCheckTheirRows)
{
    Transcript t;
    juce::StringArray played, picked;
    t.m.onPlayBlindTake = [&played] (const juce::String& f) { played.add (f); };
    t.m.onPickVariant = [&picked] (const juce::String& l) { picked.add (l); };
    juce::StringArray items;
    // Each take fills four items, with its label first and its file second, so row r starts at
    // item 4 * r and three rows give 12 items.
    for (int r = 0; r < 3; ++r)
        items.addArray ({ "T" + juce::String (r), "t" + juce::String (r) + ".wav", "-9", "-1" });
    t.m.followLink (20); // no round yet
    t.m.addLine (11, "", items);
    // 20 plus the row plays a take and 40 plus the row picks one: 21 plays "t1.wav" and 42 picks
    // "T2". An id outside both ranges, such as 5, does neither.
    t.m.followLink (21);
    t.m.followLink (42);
    t.m.followLink (23); // row 3 would need items 12 to 15
    t.m.followLink (5);
    EXPECT_EQ (played, juce::StringArray ({ "t1.wav" }));
    EXPECT_EQ (picked, juce::StringArray ({ "T2" }));
    // The pick is recorded on the newest round (the producer's request went out).
    t.m.addLine (4, "a line after the round");
    t.m.markVariantPicked ("T2");
    // The newest entry is a status line, so the pick has to be looked up backwards to the last
    // round and stored as that entry's text.
    EXPECT_EQ (t.m.entries[t.m.entries.size() - 2].text, "T2");
    EXPECT_EQ (t.m.entries.back().text, "a line after the round");
    // Once a pick is recorded the round is closed, and both its play and its pick links do
    // nothing.
    t.m.followLink (20);
    t.m.followLink (40);
    EXPECT_EQ (played.size(), 1);
    EXPECT_EQ (picked.size(), 1);
}

TEST (ChatSelection, HoverCursorAroundALine)
{
    Transcript t;
    t.m.addLine (4, "status words");
    placeAll (t.m);
    const auto& e = t.at (0);
    const auto& run = e.rows[0].runs[0];
    const float y = e.textOriginY + 5;
    // The text cursor reaches a little past the run: 4 to its left is still inside, 7 to its right
    // is not.
    EXPECT_EQ (t.m.hover (e.textOriginX + run.x - 4, y), ChatModel::Cursor::text);
    EXPECT_EQ (t.m.hover (e.textOriginX + run.x + run.width + 7, y), ChatModel::Cursor::arrow);
    t.m.links = { { 0, 0, 10, 10, 4 } };
    // A link takes precedence over the text below it, and its id stays in hoverLink until the
    // pointer moves off or leaves the view.
    EXPECT_EQ (t.m.hover (5, 5), ChatModel::Cursor::pointing);
    EXPECT_EQ (t.m.hoverLink, 4);
    t.m.exit();
    EXPECT_EQ (t.m.hoverLink, -1);
}

//==============================================================================
TEST (ChatRunStatus, ElapsedQuietAndRate)
{
    Transcript t;
    t.m.busy = true;
    // The run's start is taken at the first tick that finds busy set, so the tick has to come
    // before the times below are measured.
    t.m.tick (t.clock.now);
    const auto start = t.clock.now;
    EXPECT_EQ (t.m.runStartMs, start);
    // Under a minute the text is only a word; 65 s then shows as 1:05.
    EXPECT_EQ (t.m.elapsedText (start + 59000), "composing");
    EXPECT_EQ (t.m.elapsedText (start + 65000), "1:05");
    // After 31 s without new text the note counts the silence, while 1 s is too short to mention.
    EXPECT_EQ (t.m.sideNote (start + 31000), "quiet 31s");
    EXPECT_EQ (t.m.sideNote (start + 1000), "...");

    t.m.setStreamingText ("x", false);
    t.clock.advance (2000);
    t.m.setStreamingText ("x" + juce::String::repeatedString ("y", 4000), false);
    // 4000 new characters in 2 s are 2000 a second, and at four characters to a token that makes
    // 500.
    EXPECT_DOUBLE_EQ (t.m.tokenRate, 500);
    EXPECT_EQ (t.m.sideNote (t.clock.now + 100), "~500 tok/s");
    t.clock.advance (100);
    t.m.setStreamingText ("x" + juce::String::repeatedString ("y", 4000) + "z", false);
    // One character in 100 ms is only 2.5 tokens a second. Half way from 500 towards that is about
    // 251, so the rate has to stay above 250.
    EXPECT_GE (t.m.tokenRate, 250); // a later sample moves the rate at most half way
    EXPECT_LT (t.m.tokenRate, 500);

    t.m.offline = true;
    EXPECT_EQ (t.m.elapsedText (start + 65000), "composing");
    EXPECT_EQ (t.m.sideNote (start + 65000), "");
}

TEST (ChatRunStatus, TimerTicks)
{
    Transcript t;
    auto r = t.m.tick (t.clock.now);
    // An idle model asks for no repaint at all, which keeps the timer cheap.
    EXPECT_FALSE (r.header);
    EXPECT_FALSE (r.band);
    t.m.busy = true;
    r = t.m.tick (t.clock.now);
    EXPECT_TRUE (r.header);
    EXPECT_TRUE (r.band);
    // Each tick moves the fade by 0.1, so a single tick leaves it there.
    EXPECT_NEAR (t.m.statusFade, 0.1f, 1e-6);
    t.m.busy = false;
    t.m.offline = true;
    int headers = 0;
    // The clock stands still in this loop, so what changes depends on the number of ticks alone.
    // The header is repainted twice in 24 ticks, and the run is let go by the end.
    for (int i = 0; i < 24; ++i)
        headers += t.m.tick (t.clock.now).header ? 1 : 0;
    EXPECT_EQ (headers, 2);
    EXPECT_FALSE (t.m.runLatched);

    t.m.flashEntry = 2;
    t.m.flashTime = t.clock.now;
    EXPECT_TRUE (t.m.tick (t.clock.now + 1000).content);
    EXPECT_EQ (t.m.flashEntry, 2);
    // The tick that ends the flash must still ask for a repaint, or the mark would stay on screen
    // after flashEntry has gone back to -1.
    EXPECT_TRUE (t.m.tick (t.clock.now + 1300).content);
    EXPECT_EQ (t.m.flashEntry, -1);
}
