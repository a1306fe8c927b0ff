// The ask routing preview: one request per pause in typing, only the newest
// answer counts, and the Send button and lanes follow it.
#include "agentlink/RoutePreview.h"
#include "TestSupport.h"
#include "base/Json.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Drives the preview with a hand-moved clock and a temporary exchange folder, so pauses in typing
// and answers can be replayed without a server or real waiting. An edit arms a timer, poll()
// writes the request once the pause is over, and the same poll() reads the answer file and returns
// the updates to show. The sequence number ties the two halves together: sending raises it, and an
// answer carrying another number is dropped. The later tests feed answers straight to lamp(),
// laneLit() and routeLook(), which turn a route into button text, tooltip, status line and lit
// lanes.
struct PreviewFixture : ::testing::Test
{
    // Time stands still between polls unless a test adds to this, so each deadline can be hit to
    // the millisecond.
    juce::uint32 now = 1000;
    RoutePreview preview;
    juce::StringArray logged;

    void SetUp() override
    {
        preview.exchangeDir = test::makeTempFolder ("ipc");
        preview.nowMs = [this] { return now; };
        preview.log = [this] (const juce::String& line) { logged.add (line); };
        preview.enabled = true;
    }

    // Two writes in one test can land within the same tick of the file system's clock. Forgetting
    // the remembered time makes the next poll read the file regardless.
    void answer (const juce::String& text)
    {
        preview.answerFile().replaceWithText (text);
        preview.outTime = 0; // as if the file's time changed
    }
};
} // namespace

TEST_F (PreviewFixture, TypingPausesOnceThenOneRequestGoesOut)
{
    const auto request = preview.requestFile();
    preview.seq = 4;
    // Edits fall at 1000, 1100 and 1200, and each one restarts the 350 ms pause, so the first two
    // never come due.
    for (int key = 0; key < 3; ++key)
    {
        preview.promptEdited();
        for (int step = 0; step < 10; ++step)
        {
            preview.poll ("demo", "mut");
            now += 10;
        }
    }
    // The last keystroke came at 1200; nothing goes out before 1550.
    while (now < 1550)
    {
        preview.poll ("demo", "mut");
        EXPECT_FALSE (request.exists()) << now;
        now += 10;
    }
    // The request carries the text handed to the poll that sends it, not the "mut" seen by earlier
    // polls. The quotes in it show that the text is escaped and survives parsing.
    preview.poll ("demo", "mute \"the\" bass");
    ASSERT_TRUE (request.existsAsFile());
    // Three edits raise the number by one: it counts requests sent, not keystrokes.
    EXPECT_EQ (preview.seq, 5);
    const auto text = request.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    const auto parsed = base::parseJson (text);
    EXPECT_EQ ((int) parsed["seq"], 5);
    EXPECT_EQ (parsed["song"].toString(), "demo");
    EXPECT_EQ (parsed["text"].toString(), "mute \"the\" bass");

    // No further request without a new edit.
    request.deleteFile();
    // With the old file deleted, its presence after this poll could come only from a second write.
    now += 1000;
    preview.poll ("demo", "x");
    EXPECT_FALSE (request.exists());

    // Disabled (no server): an edit schedules nothing.
    preview.enabled = false;
    preview.promptEdited();
    now += 1000;
    preview.poll ("demo", "x");
    EXPECT_FALSE (request.exists());
}

TEST_F (PreviewFixture, OnlyTheNewestAnswerCounts)
{
    // Stands in for seven requests already sent, so an answer numbered 6 is stale and one numbered
    // 7 is current.
    preview.seq = 7;
    answer (R"({"seq": 6, "route": "instant", "summary": "stale", "track": "bass"})");
    EXPECT_TRUE (preview.poll ("demo", "x").empty());

    answer (R"({"seq": 7, "route": "instant", "summary": "mute bass", "track": "bass"})");
    auto updates = preview.poll ("demo", "x");
    ASSERT_EQ (updates.size(), 1u);
    EXPECT_EQ (updates[0].route, "instant");
    EXPECT_EQ (updates[0].track, "bass");
    // Unchanged file time: not read again.
    EXPECT_TRUE (preview.poll ("demo", "x").empty());

    // Broken, missing "seq", not an object: ignored quietly, the lamp keeps its state.
    for (const char* text : { "{\"seq\": 7, ", R"({"route": "cloud"})", "[7]", R"({"seq": "7", "route": "cloud"})" })
    {
        // Each text goes through answer(), so it really is read and rejected instead of being
        // skipped as unchanged. In the last one the number is the string "7", which does not count
        // as 7.
        answer (text);
        EXPECT_TRUE (preview.poll ("demo", "x").empty()) << text;
    }
    EXPECT_TRUE (logged.isEmpty());

    // Huge or deeply nested: ignored with one line per change.
    answer ("{\"seq\": 7, \"pad\": \"" + juce::String::repeatedString ("x", (1 << 20) + 10) + "\"}");
    // The padding alone is 1,048,586 characters, just over 1 MiB. The sequence number is current,
    // so size is what rules this answer out.
    EXPECT_TRUE (preview.poll ("demo", "x").empty());
    EXPECT_EQ (logged.size(), 1);
    // No answer() call precedes this poll: the refused file's time has been remembered, so it is
    // neither read nor logged again.
    EXPECT_TRUE (preview.poll ("demo", "x").empty());
    EXPECT_EQ (logged.size(), 1);
    // 200 nested arrays make a small file that is still refused, this time for its depth.
    answer ("{\"seq\": 7, \"route\": " + juce::String::repeatedString ("[", 200) + juce::String::repeatedString ("]", 200) + "}");
    EXPECT_TRUE (preview.poll ("demo", "x").empty());
    EXPECT_EQ (logged.size(), 2);
    EXPECT_TRUE (logged[1].startsWith ("[route] parse_preview_out.json ignored - refused"));
}

