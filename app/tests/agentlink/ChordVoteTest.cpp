// The chord vote: the tool's last "CHORDS_JSON " line fills the chord lane, a
// newer vote makes an older poll do nothing, a tool that hangs is killed at
// its 81st poll; and the shipped tools/chordvote.py names the bars' triads.
#include "FakeTools.h"
#include "agentlink/ChordVote.h"
#include "agentlink/ToolJson.h"
#include "base/ChildProcess.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::test;

// Follows a chord vote from the tool's printed output to the chord list, first with made-up text,
// then with small fake tools run as real processes, and last with the shipped script. A vote is
// started with a time, and later ticks take the current time as an argument, so the tests control
// when a poll is due. Each start gives a new generation, which is how a poll from an earlier vote
// is told apart. Chords reach the caller when the tool has ended and a due poll reads its output.
TEST (ChordVote, TheLastChordsLineWinsAndOnlyChordSymbolsCount)
{
    // The first line's C is lost to the later line. Of the second line's entries Am and F survive,
    // sorted by bar; the rest fail on "N.C.", a bar of 0, a bar given as text, a bar out of range,
    // a chord that is not text, a missing chord, or not being an object.
    const auto chords = ChordVote::parseChords (
        "noise\nCHORDS_JSON {\"chords\": [{\"bar\": 1, \"chord\": \"C\"}]}\n"
        "CHORDS_JSON {\"chords\": [{\"bar\": 3, \"chord\": \"F\", \"conf\": 0.5}, {\"bar\": 1, \"chord\": \"Am\", \"conf\": 0.8},"
        " {\"bar\": 2, \"chord\": \"N.C.\"}, {\"bar\": 0, \"chord\": \"G\"}, {\"bar\": \"4\", \"chord\": \"G\"},"
        " {\"bar\": 1e300, \"chord\": \"G\"}, {\"bar\": 5, \"chord\": 7}, {\"bar\": 6}, 9]}\nafter");
    ASSERT_EQ (chords.size(), 2u);
    EXPECT_EQ (chords[0].bar, 1);
    EXPECT_EQ (chords[0].chord, "Am");
    // Roots are semitones above C, so A is 9.
    EXPECT_EQ (chords[0].root, 9);
    EXPECT_EQ (chords[1].bar, 3);
    EXPECT_EQ (chords[1].chord, "F");

    // The marker must be followed by a space, an object and an array of chords; CHORDS_JSONX shows
    // that a longer word does not match.
    for (const char* broken : { "", "CHORDS_JSON", "CHORDS_JSON {", "CHORDS_JSON []", "CHORDS_JSON {\"chords\": {}}",
                                "CHORDS_JSONX {\"chords\": [{\"bar\": 1, \"chord\": \"C\"}]}" })
        EXPECT_TRUE (ChordVote::parseChords (broken).empty()) << broken;
    // Nesting this deep must be turned down by the parser; following it level by level could
    // exhaust the stack.
    EXPECT_TRUE (ChordVote::parseChords ("CHORDS_JSON " + juce::String::repeatedString ("[", 100000)).empty());
}

TEST (ChordVote, AVoteRunsTheToolWithTheSongAsOneArgumentAndANewerVoteTakesOver)
{
    FakeRoot f;
    f.writeTool ("chordvote.py", "print('CHORDS_JSON ' + json.dumps({'chords': [{'bar': 1, 'chord': 'Dm'}]}))\n"
                                 "print('CHORDS_JSON ' + json.dumps({'chords': [{'bar': 2, 'chord': 'G'}]}))");
    ChordVote vote;
    std::vector<SongChord> chords;
    EXPECT_FALSE (vote.start (f.root, "python3", "", 0)) << "no song, no vote";
    EXPECT_EQ (vote.tick (1000, chords), ChordVote::Step::idle);

    ASSERT_TRUE (vote.start (f.root, "python3", "first", 0));
    // Kept before the second start, which changes the generation, so that the poll below is a late
    // one from the first vote.
    const auto older = vote.generation;
    // Holds a command substitution, quotes, spaces and a dash. If a shell saw it, a file x would
    // appear or the text would split into several arguments.
    const juce::String hostile = "$(touch x) \"quoted\" -2";
    ASSERT_TRUE (vote.start (f.root, "python3", hostile, 0));
    EXPECT_EQ (vote.poll (older, 0, chords), ChordVote::Step::idle) << "a stale poll does nothing";

    ASSERT_TRUE (waitUntil ([&] { return ! vote.process.isRunning(); }, 30000));
    // The process has already ended, but the result is not picked up until a whole poll interval
    // after the start time of 0.
    EXPECT_EQ (vote.tick (ChordVote::pollMs - 1, chords), ChordVote::Step::waiting) << "not due yet";
    ASSERT_EQ (vote.tick (ChordVote::pollMs, chords), ChordVote::Step::ended);
    ASSERT_EQ (chords.size(), 1u);
    EXPECT_EQ (chords[0].chord, "G");
    EXPECT_EQ (vote.votedSong, hostile);
    EXPECT_EQ (vote.voted, chords);
    // An ended vote is finished with: later ticks, however late, do not report it again.
    EXPECT_EQ (vote.tick (100000, chords), ChordVote::Step::idle);

    const auto calls = f.calls();
    ASSERT_GE (calls.size(), 1); // the first vote may be killed before it starts
    EXPECT_EQ (calls.getLast(), argList ({ "chordvote.py", hostile, "--all" }));
    EXPECT_FALSE (f.root.getChildFile ("x").exists());
}

