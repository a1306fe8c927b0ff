// The hunk measures: the plain rules (signature, job text, tempo match, the
// tool's answers, the readout), the residual and null jobs over a fake tool
// in the fixture root (polled on a fake timer), and the real tool on two
// renders of the project's renderer.
#include "TakeTestSupport.h"
#include "Support/FakeClocks.h"
#include "base/ChildProcess.h"
#include "song/SongFile.h"
#include "studio/PreviewPlayer.h"
#include "takes/HunkResiduals.h"
#include <sys/stat.h>

using namespace mivodaw;
using namespace mivodaw::takes;

namespace
{
// Start and end are in beats. 999.0 is the level of a hunk that has not been measured, far above
// the -60 dB at which one counts as inaudible.
TakeHunk hunk (double start, double end, double db = 999.0)
{
    TakeHunk h;
    h.start = start;
    h.end = end;
    h.residualDb = db;
    return h;
}
} // namespace

TEST (HunkResidualRules, SignatureAndJobText)
{
    // The second range does not fit the decimals on purpose: the signature rounds beats to three
    // places, so 8.0005 becomes 8.001, and the job rounds seconds to four, so 8.0005 / 2 = 4.00025
    // becomes 4.0003.
    const std::vector<TakeHunk> hunks { hunk (0, 4), hunk (8.0005, 12.25) };
    EXPECT_EQ (residualSignature (1700000000123, 1700000000456, hunks), "1700000000123@1700000000456:0.000-4.000:8.001-12.250");
    // Without hunks only the two render times are left, with no colon after them.
    EXPECT_EQ (residualSignature (1, 2, {}), "1@2");
    // Seconds at 120 BPM, four decimals, no blanks.
    EXPECT_EQ (residualJobText (hunks, [] (double beat) { return beat / 2.0; }),
               "[{\"a\":0.0000,\"b\":2.0000},{\"a\":4.0003,\"b\":6.1250}]");
    // No hunks still give valid JSON, an empty array.
    EXPECT_EQ (residualJobText ({}, [] (double b) { return b; }), "[]");
}

TEST (HunkResidualRules, TempoMustLineUp)
{
    // A tempo point is bar, tempo and curve. The start tempo, the number of points, their bars and
    // their tempos must agree; the curve alone does not make two maps different.
    struct Case
    {
        const char* name;
        double takeBpm;
        std::vector<SongTempoPoint> songMap, takeMap;
        bool same;
    } cases[] = {
        { "same", 120.0, {}, {}, true },
        { "within 1e-6", 120.0000005, {}, {}, true },
        { "120 against 121", 121.0, {}, {}, false },
        { "a point more", 120.0, { { 2, 90, 1 } }, {}, false },
        { "a point's bar", 120.0, { { 2, 90, 1 } }, { { 3, 90, 1 } }, false },
        { "a point's tempo", 120.0, { { 2, 90, 1 } }, { { 2, 91, 1 } }, false },
        { "only the curve differs", 120.0, { { 2, 90, 1 } }, { { 2, 90, 0.5 } }, true },
    };
    for (const auto& c : cases)
    {
        Song song, take;
        song.bpm = 120.0;
        take.bpm = c.takeBpm;
        song.tempoMap = c.songMap;
        take.tempoMap = c.takeMap;
        EXPECT_EQ (sameTempo (song, take), c.same) << c.name;
    }
}

