// The live jam as the window runs it, over a scratch project whose
// tools/jam_live.py is a small fake band that follows a script the test
// writes: the JAM button's states, arming on the bar, the band's events read
// as the file grows, STOP and discard, the exit without "done", the take
// kept under the next free name, and the names that may not be kept.
#include "LiveTestSupport.h"
#include "live/JamSession.h"
#include "song/SongFile.h"

namespace mivodaw::test
{
namespace
{
// Follows band.txt line by line: "live <json>" appends a line to
// live.jsonl, "half <text>" appends without a line feed, "print <text>"
// writes to standard output, "wait <file>" waits for a file under the root
// (the test's go), "song <file> <text>" writes a file, "exit <n>" ends. Its
// arguments go to args.json first.
const char* fakeBand = R"PY(
import json, os, sys, time
root = os.environ["MIVODAW_ROOT"]
ipc = os.path.join(root, "songs", ".jamlive_ipc")
with open(os.path.join(root, "args.json"), "w") as f:
    json.dump(sys.argv[1:], f)
for line in open(os.path.join(root, "band.txt")):
    cmd, _, rest = line.rstrip("\n").partition(" ")
    if cmd == "live" or cmd == "half":
        with open(os.path.join(ipc, "live.jsonl"), "a") as f:
            f.write(rest + ("\n" if cmd == "live" else ""))
    elif cmd == "print":
        print(rest, flush=True)
    elif cmd == "wait":
        end = time.time() + 60
        while not os.path.exists(os.path.join(root, rest)) and time.time() < end:
            time.sleep(0.01)
    elif cmd == "song":
        name, _, text = rest.partition(" ")
        with open(os.path.join(root, name), "w") as f:
            f.write(text)
    elif cmd == "exit":
        sys.exit(int(rest))
)PY";

// Wires a JamSession to recorders in place of the window: statuses, button labels and rescans are
// collected, and the boxes are plain strings. A test writes the script with band(), presses with
// toggle() and lets the fake band run as a real child process, released step by step with go().
struct JamSessionTest : LiveFixture
{
    JamStrip strip;
    // The session is bound to the strip by reference, so the strip must be declared first and so
    // outlive it.
    live::JamSession jam { studio, root, strip, live.jam };
    juce::StringArray buttons;
    // The callbacks read these when they are called, so a test can change them between two starts.
    juce::String genreBox = "house", vibeBox = "build";
    int rescans = 0;

    JamSessionTest()
    {
        root.getChildFile ("tools").createDirectory();
        root.getChildFile ("tools/jam_live.py").replaceWithText (fakeBand);
        jam.offlinePlayer = true;
        jam.status = [this] (const juce::String& s) { statuses.add (s); };
        jam.showButton = [this] (const juce::String& s) { buttons.add (s); };
        jam.genreBoxText = [this] { return genreBox; };
        jam.vibeBoxText = [this] { return vibeBox; };
        jam.songGenreBoxText = [] { return juce::String ("(auto)"); };
        jam.bandLevel = [] { return 0.8; };
        jam.rescanSongs = [this] { ++rescans; };
    }
    // A script that waits for a file nobody writes would live on for up to 60 seconds after the
    // test.
    ~JamSessionTest() override { studio.agentLink().jamJob.kill(); }

    void band (const juce::StringArray& lines) { root.getChildFile ("band.txt").replaceWithText (lines.joinIntoString ("\n") + "\n"); }
    void go (const juce::String& name) { root.getChildFile (name).replaceWithText ("go"); }
    juce::File ipc (const juce::String& name) const { return root.getChildFile ("songs/.jamlive_ipc/" + name); }
    juce::File songs (const juce::String& name) const { return root.getChildFile ("songs/" + name); }

    // Polls as the window's pulse does until the test holds.
    bool pollUntil (const std::function<bool()>& test)
    {
        // poll() comes before every check because it is what reads the band's output into the
        // session; without it the state would not change.
        return pumpUntil ([&] { jam.poll(); return test(); }, 30000);
    }
    bool statusShown (const juce::String& s) const { return statuses.contains (s); }
    juce::StringArray args() const
    {
        // The list stays empty while args.json is missing or only half written, since such text
        // does not parse to an array. Tests therefore wait until it has entries.
        juce::StringArray a;
        const auto parsed = juce::JSON::parse (root.getChildFile ("args.json"));
        if (const auto* list = parsed.getArray())
            for (const auto& v : *list)
                a.add (v.toString());
        return a;
    }
    juce::StringArray logged() const { return activitySink().recordedTexts(); }

