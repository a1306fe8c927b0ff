// The frame's small rules: title, status line, readouts, the start-up
// notices, the buffer request, the stall guard and the scheduled jam start.
#include "TestSupport.h"
#include "mainwindow/FrameRules.h"
#include <gtest/gtest.h>

using namespace mainwindow;

namespace
{
// Decodes the escaped bytes of the expected texts as UTF-8, because a juce::String made straight
// from a char pointer takes ASCII only. The tests here hand plain values to the rule functions and
// compare what comes back; only the login notice needs folders on disk, and only the stall guard
// keeps state between calls.
juce::String u (const char* s) { return juce::String::fromUTF8 (s); }
} // namespace

TEST (FrameRules, WindowTitle)
{
    EXPECT_EQ (windowTitleText (true, "demo", 120.0, "A minor"), u ("\xe2\x97\x8f demo \xe2\x80\x94 120bpm A minor \xe2\x80\x94 MIVO DAW"));
    // At one decimal 119.96 becomes 120.0 and is shown as 120, while 119.5 below keeps its
    // decimal. An empty key leaves no gap.
    EXPECT_EQ (windowTitleText (false, "demo", 119.96, ""), u ("demo \xe2\x80\x94 120bpm \xe2\x80\x94 MIVO DAW"));
    EXPECT_EQ (windowTitleText (false, "demo", 119.5, "Dm"), u ("demo \xe2\x80\x94 119.5bpm Dm \xe2\x80\x94 MIVO DAW"));
    // Without a song name the program's own stands in, and a tempo of 0 is left out.
    EXPECT_EQ (windowTitleText (false, "", 0.0, ""), u ("MIVO DAW \xe2\x80\x94 MIVO DAW"));
}

TEST (FrameRules, StatusLineAndDeviceReadouts)
{
    // The literal is split before 256 because a hex escape takes in every hex digit that follows
    // it.
    EXPECT_EQ (statusLineText ("A minor", 4, 4, 48000.0, 256), u ("A minor \xc2\xb7 4/4 \xc2\xb7 48k\xc2\xb7" "256"));
    EXPECT_EQ (statusLineText ("", 6, 8, 44100.0, 512), u ("6/8 \xc2\xb7 44k\xc2\xb7" "512"));
    EXPECT_EQ (statusLineText ("C", 0, 0, 0.0, 0), "C"); // trailing separator dropped
    EXPECT_EQ (statusLineText ("", 0, 0, 0.0, 0), "");

    const auto r = deviceReadouts (48000.0, 256);
    EXPECT_EQ (r.rateText, u ("48k \xc2\xb7 256"));
    // 256 samples / 48000 Hz = 5.33 ms.
    EXPECT_EQ (r.latencyText, "5.3 ms");
    EXPECT_TRUE (deviceReadouts (0.0, 256).rateText.isEmpty());
    EXPECT_TRUE (deviceReadouts (48000.0, 0).latencyText.isEmpty());
}

TEST (FrameRules, BufferRequest)
{
    struct Case
    {
        std::optional<juce::String> text;
        // No value means the request is ignored. 64 is the smallest size taken; "256xyz" counts by
        // its leading digits, and 100000 passes unchanged.
        std::optional<int> size;
    } cases[] = { { juce::String ("64"), 64 },          { juce::String ("63"), std::nullopt },
                  { juce::String ("-256"), std::nullopt }, { juce::String ("word"), std::nullopt },
                  { juce::String (""), std::nullopt },     { juce::String ("256xyz"), 256 },
                  { std::nullopt, std::nullopt },          { juce::String ("100000"), 100000 } };
    for (const auto& c : cases)
        EXPECT_EQ (bufferSizeRequest (c.text), c.size) << (c.text ? *c.text : juce::String ("unset"));
}