TEST_F (PreviewFixture, ClearingThePromptResetsAtOnce)
{
    preview.promptEdited();
    now += 400;
    // At 400 ms the pause is over, so this one poll both sends the request and reports an empty
    // route, with no answer file to wait for.
    auto updates = preview.poll ("demo", "   ");
    ASSERT_EQ (updates.size(), 1u);
    EXPECT_TRUE (updates[0].route.isEmpty());
    // The blanks are sent as typed, not trimmed.
    EXPECT_EQ (base::parseJson (preview.requestFile().loadFileAsString())["text"].toString(), "   ");
}

TEST (RouteLamp, LooksAndLitLanes)
{
    RoutePreview preview;
    auto lamp = preview.lamp ({ "instant", "mute the bass", "", "bass" }, false);
    EXPECT_TRUE (lamp.litChanged);
    ASSERT_TRUE (lamp.look.has_value());
    EXPECT_EQ (lamp.look->sendText, "INSTANT");
    EXPECT_TRUE (lamp.look->green);
    EXPECT_EQ (lamp.look->tooltip, "zero tokens, ~5 ms: mute the bass  -  enter");
    EXPECT_EQ (*lamp.look->status, "route: INSTANT - mute the bass  (the parse lane compiles this ask: no model, no wait)");

    // Exactly the lanes named "bass" light.
    const juce::StringArray names { "Bass", "bass", "bass ", "bass" };
    // Names are compared without folding case or trimming, and two tracks sharing the name both
    // light: of the four, the second and fourth.
    juce::Array<bool> lit;
    for (int i = 0; i < names.size(); ++i)
        lit.add (preview.laneLit (true, names[i]));
    EXPECT_EQ (lit, juce::Array<bool> ({ false, true, false, true }));
    // A false first argument keeps the lane dark even though its name matches.
    EXPECT_FALSE (preview.laneLit (false, "bass"));

    // During a run the lanes follow, the Send button keeps "Stop".
    lamp = preview.lamp ({ "cloud", "", "miss:no_pattern", "" }, true);
    EXPECT_TRUE (lamp.litChanged);
    EXPECT_FALSE (lamp.look.has_value());
    EXPECT_FALSE (preview.laneLit (true, "bass"));
    // The route is remembered even when no new look is handed out.
    EXPECT_EQ (preview.route, "cloud");

    // A null status means that no status line may be set at all, which differs from an empty one.
    struct Case { RouteAnswer a; const char* tooltip; const char* status; };
    for (const auto& c : { Case { { "cloud", "", "miss:no_pattern", "" }, "the producer model takes this ask  -  enter", nullptr },
                           Case { { "cloud", "", "verb ask", "" }, "the producer model takes this ask  -  enter",
                                  "route: producer model (verb ask)" },
                           Case { { "cloud", "", "", "" }, "the producer model takes this ask  -  enter", nullptr },
                           Case { { "", "", "", "" }, "send to the producer  -  enter", nullptr },
                           Case { { "other", "", "verb ask", "bass" }, "send to the producer  -  enter", nullptr } })
    {
        const auto look = routeLook (c.a);
        EXPECT_EQ (look.sendText, "Send");
        EXPECT_FALSE (look.green);
        EXPECT_EQ (look.tooltip, c.tooltip);
        // Presence is checked separately, because value_or ("") on the next line cannot tell a
        // missing status from an empty one.
        EXPECT_EQ (look.status.has_value(), c.status != nullptr) << c.a.why;
        EXPECT_EQ (look.status.value_or (""), c.status == nullptr ? "" : c.status) << c.a.why;
    }
}

TEST (RouteLamp, SelfTestLine)
{
    // With "drums" alone there is no second lane to light, so the first glow figure drops to 0 and
    // takes ok with it.
    for (const auto& [names, line] :
         { std::pair { juce::StringArray { "drums", "bass" }, "[routelamp] instant=1 cloud=1 stale_ignored=1 glow=1,1 ok=1" },
           std::pair { juce::StringArray { "drums" }, "[routelamp] instant=1 cloud=1 stale_ignored=1 glow=0,1 ok=0" } })
    {
        RoutePreview preview;
        preview.exchangeDir = test::makeTempFolder ("lamp");
        juce::String send = "Send", status;
        // Before C++20 a lambda cannot capture a structured binding, so the probe's lambdas use
        // this plain copy.
        const auto lanes = names;
        RouteLampProbe probe;
        probe.apply = [&] (const RouteAnswer& a)
        {
            const auto lamp = preview.lamp (a, false);
            // Reading the look unchecked relies on the false above: lamp() withholds it during a
            // run.
            send = lamp.look->sendText;
            if (lamp.look->status)
                status = *lamp.look->status;
        };
        probe.sendText = [&] { return send; };
        probe.status = [&] { return status; };
        probe.laneCount = [&] { return lanes.size(); };
        // For the one-lane list, lanes[1] is out of range; juce::StringArray then returns an empty
        // string, and the false first argument keeps the lane dark.
        probe.secondLaneLit = [&] { return preview.laneLit (lanes.size() > 1, lanes[1]); };
        EXPECT_EQ (routeLampSelfTest (preview, probe), line);
        // The self-test has to leave the preview switched off and its own answer file removed.
        EXPECT_FALSE (preview.enabled);
        EXPECT_FALSE (preview.answerFile().exists());
    }
}