    juce::File phraseWav (const juce::String& name, int samples)
    {
        const auto f = root.getChildFile (name);
        juce::AudioBuffer<float> b (1, samples);
        for (int i = 0; i < samples; ++i)
            b.setSample (0, i, 0.25f);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (f), 44100.0, 1, 16, {}, 0));
        w->writeFromAudioSampleBuffer (b, 0, samples);
        return f;
    }
    juce::String phraseLine (int n, const juce::File& wav, double dur)
    {
        // Phrases are two bars of four beats, so phrase n starts at beat 8n: phrase 2 at 16.
        return "live {\"ev\":\"phrase_ready\",\"phrase\":" + juce::String (n) + ",\"wav\":\"" + wav.getFullPathName()
               + "\",\"dur_s\":" + juce::String (dur) + ",\"bars\":2,\"start_beat\":" + juce::String (n * 8) + "}";
    }
};
} // namespace

TEST_F (JamSessionTest, ThePressArmsForTheNextBarWhileTheSongPlaysAndStartsWhenItStops)
{
    openSong (bandSong());
    // The band stays alive and silent, so every state seen below comes from the button and the
    // transport.
    band ({ "wait never" });
    studio.engine.seek (1.0);
    studio.engine.startPlayback();
    ASSERT_TRUE (studio.engine.isPlaying());
    jam.toggle();
    EXPECT_EQ (jam.state(), live::JamSession::State::armed);
    EXPECT_DOUBLE_EQ (jam.armBeat, 4.0);
    EXPECT_EQ (lastStatus(), "the band joins at the next bar...");
    // A second press before the bar takes the arming back; -1 means that no bar is awaited.
    jam.toggle();
    EXPECT_EQ (jam.armBeat, -1.0);
    EXPECT_EQ (lastStatus(), "jam disarmed");

    studio.engine.seek (3.96);
    jam.toggle();
    EXPECT_DOUBLE_EQ (jam.armBeat, 8.0) << "0.04 beats before a bar line waits for the bar after";
    // The playhead is about 4.04 beats before bar 8, under the 4.5 that would count as a jump
    // back, so the check must leave the jam armed.
    jam.armCheck();
    EXPECT_EQ (jam.state(), live::JamSession::State::armed) << "still waiting";

    // The bar reached while the song plays: the band follows its tempo and key.
    studio.engine.seek (7.99);
    // 7.99 is within 0.02 beats of the armed bar, so this check starts the band while the
    // transport is still playing.
    jam.armCheck();
    EXPECT_EQ (jam.state(), live::JamSession::State::running);
    EXPECT_TRUE (jam.lastCommand.contains ("--bpm"));
    // One label per change: armed, disarmed, armed again, then running. The start itself shows
    // STOP, not ARMED once more.
    EXPECT_EQ (buttons.joinIntoString (","), "ARMED,JAM,ARMED,STOP");
    jam.toggle();
    jam.toggle(); // discarded
    // The discarded band has to be gone before the next one starts in the same folders.
    studio.agentLink().jamJob.waitForExit (5000);

    // Stopping the transport starts an armed jam, on its own tempo.
    studio.engine.seek (1.0);
    jam.toggle();
    ASSERT_EQ (jam.state(), live::JamSession::State::armed);
    // The playhead is still well before bar 4, so it is the stop alone that makes the jam due.
    studio.engine.stopPlayback();
    jam.armCheck();
    EXPECT_EQ (jam.state(), live::JamSession::State::running);
    // With the song stopped there is no tempo to follow, and the band picks its own.
    EXPECT_FALSE (jam.lastCommand.contains ("--bpm"));
    // Elements 0 and 1 are the Python program and the tool, so the genre comes third and the vibe
    // fourth.
    EXPECT_EQ (jam.lastCommand[2], "house");
    EXPECT_EQ (jam.lastCommand[3], "build");
}

