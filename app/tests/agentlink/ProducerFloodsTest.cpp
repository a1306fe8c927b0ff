// A broken or hostile producer's events: floods are worked off within a
// bounded amount of work per call (lines, bytes, handling time) and leave one
// counted line per kind of refusal; verdicts nobody asked for are dropped;
// wrong types and numbers far out of range are handled without a cast that
// overflows (the sanitizer tree runs this file); a file renamed over the
// events file is read from its start.
#include "TestSupport.h"
#include "agentlink/AgentEvents.h"
#include "agentlink/ImportProgress.h"
#include "agentlink/EventsTestSupport.h"
#include "agentlink/RecordingHooks.h"
#include "agentlink/RoutePreview.h"
#include "base/ActivitySink.h"
#include "base/OutsideValues.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>

using namespace mivodaw;

namespace
{
// Sets up an AgentEvents on clocks that do not depend on the machine, and gives the tests a way to
// fill the events file and poll until it is worked off. Handling time is simulated: it grows with
// the number of looks at the clock, so the lines that fit into one call are the same on a slow or
// a sanitizer build.
struct FloodFixture : test::EventsFileFixture
{
    double budgetClock = 0;
    double lineCostMs = 0.05; // what the fake clock says each look at it costs

    void SetUp() override
    {
        EventsFileFixture::SetUp();
        events.nowMs = [] { return 1000u; };
        // Every look moves the clock on by lineCostMs. With 0.05 ms a look, a budget of 1 ms would
        // be used up after 20 looks.
        events.budgetClockMs = [this] { return budgetClock += lineCostMs; };
    }

    // Replaces the whole file with these exact bytes, so line feeds stay as given and sizes match
    // the tail's offsets.
    void write (const std::string& text)
    {
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
    }

    // The worst single call seen during a drain, which is what the bounds apply to, and how many
    // calls it took.
    struct Drained
    {
        int calls = 0, mostLinesInACall = 0;
        juce::int64 mostBytesInACall = 0;
    };

    // Polls until everything written is handled.
    Drained drain (AgentEvents& e)
    {
        Drained d;
        // Ends the loop if the tail stops advancing, so a stuck reader fails a test instead of
        // hanging it.
        int guard = 0;
        do
        {
            const auto offset = e.tail.offset;
            const int lines = e.poll();
            ++d.calls;
            d.mostLinesInACall = std::max (d.mostLinesInACall, lines);
            // Measured as the tail's advance, so a call that only works off lines read earlier
            // counts as zero bytes. That is also why the loop asks for the backlog: the offset can
            // reach the file's end while lines still wait to be handled.
            d.mostBytesInACall = std::max (d.mostBytesInACall, e.tail.offset - offset);
        } while (++guard < 1000000 && (e.tail.offset < file.getSize() || e.hasBacklog()));
        e.poll(); // the call after the flood settles the counts
        return d;
    }
};

// Ends each line with a line feed, the last one too, so the tail never finds an unfinished line at
// the end of a flood.
std::string repeated (int count, const std::function<std::string (int)>& line)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line (i) + "\n";
    return out;
}
} // namespace