TEST (ChordVote, AHungToolIsKilledAtItsEightyFirstPoll)
{
    FakeRoot f;
    f.writeTool ("chordvote.py", "time.sleep(600)");
    ChordVote vote;
    ASSERT_TRUE (vote.start (f.root, "python3", "demo", 0));
    std::vector<SongChord> chords;
    int polls = 0;
    ChordVote::Step step = ChordVote::Step::waiting;
    // The clock is just a number here, moved one interval per turn, so the timeout is reached
    // without waiting for it. The limit of 200 makes a vote that never ends fail the test instead
    // of looping on.
    for (juce::uint32 now = ChordVote::pollMs; step == ChordVote::Step::waiting && polls < 200; now += ChordVote::pollMs)
    {
        ++polls;
        step = vote.tick (now, chords);
    }
    EXPECT_EQ (step, ChordVote::Step::ended);
    // Eighty polls answer waiting and the next one ends the vote.
    EXPECT_EQ (polls, 81);
    EXPECT_TRUE (chords.empty());
    EXPECT_FALSE (vote.process.isRunning());
}

TEST (ShippedTools, ChordVoteNamesEachBarsTriadElseNoChord)
{
    FakeRoot f;
    // Four-beat bars: 57, 60, 64 is A C E, then 53, 57, 60 is F A C, and beat 12 starts bar 4 with
    // 55, 59, 62, G B D. Bar 3 holds just a kick and a muted track.
    f.root.getChildFile ("songs/cv.json").replaceWithText (R"({"bpm": 120, "lengthBars": 4, "tracks": [
      {"name": "keys", "source": {"kind": "faust", "id": "pad_warm"}, "notes": [
        {"start": 0, "len": 4, "pitch": 57, "vel": 0.8}, {"start": 0, "len": 4, "pitch": 60}, {"start": 0, "len": 4, "pitch": 64},
        {"start": 4, "len": 4, "pitch": 53}, {"start": 4, "len": 4, "pitch": 57}, {"start": 4, "len": 4, "pitch": 60},
        {"start": 12, "len": 4, "pitch": 55}, {"start": 12, "len": 4, "pitch": 59}, {"start": 12, "len": 4, "pitch": 62}]},
      {"name": "kick", "source": {"kind": "faust", "id": "kick_punch"}, "notes": [{"start": 8, "len": 4, "pitch": 36}]},
      {"name": "muted", "muted": true, "notes": [{"start": 8, "len": 4, "pitch": 61}]}]})");
    base::ChildProcess p;
    p.environment = { "MIVODAW_ROOT=" + f.root.getFullPathName() };
    ASSERT_TRUE (p.start ({ "python3", sourceRoot().getChildFile ("tools/chordvote.py").getFullPathName(), "cv", "--all" }));
    const auto out = p.readAll (60000).trim();
    ASSERT_TRUE (out.startsWith ("CHORDS_JSON ")) << out;
    const auto chords = ChordVote::parseChords (out);
    ASSERT_EQ (chords.size(), 3u);
    EXPECT_EQ (chords[0].chord, "Am");
    EXPECT_EQ (chords[1].chord, "F");
    EXPECT_EQ (chords[2].bar, 4);
    EXPECT_EQ (chords[2].chord, "G");
    // The marker and its space are 12 characters. The raw list keeps all four bars, including the
    // "N.C." that parseChords left out of its three.
    const auto raw = parseToolJson (out.substring (12))["chords"];
    ASSERT_EQ (raw.size(), 4);
    EXPECT_EQ (raw[2]["chord"].toString(), "N.C.") << "drums and muted tracks vote nothing";
    EXPECT_EQ ((double) raw[0]["conf"], 1.0);

    // Names with a path, a shell expression or a space must end in exit code 1 with no chord line.
    for (const char* bad : { "../cv", "$(touch x)", "c v" })
    {
        base::ChildProcess q;
        q.environment = { "MIVODAW_ROOT=" + f.root.getFullPathName() };
        ASSERT_TRUE (q.start ({ "python3", sourceRoot().getChildFile ("tools/chordvote.py").getFullPathName(), bad, "--all" }));
        EXPECT_FALSE (q.readAll (60000).contains ("CHORDS_JSON")) << bad;
        // The end of the output can come before the process has exited, so the exit code is read
        // after this wait.
        q.waitForExit (5000);
        EXPECT_EQ (q.exitCode(), 1) << bad;
    }
    EXPECT_FALSE (f.root.getChildFile ("x").exists());
}