TEST_F (JamSessionTest, TheBandsEventsAreReadAsTheFileGrows)
{
    const auto wav = phraseWav ("p0.wav", 4410);
    // The padding alone is 2 << 20 = 2097152 characters, a line too long to be taken, which the
    // session must step over without losing the lines after it.
    juce::String huge ("live {\"ev\":\"decide\",\"pad\":\"");
    huge << juce::String::repeatedString ("x", 2 << 20) << "\"}";
    // The decide event is written in two pieces with a wait between them, so a poll is sure to
    // meet the file while it ends in half a line. After that come text that is not JSON, an
    // unknown event, the overlong line and a negative phrase number, and only then a good phrase.
    band ({ "live {\"ev\":\"session\",\"bpm\":20}", "half {\"ev\":\"decide\",\"phrase\":2,", "wait go1",
            "live \"human\":{\"notes\":1},\"move\":\"answer\",\"target\":0.5,\"heard\":1}", "live not json", "live {\"ev\":\"dance\"}",
            huge, "live {\"ev\":\"phrase_ready\",\"phrase\":-1}", phraseLine (0, wav, 0.05), "wait go2" });
    // No song is playing, so the press starts the band at once without arming.
    jam.toggle();
    ASSERT_EQ (jam.state(), live::JamSession::State::running);
    EXPECT_EQ (statuses[0], "sound check... (house on 'build')");
    // The status shows the tempo as the band sent it, and a question mark because the event named
    // no key.
    ASSERT_TRUE (pollUntil ([&] { return statusShown ("THE BAND: ? @ 20 bpm - 0 phrases"); }));
    // The 20 that was sent is raised to 30 for everything that counts with it.
    EXPECT_EQ (jam.exchange.bpm, 30.0);
    EXPECT_EQ (live.jam.bpm, 30.0) << "the human notes count beats at the band's tempo";
    EXPECT_TRUE (strip.humanMarks.empty()) << "half a line waits for its line feed";

    go ("go1");
    // Lines are read in order, so once the phrase shows up every line before it has been dealt
    // with, and the checks below need no waiting of their own.
    ASSERT_TRUE (pollUntil ([&] { return ! strip.phrases.empty(); }));
    EXPECT_TRUE (statusShown ("band ph2: heard 1 vs 0.5 -> answer"));
    ASSERT_GT (strip.humanMarks.size(), 3u);
    // The decide event was for phrase 2; its mark sits at index 3.
    EXPECT_TRUE (strip.humanMarks[3]);
    // The five characters taken off are "live ", the script's command word, which does not reach
    // the file. The line feed is not counted.
    EXPECT_TRUE (logged().contains ("[jam] live.jsonl line of " + juce::String (huge.length() - 5) + " bytes skipped"));
    ASSERT_NE (jam.player, nullptr);
    EXPECT_FLOAT_EQ (jam.player->gain.load(), 0.8f);
    EXPECT_TRUE (jam.player->attached.load());
    EXPECT_GT (live.jam.firstPhraseMs, 0u) << "the human notes start counting at the first phrase";
    EXPECT_TRUE (live.jam.wanted());
    // Only the good phrase is scheduled; the one numbered -1 has left no entry.
    EXPECT_EQ (jam.exchange.schedule.size(), 1u);
    go ("go2");
}