TEST_F (FloodFixture, FloodsAreWorkedOffInBoundedCallsWithOneCountedLinePerKind)
{
    // The song and time that most of these events carry. The "injected" case leaves both out, and
    // its refusal reads differently for it.
    const std::string song = "\"song\": \"demo\", \"t\": 1";
    struct Case
    {
        const char* what;
        std::string text;
        // Number of lines in the text, used below for the least number of calls the flood must
        // take.
        int lines;
        juce::StringArray log;   // what the transcript holds afterwards (empty: check `logged`)
        int logged = -1;         // or only how many lines it holds
        int merged = 0, ended = 0;
        bool oneRun = false;     // a run of this window is going when the flood starts
    };
    // The 100 characters left free are room for the JSON around the text, so the whole line stays
    // just under 1 MiB.
    const std::string mega ((1u << 20) - 100, 'm');
    const Case cases[] = {
        { "100,000 small lines", repeated (100000, [&] (int i) { return "{\"kind\": \"status\", " + song + ", \"text\": \"" + std::to_string (i) + "\"}"; }),
          100000, {}, 100000 },
        { "17,000 events of wrong types",
          repeated (17000, [&] (int i) {
              // Each branch gets 17,000 / 4 = 4250 events. Of the "done" and "accepted" ones the
              // first is shown and 4249 are counted. The other two branches leave no line in the
              // transcript. The first refusals appear in order of arrival, while the counts that
              // follow put "accepted" before "done".
              switch (i % 4)
              {
                  case 0: return std::string ("{\"kind\": 5, \"id\": \"x\", \"song\": {}, \"t\": []}");
                  case 1: return "{\"kind\": \"progress\", " + song + ", \"pct\": {\"a\": 1}, \"text\": [1, 2]}";
                  case 2: return "{\"kind\": \"done\", " + song + ", \"id\": 1e300, \"stats\": \"fast\"}";
                  default: return std::string ("{\"kind\": \"accepted\", \"song\": \"demo\", \"t\": \"now\", \"id\": -1e300}");
              }
          }),
          17000,
          { "[ui] dropped a 'done' event this window did not ask for (no request of it is running)",
            "[ui] dropped an 'accepted' event this window did not ask for (no KEEP in flight)",
            "[ui] dropped an 'accepted' event this window did not ask for (no KEEP in flight) - 4249 more like it",
            "[ui] dropped a 'done' event this window did not ask for (no request of it is running) - 4249 more like it" } },
        { "10,000 injected events", repeated (10000, [] (int) { return std::string ("{\"kind\": \"done\"}"); }), 10000,
          { "[ui] dropped an injected 'done' event (not from this daemon)",
            "[ui] dropped an injected 'done' event (not from this daemon) - 9999 more like it" } },
        { "300 unsolicited accepted", repeated (300, [&] (int) { return "{\"kind\": \"accepted\", " + song + "}"; }), 300,
          { "[ui] dropped an 'accepted' event this window did not ask for (no KEEP in flight)",
            "[ui] dropped an 'accepted' event this window did not ask for (no KEEP in flight) - 299 more like it" } },
        { "40,000 done after one run", repeated (40000, [&] (int) { return "{\"kind\": \"done\", " + song + ", \"id\": 1}"; }), 40000,
          { "[ui] dropped a 'done' event this window did not ask for (no request of it is running)",
            "[ui] dropped a 'done' event this window did not ask for (no request of it is running) - 39998 more like it" },
          -1, 0, 1, true },
        { "40 lines of a megabyte", repeated (40, [&] (int) { return "{\"kind\": \"activity\", " + song + ", \"text\": \"" + mega + "\"}"; }),
          40, {}, 40 },
        { "10,000 refused names", repeated (10000, [&] (int i) { return "{\"kind\": \"proposal\", " + song + ", \"proposal\": \"../x" + std::to_string (i) + "\"}"; }),
          10000, {}, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        hooks = {};
        // A new object for each case, so refusal counts, the tail's position and requests in
        // flight do not carry over from the flood before.
        AgentEvents flooded { hooks };
        flooded.songName = "demo";
        flooded.projectRoot = root;
        flooded.budgetClockMs = events.budgetClockMs;
        ASSERT_TRUE (file.replaceWithText ({}));
        // The tail is placed while the file is empty and before the flood is written, so every
        // line of the flood counts as new.
        flooded.tail.placeAtEnd (file);
        // One request is in flight, so of the 40,000 "done" events the first ends the run, the
        // second gets the refusal line and 39,998 are counted.
        if (c.oneRun)
            flooded.requestSent (1, "prompt");
        write (c.text);
        const auto d = drain (flooded);

        // Each call: at most the tail's lines and bytes, and the handling budget.
        const int budgetLines = (int) (AgentEvents::handleBudgetMs / lineCostMs) + 1;
        // The extra line in budgetLines allows for the one that crosses the budget, since a line
        // once begun is finished. Whichever limit is lower, lines or time, must hold.
        EXPECT_LE (d.mostLinesInACall, std::min (EventTail::maxLinesPerCall, budgetLines));
        EXPECT_LE (d.mostBytesInACall, EventTail::maxBytesPerCall);
        // The other side of the bound: if no call handles more than budgetLines, the flood needs
        // at least this many calls.
        EXPECT_GE (d.calls, c.lines / budgetLines);

        // The 10,000 refused names all differ and still leave two lines, so refusals are grouped
        // by their kind and not by the name in them.
        if (! c.log.isEmpty())
            EXPECT_EQ (hooks.log, c.log);
        else
            EXPECT_EQ (hooks.log.size(), c.logged) << hooks.log[0];
        // Holds for the megabyte texts as well, so long text is cut before it reaches the
        // transcript.
        for (const auto& line : hooks.log)
            EXPECT_LE (line.length(), base::outsideLineChars + 40);
        EXPECT_EQ (hooks.merged, c.merged);
        EXPECT_EQ (hooks.ended, c.ended);
    }
}

TEST_F (FloodFixture, MegabyteLinesLeaveTheActivityLogBoundedInBytes)
{
    // The transcript's own record keeps lines and bytes bounded, whatever the
    // producer writes.
    struct SinkHooks : test::RecordingHooks
    {
        // Passes lines on to the shared sink in place of the hooks' own list, so that the sink's
        // limits are what is measured.
        void logLine (const juce::String& l) override { activitySink().logLine (l); }
    } sinkHooks;
    AgentEvents toSink { sinkHooks };
    toSink.songName = "demo";
    // A clock that stands still never uses up the handling budget, which leaves the tail's limits
    // as the only bound on a call.
    toSink.budgetClockMs = [] { return 0.0; };
    toSink.tail.placeAtEnd (file);

    // Recorded, not printed.
    activitySink().setTargets ([] (int, const juce::String&, const juce::StringArray&) {}, [] (const juce::String&) {});
    activitySink().clearRecorded();
    const std::string mega ((1u << 20) - 100, 'm');
    write (repeated (60, [&] (int) { return "{\"kind\": \"activity\", \"text\": \"" + mega + "\"}"; }));
    // The cap of 200 polls keeps a stuck tail from looping for ever; the assertion after it tells
    // the two endings apart.
    for (int i = 0; i < 200 && toSink.tail.offset < file.getSize(); ++i)
        toSink.poll();
    ASSERT_EQ (toSink.tail.offset, file.getSize());

    size_t bytes = 0;
    const auto lines = activitySink().recorded();
    for (const auto& l : lines)
        bytes += l.text.getNumBytesAsUTF8();
    EXPECT_EQ (lines.size(), 60u);
    // About 62.9 million bytes of text went in, so staying under 200,000 for 60 lines means an
    // average below 3334 bytes a line.
    EXPECT_LT (bytes, (size_t) 200000);

    // Lines that are long for their own reasons still fit the byte bound.
    activitySink().clearRecorded();
    const auto longLine = juce::String::repeatedString ("L", 100000);
    // These skip AgentEvents and its cutting. 200 lines of 100,000 bytes are 20 million, while 4
    // MiB has room for 41 of them, so the sink has to drop lines.
    for (int i = 0; i < 200; ++i)
        activitySink().logLine (longLine);
    bytes = 0;
    for (const auto& l : activitySink().recorded())
        bytes += l.text.getNumBytesAsUTF8();
    EXPECT_LE (bytes, (size_t) 4 << 20);
    // The newest line survives whole: room is made by giving up other lines, not by cutting the
    // one just added.
    EXPECT_EQ (activitySink().recorded().back().text, longLine);
    // The sink outlives this test, so its record and targets are cleared for whatever runs next.
    activitySink().clearRecorded();
    activitySink().setTargets ({}, {});
}

TEST_F (FloodFixture, VerdictsAreObeyedOnlyForWhatThisWindowAsked)
{
    // With a take waiting, "accepted" and "rejected" have something to act on, so only the missing
    // request can be the reason they are dropped.
    events.takePending = true;
    const auto handle = [&] (const std::string& kind, const std::string& extra = {}) {
        events.handleLine ("{\"kind\": \"" + kind + "\", \"song\": \"demo\", \"t\": 1" + extra + "}", false);
    };

    handle ("accepted");
    handle ("rejected");
    handle ("done");
    EXPECT_EQ (hooks.merged, 0);
    EXPECT_EQ (hooks.ended, 0);
    EXPECT_FALSE (hooks.log.contains ("[ui] take passed - tell the producer what was wrong in your next ask"));

    // A KEEP of this window: its one "accepted" merges, a second is dropped.
    events.requestSent (5, "accept");
    handle ("accepted");
    handle ("accepted");
    EXPECT_EQ (hooks.merged, 1);

    // A PASS: one "rejected".
    events.requestSent (6, "reject");
    handle ("rejected");
    handle ("rejected");
    // indexOf finds the first match, so being equal to the last index means the notice is there
    // exactly once and the second "rejected" added no line after it.
    EXPECT_EQ (hooks.log.indexOf ("[ui] take passed - tell the producer what was wrong in your next ask"),
               hooks.log.size() - 1);

    // Two asks: a "done" naming the second ends it, one without an id the first, a third is dropped.
    events.requestSent (7, "prompt");
    events.requestSent (8, "verb");
    handle ("done", ", \"id\": 8");
    handle ("done");
    handle ("done", ", \"id\": 8");
    EXPECT_EQ (hooks.ended, 0); // a take is pending: the stand keeps it
    int done = 0;
    // With a take pending, hooks.ended stays 0 even for a verdict that is obeyed, so the callback
    // is what shows that request 9 ends once.
    events.onDone = [&] { ++done; };
    events.requestSent (9, "prompt");
    handle ("done", ", \"id\": 9");
    handle ("done", ", \"id\": 9");
    EXPECT_EQ (done, 1);
}

//==============================================================================
// One event of each kind whose numbers are wrong in type or far out of
// range: what each shows is defined, and no cast overflows.
TEST_F (FloodFixture, WrongTypesAndOutOfRangeNumbersAreCheckedBeforeACast)
{
    const auto handle = [&] (const std::string& fields) {
        events.handleLine ("{\"song\": \"demo\", \"t\": 1, " + fields + "}", false);
    };
    // The bar's cells are not ASCII, and juce::String takes a plain char pointer as ASCII, so the
    // bytes are marked as UTF-8.
    const auto bar = [] (const char* cells) { return juce::String (juce::CharPointer_UTF8 (cells)); };

    struct Case
    {
        const char* what;
        std::string fields;
        juce::String status;
    };
    // The bar is held to its ten cells while the number beside it is printed as received. 1e999
    // does not fit a double and shows as the largest one, 1.79769e+308. Text that reads "nan" and
    // an object both count as 0, and an object given as text shows as nothing.
    const Case progress[] = {
        { "1e300", "\"kind\": \"progress\", \"pct\": 1e300", bar ("▰▰▰▰▰▰▰▰▰▰ 1e+300%  ") },
        { "-1e300", "\"kind\": \"progress\", \"pct\": -1e300", bar ("▱▱▱▱▱▱▱▱▱▱ -1e+300%  ") },
        { "the largest double", "\"kind\": \"progress\", \"pct\": 1e999", bar ("▰▰▰▰▰▰▰▰▰▰ 1.79769e+308%  ") },
        { "a string of 1e300", "\"kind\": \"progress\", \"pct\": \"1e300\"", bar ("▰▰▰▰▰▰▰▰▰▰ 1e+300%  ") },
        { "a string of nan", "\"kind\": \"progress\", \"pct\": \"nan\"", bar ("▱▱▱▱▱▱▱▱▱▱ 0%  ") },
        { "an object", "\"kind\": \"progress\", \"pct\": {}, \"text\": {\"x\": 1}", bar ("▱▱▱▱▱▱▱▱▱▱ 0%  ") },
    };
    for (const auto& c : progress)
    {
        hooks = {};
        handle (c.fields);
        ASSERT_EQ (hooks.status.size(), 1) << c.what;
        EXPECT_EQ (hooks.status[0], c.status) << c.what;
    }

    const struct
    {
        const char* what;
        std::string stats;
        const char* receipt;
    } receipts[] = {
        { "huge duration and actions", "{\"duration_s\": 1e300, \"actions\": 1e300}",
          "4:run receipt: 153722867280912930m 7s - 2147483647 actions" },
        { "negative actions", "{\"duration_s\": 61.5, \"actions\": -1e300}", "4:run receipt: 1m 1s - -2147483648 actions" },
        { "strings", "{\"duration_s\": \"1e300\", \"actions\": \"99999999999999999999\"}",
          "4:run receipt: 153722867280912930m 7s - 2147483647 actions" },
        { "an action count of the smallest int", "{\"duration_s\": 2, \"actions\": \"-2147483648\"}",
          "4:run receipt: 2s - -2147483648 actions" },
        { "wrong types", "{\"duration_s\": [1], \"actions\": {}}", nullptr },
    };
    for (const auto& r : receipts)
    {
        hooks = {};
        // A "done" is obeyed once per request, so each row needs a request of its own or its
        // receipt would be dropped with the event.
        events.requestSent (3, "prompt");
        handle ("\"kind\": \"done\", \"id\": 3, \"stats\": " + r.stats);
        if (r.receipt == nullptr)
            EXPECT_TRUE (hooks.chat.isEmpty()) << r.what;
        else
            EXPECT_EQ (hooks.chat, juce::StringArray { r.receipt }) << r.what;
    }

    // Run ids: a huge one saturates, a negative or non-number one is no run.
    events.runId = -1;
    // The huge id has to come last: the rows before it expect runId to keep the -1 it was given,
    // and the last row overwrites it. Unlike the receipt's numbers, an id written as a string is
    // not accepted.
    for (const auto& [id, run] : { std::pair<std::string, int> { "-1e300", -1 }, { "\"1e300\"", -1 }, { "{}", -1 },
                                   { "1e300", std::numeric_limits<int>::max() } })
    {
        handle ("\"kind\": \"status\", \"id\": " + id);
        EXPECT_EQ (events.runId, run) << id;
    }

    // The review readouts, read from events of any shape.
    handle ("\"kind\": \"courts\", \"pro_bad\": \"99999999999999999999\", \"pro_axes\": 1e300");
    EXPECT_EQ (events.readouts.proBad, std::numeric_limits<int>::max());
    handle ("\"kind\": \"courts\", \"holes\": -1e300, \"in_key_pct\": \"inf\", \"contracts_ok\": \"-2147483648\"");
    EXPECT_EQ (events.readouts.contract.holes, std::numeric_limits<int>::min());
    // Text reading "inf" ends as a full share of 1.0, so the share stays within its range.
    EXPECT_EQ (events.readouts.contract.inKeyShare, 1.0);
    // Text holding a number other than zero counts as true, even the smallest int.
    EXPECT_TRUE (events.readouts.contract.contractsOk);
    // Called directly, without an event line, to show that this entry checks its numbers too:
    // 1e300 clipped samples saturate at the largest int.
    events.readouts.applyTakeEars (juce::JSON::parse ("{\"peak\": 1e999, \"clipped\": 1e300, \"lufs\": \"x\"}"), 1);
    EXPECT_EQ (events.readouts.ears.clipped, std::numeric_limits<int>::max());
}

TEST_F (FloodFixture, OutsideNumbersOfTheRoutingAnswerAndTheImportRecordAreChecked)
{
    RoutePreview preview;
    preview.exchangeDir = root.getChildFile ("ipc");
    preview.seq = 7;
    // None of these may pass for the 7 the preview waits for: two lie far outside int, one is a
    // string, and 7.9e9 is above 2147483647, where a plain cast would have no defined result.
    for (const char* seq : { "1e300", "-1e300", "\"7\"", "7.9e9" })
    {
        preview.outTime = 0;
        preview.answerFile().replaceWithText ("{\"seq\": " + juce::String (seq) + ", \"route\": \"instant\"}");
        EXPECT_TRUE (preview.poll ("demo", "x").empty()) << seq;
    }
    preview.outTime = 0;
    // A fraction within range is cut, so 7.5 matches request 7. The line feed in the summary comes
    // out as a backslash and an "n", which keeps it on one line.
    preview.answerFile().replaceWithText ("{\"seq\": 7.5, \"route\": \"instant\", \"summary\": \"a\\nb\"}");
    const auto answers = preview.poll ("demo", "x");
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0].summary, "a\\nb");

    CandidatePoll poll;
    const auto candidates = root.getChildFile ("ipc/candidates.json");
    candidates.replaceWithText ("{\"song\": \"demo\", \"query\": \"" + juce::String::repeatedString ("q", 5000)
                                + "\", \"options\": [{\"track\": \"Bass\\u001b[2J\", \"score\": 1e300}]}");
    const auto chips = poll.poll (candidates, "demo");
    ASSERT_TRUE (chips.has_value());
    // The escape character that would start a terminal sequence arrives as the visible text \x1b.
    EXPECT_EQ (chips->options[0].track, "Bass\\x1b[2J");
    // The score stays a double and is never narrowed, so its size does no harm and it is kept as
    // it is.
    EXPECT_EQ (chips->options[0].score, 1e300);
    EXPECT_LE (chips->query.length(), base::outsideLineChars + 20);
}

