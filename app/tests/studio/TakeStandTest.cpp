// The plain operations of the take review: items and summary of a take, the
// first-take rule, held-back notes and verdict fields, the audition and
// level-match lines, the KEEP watchdog, passed takes on disk, the card
// ledger, compact notes, peak envelopes and take files that do not read.
#include "StudioTestSupport.h"
#include "agentlink/RequestChannel.h"
#include "studio/TakeStand.h"
#include <filesystem>

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
// Takes the song by value, so the caller's song stays as it was and calls can nest, each adding
// one note. The track index is not checked: it must name a track the song already has.
Song withNote (Song s, int track, double start, int pitch)
{
    SongNote n;
    n.start = start;
    n.pitch = pitch;
    s.tracks[(size_t) track].notes.push_back (n);
    return s;
}

// A track with a source but no notes, clips or slots. It counts as an addition in a comparison,
// yet on its own it leaves a project empty.
SongTrack padTrack()
{
    SongTrack t;
    t.id = t.name = "Pad";
    t.sourceRef = "test_sine";
    return t;
}

// Makes the parent folder first, so a test can name a file in a folder that does not exist yet,
// such as .passed. Returns the file so that the call can stand as an argument of another.
juce::File writeText (const juce::File& f, const juce::String& text)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText (text);
    return f;
}
} // namespace

//==============================================================================
TEST (TakeItems, ItemsAndSummaryFollowWhatTheTakeChanges)
{
    // T0 holds a note at beat 0 and T1 one at beat 1. Each take below starts as a copy of this
    // song, so a listed item can come only from the edit made to that copy.
    const auto song = test::smallSong (2);

    // Identical: nothing to list, the "no changes" line.
    auto same = describeSongChanges (song, song);
    EXPECT_TRUE (takeItemsFor (same, song, song).isEmpty());
    EXPECT_EQ (takeLogLine (takeSummaryLines (same, {})), "[take] (no changes detected)");

    // A take that only adds a track: one item.
    auto added = song;
    added.tracks.push_back (padTrack());
    EXPECT_EQ (takeItemsFor (describeSongChanges (song, added), song, added), juce::StringArray { "added|Pad" });

    // A take that drops a track.
    auto removed = song;
    removed.tracks.pop_back();
    EXPECT_EQ (takeItemsFor (describeSongChanges (song, removed), song, removed), juce::StringArray { "removed|T1" });

    // Two changed tracks and a tempo change: the settings item comes last.
    auto changed = withNote (withNote (song, 0, 2, 64), 1, 3, 67);
    changed.bpm = 128;
    const auto c = describeSongChanges (song, changed);
    EXPECT_EQ (takeItemsFor (c, song, changed), (juce::StringArray { "changed|T0", "changed|T1", "settings|song settings" }));

    const auto lines = takeSummaryLines (c, "surgical: 2 lanes touched");
    // Stops the test here if lines are lacking, since the checks below index into the list.
    ASSERT_GE (lines.size(), 3);
    EXPECT_EQ (lines[0], "surgical: 2 lanes touched"); // the verification comes first
    EXPECT_EQ (lines[1], "+2 notes");
    // Only the start is fixed: the closing separator shows that more follows, as the tempo change
    // has to be told too.
    EXPECT_TRUE (takeLogLine (lines).startsWith ("[take] surgical: 2 lanes touched  |  +2 notes  |  "));
}

TEST (TakeItems, VerificationTextFromTheRecord)
{
    // The argument is a juce::var, and its kind picks the reading: nothing gives an empty text, a
    // string passes through as it is, and an object is read as a record. An object with no known
    // field, or an array, gives an empty text instead of a badge with nothing in it.
    EXPECT_EQ (verificationText ({}), "");
    EXPECT_EQ (verificationText ("kept to 1 lane"), "kept to 1 lane");
    // A record reads as the badge's label does.
    EXPECT_EQ (verificationText (juce::JSON::parse (R"({"note_changes": 1, "touched_tracks": ["Bass"]})")),
               juce::String (juce::CharPointer_UTF8 ("SURGICAL: 1 note \xc2\xb7 Bass")));
    EXPECT_EQ (verificationText (juce::JSON::parse (R"({"full_write": true})")), "FULL REWRITE");
    EXPECT_EQ (verificationText (juce::var (new juce::DynamicObject())), "");
    EXPECT_EQ (verificationText (juce::JSON::parse ("[1, 2]")), "");
}

