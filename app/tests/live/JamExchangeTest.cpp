// The band tool's event lines: the session line, phrases on the schedule and
// the strip, punches placed in their phrase, decisions, vibe changes, "done",
// and lines that are broken, unknown or out of range.
#include "TestSupport.h"
#include "live/JamExchange.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
using namespace mivodaw::live;

namespace
{
// Runs raw event lines through the exchange with each callback replaced by a recorder, so a test
// can read what was loaded, said, logged or shown. The exchange also writes straight into the
// strip and its own schedule, and both are checked. The two load callbacks return loadOk and
// punchOk, which lets a test make loading fail. Order matters for punches: the phrase line has to
// come first, since the punch is placed by that phrase's start and length.
struct JamExchangeTest : ::testing::Test
{
    JamStrip strip;
    JamExchange x;
    juce::StringArray statuses, logs, chats, loaded, punches, vibes;
    juce::File kept;
    bool loadOk = true, punchOk = true;
    juce::String vibeBox = "build";
    // The file exists but holds no audio; the load callbacks here only note its name, so nothing
    // decodes it.
    juce::File wav = makeTempFolder ("jamx").getChildFile ("p.wav");

    JamExchangeTest()
    {
        wav.replaceWithText ("x");
        x.strip = &strip;
        x.loadPhrase = [this] (const juce::File& f, double s) { loaded.add (f.getFileName() + " " + juce::String (s, 1)); return loadOk; };
        x.loadPunch = [this] (int k, const juce::File& f, double fr, double s) {
            punches.add (juce::String (k) + " " + f.getFileName() + " " + juce::String (fr, 2) + " " + juce::String (s, 1));
            return punchOk;
        };
        x.status = [this] (const juce::String& s) { statuses.add (s); };
        x.log = [this] (const juce::String& s) { logs.add (s); };
        x.chat = [this] (const juce::String& s) { chats.add (s); };
        x.vibeShown = [this] { return vibeBox; };
        x.showVibe = [this] (const juce::String& v) { vibes.add (v); };
        x.done = [this] (const juce::File& f) { kept = f; };
    }
    void line (const juce::String& s) { x.handleLine (s.toStdString()); }
    juce::String phrase (int n, const juce::String& rest) const
    {
        return "{\"ev\":\"phrase_ready\",\"phrase\":" + juce::String (n) + ",\"wav\":\"" + wav.getFullPathName() + "\"," + rest + "}";
    }
};
} // namespace

TEST_F (JamExchangeTest, TheSessionLineSetsTheTempoAtLeastThirty)
{
    line ("{\"ev\":\"session\",\"bpm\":20}");
    EXPECT_EQ (x.bpm, 30.0);
    // The status shows the tempo as sent, 20, although 30 is kept; a missing genre reads as a
    // question mark.
    EXPECT_EQ (statuses.joinIntoString ("|"), "THE BAND: ? @ 20 bpm - 0 phrases");
    line ("{\"ev\":\"session\",\"bpm\":98.5,\"phrases\":8,\"phrase_dur\":4,\"genre\":\"house\"}");
    EXPECT_EQ (x.bpm, 98.5);
    // 8 phrases of 4 seconds give 32.
    EXPECT_EQ (x.expectedSeconds, 32.0);
    EXPECT_EQ (statuses[1], "THE BAND: house @ 98.5 bpm - 8 phrases");
    line ("{\"ev\":\"session\",\"bpm\":\"140\"}");
    // The text value falls back to the default of 120, not to the 98.5 of the line before.
    EXPECT_EQ (x.bpm, 120.0) << "a number written as text is not a number";
}

TEST_F (JamExchangeTest, PhrasesEnterTheScheduleAndTheStrip)
{
    line (phrase (0, "\"bars\":0,\"dur_s\":8,\"start_beat\":0"));
    line (phrase (1, "\"bars\":0.1,\"start_beat\":16,\"repeat\":true"));
    ASSERT_EQ (x.schedule.size(), 2u);
    // Zero bars falls back to 4. A length of 0.1 is kept in the schedule, while the strip draws no
    // less than 0.25.
    EXPECT_EQ (x.schedule[0].bars, 4.0);
    EXPECT_EQ (x.schedule[1].bars, 0.1);
    EXPECT_EQ (strip.phrases[1].bars, 0.25);
    EXPECT_TRUE (strip.phrases[1].repeat);
    EXPECT_TRUE (strip.live);
    EXPECT_EQ (loaded.joinIntoString ("|"), "p.wav 8.0|p.wav 0.0");

    // Only the strip is emptied, so phrase 5 has to grow it to six entries, the first five being
    // placeholders.
    strip.phrases.clear();
    line (phrase (5, "\"bars\":2"));
    ASSERT_EQ (strip.phrases.size(), 6u);
    EXPECT_EQ (strip.phrases[4].bars, 0.0) << "placeholders before it";

    loadOk = false;
    line (phrase (6, "\"bars\":2"));
    EXPECT_EQ (logs.joinIntoString ("|"), "ERROR: jam phrase failed to load - p.wav");
    // The schedule holds one entry for each phrase line, here 0, 1, 5 and 6, with no placeholders
    // for the gap.
    EXPECT_EQ (x.schedule.size(), 4u) << "a failed phrase still enters the schedule";
}