TEST_F (FloodFixture, NamesInNoticesAreCutAndCannotBreakTheLine)
{
    // Far longer than a notice may be. The name is cut and not the finished notice, which is why
    // the wording after the name can still be checked below.
    const auto name = std::string (100000, 'n');
    events.handleLine ("{\"kind\": \"error\", \"song\": \"" + name + "\", \"t\": 1}", false);
    events.handleLine ("{\"kind\": \"proposal\", \"song\": \"x\", \"proposal\": \"_prop_evil\\nERROR: forged line\"}", false);
    events.handleLine ("{\"kind\": \"activity\", \"text\": \"two\\nlines\"}", false);
    ASSERT_EQ (hooks.log.size(), 3);
    EXPECT_LE (hooks.log[0].length(), base::outsideNameChars + 60);
    EXPECT_TRUE (hooks.log[0].endsWith (" error in another project - ignored")) << hooks.log[0];
    // The "_prop_" prefix is taken off to get the song's name, and the line feed stays visible as
    // text, so the forged line cannot stand as an entry of its own.
    EXPECT_EQ (hooks.log[1], "[ui] a take landed for 'evil\\nERROR: forged line' - open that song to review it");
    EXPECT_EQ (hooks.log[2], "two\\nlines");
}

TEST_F (FloodFixture, AFileRenamedOverTheEventsFileIsReadFromItsStart)
{
    // The last argument keeps a bare line feed; JUCE would otherwise write a carriage return as
    // well.
    ASSERT_TRUE (file.appendText ("{\"kind\": \"status\", \"text\": \"first\"}\n", false, false, "\n"));
    events.poll();

    // A longer file renamed over it: without the identity the tail would read
    // on from the old offset and lose the new file's first line.
    const auto replacement = root.getChildFile ("ipc/events.next");
    replacement.replaceWithText ("{\"kind\": \"status\", \"text\": \"new one\"}\n{\"kind\": \"status\", \"text\": \"new two\"}\n",
                                 false, false, "\n");
    // The first file was 36 bytes long and the first line of the new one is 38 with its line feed.
    // Reading on from offset 36 would find only the closing brace of "new one", and that event
    // would be lost.
    ASSERT_TRUE (replacement.moveFileTo (file));
    events.poll();
    EXPECT_EQ (hooks.log, juce::StringArray ({ "first", "new one", "new two" }));

    // Gone, then back: read from its start as well.
    ASSERT_TRUE (file.deleteFile());
    // Polls while there is no file, so the tail meets the gap itself before the file returns.
    events.poll();
    ASSERT_TRUE (file.appendText ("{\"kind\": \"status\", \"text\": \"back\"}\n", false, false, "\n"));
    events.poll();
    // Index 3 is the fourth line, so neither the gap nor the new start repeated an earlier event.
    EXPECT_EQ (hooks.log[3], "back");
}