TEST_F (JamSessionTest, StopAsksForTheEndAndASecondPressDiscardsWithoutSalvage)
{
    const auto wav = phraseWav ("p.wav", 2000);
    // The script waits for the stop file that the first press writes, then saves its song. The
    // last wait keeps the process alive, so the second press still finds a band to discard.
    band ({ phraseLine (0, wav, 0.0), phraseLine (1, wav, 0.0), phraseLine (2, wav, 0.0), "wait songs/.jamlive_ipc/stop",
            "song songs/_jamlive.json {\"bpm\":120,\"tracks\":[]}", "wait never" });
    jam.toggle();
    // All three phrases must be queued before the stop, or the trimmed queue below would prove
    // nothing.
    ASSERT_TRUE (pollUntil ([&] { return strip.phrases.size() == 3; }));
    jam.toggle();
    EXPECT_EQ (jam.state(), live::JamSession::State::ending);
    EXPECT_EQ (ipc ("stop").loadFileAsString(), "1");
    EXPECT_EQ (jam.player->playhead().lengths.size(), 1u) << "the queue ends with the phrase playing";
    EXPECT_EQ (lastStatus(), "the band finishes the phrase - take will be kept (press again to discard)");
    // This only waits for the file and does not poll, so the session has not yet looked at the
    // take when the second press comes.
    ASSERT_TRUE (pumpUntil ([&] { return songs ("_jamlive.json").existsAsFile(); }, 30000));

    jam.toggle();
    EXPECT_EQ (lastStatus(), "jam discarded");
    EXPECT_EQ (jam.state(), live::JamSession::State::idle);
    EXPECT_FALSE (jam.player->attached.load());
    // The song is there and newer than the start, just what a salvage would pick up; the discard
    // has to keep this poll from doing so.
    jam.poll();
    EXPECT_TRUE (songs ("_jamlive.json").existsAsFile()) << "no salvage after a discard";
    EXPECT_FALSE (songs ("jam_house_1.json").existsAsFile());
    EXPECT_EQ (buttons.joinIntoString (","), "STOP,ENDING,JAM");
}

TEST_F (JamSessionTest, ABandThatEndsWithoutEventsSaysItsLastLine)
{
    band ({ "print warming up", "print no renderer here", "exit 1" });
    jam.toggle();
    ASSERT_TRUE (pollUntil ([&] { return ! jam.running; }));
    // Of the two printed lines only the last is quoted in the error.
    EXPECT_TRUE (logged().contains ("ERROR: jam scheduler exited early - no renderer here"));
    EXPECT_EQ (buttons.getReference (buttons.size() - 1), "JAM");
    EXPECT_FALSE (live.jam.running);

    // Without this the second check could be met by what the first run logged.
    activitySink().clearRecorded();
    band ({ "exit 0" });
    jam.toggle();
    ASSERT_TRUE (pollUntil ([&] { return ! jam.running; }));
    // contains() compares whole entries, so this also proves that no dash or blank follows. An
    // exit code of 0 is no excuse: a band that sent no events still counts as an error.
    EXPECT_TRUE (logged().contains ("ERROR: jam scheduler exited early")) << "nothing after early when it wrote nothing";
}

TEST_F (JamSessionTest, ABandThatExitsWithoutDoneHasItsTakeSalvagedUnderTheNextFreeName)
{
    genreBox = "Lo-Fi Hip Hop";
    songs ("jam_lofihiphop_1.json").replaceWithText ("{}");
    // The session event shows that the band did get going, and the song is written after the
    // start. The exit without "done" then leaves it to the session to keep the take.
    band ({ "live {\"ev\":\"session\",\"bpm\":90}", "song songs/_jamlive.json {\"bpm\":90,\"tracks\":[]}", "exit 0" });
    jam.toggle();
    ASSERT_TRUE (pollUntil ([&] { return ! jam.running; }));
    EXPECT_TRUE (logged().contains ("the band exited early - take salvaged"));
    EXPECT_TRUE (songs ("jam_lofihiphop_2.json").existsAsFile());
    // The take is moved, not copied, so a later run cannot salvage it again.
    EXPECT_FALSE (songs ("_jamlive.json").existsAsFile());
    // The name is kept without its extension.
    EXPECT_EQ (studio.agentLink().verbs.keptJamTake, "jam_lofihiphop_2");
    EXPECT_EQ (lastStatus(), "jam take kept: jam_lofihiphop_2");
    EXPECT_EQ (rescans, 1);
    EXPECT_FALSE (strip.live);
    bool chatted = false;
    // The chat line must carry the text and both of its extras in the same entry, so all three are
    // tested together.
    for (const auto& l : chatLines())
        chatted = chatted || (l.text == "take kept: jam_lofihiphop_2 - '-> Song' merges it here" && l.extras[0] == "jam" && l.extras[1] == "jam_live");
    EXPECT_TRUE (chatted);

    // An old session song (from before this start) is not salvaged.
    songs ("_jamlive.json").replaceWithText ("{}");
    // The file is dated an hour back, well before the start below. The band does send an event
    // this time, so the file's age is the only reason to leave it alone.
    songs ("_jamlive.json").setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
    band ({ "live {\"ev\":\"session\"}", "exit 0" });
    jam.toggle();
    ASSERT_TRUE (pollUntil ([&] { return ! jam.running; }));
    EXPECT_TRUE (songs ("_jamlive.json").existsAsFile());
    EXPECT_FALSE (songs ("jam_lofihiphop_3.json").existsAsFile());
}