TEST (FrameRules, NoticesAndKnowledgeStatus)
{
    EXPECT_EQ (knowledgeStatusText (R"({"skills": {"a": 1, "b": 2}})"), "2 skills - KG online");
    // Only a non-empty object is counted; an empty one, a list, a number and unreadable text all
    // fall back to the plain line.
    for (const char* text : { R"({"skills": {}})", R"({"skills": [1, 2]})", R"({"skills": 5})", "not json", "" })
        EXPECT_EQ (knowledgeStatusText (text), "KG online") << text;

    const auto home = mivodaw::test::makeTempFolder ("home");
    const auto root = mivodaw::test::makeTempFolder ("root");
    EXPECT_TRUE (loginNoticeDue (home, root, ""));
    EXPECT_FALSE (loginNoticeDue (home, root, "sk-123"));
    root.getChildFile ("agent/.byok").create();
    EXPECT_FALSE (loginNoticeDue (home, root, ""));
    // Each sign of a login is removed before the next is tried, or the earlier one would go on
    // holding the notice back and the next check would prove nothing.
    root.getChildFile ("agent/.byok").deleteFile();
    home.getChildFile (".codex/auth.json").create();
    EXPECT_FALSE (loginNoticeDue (home, root, ""));
    home.getChildFile (".codex/auth.json").deleteFile();
    home.getChildFile (".claude").createDirectory();
    EXPECT_FALSE (loginNoticeDue (home, root, ""));

    const auto welcome = juce::StringArray::fromLines (welcomeNotice());
    ASSERT_EQ (welcome.size(), 11);
    EXPECT_TRUE (welcome[5].startsWith ("  echo-out"));
    // The quotes in the device name are escaped, so the part after the tag stays valid JSON.
    EXPECT_EQ (audioProbeLine (true, "Null \"Output\""), "[audioprobe] {\"open\":true,\"output\":\"Null \\\"Output\\\"\"}");
    EXPECT_EQ (audioProbeLine (false, ""), "[audioprobe] {\"open\":false,\"output\":\"\"}");
}

TEST (FrameRules, OneStallLinePerStall)
{
    StallGuard guard;
    int reports = 0;
    // Makes n checks in a row at one position and adds the reports to the running total.
    auto checks = [&] (bool playing, double pos, int n)
    {
        for (int i = 0; i < n; ++i)
            reports += guard.check (playing, pos) ? 1 : 0;
    };

    checks (true, 1.0, 1); // the first check records the position
    checks (true, 1.0, 7);
    EXPECT_EQ (reports, 0);
    checks (true, 1.0, 1); // the eighth unmoved check: 64 to 72 ticks after the freeze
    EXPECT_EQ (reports, 1);
    checks (true, 1.0, 50); // however long it lasts
    EXPECT_EQ (reports, 1);
    checks (true, 1.5, 1); // moving again re-arms
    // The check before this recorded 1.5, so the eighth of these is the second report.
    checks (true, 1.5, 8);
    EXPECT_EQ (reports, 2);
    checks (false, 1.5, 20); // stopped: never a stall
    EXPECT_EQ (reports, 2);

    EXPECT_EQ (stallActivityLine ("SuperVerb (process)"), "[guard] transport STALLED while playing - open plugin flight: SuperVerb (process)");
    EXPECT_EQ (stallActivityLine (""), "[guard] transport STALLED while playing - no plugin flight open");
    EXPECT_EQ (stallErrorLine (""), "[guard] transport stalled; flight=(none)\n");
}

TEST (FrameRules, JamStartRule)
{
    struct Case
    {
        bool playing;
        double beat;
        // For a start at beat 16 the jam waits only from 11.5 up to just short of 15.98. From
        // 15.98, 0.02 before the start, it is due, and so it is once the beat is past. More than
        // 4.5 beats ahead, as at 11.49, it is due at once, and a stopped transport never makes it
        // wait.
        bool due;
    } cases[] = { { true, 15.98, true }, { true, 15.97, false }, { true, 11.5, false }, { true, 11.49, true },
                  { true, 4.0, true },   { false, 13.0, true },  { true, -1.0, true },  { true, 17.0, true } };
    for (const auto& c : cases)
        EXPECT_EQ (jamStartDue (16.0, c.playing, c.beat), c.due) << c.beat;
}