TEST (TakeItems, ThePianoRollFindsItsTrackAmongTheTakesChanges)
{
    const auto song = test::smallSong (2); // T0, T1
    auto take = withNote (song, 1, 2, 64);
    take.tracks.push_back (padTrack());
    auto echo = padTrack();
    echo.name = "T0"; // a take layer named like a song track: the song's track wins
    take.tracks.push_back (echo);
    const auto changes = describeSongChanges (song, take);
    // One entry per track of the take, in the take's order, with the unchanged T0 included. The
    // positions expected below rely on that: without an entry for T0, T1 would sit at 0.
    ASSERT_EQ (changes.tracks.size(), 4u);

    // A position of -1 means no link. Pad is not in the song and is found at 2, the first place
    // past the song's two tracks.
    const struct
    {
        const char* name;
        int position;
    } cases[] { { "", -1 }, { "T0", 0 }, { "T1", 1 }, { "Pad", 2 }, { "Nope", -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (findRollDelta (c.name, song, take, changes), c.position) << c.name;

    // Changes that do not reach the position (none at all) link nothing.
    EXPECT_EQ (findRollDelta ("T1", song, take, SongChanges {}), -1);
    // A name the song lacks is looked for only past the song's tracks.
    auto renamed = take;
    // Lead now sits at position 0 of the take, but the song has two tracks, so a search for a name
    // the song lacks begins at 2 and misses it.
    renamed.tracks[0].name = "Lead";
    EXPECT_EQ (findRollDelta ("Lead", song, renamed, changes), -1);
}

TEST (TakeItems, AnEmptyProjectHasNothingToCompare)
{
    // Tracks alone do not fill a project. A note, an audio clip or a filled slot does, and each is
    // tried by itself below.
    Song none;
    EXPECT_TRUE (projectIsEmpty (none));
    Song silent;
    silent.tracks.push_back (padTrack());
    EXPECT_TRUE (projectIsEmpty (silent));

    auto withSlot = silent;
    withSlot.tracks[0].slots.resize (2);
    EXPECT_TRUE (projectIsEmpty (withSlot)); // empty slots
    withSlot.tracks[0].slots[1].filled = true;
    EXPECT_FALSE (projectIsEmpty (withSlot));

    auto withClip = silent;
    withClip.tracks[0].audioClips.resize (1);
    EXPECT_FALSE (projectIsEmpty (withClip));
    EXPECT_FALSE (projectIsEmpty (test::smallSong (1)));
}

//==============================================================================
TEST (Verdicts, HeldBackNotesAndTheVerdictFields)
{
    // A note key begins with the start in thousandths of a beat, then the pitch. 10000 is beat 10;
    // at four beats to the bar that is 2.5 bars in, and with bars counted from 1 it reads b3.50.
    // The decimals are a part of the bar, not a beat number. Pitch 60 is C4, so 61 is C#4 and 0 is
    // C-1.
    Song plain;
    EXPECT_EQ (heldBackElement ("bass", "10000:61:500:80", plain), "bass: C#4 @ b3.50");
    EXPECT_EQ (heldBackElement ("bass", "0:0:250:80", plain), "bass: C-1 @ b1.00");
    EXPECT_EQ (heldBackElement ("bass", "10000", plain), ""); // fewer than two fields

    Song threeFour;
    // Three beats to the bar from the start of the song: beat 6 is two whole bars in, so b3.00. In
    // four-four the same key would read b2.50.
    threeFour.meterMap.push_back ({ 0, 3, 4 });
    EXPECT_EQ (heldBackElement ("keys", "6000:72:250:80", threeFour), "keys: C5 @ b3.00");

    // The field texts are spliced into a request ahead of its song field, so each one that is not
    // empty ends in a comma, and having nothing to say must give an empty text with no stray
    // comma.
    EXPECT_EQ (keepFields (false, {}, plain), "");
    EXPECT_EQ (keepFields (true, {}, plain), "\"cherry\": true,");

    // Held-back notes are keyed by track name, each with a set of note keys. They get their own
    // field, whether or not the cherry flag is set.
    const std::map<juce::String, std::set<juce::String>> held { { "bass", { "10000:61:500:80" } } };
    const auto heldOnly = keepFields (false, held, plain);
    EXPECT_FALSE (heldOnly.contains ("cherry"));
    EXPECT_TRUE (heldOnly.startsWith ("\"held_back\": ["));
    EXPECT_TRUE (heldOnly.contains ("\"bass: C#4 @ b3.50\""));
    EXPECT_TRUE (heldOnly.endsWith ("],"));

    // A reason of blanks counts as none. Quotes inside a reason are escaped, or they would end the
    // JSON string early.
    EXPECT_EQ (passFields ("  "), "");
    EXPECT_EQ (passFields ("too busy"), "\"reason\": \"too busy\",");
    EXPECT_EQ (passFields ("say \"no\""), "\"reason\": \"say \\\"no\\\"\",");
}

TEST (Verdicts, RequestBytesWithAndWithoutPersona)
{
    // The channel reports through these hooks. The status lines are what this test reads, so they
    // are kept in order; the other hooks do nothing or answer with a blank, except takeOnShow,
    // which says a take is up so that there is something to judge.
    struct Hooks : AgentHooks
    {
        void logLine (const juce::String&) override {}
        void showStatus (const juce::String& t) override { statuses.add (t); }
        void addChatEntry (int, const juce::String&, const juce::StringArray&) override {}
        void showTakePreview (const juce::File&) override {}
        void loadTake (const juce::File&, const juce::var&) override {}
        void takeMerged() override {}
        void runEnded() override {}
        void showRunning (bool) override {}
        void releaseKeep() override {}
        void setPromptText (const juce::String&) override {}
        void setAgentWorking() override {}
        void markVariantPicked (const juce::String&) override {}
        void keptJamCleared() override {}
        void openStemsImport() override {}
        void cardsFromReceipt (const juce::var&) override {}
        juce::String trackColourText (const juce::String&) override { return {}; }
        juce::String genreBoxText() override { return {}; }
        void followAgentGenre (const juce::String&) override {}
        void setStreamingText (const juce::String&, bool) override {}
        void showLoopItems (const juce::StringArray&) override {}
        bool takeOnShow() override { return true; }
        void reviewReadoutsChanged() override {}
        void raiseRailCard (int, const juce::String&, const juce::String&, const juce::var&) override {}
        void otherEvent (const juce::String&, const juce::var&) override {}
        juce::StringArray statuses;
    } hooks;

    // The hooks are declared before the channel, so they outlive it.
    RequestChannel channel (hooks);
    channel.exchangeDir = test::makeTempFolder ("ipc");
    channel.songName = "demo";
    test::FakeTimer timer;
    // The channel's delayed work goes through this hook, so a retry runs when the test advances
    // the fake clock and no real time has to pass.
    channel.later = timer.hook();

    const auto request = channel.requestFile();
    struct Case
    {
        const char* type;
        const char* persona;
        juce::String fields;
        const char* expected;
    };
    // Compared byte for byte. The ids count up with each request written, and the default persona
    // writes no persona field. The two blanks before the song field in the first and last case are
    // the spaces on either side of an empty fields text.
    const Case cases[] = {
        { "accept", "default", keepFields (false, {}, {}),
          "{\"id\": 1, \"type\": \"accept\", \"conv\": \"main\",  \"song\": \"demo\"}" },
        { "accept", "mara", keepFields (true, {}, {}),
          "{\"id\": 2, \"type\": \"accept\", \"conv\": \"main\", \"persona\": \"mara\", \"cherry\": true, \"song\": \"demo\"}" },
        { "reject", "default", passFields ("too busy"),
          "{\"id\": 3, \"type\": \"reject\", \"conv\": \"main\", \"reason\": \"too busy\", \"song\": \"demo\"}" },
        { "reject", "default", passFields (" "), "{\"id\": 4, \"type\": \"reject\", \"conv\": \"main\",  \"song\": \"demo\"}" },
    };
    for (const auto& c : cases)
    {
        // A request file still on disk means that the last request has not been taken, and a
        // verdict would then be queued instead of written. Removing it plays the part of the
        // reader.
        request.deleteFile();
        channel.persona = c.persona;
        ASSERT_TRUE (channel.writeRequest (c.type, c.fields));
        EXPECT_EQ (request.loadFileAsString(), c.expected);
    }

    // The producer still holds request.json: the verdict waits, and goes
    // within 600 ms of the file going.
    channel.persona = "default";
    // The last pass of the loop left its request file in place. A verdict still returns true here
    // because it is queued; the ask after it returns false because it is refused while the verdict
    // waits.
    ASSERT_TRUE (channel.writeRequest ("reject", passFields ("")));
    EXPECT_EQ (hooks.statuses[hooks.statuses.size() - 1], "agent is mid-run - your reject is queued (the take is safe)");
    EXPECT_FALSE (channel.writeRequest ("ask", "\"text\": \"x\","));
    EXPECT_EQ (hooks.statuses[hooks.statuses.size() - 1], "hold on - your verdict is still queued (the agent is mid-run)");
    timer.advance (600);
    // The first 600 ms pass with the file still there, so the retry must keep the verdict and try
    // again. Once the file is gone, the next 600 ms are enough to write it.
    EXPECT_TRUE (channel.queuedVerdict.isNotEmpty());
    request.deleteFile();
    timer.advance (600);
    EXPECT_TRUE (request.loadFileAsString().contains ("\"type\": \"reject\""));
    EXPECT_EQ (hooks.statuses[hooks.statuses.size() - 1], "verdict sent to the agent");
}

TEST (Verdicts, TheWatchdogFiresOnlyAfterTwoMinutes)
{
    // No lock means nothing to release, and a start time of 0 means that no wait was begun,
    // however late it is now.
    EXPECT_FALSE (keepWatchdogDue (false, 1000, 500000));
    EXPECT_FALSE (keepWatchdogDue (true, 0, 500000));
    EXPECT_FALSE (keepWatchdogDue (true, 1000, 121000)); // exactly 120000 ms: still locked
    EXPECT_TRUE (keepWatchdogDue (true, 1000, 121001));
    // The times are unsigned 32-bit milliseconds, so the subtraction wraps as the counter does:
    // from 0xFFFFFF00 it is 256 ms to zero and 120001 more, 120257 in all, which is past the
    // limit. Comparing the two times directly would get this wrong.
    EXPECT_TRUE (keepWatchdogDue (true, 0xFFFFFF00u, 120001u)); // across the counter's wrap
}

//==============================================================================
TEST (AuditionLines, ElapsedTimeAndLevelMatch)
{
    EXPECT_EQ (auditionLine (true, true, 10.0),
               "[ui] transport + canvas -> PROPOSAL (preview, read-only) - gapless, the music never stopped");
    // A switch of 100 ms is reported without its time, while the slower ones below show theirs,
    // with at most three decimals and no trailing zeros.
    EXPECT_EQ (auditionLine (false, false, 100.0), "[ui] transport + canvas -> current song");
    EXPECT_EQ (auditionLine (false, false, 153.4821), "[ui] transport + canvas -> current song (153.482 ms)");
    EXPECT_EQ (auditionLine (true, false, 150.0), "[ui] transport + canvas -> PROPOSAL (preview, read-only) (150 ms)");

    // The sign of the match picks the word down or up, and the number is printed without it.
    EXPECT_EQ (levelMatchLine (-4.5, -14.0),
               "[ui] level-matched: the take plays 4.5 dB down to the song's -14.0 LUFS (Settings > Level-match auditions)");
    EXPECT_TRUE (levelMatchLine (3.0, -9.0).contains ("3.0 dB up"));

    struct Case
    {
        double song, take;
        bool heard, automates;
        double match;
        bool chip;
    };
    // The match is the song's loudness less the take's, held within 12 dB either way: -14 less
    // -9.5 is -4.5, and -30 less -10 is -20, held to -12. The chip has a threshold of its own, so
    // 0.03 is still applied but not shown.
    const Case cases[] = {
        { -14.0, -9.5, true, false, -4.5, true },  // louder take goes down
        { -30.0, -10.0, true, false, -12.0, true }, // 20 dB: matched by 12 only
        { -30.0, -50.0, true, false, 12.0, true },
        { -14.0, -14.03, true, false, 0.03, false }, // too small for the chip
        { -14.0, -9.5, true, true, 0.0, false },    // the take automates its master gain
        { -14.0, -9.5, false, false, 0.0, false },  // not heard
    };
    for (const auto& c : cases)
    {
        const auto m = levelMatchFor (c.song, c.heard, true, c.take, c.automates);
        EXPECT_NEAR (m.match, c.match, 1e-9);
        // A new indicator for each case, so that a chip lit by one case cannot carry over into the
        // next.
        MatchIndicator chip;
        updateMatchIndicator (chip, m, true);
        EXPECT_EQ (chip.active, c.chip);
    }

    Song take;
    EXPECT_FALSE (takeAutomatesMasterGain (take));
    // An entry for the master gain counts even when the rest of it is left empty.
    take.automation.push_back ({ "masterGainDb", {} });
    EXPECT_TRUE (takeAutomatesMasterGain (take));
}

//==============================================================================
TEST (PassedTakes, NaturalOrderFiveKeptAndOnlyThisSongs)
{
    const auto songs = test::makeTempFolder ("songs");
    // Passed takes are named by song, a dash and a number. Of the six files two belong to demo:
    // demo-2-5 is read as a take of the song demo-2, x is no number, and demo2 and DEMO are other
    // names. By number 999 comes before 1000, where plain text order would turn them round.
    const auto passed = songs.getChildFile (".passed");
    for (auto name : { "demo-1000.json", "demo-999.json", "demo-2-5.json", "demo-x.json", "demo2-5.json", "DEMO-1.json" })
        writeText (passed.getChildFile (name), "{}");

    // Lists the folder anew at each call, so it can be used after every change on disk.
    auto names = [&]
    {
        juce::StringArray n;
        for (const auto& f : passedTakes (songs, "demo"))
            n.add (f.getFileName());
        return n;
    };
    EXPECT_EQ (names(), (juce::StringArray { "demo-999.json", "demo-1000.json" }));

    // Six passes keep the newest five.
    passed.deleteRecursively();
    // The stamps run from 5000 to 10000, and the sixth pass drops demo-5000. The last stamp has a
    // digit more on purpose: in text order demo-10000 would come first and be dropped as the
    // oldest.
    for (int i = 0; i < 6; ++i)
    {
        writeText (songs.getChildFile ("_prop_demo.json"), "{\"bpm\": " + juce::String (100 + i) + "}");
        ASSERT_TRUE (archivePassedTake (songs, "demo", 5000 + i * 1000));
        // Passing a take moves the proposal away, so the next round has to write a new one.
        EXPECT_FALSE (songs.getChildFile ("_prop_demo.json").exists());
    }
    EXPECT_EQ (names(), (juce::StringArray { "demo-6000.json", "demo-7000.json", "demo-8000.json", "demo-9000.json",
                                             "demo-10000.json" }));
    EXPECT_FALSE (archivePassedTake (songs, "demo", 11000)); // no proposal: nothing to file

    // The newest comes back, replacing a proposal there.
    writeText (songs.getChildFile ("_prop_demo.json"), "old");
    ASSERT_TRUE (restagePassedTake (songs, "demo"));
    // The sixth proposal, 100 + 5, under the highest stamp. It is moved back out of the passed
    // folder, which leaves four.
    EXPECT_EQ (songs.getChildFile ("_prop_demo.json").loadFileAsString(), "{\"bpm\": 105}");
    EXPECT_EQ (passedTakes (songs, "demo").size(), 4);
}

TEST (PassedTakes, HostileSongNamesTouchNothing)
{
    const auto songs = test::makeTempFolder ("songs");
    // A place above the songs folder, which a name with ../ in it could reach if it were joined to
    // a path unchecked. Each call must refuse such a name before it goes near the disk.
    const auto outside = songs.getParentDirectory().getChildFile ("escaped.json");
    for (auto name : { "../escaped", "a/b", "..", "", "x\\y" })
    {
        EXPECT_FALSE (isPlainSongName (name)) << name;
        EXPECT_FALSE (archivePassedTake (songs, name, 1));
        EXPECT_TRUE (passedTakes (songs, name).isEmpty());
    }
    EXPECT_FALSE (outside.exists());
    EXPECT_TRUE (isPlainSongName ("my song (2)"));
}

//==============================================================================
TEST (VerdictRecord, CompactNotesThinnedToTheLimit)
{
    std::vector<SongNote> notes (2500);
    for (size_t i = 0; i < notes.size(); ++i)
        notes[i].start = (double) i;
    // The step is the smallest whole number that brings the count within the limit: every second
    // note would leave 1250, so every third is taken, 0 to 2499, which makes 834. The second
    // element is therefore note 3, at beat 3 or 3000 thousandths.
    const auto packed = notesToCompactVar (notes, 1200);
    ASSERT_EQ (packed.size(), 834);
    EXPECT_EQ ((int) packed[1][0], 3000); // every third note

    SongNote n;
    n.start = 1.0005;
    n.len = 0.2495;
    n.pitch = 61;
    n.vel = 0.805;
    // The order is start, length, pitch, velocity, unlike the held-back keys, where the pitch
    // comes second. Times are scaled by 1000 and velocity by 100, so 249.5 becomes 250 and 80.5
    // becomes 81.
    const auto one = notesToCompactVar ({ n }, 10)[0];
    EXPECT_EQ ((int) one[0], 1001); // halves away from zero
    EXPECT_EQ ((int) one[1], 250);
    EXPECT_EQ ((int) one[2], 61);
    EXPECT_EQ ((int) one[3], 81);
}

TEST (VerdictRecord, CardsRackAndEars)
{
    const auto song = test::smallSong (2);
    auto take = withNote (song, 1, 2, 64);
    const auto changes = describeSongChanges (song, take);

    // Verdict level 2 is written as reject and level 1 as accept. With no rack passed in, both
    // rack and ears are left out of the record altogether.
    const auto bare = verdictRecord (2, 1700000000.123, take, changes, { "T1", "Nope" });
    EXPECT_EQ (bare["verdict"].toString(), "reject");
    EXPECT_FALSE (bare.hasProperty ("rack"));
    EXPECT_FALSE (bare.hasProperty ("ears"));
    ASSERT_EQ (bare["cards"].size(), 1); // a card whose track the take lacks gets no element
    EXPECT_EQ (bare["cards"][0]["track"].toString(), "T1");
    EXPECT_EQ (bare["cards"][0]["added"].size(), 1);
    EXPECT_EQ (bare["cards"][0]["color"].toString().length(), 8);

    VerdictRack rack;
    // A rack with modules is recorded even if its loudness was not measured. The ears field waits
    // for the loudness, so a reader can tell unmeasured from a real value.
    rack.modules = juce::Array<juce::var> { juce::var (new juce::DynamicObject()) };
    const auto unmeasured = verdictRecord (1, 1.0, take, changes, { "T1" }, rack);
    EXPECT_EQ (unmeasured["verdict"].toString(), "accept");
    EXPECT_TRUE (unmeasured.hasProperty ("rack"));
    EXPECT_FALSE (unmeasured.hasProperty ("ears"));
    rack.lufs = -12.5;
    EXPECT_EQ (verdictRecord (1, 1.0, take, changes, { "T1" }, rack)["ears"].size(), 3);
}

TEST (VerdictRecord, TheLedgerIsCutWholeAndEachRecordIsOneLine)
{
    const auto ledger = test::makeTempFolder ("chat").getChildFile ("sub/demo.cards.jsonl");
    const auto record = verdictRecord (1, 2.5, test::smallSong (1), {}, {});
    ASSERT_TRUE (appendVerdictRecord (ledger, record)); // the folder is made
    ASSERT_TRUE (appendVerdictRecord (ledger, record));
    juce::StringArray lines;
    lines.addLines (ledger.loadFileAsString());
    lines.removeEmptyStrings();
    EXPECT_EQ (lines.size(), 2);
    EXPECT_EQ (juce::JSON::parse (lines[0])["t"].toString(), "2.5");

    // 100 lines over 700000 bytes: the newest 32 stay, then the new one.
    juce::String big;
    // Each line is a little over 7000 bytes, so a hundred of them pass 700000. The number in each
    // line shows afterwards which ones were kept.
    for (int i = 0; i < 100; ++i)
        big << "{\"n\": " << i << ", \"pad\": \"" << juce::String::repeatedString ("x", 7000) << "\"}\n";
    ledger.replaceWithText (big);
    ASSERT_GT (ledger.getSize(), 700000);
    ASSERT_TRUE (appendVerdictRecord (ledger, record));
    const auto text = ledger.loadFileAsString();
    // JUCE's replaceWithText ends lines with a carriage return and a line feed by default, so the
    // big file above has both, and the cut must not carry the returns over.
    EXPECT_FALSE (text.contains ("\r")); // lines joined as the chat reads them
    lines.clear();
    lines.addLines (text);
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 33);
    // 100 lines less the newest 32 makes 68 the first one kept. The cut falls between lines, so
    // the first line is still a whole record.
    EXPECT_TRUE (lines[0].startsWith ("{\"n\": 68,"));
    EXPECT_TRUE (lines[32].startsWith ("{\"t\": 2.5"));
}

//==============================================================================
namespace
{
juce::File writeStandWav (const juce::File& f, int samples, int channels)
{
    // A FileOutputStream on an existing file writes on from its end, so an old file has to go
    // first.
    f.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> w (
        wav.createWriterFor (new juce::FileOutputStream (f), 48000, (unsigned) channels, 16, {}, 0));
    juce::AudioBuffer<float> b (channels, samples);
    // A ramp that climbs from 1/20000 to 5882/20000 and starts again, with the second channel at
    // half the height. One period is as long as one bucket of the long file, 1000000 / 170 rounded
    // down, so every bucket should show the same peak.
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < channels; ++c)
            b.setSample (c, i, (float) ((i % 5882) + 1) / 20000.0f * (c == 0 ? 1.0f : 0.5f));
    // The writer is destroyed on return, which completes the header and closes the file before the
    // caller reads it.
    w->writeFromAudioSampleBuffer (b, 0, samples);
    return f;
}

// writeInt puts the low byte first, as RIFF files need; the cast keeps the bits of values such as
// 0xFFFFFFFF.
void put32 (juce::MemoryOutputStream& o, juce::uint32 v) { o.writeInt ((int) v); }

// Builds a 4096-byte WAV by hand whose header claims far more than the file should be trusted for:
// either 2000 channels, or, as RF64, 2^40 mono samples in 2^41 bytes. The other header fields
// agree with the claim, so a reader has to judge the claim itself.
juce::File hostileWav (const juce::File& f, bool rf64)
{
    juce::MemoryOutputStream o;
    o.write (rf64 ? "RF64" : "RIFF", 4);
    // The size field leaves out its own 8-byte start, so 4096 gives 4088. In RF64 all bits set
    // means that the real size stands in the ds64 chunk.
    put32 (o, rf64 ? 0xFFFFFFFFu : 4088u);
    o.write ("WAVE", 4);
    if (rf64)
    {
        o.write ("ds64", 4);
        put32 (o, 28);
        o.writeInt64 (4088);
        o.writeInt64 ((juce::int64) 1 << 41); // data bytes
        o.writeInt64 ((juce::int64) 1 << 40); // samples
        put32 (o, 0);
    }
    o.write ("fmt ", 4);
    put32 (o, 16);
    const int channels = rf64 ? 1 : 2000;
    o.writeShort (1);
    o.writeShort ((short) channels);
    put32 (o, 48000);
    put32 (o, (juce::uint32) (48000 * 2 * channels));
    o.writeShort ((short) (2 * channels));
    o.writeShort (16);
    o.write ("data", 4);
    put32 (o, rf64 ? 0xFFFFFFFFu : 4000u);
    while (o.getDataSize() < 4096)
        o.writeByte (0);
    f.replaceWithData (o.getData(), o.getDataSize());
    return f;
}
} // namespace

