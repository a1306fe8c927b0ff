// The stand-in parse server answering the window's routing requests.
#include "agentlink/RoutePreview.h"
#include "TestSupport.h"
#include "base/CommandRunner.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Joins the window's RoutePreview to the Python tool through one temp exchange folder: ask() has
// the preview write a request, runs the tool over it, then has the preview read the answer. The
// preview runs on a clock the fixture moves, so the debounce costs no real waiting.
struct ToolFixture : ::testing::Test
{
    juce::File ipc, songs;
    RoutePreview preview;
    juce::uint32 now = 5000;

    void SetUp() override
    {
        const auto root = test::makeTempFolder ("pp");
        ipc = root.getChildFile ("ipc");
        songs = root.getChildFile ("songs");
        songs.createDirectory();
        songs.getChildFile ("demo.json").replaceWithText (R"({"tracks": [{"name": "Drums"}, {"name": "Bass"}]})");
        preview.exchangeDir = ipc;
        preview.nowMs = [this] { return now; };
        preview.enabled = true;
    }

    // The window writes the request, the tool answers it once, the window reads it.
    std::vector<RouteAnswer> ask (const juce::String& song, const juce::String& text)
    {
        // The edit has to come first and the clock has to move by debounceMs after it, because the
        // poll that follows is the one that must send the request for this text.
        preview.promptEdited();
        now += RoutePreview::debounceMs;
        preview.poll (song, text);
        const auto run = systemCommandRunner()->run (
            { "python3", test::sourceRoot().getChildFile ("tools/parse_preview.py").getFullPathName(), ipc.getFullPathName(),
              songs.getFullPathName(), "--once" },
            60000, true);
        EXPECT_TRUE (run.finished && run.exitCode == 0) << run.output;
        // Cleared so that the second poll looks at the answer file whatever time was noted for an
        // earlier answer; the tests that write answers by hand do the same.
        preview.outTime = 0;
        return preview.poll (song, text);
    }
};
} // namespace

TEST_F (ToolFixture, MuteTheBassIsInstantEverythingElseGoesToTheModel)
{
    struct Case { const char* song; const char* text; const char* route; const char* track; const char* summary; };
    // Tracks match without regard to case and come back in the song's spelling: "SOLO drums" gives
    // "Drums". The words "mute the bass" are instant for demo but go to the cloud for the other
    // two song names, so the route depends on the song as well as the text.
    for (const auto& c : { Case { "demo", "mute the bass", "instant", "Bass", "mute Bass" },
                           Case { "demo", "SOLO drums", "instant", "Drums", "solo Drums" },
                           Case { "demo", "unmute Bass", "instant", "Bass", "unmute Bass" },
                           Case { "demo", "make it darker", "cloud", "", "" },
                           Case { "demo", "mute the piano", "cloud", "", "" },
                           Case { "../demo", "mute the bass", "cloud", "", "" },
                           Case { "missing", "mute the bass", "cloud", "", "" } })
    {
        const auto answers = ask (c.song, c.text);
        ASSERT_EQ (answers.size(), 1u) << c.text;
        EXPECT_EQ (answers[0].route, c.route) << c.text;
        EXPECT_EQ (answers[0].track, c.track) << c.text;
        EXPECT_EQ (answers[0].summary, c.summary) << c.text;
        // An unknown track and an unknown song give the same reason as a free request such as
        // "make it darker"; an instant answer gives none.
        EXPECT_EQ (answers[0].why, juce::String (c.route) == "cloud" ? "miss:no_pattern" : "") << c.text;
    }
}

TEST_F (ToolFixture, ABrokenSongOrRequestNeverStopsTheServer)
{
    // The brackets balance, so this is well-formed JSON, but 5000 levels are deeper than Python's
    // default recursion limit of 1000.
    songs.getChildFile ("deep.json").replaceWithText ("{\"tracks\": " + juce::String::repeatedString ("[", 5000)
                                                       + juce::String::repeatedString ("]", 5000) + "}");
    auto answers = ask ("deep", "mute the bass");
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0].route, "cloud");

    // A request that is not JSON gets no answer, and the tool still ends cleanly.
    ipc.getChildFile ("parse_preview_req.json").replaceWithText ("{nope");
    // Run directly and not through ask(), whose poll would put a proper request in place of the
    // broken one.
    const auto run = systemCommandRunner()->run ({ "python3", test::sourceRoot().getChildFile ("tools/parse_preview.py").getFullPathName(),
                                                   ipc.getFullPathName(), songs.getFullPathName(), "--once" },
                                                 60000, true);
    EXPECT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;
}