TEST (HunkResidualRules, ToolAnswers)
{
    // The answer is the line with the marker, wherever it stands in the output. A rank without a
    // numeric db keeps its place as 999, so that later values still belong to their hunks. An ok
    // that is not the number 1 (true included), broken JSON, an array or a missing marker give no
    // values at all.
    struct Case
    {
        const char* output;
        std::vector<double> residuals;
    } cases[] = {
        { "HUNK_RESIDUAL {\"ok\": 1, \"ranks\": [{\"db\": -70.5}, {\"db\": -12}, {}]}\n", { -70.5, -12.0, 999.0 } },
        { "progress...\nHUNK_RESIDUAL {\"ok\": 1, \"ranks\": [{\"db\": -200}]}\nerror: a warning after\n", { -200.0 } },
        { "HUNK_RESIDUAL {\"ok\": 1, \"ranks\": [{\"db\": \"-70\"}, 5]}", { 999.0, 999.0 } },
        { "HUNK_RESIDUAL {\"ok\": 0, \"error\": \"different sample rates: 44100 and 48000\"}", {} },
        { "HUNK_RESIDUAL {\"ok\": true, \"ranks\": [{\"db\": -70}]}", {} },
        { "HUNK_RESIDUAL {\"ok\": 1, \"ranks\": [{\"db\": -70}", {} },
        { "HUNK_RESIDUAL [1, 2]", {} },
        { "{\"ok\": 1, \"ranks\": [{\"db\": -70}]}", {} },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (residualsFromOutput (c.output), c.residuals) << c.output;

    // ok and the peak are judged apart: an answer with ok 1 but no peak_db still counts as
    // written, with 999 as its peak. JSON cut off in the middle or the other mode's marker is a
    // failure.
    struct NullCase
    {
        const char* output;
        bool ok;
        double peak;
    } nulls[] = {
        { "NULL_WRITTEN {\"ok\": 1, \"peak_db\": -12.34}", true, -12.34 },
        { "NULL_WRITTEN {\"ok\": 1}", true, 999.0 },
        { "NULL_WRITTEN {\"ok\": 0, \"error\": \"different sample rates: 1 and 2\"}", false, 999.0 },
        { "NULL_WRITTEN {\"ok\": 1, \"peak_db\": -12", false, 999.0 },
        { "HUNK_RESIDUAL {\"ok\": 1, \"peak_db\": -3}", false, 999.0 },
    };
    for (const auto& c : nulls)
    {
        const auto a = nullFromOutput (c.output);
        EXPECT_EQ (a.ok, c.ok) << c.output;
        EXPECT_EQ (a.peakDb, c.peak) << c.output;
    }
    // The peak is shown with one decimal, so -12.34 reads -12.3.
    EXPECT_EQ (nullPlayingText (-12.34),
               "THE NULL: you are hearing EXACTLY what the take changes - everything untouched cancels to silence (-12.3 dBFS peak)");
}

TEST (HunkResidualRules, Readout)
{
    const std::vector<TakeHunk> measured { hunk (0, 4, -60.0), hunk (4, 8, -59.9), hunk (8, 12, -75.0) };
    // Three values for three hunks, the hunk at index 1 focused and the loop on beats 4 to 8. The
    // loop's end is off by 5e-7 and must still match; the position counts from 1, hence 2.
    auto r = hunkReadout (measured, 3, 1, 4.0, 8.0 + 5e-7);
    EXPECT_EQ (r.position, 2);
    EXPECT_EQ (r.count, 3);
    EXPECT_EQ (r.audible, 1); // -60.0 nulls out, -59.9 is heard

    // The loop moved off the focused hunk: no position.
    r = hunkReadout (measured, 3, 1, 4.0, 9.0);
    EXPECT_EQ (r.position, 0);

    // Two ranks for three hunks: nothing counted.
    const std::vector<TakeHunk> unmeasured { hunk (0, 4), hunk (4, 8), hunk (8, 12) };
    // Values belong to hunks by position, so with a count that does not match none can be trusted
    // to its hunk. -1 says "not known", which is not the same as 0 audible hunks; an empty list
    // gives -1 too.
    r = hunkReadout (unmeasured, 2, -1, -1, -1);
    EXPECT_EQ (r.audible, -1);
    EXPECT_EQ (hunkReadout ({}, 0, 0, 0, 4).audible, -1);
}

//==============================================================================
namespace
{
// The take review and the hunk measures over a fixture root whose
// tools/hunk_residual.py is a fake: it records its arguments and the job it
// was given, waits while the file "gate" exists, writes a small null render
// when "write_null" exists, and prints answer.txt.
struct MeasureFixture : TakeFixture
{
    // Polls happen only when a test advances this timer. It is declared before measures, which
    // holds its hook, and so outlives it.
    test::FakeTimer timer;
    HunkMeasures measures { studio, root };
    std::vector<HunkReadout> readouts;
    std::vector<juce::uint8> inaudible; // of the hunks shown last, in order

    // Wires the parts together: polls go to the fake timer, status lines to the list of
    // TakeFixture, readouts to the vectors above, and the review's hook to refreshHunkResiduals.
    // Because of that last one, loading a take starts a measurement by itself.
    MeasureFixture()
    {
        measures.hooks.later = timer.hook();
        measures.hooks.setStatus = [this] (const juce::String& s) { statuses.add (s); };
        measures.hooks.showReadout = [this] (const HunkReadout& r, const std::vector<TakeHunk>& hunks)
        {
            // The readout is made of the hunks it comes with.
            EXPECT_EQ (r.count, (int) hunks.size());
            readouts.push_back (r);
            inaudible.clear();
            for (const auto& h : hunks)
                inaudible.push_back (h.inaudible() ? 1 : 0);
        };
        review.hooks.refreshHunkResiduals = [this] (const std::vector<TakeHunk>& hunks) { measures.refreshHunkResiduals (hunks); };
        root.getChildFile ("tools").createDirectory();
        // The call is written down before the wait at the gate and the answer is read after it, so
        // a held run already shows in calls() while its answer can still be changed. The wait
        // gives up after 60 seconds, so a gate left in place cannot hold the process for good. The
        // null render is 800 silent mono frames.
        root.getChildFile ("tools/hunk_residual.py").replaceWithText (R"(import json, os, sys, time, wave
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
args = sys.argv[1:]
job = open(args[2]).read() if len(args) == 3 and os.path.exists(args[2]) else ""
with open(os.path.join(root, "calls.jsonl"), "a") as c:
    c.write(json.dumps({"args": args, "job": job}) + "\n")
end = time.time() + 60
while os.path.exists(os.path.join(root, "gate")) and time.time() < end:
    time.sleep(0.01)
if args and args[0] == "--null" and os.path.exists(os.path.join(root, "write_null")):
    with wave.open(args[3], "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000); w.writeframes(b"\0\0" * 800)
print(open(os.path.join(root, "answer.txt")).read())
)");
        // The usual answer: with the limit at -60 dB the first and third hunk are inaudible and
        // the second is heard.
        answer ("HUNK_RESIDUAL {\"ok\": 1, \"ranks\": [{\"db\": -70}, {\"db\": -30}, {\"db\": -65}]}");
    }

    // Must be written before the run it is meant for gets past the gate.
    void answer (const juce::String& line) { root.getChildFile ("answer.txt").replaceWithText (line); }

    struct Call
    {
        juce::StringArray args;
        juce::String job;
    };
    // One entry for each run of the fake tool, in order. Before the first run there is no file,
    // which reads as empty text and gives an empty list.
    std::vector<Call> calls() const
    {
        std::vector<Call> out;
        for (const auto& line : juce::StringArray::fromLines (root.getChildFile ("calls.jsonl").loadFileAsString()))
            if (line.isNotEmpty())
            {
                const auto v = juce::JSON::parse (line);
                Call c;
                for (const auto& a : *v["args"].getArray())
                    c.args.add (a.toString());
                c.job = v["job"].toString();
                out.push_back (c);
            }
        return out;
    }

    juce::File songRender() const { return root.getChildFile ("songs/demo.wav"); }
    juce::File takeRender() const { return root.getChildFile ("songs/_prop_demo.wav"); }
    // Plain text, not audio: the fake tool does not open the renders, and the tests that use it
    // need only their paths, their existence and their modification times.
    void writeRenders()
    {
        songRender().replaceWithText ("song render");
        takeRender().replaceWithText ("take render");
    }

    // A song of three tracks and a take that changes each in bar 1: three hunks.
    void threeHunks (double takeBpm = 120.0)
    {
        // Takes and song have the same three tracks, and only the first note of each moves to
        // pitch 72, so the differences come out as one hunk a track. Another takeBpm makes the
        // tempos disagree on top of that.
        openSong (test::smallSong (3));
        auto take = test::smallSong (3, takeBpm);
        for (auto& t : take.tracks)
            t.notes[0].pitch = 72;
        // Renders written before are this take's: its file is stamped no
        // later than its render, as when the producer renders after writing.
        writeTake (take);
        // Skipped when a test has not written the renders yet, as in the test of the null.
        if (takeRender().existsAsFile())
        {
            ASSERT_TRUE (root.getChildFile ("songs/_prop_demo.json").setLastModificationTime (takeRender().getLastModificationTime()));
        }
        // Loading runs the refresh hook, so a measurement may be under way when this returns.
        // Gates, answers and a replaced tempFolder must therefore be in place before threeHunks()
        // is called.
        review.loadTake ("_prop_demo");
        ASSERT_TRUE (studio.takes.hasPendingTake);
        // A failed ASSERT in a helper leaves only the helper; the test itself goes on.
        ASSERT_EQ (collectHunks (studio.takes, studio.song()).size(), 3u);
    }

    // Lets the running job end and the poll collect it.
    void finishRun (HunkToolJob& job, int pollMs)
    {
        // The process runs in real time and the poll in fake time, so the process has to end
        // first; a poll that came earlier would find it still running and collect nothing.
        ASSERT_TRUE (job.process.waitForExit (30000));
        timer.advance (pollMs);
    }
};
} // namespace

TEST_F (MeasureFixture, ResidualsAreMeasuredOnceForEachRenderAndRangeSet)
{
    writeRenders();
    threeHunks();
    // No explicit refresh was needed: loading the take started the run.
    ASSERT_TRUE (measures.residualRunning());
    finishRun (measures.residualProc, HunkMeasures::residualPollMs);
    EXPECT_FALSE (measures.residualRunning());
    EXPECT_EQ (studio.takes.hunkResiduals, (std::vector<double> { -70, -30, -65 }));
    ASSERT_FALSE (readouts.empty());
    // Only the -30 dB hunk is above -60.
    EXPECT_EQ (readouts.back().audible, 1);
    EXPECT_EQ (inaudible, (std::vector<juce::uint8> { 1, 0, 1 }));

    // The job: both renders and a job file in the private folder, which is
    // the user's alone and loses the job once read.
    auto c = calls();
    ASSERT_EQ (c.size(), 1u);
    const auto privateTmp = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache/mivodaw/tmp");
    ASSERT_EQ (c[0].args.size(), 3);
    EXPECT_EQ (c[0].args[0], songRender().getFullPathName());
    EXPECT_EQ (c[0].args[1], takeRender().getFullPathName());
    EXPECT_EQ (juce::File (c[0].args[2]).getParentDirectory(), privateTmp);
    EXPECT_TRUE (juce::File (c[0].args[2]).getFileName().startsWith ("mivodaw_resid_"));
    EXPECT_FALSE (juce::File (c[0].args[2]).exists());
    // All three hunks lie in bar 1, on different tracks, so beats 0 to 4 at 120 BPM give the range
    // of 0 to 2 seconds three times. They are not merged, because the answers are matched by
    // position.
    EXPECT_EQ (c[0].job, "[{\"a\":0.0000,\"b\":2.0000},{\"a\":0.0000,\"b\":2.0000},{\"a\":0.0000,\"b\":2.0000}]");
    struct stat st {};
    ASSERT_EQ (::stat (privateTmp.getFullPathName().toRawUTF8(), &st), 0);
    // The mask keeps only the permission bits; 0700 leaves group and others without access.
    EXPECT_EQ (st.st_mode & 0777, 0700u);

    // Nothing changed: no new run.
    measures.refreshHunkResiduals();
    EXPECT_FALSE (measures.residualRunning());
    EXPECT_EQ (calls().size(), 1u);

    // A take loaded again empties the stand's values; unchanged renders and
    // ranges give them back without measuring.
    review.loadTake ("_prop_demo");
    measures.refreshHunkResiduals();
    EXPECT_EQ (studio.takes.hunkResiduals, (std::vector<double> { -70, -30, -65 }));
    // Still the single call from the start: the values came back from what measures had kept for
    // the same signature.
    EXPECT_EQ (calls().size(), 1u);

    // A touched take render measures again.
    takeRender().setLastModificationTime (takeRender().getLastModificationTime() + juce::RelativeTime::seconds (5));
    // The times are part of the signature. Moving the stamp five seconds on makes a clear
    // difference without the test having to wait for the clock.
    measures.refreshHunkResiduals();
    EXPECT_TRUE (measures.residualRunning());
    finishRun (measures.residualProc, HunkMeasures::residualPollMs);
    EXPECT_EQ (calls().size(), 2u);
}

// Two reasons not to measure: tempos that disagree and a render that is missing. Both must leave
// no values and no signature, since a kept signature would pass for a finished measurement later.
TEST_F (MeasureFixture, NoMeasurementWhenTheRendersCannotBeCompared)
{
    // A take at 121 BPM against a song at 120: ranges would not line up.
    writeRenders();
    threeHunks (121.0);
    EXPECT_FALSE (measures.residualRunning());
    EXPECT_TRUE (studio.takes.hunkResiduals.empty());
    EXPECT_TRUE (measures.residualSignature.isEmpty());
    EXPECT_TRUE (calls().empty());

    // Missing renders clear what was measured.
    studio.takes.hunkResiduals = { -70, -30, -65 };
    // Put in by hand, together with the values above, as though an earlier run had left them.
    measures.residualSignature = "old";
    takeRender().deleteFile();
    measures.refreshHunkResiduals();
    EXPECT_TRUE (studio.takes.hunkResiduals.empty());
    EXPECT_TRUE (measures.residualSignature.isEmpty());
    // Not known, rather than 0: nothing may claim that the take cannot be heard.
    EXPECT_EQ (readouts.back().audible, -1);
    EXPECT_TRUE (calls().empty());
}

TEST_F (MeasureFixture, ShortOrBrokenAnswersLeaveEveryHunkAudible)
{
    // values is how many residuals the stand keeps, and a null log means that no message is
    // expected. Two ranks for three hunks are kept as they came but given to no hunk; the other
    // answers leave nothing and say why in the log.
    struct Case
    {
        const char* answer;
        std::size_t values;
        const char* log;
    } cases[] = {
        { "HUNK_RESIDUAL {\"ok\": 1, \"ranks\": [{\"db\": -70}, {\"db\": -70}]}", 2, nullptr },
        { "HUNK_RESIDUAL {\"ok\": 1, \"ranks\": [{\"db\": -70}", 0, "[ui] hunk residuals not measured - the tool gave no usable answer" },
        { "Traceback (most recent call last): ...", 0, "[ui] hunk residuals not measured - the tool gave no usable answer" },
        { "HUNK_RESIDUAL {\"ok\": 0, \"error\": \"different sample rates: 44100 and 48000\"}", 0,
          "[ui] hunk residuals not measured - different sample rates: 44100 and 48000" },
    };
    writeRenders();
    threeHunks();
    // Only one run goes at a time, so the one started by loading the take has to be collected
    // before the cases start their own.
    finishRun (measures.residualProc, HunkMeasures::residualPollMs);
    for (const auto& c : cases)
    {
        answer (c.answer);
        // A new time for the render gives each case a new signature; with the old one the refresh
        // would not start a run.
        takeRender().setLastModificationTime (takeRender().getLastModificationTime() + juce::RelativeTime::seconds (5));
        measures.refreshHunkResiduals();
        ASSERT_TRUE (measures.residualRunning()) << c.answer;
        finishRun (measures.residualProc, HunkMeasures::residualPollMs);
        EXPECT_EQ (studio.takes.hunkResiduals.size(), c.values) << c.answer;
        // collectHunks hands the values out to the hunks, so this shows that a wrong count reached
        // none of them.
        for (const auto& h : collectHunks (studio.takes, studio.song()))
            EXPECT_EQ (h.residualDb, 999.0) << c.answer;
        EXPECT_EQ (readouts.back().audible, -1) << c.answer;
        EXPECT_EQ (inaudible, (std::vector<juce::uint8> { 0, 0, 0 })) << c.answer;
        if (c.log != nullptr)
        {
            EXPECT_TRUE (logged (c.log)) << c.answer;
        }
        // The same renders and ranges: a failed answer is not asked again and again.
        measures.refreshHunkResiduals();
        // The signature is kept after a failure too, which stops a broken tool from being started
        // on every refresh.
        EXPECT_FALSE (measures.residualRunning()) << c.answer;
    }
}

TEST_F (MeasureFixture, ResultOfARunOverTakenByAChangeIsDroppedAndMeasuredAgain)
{
    writeRenders();
    // The gate must exist before the take is loaded, since loading starts the run at once.
    root.getChildFile ("gate").create();
    threeHunks();
    ASSERT_TRUE (measures.residualRunning());

    // While it runs the take render is made again: the run measured other audio.
    takeRender().setLastModificationTime (takeRender().getLastModificationTime() + juce::RelativeTime::seconds (5));
    measures.refreshHunkResiduals(); // one run at a time: nothing new starts
    root.getChildFile ("gate").deleteFile();
    // Only readouts from here on matter: they are the ones made while the old result is collected
    // and dropped.
    const auto before = readouts.size();
    finishRun (measures.residualProc, HunkMeasures::residualPollMs);
    EXPECT_TRUE (studio.takes.hunkResiduals.empty()); // not applied by position
    ASSERT_GT (readouts.size(), before);
    for (auto i = before; i < readouts.size(); ++i)
        EXPECT_EQ (readouts[i].audible, -1); // never shown either
    // The poll that drops the old result also starts the next run, without another refresh from
    // outside.
    EXPECT_TRUE (measures.residualRunning());          // measured again at once
    finishRun (measures.residualProc, HunkMeasures::residualPollMs);
    // One call for the run that was overtaken and one for its repeat; the refresh made in between
    // started nothing.
    EXPECT_EQ (calls().size(), 2u);
    EXPECT_EQ (studio.takes.hunkResiduals, (std::vector<double> { -70, -30, -65 }));

    // Values of older renders are not shown while the new ones are measured.
    root.getChildFile ("gate").create();
    songRender().setLastModificationTime (songRender().getLastModificationTime() + juce::RelativeTime::seconds (5));
    measures.refreshHunkResiduals();
    // The new run is still held at the gate, so the old values went when the refresh saw another
    // signature, not when an answer came.
    EXPECT_TRUE (studio.takes.hunkResiduals.empty());
    EXPECT_EQ (readouts.back().audible, -1);
    root.getChildFile ("gate").deleteFile();
    finishRun (measures.residualProc, HunkMeasures::residualPollMs);
    EXPECT_EQ (studio.takes.hunkResiduals.size(), 3u);
}

TEST_F (MeasureFixture, TheNullPlaysWhatTheTakeChanges)
{
    // Called without renders, so no residual run is started beside the null jobs.
    threeHunks();
    juce::StringArray host;
    // The two callbacks take the place of an audio device, so playing needs no sound hardware.
    studio::PreviewPlayerPtr player (new studio::PreviewPlayer ([&] (juce::AudioIODeviceCallback*) { host.add ("add"); },
                                                        [&] (juce::AudioIODeviceCallback*) { host.add ("remove"); }));
    measures.hooks.previewPlayer = [&] { return player.get(); };

    // Without both renders it says what it needs.
    songRender().replaceWithText ("song render");
    // One render alone is not enough, as the null is the difference of both.
    measures.hearTheNull();
    EXPECT_EQ (lastStatus(), nullNeedsRendersText);
    EXPECT_FALSE (measures.nullRunning());

    // The tool fails: no file, or no usable answer.
    takeRender().replaceWithText ("take render");
    // The first line claims success, but write_null does not exist yet, so no file was made; the
    // second reports a failure and the third has no marker. All end in the same status.
    for (const char* line : { "NULL_WRITTEN {\"ok\": 1, \"peak_db\": -12.3}", "NULL_WRITTEN {\"ok\": 0}", "nothing" })
    {
        answer (line);
        measures.hearTheNull();
        EXPECT_EQ (lastStatus(), nullStartedText);
        finishRun (measures.nullTestJob, HunkMeasures::nullPollMs);
        EXPECT_EQ (lastStatus(), nullFailedText) << line;
    }

    // It works: the transport stops, the file plays once from its start at unity gain.
    root.getChildFile ("write_null").create();
    answer ("NULL_WRITTEN {\"ok\": 1, \"peak_db\": -12.34}");
    // Set going first, so that finding it stopped afterwards shows that the null stopped it.
    studio.engine.startPlayback();
    ASSERT_TRUE (studio.engine.isPlaying());
    // Holds the first request inside the tool, so the second one surely comes while it is running.
    root.getChildFile ("gate").create();
    measures.hearTheNull();
    measures.hearTheNull(); // one at a time
    root.getChildFile ("gate").deleteFile();
    finishRun (measures.nullTestJob, HunkMeasures::nullPollMs);
    EXPECT_FALSE (studio.engine.isPlaying());
    EXPECT_EQ (lastStatus(), nullPlayingText (-12.34));
    EXPECT_EQ (measures.nullPeakDb, -12.34);
    ASSERT_TRUE (player->isPlaying());
    // Must hold before the lines below use the source.
    ASSERT_NE (player->readerSource, nullptr);
    // The number of frames the fake tool writes, so this is the file from the run and not
    // something loaded before.
    EXPECT_EQ (player->readerSource->getTotalLength(), 800);
    EXPECT_FALSE (player->readerSource->isLooping());
    EXPECT_EQ (player->transport.getGain(), 1.0f);

    const auto c = calls();
    const auto& last = c.back().args;
    ASSERT_EQ (last.size(), 4);
    EXPECT_EQ (last[0], "--null");
    EXPECT_EQ (last[3], juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                            .getChildFile (".cache/mivodaw/tmp/mivodaw_null_demo.wav").getFullPathName());
    // Three failed runs and one good one. The request without renders and the second one at the
    // gate did not reach the tool.
    EXPECT_EQ (std::count_if (c.begin(), c.end(), [] (const Call& x) { return x.args[0] == "--null"; }), 4);
}

//==============================================================================
namespace
{
// Returns the output path whether or not the render worked; the caller has to check that the file
// exists.
juce::File renderWith (const juce::File& song, const juce::File& out)
{
    base::ChildProcess p;
    p.start ({ test::builtRenderer().getFullPathName(), "render",
               song.getFullPathName(), out.getFullPathName() },
             base::ChildProcess::Output::nullDevice);
    p.waitForExit (120000);
    return out;
}
} // namespace

TEST (HunkResidualTool, TwoRendersNullWhereTheyAgree)
{
    // The real renderer and the real Python tool are used here, so python3 must be on the path.
    const auto kestrun = test::builtRenderer();
    ASSERT_TRUE (kestrun.existsAsFile()) << "the renderer is built with everything else";
    const auto dir = test::makeTempFolder ("residual_renders");

    // One track, a note in every bar; the copy changes bar 3 only.
    Song song;
    song.bpm = 120.0;
    song.lengthBars = 4;
    SongTrack t;
    t.id = t.name = "Saw";
    t.sourceRef = "supersaw";
    // One beat of pitch 69 at the start of each bar, so the index of a note is its bar counted
    // from 0.
    for (int bar = 0; bar < 4; ++bar)
        t.notes.push_back ({ bar * 4.0, 1.0, 69, 0.8, 1.0, {} });
    song.tracks = { t };
    auto changed = song;
    // Index 2 is bar 3, beats 8 to 12. Everything before it is the same in both songs.
    changed.tracks[0].notes[2].pitch = 76;
    ASSERT_TRUE (saveSong (song, dir.getChildFile ("song.json")));
    ASSERT_TRUE (saveSong (changed, dir.getChildFile ("take.json")));
    const auto a = renderWith (dir.getChildFile ("song.json"), dir.getChildFile ("song.wav"));
    const auto b = renderWith (dir.getChildFile ("take.json"), dir.getChildFile ("take.wav"));
    ASSERT_TRUE (a.existsAsFile() && b.existsAsFile());

    // Bar 1 is 0..2 s at 120 BPM, bar 3 is 4..6 s.
    const auto job = dir.getChildFile ("job.json");
    // Two ranges, one before the change and one on it: beats 0 to 4 are 0 to 2 s, beats 8 to 12
    // are 4 to 6 s.
    job.replaceWithText (residualJobText ({ hunk (0, 4), hunk (8, 12) }, [] (double beat) { return beat / 2.0; }));
    // Runs the tool from the source tree and returns its output, waiting up to two minutes.
    const auto run = [] (const juce::StringArray& args)
    {
        base::ChildProcess p;
        juce::StringArray argv { "python3", test::sourceRoot().getChildFile ("tools/hunk_residual.py").getFullPathName() };
        argv.addArray (args);
        p.start (argv);
        return p.readAll (120000);
    };
    const auto residuals = residualsFromOutput (run ({ a.getFullPathName(), b.getFullPathName(), job.getFullPathName() }));
    // An answer that could not be read gives an empty list, so the size is checked before
    // indexing.
    ASSERT_EQ (residuals.size(), 2u);
    // Bar 1 is the same in both renders and must cancel down to the limit for inaudible; bar 3 has
    // another pitch and must stay above it.
    EXPECT_LE (residuals[0], -60.0);
    EXPECT_GT (residuals[1], -60.0);

    const auto nullFile = dir.getChildFile ("null.wav");
    const auto answer = nullFromOutput (run ({ "--null", a.getFullPathName(), b.getFullPathName(), nullFile.getFullPathName() }));
    EXPECT_TRUE (answer.ok);
    // The null covers the whole length, so its peak comes from the changed part and is heard as
    // well.
    EXPECT_GT (answer.peakDb, -60.0);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (nullFile));
    ASSERT_NE (reader, nullptr);
    // Four bars at 120 BPM are 8 seconds. More than 288000 samples, 6 seconds at 48 kHz, shows
    // that the file runs past the end of bar 3 and is not cut to one range.
    EXPECT_GT (reader->lengthInSamples, 48000 * 6);
}

TEST (HunkResidualRules, ThePrivateFolderIsTheUsersAlone)
{
    const auto home = test::makeTempFolder ("private_home");
    // hunkToolTempFolder() finds the folder through HOME, so the test works in a home of its own
    // and the variable is put back at the end of the scope.
    test::ScopedEnv homeEnv ("HOME", home.getFullPathName().toRawUTF8());
    const auto tmp = home.getChildFile (".cache/mivodaw/tmp");
    const auto mode = [&]
    {
        // lstat looks at the entry itself and does not follow a link. -1 means that nothing is
        // there.
        struct stat st {};
        return ::lstat (tmp.getFullPathName().toRawUTF8(), &st) == 0 ? (int) (st.st_mode & 0777) : -1;
    };

    // Made new: 0700.
    EXPECT_EQ (hunkToolTempFolder(), tmp);
    EXPECT_EQ (mode(), 0700);

    // Found wider: narrowed.
    ASSERT_EQ (::chmod (tmp.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_EQ (hunkToolTempFolder(), tmp);
    EXPECT_EQ (mode(), 0700);

    // A link planted in its place is refused, whatever it points at.
    const auto elsewhere = test::makeTempFolder ("planted");
    // The folder has to go before a link can take its path; its parent .cache/mivodaw stays.
    ASSERT_TRUE (tmp.deleteRecursively());
    ASSERT_TRUE (elsewhere.createSymbolicLink (tmp, true));
    // An empty File is how the function says that there is no folder to use; its callers must
    // check for it before they write.
    EXPECT_EQ (hunkToolTempFolder(), juce::File());
}

TEST_F (MeasureFixture, WithoutThePrivateFolderNothingIsWrittenElsewhere)
{
    // Gives the answer of a refused folder. It must be set before threeHunks(), which already
    // tries to measure.
    measures.tempFolder = [] { return juce::File(); };
    writeRenders();
    threeHunks();
    EXPECT_FALSE (measures.residualRunning());
    EXPECT_TRUE (logged ("[ui] hunk residuals not measured - the private folder ~/.cache/mivodaw/tmp cannot be made"));
    measures.hearTheNull();
    EXPECT_EQ (lastStatus(), "the null needs the private folder ~/.cache/mivodaw/tmp, which cannot be made");
    EXPECT_FALSE (measures.nullRunning());
    // Neither path fell back to another place: the tool was not started once.
    EXPECT_TRUE (calls().empty());
}
