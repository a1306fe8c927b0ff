// Audio dropped on the arrangement: the warp table, the placement, and the
// drop jobs with a stand-in probe tool in a scratch root (answers, sleeps,
// prints no JSON) on a fake clock; the job tied to its song.
#include "EditingTestSupport.h"
#include "editing/AudioDrop.h"
#include "song/MediaFiles.h"
#include "studio/DropRoutes.h"

using namespace mivodaw;
using namespace mivodaw::editing;
using studio::LoopProbe;
using test::ScopedEnv;

namespace
{
using test::writeWav;

// The hooks stand in for the window and only record: what the user is told goes to notices, the
// lane to scroll to goes to revealed, and each return to the arrangement adds one to backs. The
// tests read these after calling placeDroppedAudio.
struct DropFixture : test::EditingFixture
{
    // Passes no value, against the "1" that the tests with probing turned off set in an inner
    // ScopedEnv of their own.
    ScopedEnv noProbe { "MIVODAW_NO_WARP_PROBE", nullptr };
    DropPlaceHooks hooks;
    juce::StringArray notices;
    // -9 matches no lane used here, not even -1 (no lane) or -2 (no roll track), so a revealLane
    // that was never called shows up.
    int revealed = -9, backs = 0;

    DropFixture()
    {
        hooks.root = root;
        hooks.notify = [this] (int, const juce::String& t) { notices.add (t); };
        hooks.revealLane = [this] (int lane) { revealed = lane; };
        hooks.backToArrangement = [this] { ++backs; };
    }
    // The tests count on these indexes: 0 is Keys, an instrument lane, and 1 is Loops, made an
    // audio lane by its sourceKind. Eight bars are 32 beats.
    void openSong (double bars = 8)
    {
        auto s = test::namedTracks ({ "Keys", "Loops" }, bars);
        s.tracks[1].sourceKind = "audio";
        open (s);
    }
    // Writes under songs/media in the scratch root, so the placed clip can name its file relative
    // to that root. The default 2 s is 4 beats at 120 bpm.
    juce::File media (const juce::String& name, double seconds = 2.0) { return writeWav (root.getChildFile ("songs/media/" + name), seconds); }
};

LoopProbe answer (double bpm, double confidence, double bars, bool hint, bool loop)
{
    return { bpm, confidence, bars, hint, loop };
}
} // namespace

// Each case is a 2 s clip in a 120 bpm song. Raw, it keeps its real duration: 2 * 120 / 60 = 4
// beats. Warped, its length is counted at its own tempo, 2 * bpm / 60, so a 60 bpm source gives 2
// beats and a 95 bpm one 95 / 30.
TEST (WarpTable, DecidesWarpedOrRawWithTheReason)
{
    // A source of 0 means the clip stays raw. The text is the tail added to the status line, empty
    // when no tempo was read.
    struct Case { const char* what; LoopProbe probe; double length, source; const char* text; };
    // The ratio is source over song tempo and 0.5 itself still warps: 60 / 120 passes, 59.9 / 120
    // does not. A tempo from the file name needs neither confidence nor a loop-like reading, but
    // 250 / 120 is out of range, so that hint is dropped and the case falls through to the
    // confidence check.
    const Case cases[] = {
        { "no tempo", answer (0, 0.9, 4, false, true), 4, 0, "" },
        { "ratio 0.5, loop-like", answer (60, 0.6, 4, false, true), 2, 60, " - WARPED 60.0 -> 120 bpm (4 bars)" },
        { "ratio just below 0.5", answer (59.9, 0.9, 4, false, true), 4, 0, " (reads 59.9 bpm, left raw: tempo ratio out of range)" },
        { "name hint at confidence 0", answer (95, 0, 0, true, false), 95.0 / 30.0, 95, " - WARPED 95 -> 120 bpm [from the name]" },
        { "the same without the hint", answer (95, 0, 0, false, false), 4, 0, " (reads 95 bpm, left raw: low confidence)" },
        { "a hint out of range", answer (250, 0, 0, true, false), 4, 0, " (reads 250 bpm, left raw: low confidence)" },
        { "confident, not a loop", answer (118, 0.9, 3.93, false, false), 4, 0, " (reads 118 bpm, left raw: not a whole-bar loop)" },
        { "bars text in full", answer (123.4567, 0.8, 4.5, false, true), 123.4567 / 30.0, 123.4567, " - WARPED 123.5 -> 120 bpm (4.5 bars)" },
    };
    for (const auto& c : cases)
    {
        const auto d = decideWarp (2.0, 120, c.probe);
        EXPECT_DOUBLE_EQ (d.lengthBeats, c.length) << c.what;
        // The tempo is kept unrounded: 123.4567 is stored in full although the text shows 123.5.
        EXPECT_EQ (d.sourceBpm, c.source) << c.what;
        EXPECT_EQ (d.text, c.text) << c.what;
    }
    EXPECT_EQ (decideWarp (0.001, 120, {}).lengthBeats, 0.25); // never shorter than a quarter beat
    // With a song tempo of 0 no usable ratio exists, so even a confident four-bar loop stays raw.
    EXPECT_EQ (decideWarp (2, 0, answer (120, 0.9, 4, false, true)).text, " (reads 120 bpm, left raw: tempo ratio out of range)");
}