TEST (PeakEnvelope, BucketsOfTheFileAndNothingFromHostileFiles)
{
    const auto dir = test::makeTempFolder ("wav");
    const auto long1 = audioPeakEnvelope (writeStandWav (dir.getChildFile ("long.wav"), 1000000, 2), 170);
    ASSERT_EQ (long1.size(), 170u);
    // Each bucket is 5882 samples; the ramp peaks at its last sample.
    for (size_t i = 0; i < long1.size(); ++i)
        EXPECT_NEAR (long1[i], 5882.0f / 20000.0f, 1e-3f) << i;

    // With fewer samples than buckets each sample gets its own, so 100 values come back and not
    // 170.
    EXPECT_EQ (audioPeakEnvelope (writeStandWav (dir.getChildFile ("short.wav"), 100, 1), 170).size(), 100u);
    EXPECT_TRUE (audioPeakEnvelope (dir.getChildFile ("missing.wav"), 170).empty());
    EXPECT_TRUE (audioPeakEnvelope (writeText (dir.getChildFile ("text.wav"), "hello, not audio"), 170).empty());
    EXPECT_TRUE (audioPeakEnvelope (hostileWav (dir.getChildFile ("wide.wav"), false), 170).empty());
    EXPECT_TRUE (audioPeakEnvelope (hostileWav (dir.getChildFile ("forged.wav"), true), 170).empty());
    // A readable file, but no buckets were asked for, so the result is empty as well.
    EXPECT_TRUE (audioPeakEnvelope (writeStandWav (dir.getChildFile ("zero.wav"), 100, 1), 0).empty());
}