TEST_F (JamExchangeTest, BrokenUnknownAndOutOfRangeLinesChangeNothing)
{
    // 1e300 must be refused while still a double, as converting it to an int is undefined.
    for (const auto* s : { "{\"ev\":\"phrase_ready\",", "not json", "[1,2]", "{\"ev\":\"dance\"}", "", "   ",
                           "{\"ev\":\"phrase_ready\",\"phrase\":-1}", "{\"ev\":\"phrase_ready\",\"phrase\":4097}",
                           "{\"ev\":\"phrase_ready\",\"phrase\":1e300}" })
        line (s);
    EXPECT_TRUE (x.schedule.empty());
    EXPECT_TRUE (strip.phrases.empty());
    EXPECT_TRUE (loaded.isEmpty());
    // 4096 is the highest phrase number taken. The limit matters because the strip is padded up to
    // that index, giving 4097 entries.
    line (phrase (4096, "\"bars\":1"));
    EXPECT_EQ (strip.phrases.size(), 4097u);
}

TEST_F (JamExchangeTest, APunchIsPlacedInsideItsPhrase)
{
    line (phrase (0, "\"bars\":2,\"start_beat\":8"));
    line ("{\"ev\":\"punch_ready\",\"phrase\":0,\"at_beat\":12,\"dur_s\":1.5,\"wav\":\"" + wav.getFullPathName() + "\"}");
    // Two bars are 8 beats from beat 8, so beat 12 lies (12 - 8) / 8 = 0.50 into the phrase. The
    // strip keeps the absolute beat instead.
    EXPECT_EQ (punches.joinIntoString ("|"), "0 p.wav 0.50 1.5");
    EXPECT_EQ (strip.punchBeats, (std::vector<double> { 12.0 }));
    EXPECT_EQ (chats.joinIntoString ("|"), "PUNCH - the band answers mid-bar (ph0)");
    punchOk = false;
    line ("{\"ev\":\"punch_ready\",\"phrase\":0,\"at_beat\":13,\"wav\":\"" + wav.getFullPathName() + "\"}");
    line ("{\"ev\":\"punch_ready\",\"phrase\":0,\"at_beat\":13,\"wav\":\"/nowhere/x.wav\"}");
    EXPECT_EQ (strip.punchBeats.size(), 1u) << "refused punches are dropped without a word";
    EXPECT_EQ (chats.size(), 1);
}

TEST_F (JamExchangeTest, DecisionsMarkTheNextPhraseOnlyWithHumanNotes)
{
    line ("{\"ev\":\"decide\",\"phrase\":2,\"human\":{\"notes\":3},\"move\":\"lift\",\"target\":0.7,\"heard\":0.4}");
    // The notes heard in phrase 2 mark phrase 3, and the entries before it are filled with false.
    EXPECT_EQ (strip.humanMarks, (std::vector<bool> { false, false, false, true }));
    EXPECT_EQ (statuses[0], "band ph2: heard 0.4 vs 0.7 -> lift");
    line ("{\"ev\":\"decide\",\"phrase\":5,\"human\":{}}");
    // With an empty human object the marks do not even grow; a mark for phrase 5 would have made
    // seven.
    EXPECT_EQ (strip.humanMarks.size(), 4u);
}

TEST_F (JamExchangeTest, AVibeChangeSelectsTheVibeButWritesNothing)
{
    const auto vibeFile = makeTempFolder ("jamvibe").getChildFile ("vibe.txt");
    line ("{\"ev\":\"vibe_change\",\"vibe\":\"peak\"}");
    // The box now matches apart from its capital, so the vibe is not selected a second time,
    // though the status is still written.
    vibeBox = "Peak";
    line ("{\"ev\":\"vibe_change\",\"vibe\":\"peak\"}");
    EXPECT_EQ (vibes.joinIntoString ("|"), "peak");
    EXPECT_EQ (statuses.joinIntoString ("|"), "the band bends to 'peak'|the band bends to 'peak'");
    EXPECT_FALSE (vibeFile.exists());
}

TEST_F (JamExchangeTest, DoneHandsOverTheSessionSong)
{
    strip.live = true;
    line ("{\"ev\":\"done\",\"song\":\"/r/songs/_jamlive.json\"}");
    EXPECT_FALSE (strip.live);
    // The path is handed over just as the line gives it.
    EXPECT_EQ (kept.getFullPathName(), "/r/songs/_jamlive.json");
}
} // namespace mivodaw::test