TEST_F (JamSessionTest, DoneKeepsOnlyASongInsideSongsAndCountsPastNinetyNine)
{
    for (int i = 1; i <= 99; ++i)
        songs ("jam_house_" + juce::String (i) + ".json").replaceWithText ("{}");
    const auto outside = root.getChildFile ("elsewhere.json");
    outside.replaceWithText ("{}");
    // Only a song written by this run's band may be there to salvage.
    songs ("_jamlive.json").deleteFile();
    // The refused "done" comes before the song is written, so the salvage at the exit has to work
    // even though a take was already turned down.
    band ({ "live {\"ev\":\"done\",\"song\":\"" + outside.getFullPathName() + "\"}", "song songs/_jamlive.json {}", "exit 0" });
    jam.toggle();
    ASSERT_TRUE (pollUntil ([&] { return ! jam.running; }));
    EXPECT_TRUE (logged().contains ("ERROR: jam take refused - elsewhere.json is not in songs/"));
    EXPECT_TRUE (outside.existsAsFile()) << "nothing moved";
    EXPECT_TRUE (logged().contains ("the band exited early - take salvaged")) << "the salvage still applies";
    EXPECT_TRUE (songs ("jam_house_100.json").existsAsFile());
    EXPECT_EQ (studio.agentLink().verbs.keptJamTake, "jam_house_100");

    // A link inside songs/ to a file outside is refused as well.
    const auto link = songs ("_linked.json");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));
    // The earlier _jamlive.json was moved to jam_house_100, so there is nothing left to salvage,
    // and a jam_house_101 could only come from the link.
    band ({ "live {\"ev\":\"done\",\"song\":\"" + link.getFullPathName() + "\"}", "exit 0" });
    jam.toggle();
    ASSERT_TRUE (pollUntil ([&] { return ! jam.running; }));
    EXPECT_TRUE (logged().contains ("ERROR: jam take refused - _linked.json is not in songs/"));
    EXPECT_FALSE (songs ("jam_house_101.json").existsAsFile());
}

TEST_F (JamSessionTest, TheGenreAndVibeReachTheBandWholeAndAVibePickedByHandBendsIt)
{
    // Both kinds of quotes, $( ) and backticks: a shell anywhere on the way would change the text
    // or create the file pwned.
    genreBox = "it's \"$(touch pwned)\" `id`";
    vibeBox = "";
    band ({ "wait never" });
    // With no band running, nothing is written to its folder.
    jam.vibeChosen ("Peak");
    EXPECT_FALSE (ipc ("vibe.txt").exists()) << "idle: only the next start's vibe";
    jam.toggle();
    // The script writes args.json first of all, so its appearance also shows that the band has
    // started.
    ASSERT_TRUE (pumpUntil ([&] { return args().size() > 0; }, 30000));
    const auto a = args();
    // Genre and vibe plus four options with a value each make ten. No song is playing, so --bpm
    // and --key are absent.
    ASSERT_EQ (a.size(), 10);
    EXPECT_EQ (a[0], genreBox);
    EXPECT_EQ (a[1], "build") << "an empty vibe box starts on build";
    EXPECT_EQ (a.joinIntoString (" ").fromFirstOccurrenceOf ("build ", false, false),
               "--phrases 0 --name _jamlive --human " + ipc ("human.jsonl").getFullPathName() + " --follow 0.6");
    // The command in the genre would create its file in the child's working directory, so both the
    // project folder and the test's own directory are looked at.
    EXPECT_FALSE (root.getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());

    jam.vibeChosen ("Peak");
    // The band is given the vibe in lower case, while the status keeps it as picked.
    EXPECT_EQ (ipc ("vibe.txt").loadFileAsString(), "peak");
    EXPECT_EQ (lastStatus(), "vibe -> Peak (the band bends)");
}
} // namespace mivodaw::test