TEST_F (DropFixture, ClipsLandOnAudioLanesAndNewTracksBelowInstruments)
{
    // A rollTrack of -2 means no roll is open on a track. landedOn is the index after the drop: a
    // track added below Keys takes index 1 and pushes Loops to 2, while one added at the end is
    // itself 2.
    struct Case { const char* what; int lane; int rollTrack; int landedOn; const char* trackName; size_t tracks; };
    const Case cases[] = {
        { "an audio lane takes the clip", 1, -2, 1, "Loops", 2 },
        { "an instrument lane gets a track below", 0, -2, 1, "break", 3 },
        { "no lane: a track at the end", -1, -2, 2, "break", 3 },
        { "the roll's track wins", -1, 1, 1, "Loops", 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The song is opened afresh for each case, so the track counts start from two and the undo
        // depth of 1 belongs to this drop alone.
        openSong();
        backs = 0;
        hooks.rollTrack = c.rollTrack;
        const auto f = media ("break.wav");
        // Source and audio are the same file here, as nothing had to be decoded. The empty probe
        // has no tempo, so the clip goes in raw, and beat 4 is the start of bar 2.
        ASSERT_TRUE (placeDroppedAudio (ctx, f, f, c.lane, 4, {}, hooks));
        ASSERT_EQ (song().tracks.size(), c.tracks);
        const auto& t = song().tracks[(size_t) c.landedOn];
        EXPECT_EQ (t.name, c.trackName);
        ASSERT_EQ (t.audioClips.size(), 1u);
        EXPECT_EQ (t.audioClips[0].file, "songs/media/break.wav");
        EXPECT_EQ (t.audioClips[0].startBeat, 4);
        EXPECT_EQ (t.audioClips[0].lengthBeats, 4); // 2 s at 120, raw
        EXPECT_EQ (revealed, c.landedOn);
        EXPECT_EQ (backs, 1);
        EXPECT_EQ (lastStatus(), "THE THRESHOLD: break.wav -> " + juce::String (c.trackName) + " at bar 2");
        EXPECT_EQ (lastReceipt()["tool"].toString(), "hand.drop_audio");
        // A new track and its clip make one undo step, so a single undo takes back the whole drop.
        EXPECT_EQ (undoDepth(), 1u);
        EXPECT_EQ (onDisk().tracks.size(), c.tracks);
        hooks.rollTrack = -2;
    }
}

TEST_F (DropFixture, ALateClipGrowsTheSongAndANameIsClipped)
{
    openSong (8);
    const auto f = media ("a_very_long_file_name_of_many_letters.wav", 2.75); // 5.5 beats
    // The clip ends at beat 28 + 5.5 = 33.5, past the 32 beats of the song, and the length is
    // rounded up to whole bars: 9 bars, 36 beats.
    ASSERT_TRUE (placeDroppedAudio (ctx, f, f, 1, 28, {}, hooks));
    EXPECT_EQ (song().lengthBars, 9);
    EXPECT_EQ (lastStatus(), "THE THRESHOLD: a_very_long_file_name_of_many_letters.wav -> Loops at bar 8 (timeline -> 9 bars)");
    // Without a lane a track is added, named after the file and cut to 24 characters. Equal
    // tempos, a ratio of 1, still count as warped.
    ASSERT_TRUE (placeDroppedAudio (ctx, f, f, -1, 0, answer (120, 0.9, 4, false, true), hooks));
    EXPECT_EQ (song().tracks.back().name, "a_very_long_file_name_of");
    EXPECT_TRUE (lastStatus().endsWith (" - WARPED 120.0 -> 120 bpm (4 bars)"));
}

TEST_F (DropFixture, AnUnreadableFileChangesNothing)
{
    openSong();
    const auto f = root.getChildFile ("songs/media/noise.wav");
    // The folder is made by hand because replaceWithText does not create missing parents.
    f.getParentDirectory().createDirectory();
    f.replaceWithText ("not audio");
    EXPECT_FALSE (placeDroppedAudio (ctx, f, f, 1, 0, {}, hooks));
    EXPECT_EQ (notices, juce::StringArray ({ "can't read noise.wav" }));
    // A file that can't be read must be turned away before the song is edited, or an empty undo
    // step would be left behind.
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_TRUE (song().tracks[1].audioClips.empty());
}

//==============================================================================
namespace
{
// A probe tool in the scratch root that does what `mode` says, writing its
// arguments to argv.json beside it.
void writeFakeProbe (const juce::File& root, const juce::String& mode)
{
    const auto tool = root.getChildFile ("tools/loop_bpm.py");
    tool.getParentDirectory().createDirectory();
    // The arguments are written before the mode is acted on, so they are there whatever the tool
    // does next. A JSON string also reads as a Python literal, which carries the quotes in mode
    // across. The last branch puts words ahead of the JSON on the same line, so the reader has to
    // find the object inside the output.
    tool.replaceWithText ("import json, sys, time, os\n"
                          "open(os.path.join(os.path.dirname(__file__), 'argv.json'), 'w').write(json.dumps(sys.argv[1:]))\n"
                          "mode = " + juce::JSON::toString (mode) + "\n"
                          "if mode == 'sleep':\n    time.sleep(120)\n"
                          "elif mode == 'nojson':\n    print('nothing to say')\n"
                          "else:\n    print('noise before ' + mode)\n");
}

// Runs the real DropJobs against the fake tool. A finished job calls place, which notes the probe
// result and then makes the real placement, so a test can check both the answer and the song.
struct JobsFixture : DropFixture
{
    MediaDecoder decoder;
    // Declared after decoder, which it is built on, so it is also destroyed first.
    studio::DropJobs jobs { session, decoder };
    std::vector<std::pair<juce::String, LoopProbe>> placed;

    JobsFixture()
    {
        jobs.root = root;
        jobs.place = [this] (const juce::File& source, const juce::File& audio, int lane, double beat, const LoopProbe& p) {
            placed.push_back ({ source.getFileName(), p });
            placeDroppedAudio (ctx, source, audio, lane, beat, p, hooks);
        };
    }
    // The jobs' error cards, with the drop's own notices.
    studio::Connection cards = studio.statusLine.listen ([this] (const studio::StatusNotice& n)
    {
        // Only cards are kept, so ordinary status texts such as the "listening" line don't end up
        // in notices.
        if (n.kind == studio::StatusNotice::Kind::card)
            notices.add (n.text);
    });
    // Lets every child end (no timing: it waits on the process), then one pass.
    void finishAndPoll()
    {
        // Not for the sleeping tool, which outlasts this 60 s wait.
        for (auto& j : decoder.jobs)
            j.process->waitForExit (60000);
        jobs.poll();
    }
    juce::StringArray toolArgs() const
    {
        juce::StringArray out;
        // A missing or broken argv.json parses to a value that is no array, so the list comes back
        // empty and the comparison in the test fails.
        const auto parsed = juce::JSON::parse (root.getChildFile ("tools/argv.json"));
        if (auto* a = parsed.getArray())
            for (const auto& v : *a)
                out.add (v.toString());
        return out;
    }
};
} // namespace

TEST_F (JobsFixture, TheProbeAnswersAndTheClipLandsWarpedOnItsLane)
{
    openSong();
    // 60 bpm against 120 sits right on the lowest ratio that still warps.
    writeFakeProbe (root, R"({"bpm": 60, "confidence": 0.6, "bars": 4, "hint": false, "loop_like": true})");
    const auto f = media ("loop.wav");
    jobs.probeLoopTempo (f, f, 1, 0);
    EXPECT_TRUE (jobs.clockRunning());
    EXPECT_EQ (lastStatus(), "listening for the tempo of loop.wav - it lands warped to the song in a moment");
    finishAndPoll();
    ASSERT_EQ (placed.size(), 1u);
    EXPECT_EQ (placed[0].second.bpm, 60);
    EXPECT_EQ (song().tracks[1].audioClips.at (0).sourceBpm, 60);
    EXPECT_FALSE (jobs.clockRunning());
    EXPECT_EQ (toolArgs(), juce::StringArray ({ f.getFullPathName() }));
}

TEST_F (JobsFixture, NoAnswerTimeoutOrNoToolPlaceRaw)
{
    struct Case { const char* what; const char* mode; bool removeTool; };
    const Case cases[] = { { "no JSON", "nojson", false }, { "timed out", "sleep", false }, { "no tool", "", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openSong();
        // The fixture lives through all three cases, so the list is emptied to count this case's
        // placement alone.
        placed.clear();
        writeFakeProbe (root, c.mode);
        if (c.removeTool)
            root.getChildFile ("tools/loop_bpm.py").deleteFile();
        const auto f = media ("raw.wav");
        jobs.probeLoopTempo (f, f, 1, 0);
        if (juce::String (c.mode) == "sleep")
        {
            // Polled by hand, since waiting for the child would take real time. The fake clock
            // alone brings the limit: at exactly stageLimitMs the job stays, one millisecond later
            // it is given up and the clip lands raw.
            jobs.poll(); // still running: stays
            EXPECT_EQ (jobs.pending(), 1u);
            clock.advance (studio::DropJobs::stageLimitMs);
            jobs.poll(); // at the limit: still waits
            EXPECT_EQ (jobs.pending(), 1u);
            clock.advance (1);
            jobs.poll();
        }
        else
        {
            finishAndPoll();
        }
        ASSERT_EQ (placed.size(), 1u);
        EXPECT_EQ (placed[0].second.bpm, 0);
        EXPECT_EQ (song().tracks[1].audioClips.size(), 1u);
        EXPECT_EQ (song().tracks[1].audioClips[0].sourceBpm, 0);
        EXPECT_EQ (lastStatus(), "THE THRESHOLD: raw.wav -> Loops at bar 1");
        EXPECT_EQ (jobs.pending(), 0u);
    }
}

TEST_F (JobsFixture, WithProbingOffTheClipLandsAtOnce)
{
    openSong();
    ScopedEnv off { "MIVODAW_NO_WARP_PROBE", "1" };
    const auto f = media ("now.wav");
    jobs.probeLoopTempo (f, f, 1, 0);
    // Placed within the call itself, with no child process and no poll.
    EXPECT_EQ (placed.size(), 1u);
    EXPECT_FALSE (jobs.clockRunning());
    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("listening"));
}

TEST_F (JobsFixture, HostileNamesReachTheToolAsOneArgument)
{
    openSong();
    writeFakeProbe (root, "{}");
    // Through a shell the first name would run touch and leave a file x, and the quotes would
    // split or break the command. The long name is 254 characters, just under the usual 255-byte
    // limit for a file name, and the last has a two-byte UTF-8 letter.
    const juce::String names[] = { "$(touch x).wav", "-rf.wav", "it's \"q\".wav", juce::String::repeatedString ("n", 250) + ".wav",
                                   juce::String::fromUTF8 ("caf\xc3\xa9.wav") };
    for (const auto& name : names)
    {
        const auto f = media (name);
        jobs.probeLoopTempo (f, f, 1, 0);
        finishAndPoll();
        EXPECT_EQ (toolArgs(), juce::StringArray ({ f.getFullPathName() })) << name;
    }
    // Both folders where a touch that ran could have left its file: beside the media and in the
    // working directory the child inherits.
    EXPECT_FALSE (root.getChildFile ("songs/media/x").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x").exists());
}

TEST_F (JobsFixture, AJobDroppedOnAnotherSongLandsNowhere)
{
    openSong();
    writeFakeProbe (root, R"({"bpm": 120})");
    const auto f = media ("late.wav");
    jobs.probeLoopTempo (f, f, 1, 0);
    // Another song is opened while the probe runs.
    const auto other = root.getChildFile ("songs/other.json");
    ASSERT_TRUE (saveSong (test::namedTracks ({ "Other" }), other));
    ASSERT_TRUE (session.loadSong (other));
    // Clears what loading the song logged, so the text checked below comes from the poll.
    activitySink().clearRecorded();
    finishAndPoll();
    // The job still ends and stops the clock, but place is never called: lane 1 belonged to the
    // song that was open at the drop.
    EXPECT_TRUE (placed.empty());
    EXPECT_EQ (song().tracks.size(), 1u);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] late.wav was dropped on another song - not placed"));
    EXPECT_FALSE (jobs.clockRunning());
}

TEST_F (JobsFixture, ADecodeThatFailsSaysSoAndLeavesNoPartFile)
{
    openSong();
    // The job is built by hand with a trivial child, so no real decoder is needed. The mp3 need
    // not exist, as only its name is shown.
    DropJob job;
    job.process = std::make_unique<base::ChildProcess>();
    job.source = juce::File ("/somewhere/song.mp3");
    job.target = root.getChildFile ("songs/media/song_1.wav");
    job.part = root.getChildFile ("songs/media/song_1.part.wav");
    job.part.getParentDirectory().createDirectory();
    // The child exits with success, so it is this content, which is not audio, that makes the
    // decode count as failed.
    job.part.replaceWithText ("half written");
    // Taken from the fake clock, which the time limit is measured on.
    job.started = clock.now;
    ASSERT_TRUE (job.process->start ({ "python3", "-c", "pass" }, base::ChildProcess::Output::nullDevice));
    // The process is owned by a unique_ptr, so the job has to be moved in, and the local one is
    // not used afterwards.
    decoder.jobs.push_back (std::move (job));
    jobs.decodeStarted();
    finishAndPoll();
    EXPECT_EQ (notices, juce::StringArray ({ "can't decode song.mp3" }));
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[error] can't decode song.mp3"));
    EXPECT_FALSE (root.getChildFile ("songs/media/song_1.part.wav").exists());
    EXPECT_EQ (undoDepth(), 0u);
}

TEST_F (JobsFixture, ADecodedFileMovesIntoPlaceAndLandsRawWithProbingOff)
{
    openSong();
    // With probing off the single pass in finishAndPoll is enough: the decoded file is moved and
    // placed without a second child to wait for.
    ScopedEnv off { "MIVODAW_NO_WARP_PROBE", "1" };
    DropJob job;
    job.process = std::make_unique<base::ChildProcess>();
    job.source = juce::File ("/somewhere/tune.mp3");
    job.target = root.getChildFile ("songs/media/tune_1.wav");
    // A real WAV in place of the decoder's output, which is what sets this job apart from the
    // failing one.
    job.part = writeWav (root.getChildFile ("songs/media/tune_1.part.wav"));
    // The job gives its track by name, and the clip is expected on index 1, where Loops is.
    job.trackName = "Loops";
    job.started = clock.now;
    ASSERT_TRUE (job.process->start ({ "python3", "-c", "pass" }, base::ChildProcess::Output::nullDevice));
    decoder.jobs.push_back (std::move (job));
    jobs.decodeStarted();
    finishAndPoll();
    EXPECT_TRUE (root.getChildFile ("songs/media/tune_1.wav").existsAsFile());
    EXPECT_FALSE (root.getChildFile ("songs/media/tune_1.part.wav").exists());
    ASSERT_EQ (song().tracks[1].audioClips.size(), 1u);
    EXPECT_EQ (song().tracks[1].audioClips[0].file, "songs/media/tune_1.wav");
}

TEST (DropRoutes, TheTableRoutesByExtension)
{
    using R = studio::DropRoute;
    struct Case { const char* name; R route; bool compressed; };
    // Upper-case extensions route like lower-case ones. Compressed is narrower than audio: mp3 and
    // m4a count, while wav and flac do not.
    const Case cases[] = {
        { "a.WAV", R::audio, false }, { "a.mp3", R::audio, true }, { "a.m4a", R::audio, true }, { "a.flac", R::audio, false },
        { "a.mid", R::midi, false },  { "a.rpp", R::importer, false }, { "a.json", R::json, false }, { "a.dsp", R::dsp, false },
        { "a.txt", R::none, false },  { "noext", R::none, false },
    };
    for (const auto& c : cases)
    {
        const juce::File f ("/tmp/" + juce::String (c.name));
        EXPECT_EQ (studio::dropRouteFor (f), c.route) << c.name;
        EXPECT_EQ (studio::isCompressedAudioExt (f.getFileExtension()), c.compressed) << c.name;
    }
    EXPECT_STREQ (studio::dropExtensionFor (juce::File ("/tmp/x.mxl"))->importer, "musicxml_import.py");
}

TEST (DropRoutes, CompanionFiles)
{
    // A second dot before .json marks a companion file, whatever the word between is, as a.b.json
    // shows. Underscores, hyphens and digits in a song's name do not.
    for (auto* name : { "take.report.json", "a.b.json", "song.ai_disclosure.json" })
        EXPECT_TRUE (isSidecarFile (juce::File ("/tmp/" + juce::String (name)))) << name;
    for (auto* name : { "song.json", "my_song-2.json" })
        EXPECT_FALSE (isSidecarFile (juce::File ("/tmp/" + juce::String (name)))) << name;
}