//==============================================================================
TEST (TakeFiles, FilesThatDoNotReadLeaveTheTakeAlone)
{
    const auto dir = test::makeTempFolder ("takes");
    Song take;
    // A mark to look for: it stays 99 as long as a failed read writes nothing into the take.
    take.bpm = 99;

    // A hundred objects inside one another, each closed again, so the text is valid JSON and its
    // depth is the reason to refuse it.
    juce::String deep;
    for (int i = 0; i < 100; ++i)
        deep << "{\"a\": ";
    deep << "1";
    for (int i = 0; i < 100; ++i)
        deep << "}";

    const auto huge = dir.getChildFile ("huge.json");
    huge.create();
    // resize_file needs a file that exists, hence the create before it. It gives a length of 100
    // MiB without the test having to write the content.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) 100 << 20);

    const juce::File cases[] = {
        dir.getChildFile ("missing.json"),
        writeText (dir.getChildFile ("text.json"), "not json"),
        writeText (dir.getChildFile ("deep.json"), deep),
        writeText (dir.getChildFile ("array.json"), "[1, 2]"),
        huge,
    };
    for (const auto& f : cases)
    {
        EXPECT_FALSE (readTakeFile (f, take)) << f.getFileName();
        EXPECT_EQ (take.bpm, 99);
    }

    // The counter-check: a good file does replace the take, so the refusals above are not those of
    // a reader that refuses everything.
    ASSERT_TRUE (readTakeFile (writeText (dir.getChildFile ("ok.json"), songToText (test::smallSong (1, 131))), take));
    EXPECT_EQ (take.bpm, 131);
}

TEST (TakeStandSignal, ListenersHearEveryChangeAndCanLeave)
{
    TakeStand stand;
    int a = 0, b = 0;
    const int idA = stand.addChangeListener ([&] { ++a; });
    int idB = 0;
    // The listener leaves while the signal is still being sent, so the stand must allow its list
    // to change in mid-call. idB is captured by reference because its value is known only after
    // the listener has been added.
    idB = stand.addChangeListener ([&] { ++b; stand.removeChangeListener (idB); });
    stand.changed();
    stand.changed();
    EXPECT_EQ (a, 2);
    EXPECT_EQ (b, 1);
    stand.removeChangeListener (idA);
    stand.changed();
    EXPECT_EQ (a, 2);
}
