// The window's operations over real services with the null audio device and
// a fake clock: the master volume rule, the transport plate, the metronome,
// the verbs and the jam column.
#include "StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "base/UiSettings.h"
#include "studio/BlockClipboard.h"
#include "studio/WindowActions.h"
#include <cmath>

using namespace mivodaw;
using namespace mivodaw::studio;
using mivodaw::test::ScopedEnv;

namespace
{
// Members are built in the order they are declared and destroyed in reverse. The environment
// guards therefore stand before Studio: their variables are in place while it is built and are put
// back only after it is gone. WindowActions refers to the studio and has to follow it.
struct ActionsFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    ScopedEnv sandbox { "MIVODAW_SANDBOX", nullptr };
    ScopedEnv snapshot { "MIVODAW_SNAPSHOT", nullptr };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    Studio studio { base::ProjectPaths { root } };
    WindowActions actions { studio };
    juce::StringArray traced, statuses;

    ActionsFixture()
    {
        // The settings file outlives a single test, so it is removed both before and after. A
        // click flag or jam gain left behind would otherwise be read by the next test as its own.
        uiSettingsFile().deleteFile();
        activitySink().clearRecorded();
        studio.engine.createEngine (studio.paths, true);
        // The actions report through these two callbacks. Collecting the texts lets a test check
        // the last status line, or that there was none.
        actions.trace = [this] (const char* name) { traced.add (name); };
        actions.showStatus = [this] (const juce::String& s) { statuses.add (s); };
    }
    ~ActionsFixture() override { uiSettingsFile().deleteFile(); }

    // Saves the song as songs/demo.json and opens it from there, which is why the requests and
    // settings below speak of "demo". A failed ASSERT in here ends only this helper, not the test
    // that called it.
    void openSong (const Song& s)
    {
        const auto f = root.getChildFile ("songs/demo.json");
        saveSong (s, f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        ASSERT_NE (studio.engine.getEdit(), nullptr);
    }

    // This and setPosition go straight through the edit, so a song must be open before either is
    // called.
    float masterVolume() { return studio.engine.getEdit()->getMasterVolumePlugin()->getVolumeDb(); }
    double position() { return studio.engine.positionSeconds(); }
    void setPosition (double s) { studio.engine.getEdit()->getTransport().setPosition (s); }
};
} // namespace

TEST_F (ActionsFixture, OneMasterVolumeRuleForGainDimAndMute)
{
    openSong (test::smallSong (2));
    actions.setMasterGainAction (-3.0);
    EXPECT_DOUBLE_EQ (studio.songSession.song.masterGainDb, -3.0);
    // The gain is stored in the song and the delayed save is armed at 30, but no undo step is
    // made.
    EXPECT_EQ (studio.songSession.saveCountdown, 30);
    EXPECT_FALSE (studio.songSession.history.canUndo());
    EXPECT_NEAR (masterVolume(), -3.0f, 1e-4);

    EXPECT_EQ (actions.toggleMonitorDimAction (true), "monitors dimmed -20 dB (live only)");
    // The dim takes 20 dB off the song's gain: -3 - 20 = -23.
    EXPECT_NEAR (masterVolume(), -23.0f, 1e-4);
    // The mute takes the master below the engine's floor: silence.
    auto rule = [this] { return EngineLink::masterVolumeDb (studio.songSession.song.masterGainDb, studio.engine.monitorDim,
                                                            studio.engine.masterMuted); };
    // The mute takes off another 100 dB, and the reductions add up: -3 - 20 - 100 = -123. The
    // plugin cannot go that low, so its own reading is only checked to be -100 or less, while the
    // exact figure comes from the rule.
    actions.setMasterMuteAction (true);
    EXPECT_DOUBLE_EQ (rule(), -123.0);
    EXPECT_LE (masterVolume(), -100.0f);
    actions.toggleMonitorDimAction (false);
    // With the dim gone the rule gives -3 - 100 = -103. The mute has to hold by itself.
    EXPECT_DOUBLE_EQ (rule(), -103.0);
    EXPECT_LE (masterVolume(), -100.0f);
    // A fader move keeps the mute and the dim of the other callers.
    actions.setMasterGainAction (-4.0);
    EXPECT_DOUBLE_EQ (rule(), -104.0);
    EXPECT_LE (masterVolume(), -100.0f);
    // Ends the mute as well as the dim, so the master is back at the song's own -4 dB.
    actions.endAuditionAction();
    EXPECT_NEAR (masterVolume(), -4.0f, 1e-4);
    EXPECT_EQ (statuses[statuses.size() - 1], "monitors full");
    EXPECT_DOUBLE_EQ (studio.songSession.song.masterGainDb, -4.0); // the dim never reaches the song

    // An edit rebuilt (or a delta) keeps the dim.
    actions.toggleMonitorDimAction (true);
    // A rebuild makes the master volume anew from the song, which knows nothing of the dim. The
    // engine has to apply it again: -4 - 20 = -24.
    studio.engine.rebuildEngine (studio.songSession.song);
    EXPECT_NEAR (masterVolume(), -24.0f, 1e-4);
    auto edited = studio.songSession.song;
    edited.tracks[0].gainDb = -2.0;
    // A committed change to a track's gain must leave the monitor level alone too.
    studio.commit (edited, "gain");
    EXPECT_NEAR (masterVolume(), -24.0f, 1e-4);

    // The rule is also called without an engine, once with the dim alone and once with the mute
    // alone.
    EXPECT_DOUBLE_EQ (EngineLink::masterVolumeDb (-3.0, true, false), -23.0);
    EXPECT_DOUBLE_EQ (EngineLink::masterVolumeDb (-3.0, false, true), -103.0);
}

TEST_F (ActionsFixture, BarStepsFollowTheTempoAndTheMeter)
{
    // Without an edit nothing moves and nothing breaks.
    actions.forwardOneBarAction();
    actions.gotoTypedPositionAction ("9.3");

    auto s = test::smallSong (2);
    // Sixteen bars leave room ahead, so that the end of the song does not limit the steps.
    s.lengthBars = 16;
    openSong (s);
    actions.forwardOneBarAction();
    EXPECT_NEAR (position(), 2.0, 1e-6);
    setPosition (1.0);
    // From 1.0 s a full bar back would land at -1.0 s. The step stops at zero.
    actions.backOneBarAction();
    EXPECT_NEAR (position(), 0.0, 1e-6);

    s.bpm = 30;
    openSong (s);
    actions.forwardOneBarAction();
    // Four beats at 30 bpm would last 8 s. The step expected is 6.0 s, which is four beats at 40
    // bpm, so this figure does not follow from the song's tempo alone.
    EXPECT_NEAR (position(), 6.0, 1e-6);

    s.bpm = 120;
    // Three beats of half a second each make the bar 1.5 s long at 120 bpm, where four beats would
    // make 2.0.
    s.meterMap.push_back ({ 0.0, 3, 4 });
    openSong (s);
    actions.forwardOneBarAction();
    EXPECT_NEAR (position(), 1.5, 1e-6);
    actions.returnToZeroAction();
    EXPECT_NEAR (position(), 0.0, 1e-9);
}

TEST_F (ActionsFixture, TypedPositionsMoveTheTransport)
{
    auto s = test::smallSong (2);
    s.lengthBars = 16;
    openSong (s);
    // "9.3" is bar 9, beat 3: eight bars of 2 s plus two beats of 0.5 s give 17.0. "1:30" is
    // minutes and seconds and may pass the end of the song, while bar 500 is held to the end, 16
    // bars or 32 s. Text that is no position goes to zero.
    const std::pair<const char*, double> cases[] { { "9.3", 17.0 }, { "1:30", 90.0 }, { "500", 32.0 }, { "0", 0.0 }, { "abc", 0.0 } };
    for (auto [text, seconds] : cases)
    {
        actions.gotoTypedPositionAction (text);
        EXPECT_NEAR (position(), seconds, 1e-6) << text;
        // The status repeats what was typed, not where the transport landed: "500" shows as 500
        // although the position is 32 s.
        EXPECT_EQ (statuses[statuses.size() - 1], "-> " + juce::String (text));
    }
}

TEST_F (ActionsFixture, MetronomeClickLevelAndItsStatus)
{
    openSong (test::smallSong (2));
    actions.metronome.recordingOnly = true;
    actions.metronomeButtonAction (true);
    EXPECT_EQ (statuses[statuses.size() - 1], "metronome ON (recording only)");
    // The default passed in is the opposite of the value expected, here and in the check after
    // switching off. A setting that was not stored would therefore fail.
    EXPECT_TRUE (getUiFlag ("click", false));
    EXPECT_TRUE (studio.engine.getEdit()->clickTrackEnabled.get());
    EXPECT_TRUE (studio.engine.getEdit()->clickTrackRecordingOnly.get());

    actions.metronome.recordingOnly = false;
    actions.metronomeButtonAction (true);
    EXPECT_EQ (statuses[statuses.size() - 1], "metronome ON (rides play + record)");
    actions.metronomeButtonAction (false);
    EXPECT_EQ (statuses[statuses.size() - 1], "metronome off");
    EXPECT_FALSE (getUiFlag ("click", true));

    actions.clickLevelAction (0.1);
    EXPECT_DOUBLE_EQ (getUiNumber ("clickGain", 0), 0.1);
    // The setting keeps the 0.1 that was asked for, but the edit's click gain does not go below
    // 0.2. A level of 0.8 passes through unchanged.
    EXPECT_FLOAT_EQ (studio.engine.getEdit()->clickTrackGain.get(), 0.2f);
    actions.clickLevelAction (0.8);
    EXPECT_FLOAT_EQ (studio.engine.getEdit()->clickTrackGain.get(), 0.8f);
}

// The verbs write through the agent link's request channel: request.json
// holds the envelope with the verb and its arguments, and a click that
// wrote nothing reports nothing.
struct VerbRequestFixture : ActionsFixture
{
    // This guard belongs to the derived fixture, so it takes effect after the studio has been
    // built by the base class.
    ScopedEnv noSidecar { "MIVODAW_NO_SIDECAR", "1" };
    juce::File exchange = root.getChildFile ("ipc");

    VerbRequestFixture()
    {
        exchange.createDirectory();
        // The agent link gets the temporary root and its own exchange folder, so each request
        // lands where takeRequest looks for it.
        studio.agent.projectRoot = root;
        studio.agent.requests.exchangeDir = exchange;
        studio.agent.requests.later = nullptr; // nothing waits in these cases
        // The agent link's own verbs report through the session's status line, as in the window.
        studio.songSession.hooks.setStatus = [this] (const juce::String& s) { statuses.add (s); };
    }

    // The request written, parsed; the file is taken away (the producer read it).
    juce::var takeRequest()
    {
        // A missing file gives a void value, so isObject() on the result tells whether a click
        // wrote a request. Since the file is deleted, a later call cannot mistake an old request
        // for a new one.
        const auto f = exchange.getChildFile ("request.json");
        if (! f.existsAsFile())
            return {};
        const auto text = f.loadFileAsString();
        f.deleteFile();
        // Either the text has CRLF line ends or it has no line break at all. A request with bare
        // newlines fails.
        EXPECT_TRUE (text.contains ("\r\n") || ! text.contains ("\n")) << text;
        return juce::JSON::parse (text);
    }
};

TEST_F (VerbRequestFixture, VerbsWaitForAPendingTakeAndShowTheUserLineAndTheProducerWorking)
{
    openSong (test::smallSong (2));
    // Counts how often the producer is shown as working. The totals below rise only with requests
    // that were really written.
    int working = 0;
    studio.agentHooks.onAgentWorking = [&] { ++working; };
    const auto userLines = [] { return activitySink().recordedTexts(); };

    EXPECT_TRUE (actions.zeroTokenVerbAction ("prescribe", "Fix", true));
    EXPECT_EQ (statuses[statuses.size() - 1], "Fix (zero tokens)...");
    EXPECT_EQ (takeRequest()["verb"].toString(), "prescribe");
    EXPECT_EQ (working, 1);
    EXPECT_TRUE (userLines().contains ("Fix"));

    // The pending take is set in two places, the studio's takes and the agent link, and the test
    // keeps them in step by hand both here and when it is cleared.
    studio.takes.hasPendingTake = true;
    studio.agent.setTakePending (true);
    // The last argument says whether the verb waits for a pending take. The same action goes
    // through for Doctor two lines on because it passes false.
    EXPECT_FALSE (actions.zeroTokenVerbAction ("prescribe", "Fix", true));
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] resolve the pending take first (KEEP/PASS)"));
    EXPECT_TRUE (actions.zeroTokenVerbAction ("doctor", "Doctor", false)); // Doctor changes nothing: never held back
    EXPECT_EQ (takeRequest()["verb"].toString(), "doctor");
    EXPECT_FALSE (actions.colorVerbAction ("warmer", "Warm+"));
    EXPECT_FALSE (actions.restyleVerbAction (10, "funk"));
    EXPECT_FALSE (takeRequest().isObject());
    // One for the first Fix and one for Doctor. The three refused verbs added nothing.
    EXPECT_EQ (working, 2);

    studio.takes.hasPendingTake = false;
    studio.agent.setTakePending (false);
    EXPECT_TRUE (actions.colorVerbAction ("warmer", "Warm+"));
    EXPECT_EQ (juce::JSON::toString (takeRequest()["args"], true), R"({"word": "warmer", "amount": 0.4})");
    EXPECT_TRUE (userLines().contains ("Warm+"));
    EXPECT_TRUE (actions.restyleVerbAction (10, "funk"));
    takeRequest();
    EXPECT_TRUE (userLines().contains ("RESTYLE to funk"));
    EXPECT_EQ (working, 4);
    // The "(auto)" entry is no genre to restyle to, so the verb is refused with a hint and the
    // count stays at 4.
    EXPECT_FALSE (actions.restyleVerbAction (1, "(auto)"));
    EXPECT_EQ (statuses[statuses.size() - 1], "RESTYLE needs a target - pick a genre in the box first");
    EXPECT_EQ (working, 4);
}

TEST_F (VerbRequestFixture, RequestFileHoldsTheVerbAndItsArguments)
{
    openSong (test::smallSong (2));
    // Each row holds the click as a function, so that it runs inside the loop and the request
    // numbers follow the order of the rows.
    struct Case
    {
        std::function<bool()> click;
        juce::String verb, args, status;
    };
    // The spaces around " funk " are there to be trimmed: both the request and the status carry
    // plain "funk". The colour verbs send a fixed amount of 0.4 next to their word.
    const std::vector<Case> cases {
        { [&] { return actions.zeroTokenVerbAction ("prescribe", "Fix", true); }, "prescribe", "{}", "Fix (zero tokens)..." },
        { [&] { return actions.zeroTokenVerbAction ("doctor", "Doctor", false); }, "doctor", "{}", "Doctor (zero tokens)..." },
        { [&] { return actions.colorVerbAction ("brighter", "Bright+"); }, "color", R"({"word": "brighter", "amount": 0.4})",
          "Bright+ (zero tokens)..." },
        { [&] { return actions.restyleVerbAction (10, " funk "); }, "restyle", R"({"genre": "funk"})",
          "restyling to funk (notes kept, sound swapped)..." },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.verb.toStdString());
        ASSERT_TRUE (c.click());
        const auto request = takeRequest();
        ASSERT_TRUE (request.isObject());
        // Request numbers start at 1 for a new studio and go up by one with each request written.
        EXPECT_EQ ((int) request["id"], ++id);
        EXPECT_EQ (request["type"].toString(), "verb");
        EXPECT_EQ (request["conv"].toString(), "main");
        EXPECT_EQ (request["song"].toString(), "demo");
        EXPECT_EQ (request["verb"].toString(), c.verb);
        EXPECT_TRUE (request["args"].isObject());
        // The arguments are compared as one-line text, so an extra member or a different order
        // fails as well.
        EXPECT_EQ (juce::JSON::toString (request["args"], true), c.args);
        EXPECT_EQ (statuses[statuses.size() - 1], c.status);
    }
}

TEST_F (VerbRequestFixture, AFreshProposalOnDiskHoldsBackTheVerbsThatLandAsProposals)
{
    openSong (test::smallSong (2));
    const auto proposal = root.getChildFile ("songs/_prop_demo.json");
    proposal.replaceWithText ("{\"tracks\": [{\"name\": \"Bass\"}]}"); // a take that reads
    // The song was saved a moment ago. A full hour ahead makes the proposal clearly newer,
    // whatever the resolution of the file system's time stamps.
    proposal.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1));

    // No take is marked as pending here: the fresh file on disk is enough to hold these three
    // verbs back.
    EXPECT_FALSE (actions.zeroTokenVerbAction ("automix", "Mix", true));
    EXPECT_FALSE (actions.colorVerbAction ("wider", "Wide+"));
    EXPECT_FALSE (actions.restyleVerbAction (10, "funk"));
    EXPECT_FALSE (takeRequest().isObject());
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] resolve the pending take first (KEEP/PASS)"));

    // Doctor changes nothing, so it is never held back.
    EXPECT_TRUE (actions.zeroTokenVerbAction ("doctor", "Doctor", false));
    EXPECT_EQ (takeRequest()["verb"].toString(), "doctor");

    // An older proposal than the song is stale: nothing waits for it.
    proposal.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
    EXPECT_TRUE (actions.zeroTokenVerbAction ("automix", "Mix", true));
    EXPECT_EQ (takeRequest()["verb"].toString(), "automix");
}

TEST_F (VerbRequestFixture, AnUnwrittenRequestReportsNoWork)
{
    openSong (test::smallSong (2));
    // The exchange folder is a file: request.json cannot be written.
    exchange.deleteRecursively();
    // With a plain file in place of the folder, the write fails without depending on access
    // rights.
    exchange.replaceWithText ("not a folder");
    // Cleared after the song was opened, so the list can only hold what the two failing verbs
    // report.
    statuses.clear();
    EXPECT_FALSE (actions.zeroTokenVerbAction ("finish", "Finish", true));
    EXPECT_FALSE (actions.colorVerbAction ("warmer", "Warm+"));
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString (" | ");
    bool logged = false;
    // Only the start of the line is compared, which leaves room for details after it.
    for (const auto& line : activitySink().recordedTexts())
        logged = logged || line.startsWith ("ERROR: could not write request.json");
    EXPECT_TRUE (logged);
    EXPECT_EQ (exchange.loadFileAsString(), "not a folder");
}

// The ruler's energy gesture reaches the producer as the intensify verb:
// the amount with two decimals in the request, one in the status; only a
// take on the stand holds it back, a proposal file alone does not.
TEST_F (VerbRequestFixture, IntensifySendsTheSectionAndItsAmount)
{
    openSong (test::smallSong (2));
    juce::StringArray shown;
    // Replaces the hook set by the fixture, so the status lines of this test go to shown and not
    // to statuses.
    studio.songSession.hooks.setStatus = [&] (const juce::String& s) { shown.add (s); };
    const auto proposal = root.getChildFile ("songs/_prop_demo.json");
    proposal.replaceWithText ("{\"tracks\": [{\"name\": \"Bass\"}]}"); // a take that reads
    proposal.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1));
    // The proposal must really count as fresh here. Otherwise the requests sent below would not
    // show that a proposal file alone does not hold this verb back.
    ASSERT_TRUE (studio.agent.hasFreshProposal());

    struct Case
    {
        const char* section;
        double amount;
        const char* sent;
        const char* status;
        const char* line;
    };
    // Only an amount above zero reads as harder, so 0.0 is softer. 0.456 rounds to 0.46 in the
    // request and to 0.5 in the status. The section with quotes has to be escaped in the JSON and
    // come back unchanged when parsed.
    const Case cases[] {
        { "Chorus", 0.5, "0.50", "Chorus harder (0.5) - zero tokens...", "ENERGY: Chorus harder" },
        { "Verse 2", -0.3, "-0.30", "Verse 2 softer (-0.3) - zero tokens...", "ENERGY: Verse 2 softer" },
        { "Chorus", 0.0, "0.00", "Chorus softer (0.0) - zero tokens...", "ENERGY: Chorus softer" },
        { "Bridge", 0.456, "0.46", "Bridge harder (0.5) - zero tokens...", "ENERGY: Bridge harder" },
        { "Drop \"x\"", 1.0, "1.00", "Drop \"x\" harder (1.0) - zero tokens...", "ENERGY: Drop \"x\" harder" },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.section);
        // All three records are emptied for each row, because the checks below compare them as
        // whole lists.
        shown.clear();
        traced.clear();
        activitySink().clearRecorded();
        actions.intensifyAction (c.section, c.amount);
        EXPECT_EQ (traced, juce::StringArray { "intensifyAction" });
        const auto file = exchange.getChildFile ("request.json");
        const auto text = file.loadFileAsString();
        // Checked in the raw text because parsing would turn 0.50 into 0.5 and lose the decimals.
        // The closing brace shows that no further digit follows. The text has to be read before
        // takeRequest deletes the file.
        EXPECT_TRUE (text.contains (juce::String ("\"amount\": ") + c.sent + "}")) << text;
        const auto request = takeRequest();
        ASSERT_TRUE (request.isObject()) << text;
        EXPECT_EQ ((int) request["id"], ++id);
        EXPECT_EQ (request["type"].toString(), "verb");
        EXPECT_EQ (request["song"].toString(), "demo");
        EXPECT_EQ (request["verb"].toString(), "intensify");
        EXPECT_EQ (request["args"]["section"].toString(), c.section);
        EXPECT_EQ (shown, juce::StringArray { c.status });
        EXPECT_TRUE (activitySink().recordedTexts().contains (c.line)) << activitySink().recordedTexts().joinIntoString (" | ");
    }

    // A take on the stand holds it back, with the one line that says why.
    studio.agent.setTakePending (true);
    shown.clear();
    actions.intensifyAction ("Chorus", 0.5);
    EXPECT_FALSE (takeRequest().isObject());
    EXPECT_TRUE (shown.isEmpty());
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] resolve the pending take first (KEEP/PASS)"));
    // Released again, so the refusals that follow can only come from the arguments.
    studio.agent.setTakePending (false);

    // No section, or an amount that is not a number, sends nothing (no broken JSON).
    for (const auto& [section, amount] : std::vector<std::pair<juce::String, double>> {
             { "", 0.5 }, { "   ", 0.5 }, { "Chorus", std::nan ("") }, { "Chorus", HUGE_VAL } })
    {
        // NaN and infinity have no form in JSON, and a section of blanks counts as none. Each is
        // turned away without a request and without a status line.
        actions.intensifyAction (section, amount);
        EXPECT_FALSE (takeRequest().isObject()) << section << " " << amount;
    }
    EXPECT_TRUE (shown.isEmpty());

    // An unwritable exchange reports nothing more.
    exchange.deleteRecursively();
    exchange.replaceWithText ("not a folder");
    actions.intensifyAction ("Chorus", 0.5);
    EXPECT_TRUE (shown.isEmpty());
    EXPECT_EQ (exchange.loadFileAsString(), "not a folder");
}

TEST_F (ActionsFixture, GenreAndJamPreferences)
{
    studio.songSession.songName = "demo";
    actions.setSongGenreAction (10, "funk");
    // The setting holds the genre and where it came from, split by a bar: "funk|user" is a genre
    // the user picked.
    EXPECT_EQ (getUiSetting ("genreFor:demo"), "funk|user");
    EXPECT_EQ (actions.genreSource, "user");
    actions.setSongGenreAction (1, "(auto)");
    // Choosing "(auto)" stores an empty genre and source. The default "x" would come back if the
    // key had been removed instead.
    EXPECT_EQ (getUiSetting ("genreFor:demo", "x"), "|");
    studio.songSession.songName = "_scratch";
    actions.setSongGenreAction (10, "funk");
    // Nothing is stored for a song named "_scratch", so the default comes back.
    EXPECT_EQ (getUiSetting ("genreFor:_scratch", "none"), "none");

    // The band level moves only the running jam's gain; the release stores it.
    std::atomic<float> gain { 1.0f };
    // No jam gain is connected yet, so the call must neither follow the null pointer nor store a
    // setting.
    actions.bandLevelAction (1.2);
    EXPECT_EQ (getUiSetting ("jamGain", "none"), "none");
    actions.jamBandGain = &gain;
    actions.bandLevelAction (5.0);
    // The level is held between 0 and 1.5: 5.0 becomes 1.5 and -1.0 becomes 0.
    EXPECT_FLOAT_EQ (gain.load(), 1.5f);
    actions.bandLevelAction (-1.0);
    EXPECT_FLOAT_EQ (gain.load(), 0.0f);
    EXPECT_EQ (getUiSetting ("jamGain", "none"), "none");
    actions.setJamGainAction (5.0);
    // The stored value goes through the same upper limit as the live one.
    EXPECT_DOUBLE_EQ (getUiNumber ("jamGain", 0), 1.5);
    actions.setJamVibeAction ("wave");
    EXPECT_EQ (getUiSetting ("jamVibe"), "wave");

    // This guard lasts to the end of the test. While it is set, the jam genre is not written to
    // the settings.
    ScopedEnv sandboxed ("MIVODAW_SANDBOX", "1");
    actions.setJamGenreAction ("techno");
    actions.setSongGenreAction (10, "funk");
    EXPECT_EQ (getUiSetting ("jamGenre", "none"), "none");
}

TEST_F (ActionsFixture, NoteCopiesAndGuideNotes)
{
    // A note copy in the roll leaves the one internal copy without source tracks.
    auto& copy = studio::blockClipboard();
    copy.clipboardNotes = { SongNote {}, SongNote {} };
    copy.clipboardNoteTracks = { 0, 1 };
    actions.rollNotesCopiedAction();
    EXPECT_TRUE (copy.clipboardNoteTracks.empty());
    EXPECT_EQ (copy.clipboardNotes.size(), 2u);
    // The clipboard is shared by the whole process, so it is emptied here to keep these notes out
    // of later tests.
    copy = {};

    // Without an edit the guide notes do nothing.
    actions.scoreNoteAuditionAction (0, 60, 0.5);
    openSong (test::smallSong (2));
    const auto tracks = audio::getAudioTracks (*studio.engine.getEdit());
    actions.rollNoteAuditionAction (1, 1, 60, 100); // not the plain track mode
    // The same note on the same track sounds only when the second argument is 0, as the next call
    // shows.
    EXPECT_EQ (tracks[1]->getNumGuideNotes(), 0);
    actions.rollNoteAuditionAction (1, 0, 60, 100);
    EXPECT_EQ (tracks[1]->getNumGuideNotes(), 1);
    // Even a length of one millisecond must leave the note sounding at the time of the check.
    actions.scoreNoteAuditionAction (0, 64, 0.001);
    EXPECT_EQ (tracks[0]->getNumGuideNotes(), 1);
    // Track 7 does not exist in a song of two. The call must not change the counts or read past
    // the list.
    actions.scoreNoteAuditionAction (7, 64, 1.0); // no such track
    // Ends the notes of both tracks at once, the one from the roll and the one from the score.
    actions.guideNotesOffAction();
    EXPECT_EQ (tracks[0]->getNumGuideNotes() + tracks[1]->getNumGuideNotes(), 0);
}

TEST_F (ActionsFixture, MasterAndBusPluginQueriesSkipMetersAndReturns)
{
    auto s = test::smallSong (3);
    SongFx limiter;
    limiter.id = "master_limiter";
    SongFx eq;
    eq.type = "eq";
    s.master = { limiter, eq };
    SongBus bus;
    bus.id = "verb";
    SongFx busEq;
    busEq.type = "eq";
    bus.fx = { busEq };
    s.buses = { bus };
    openSong (s);
    auto& edit = *studio.engine.getEdit();

    // Limiter, level meter, EQ: index 1 is the EQ.
    auto& masterList = edit.getMasterPluginList();
    juce::ValueTree meterState ("PLUGIN");
    meterState.setProperty ("type", "level", nullptr);
    // Put between the two effects on purpose. The engine's list is now limiter, meter, EQ, while
    // the song knows only two effects.
    masterList.insertPlugin (meterState, 1);
    ASSERT_NE (dynamic_cast<audio::LevelMeterPlugin*> (masterList[1]), nullptr);
    auto* second = studio.engine.masterPluginAt (1);
    ASSERT_NE (second, nullptr);
    // Index 1 in the song is position 2 in the engine's list, because the meter is passed over
    // when counting.
    EXPECT_EQ (second, masterList[2]);
    // An index below zero or past the end gives null, not the nearest plugin.
    EXPECT_EQ (studio.engine.masterPluginAt (-1), nullptr);
    EXPECT_EQ (studio.engine.masterPluginAt (50), nullptr);

    // Bus 0 with three song tracks lives on the fourth engine track.
    const auto tracks = audio::getAudioTracks (edit);
    // The test reads tracks[3] below, so it stops here if the bus track was not made.
    ASSERT_GE (tracks.size(), 4);
    // The arguments are the number of song tracks, the bus and the effect's place on it: three
    // song tracks put bus 0 at engine track 3.
    auto* busPlugin = studio.engine.busPluginAt (3, 0, 0);
    ASSERT_NE (busPlugin, nullptr);
    EXPECT_TRUE (tracks[3]->pluginList.indexOf (busPlugin) >= 0);
    // The bus track also carries the return that feeds it. Index 0 has to mean the bus's first
    // effect and not that return.
    EXPECT_EQ (dynamic_cast<audio::AuxReturnPlugin*> (busPlugin), nullptr);
    EXPECT_EQ (studio.engine.busPluginAt (3, 1, 0), nullptr);
    EXPECT_EQ (studio.engine.busPluginAt (3, 0, -1), nullptr);

    // Link off: no peers.
    EXPECT_EQ (studio.engine.linkPeers(), -1);
}

TEST_F (ActionsFixture, GoToABeatLeavesOneBeatOfRunway)
{
    actions.goToBeatWithRunway (4.0); // no edit: nothing
    EXPECT_TRUE (statuses.isEmpty());
    openSong (test::smallSong (2));
    // One beat before 0.5 would be -0.5, so the playhead stops at 0. The status still names the
    // beat asked for, not the one reached.
    actions.goToBeatWithRunway (0.5);
    EXPECT_NEAR (studio.engine.playheadBeat(), 0.0, 1e-9);
    EXPECT_EQ (statuses[statuses.size() - 1], "-> b0.5 (one beat of runway)");
    actions.goToBeatWithRunway (9.0);
    // Far enough from the start the full beat is kept: 9 - 1 = 8.
    EXPECT_NEAR (studio.engine.playheadBeat(), 8.0, 1e-6);
}

// The controls that only logged their name now do what their names say, on
// the agent link's own logic: each writes its one request (or shows its
// refusal) and says what it did.
TEST_F (VerbRequestFixture, TheProducersControlsWriteTheirRequests)
{
    auto song = test::smallSong (2);
    SongAudioClip clip;
    clip.file = "take.wav";
    clip.lengthBeats = 4.0;
    // Only track 1 gets an audio clip, so track 0 can serve for the refusal in the MAKE rows.
    song.tracks[1].audioClips.push_back (clip);
    openSong (song);
    studio.agent.setSongName ("demo");
    int track = 1;
    bool shift = false;
    // The callbacks read the local variables by reference. A row can change the track or the shift
    // key for its own click and must set it back for the rows after it.
    actions.currentTrack = [&] { return track; };
    actions.shiftHeld = [&] { return shift; };
    juce::StringArray connectors;
    actions.runConnector = [&] (const juce::String& id) { connectors.add (id); };
    studio.agentHooks.onStemsImport = [&] { actions.importStemsButtonAction(); };
    juce::StringArray prompt;
    studio.agentHooks.onPromptText = [&] (const juce::String& t) { prompt.add (t); };
    studio.songSession.hooks.setStatus = [&] (const juce::String& t) { statuses.add (t); }; // the agent link's status lines
    // The three rows that send a prompt call this after their click, so the next row does not
    // start with a run still open.
    auto endRun = [&] { studio.agent.requests.resetSendButton(); };

    struct Case
    {
        const char* what;
        std::function<void()> click;
        const char* type;     // the request's type; "" when none is written
        const char* has;      // text the request holds
        const char* status;   // the status line after it ("" unchecked)
    } cases[] = {
        { "retry", [&] { studio.agent.events.lastAsk = "make it faster"; actions.retryAskAction(); endRun(); }, "prompt",
          "\"text\": \"make it faster\"", "" },
        { "rack ask", [&] { actions.askAboutAction ("is the master too loud?"); endRun(); }, "prompt", "\"text\": \"is the master too loud?\"", "" },
        { "score ask", [&] { actions.sendTextAction ("what key is the chorus in?"); endRun(); }, "prompt",
          "\"text\": \"what key is the chorus in?\"", "" },
        { "MAKE", [&] { actions.audioToMidiButtonAction(); }, "audio_to_midi", "\"track\": \"T1\",",
          "MAKE: transcribing 'T1' to editable MIDI (zero tokens)..." },
        { "MAKE with shift", [&] { shift = true; actions.audioToMidiButtonAction(); shift = false; }, "audio_to_midi", "\"mode\": \"lossless\"",
          "MAKE: SPECTRAL CAPTURE of 'T1' (byte-exact reconstruction MIDI)..." },
        { "MAKE on a track without audio", [&] { track = 0; actions.audioToMidiButtonAction(); track = 1; }, "", "",
          "MAKE needs an audio track selected" },
        { "HUM", [&] { actions.humToplineAction(); }, "hum_topline", "\"conv\": \"main\",  \"song\": \"demo\"",
          "humming a topline over the lead (zero tokens)..." },
        { "-> Song", [&] { studio.agent.verbs.keptJamTake = "jam_take_3"; actions.keepJamAction(); }, "verb", "\"take\": \"jam_take_3\"",
          "merging jam_take_3 into demo..." },
        { "-> Song without a kept take", [&] { actions.keepJamAction(); }, "", "", "" },
        { "MAKE A TRACK", [&] { actions.makeTrackAction (1); }, "make_track", "\"song\": \"demo\"",
          "MAKE: a full take is landing (free, instant, offline)..." },
        { "PICK", [&] { actions.pickVariantAction ("B"); }, "pick_variant", "\"label\": \"B\"", "picked take B - crowning it as THE proposal" },
        { "BRING A SONG", [&] { actions.makeTrackAction (0); }, "", "", "" },
        { "bring a song", [&] { actions.importStemsButtonAction(); }, "", "", "" },
        { "preset on no track", [&] { track = 5; actions.presetChosenAction ("vst3:Dexed", "Brass"); track = 1; }, "", "",
          WindowActions::selectTrackForSoundText },
    };
    // The order of the rows matters. The first "-> Song" row uses up the kept take, and the row
    // after it relies on that to show that nothing is sent without one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        statuses.clear();
        c.click();
        const auto file = exchange.getChildFile ("request.json");
        // The file is read as raw text and deleted directly, since some rows check the exact
        // spacing, such as the two blanks between "conv" and "song".
        const auto text = file.loadFileAsString();
        file.deleteFile();
        const auto request = juce::JSON::parse (text);
        // An empty type means that the click must not write a request. For the other two texts,
        // empty only means that they are not checked.
        if (*c.type == 0)
        {
            EXPECT_FALSE (request.isObject()) << juce::JSON::toString (request);
        }
        else
        {
            ASSERT_TRUE (request.isObject());
            EXPECT_EQ (request["type"].toString(), c.type);
            EXPECT_EQ (request["song"].toString(), "demo");
        }
        if (*c.has != 0)
        {
            EXPECT_TRUE (text.contains (c.has)) << text;
        }
        if (*c.status != 0)
        {
            ASSERT_FALSE (statuses.isEmpty());
            EXPECT_EQ (statuses[statuses.size() - 1], c.status);
        }
    }
    // One entry comes from makeTrackAction (0) and one from the import button, so both ways lead
    // to the same connector.
    EXPECT_EQ (connectors, juce::StringArray ({ "in_audio", "in_audio" })) << "the start card and the header, as the Connectors menu";
    EXPECT_TRUE (studio.agent.masterPinned) << "the rack's ask pins the master chain";
    EXPECT_TRUE (prompt.contains ("what key is the chorus in?")) << "the text shows in the box as it goes out";
}

// A "[voice] " message: the short form in the status line; the line in the
// transcript unless it is one of the two warming ones.
TEST_F (ActionsFixture, VoiceMessagesGoToTheStatusAndMostToTheTranscript)
{
    struct Case
    {
        const char* message;
        const char* status;
        bool logged;
    } cases[] = {
        { "[voice] warming the ear in the background - the mic will be instant", "warming the ear in the background - the mic will be instant", false },
        { "[voice] mic hot (parec <- default) - talk", "mic hot (parec <- default) - talk", true },
        { "no bracket here", "", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        activitySink().clearRecorded();
        statuses.clear();
        actions.voiceWarmingAction (c.message);
        // Exactly one status line is expected per message, the empty one included.
        EXPECT_EQ (statuses, juce::StringArray ({ c.status }));
        EXPECT_EQ (activitySink().recordedTexts().contains (c.message), c.logged);
    }
}

// The warm-up at start-up: by its switches, once (a running server is not
// started again), its message only through the mic's own sink.
TEST_F (ActionsFixture, TheVoiceServerWarmsOnceWhenTheRulesSaySo)
{
    const auto tools = root.getChildFile ("tools");
    tools.createDirectory();
    tools.getChildFile ("voice_dictate.py").replaceWithText ("import time\ntime.sleep(60)\n");
    VoiceEar ear;
    ear.root = root;
    ear.ipcDir = root.getChildFile ("agent/ipc");
    ear.ipcDir.createDirectory();
    juce::StringArray said;
    ear.onMessage = [&] (const juce::String& m) { said.add (m); };
    {
        // The inner scope puts the variable back before the second guard sets it to "1".
        ScopedEnv off ("MIVODAW_STT_PREWARM", "0");
        actions.prewarmVoice (ear);
        EXPECT_FALSE (ear.sttServer.isRunning());
    }
    ScopedEnv on ("MIVODAW_STT_PREWARM", "1");
    actions.prewarmVoice (ear);
    EXPECT_TRUE (ear.sttServer.isRunning());
    actions.prewarmVoice (ear);
    // Two calls with the switch on, but one message: the second found the server running and said
    // nothing.
    EXPECT_EQ (said, juce::StringArray ({ "[voice] warming the ear in the background - the mic will be instant" }));
    // The script would otherwise go on sleeping for up to a minute after the test.
    ear.sttServer.kill();
}

// The roll's humanize runs the producer's kernel on the notes and says why
// when it could not.
TEST_F (ActionsFixture, HumanizeRunsTheRollKernel)
{
    openSong (test::smallSong (2));
    // Only the folder is made at first. The kernel itself is still absent, which brings about the
    // "no output" case below.
    const auto kernel = root.getChildFile ("tools/roll_kernel.py");
    kernel.getParentDirectory().createDirectory();
    const auto undo = studio.songSession.history.undoTexts.size();

    EXPECT_EQ (actions.humanizeAction (0, { 0 }, "7"), -1);
    EXPECT_EQ (statuses[statuses.size() - 1], "humanize: the producer's kernel did not answer (no output)");
    EXPECT_EQ (actions.humanizeAction (5, { 0 }, "7"), -1) << "no such track";

    // The script prints a line of chatter before its JSON, so the action has to find the answer
    // among other output. Each answer names a note by its index and gives the new start and
    // velocity.
    kernel.replaceWithText ("import json, sys\nprint('thinking')\nprint(json.dumps({'notes': [{'i': 0, 'start': 1.25, 'vel': 0.5}]}))\n");
    // The result is the number of notes changed, or -1 when the kernel or the track could not be
    // used.
    EXPECT_EQ (actions.humanizeAction (0, { 0 }, "7"), 1);
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[0].notes[0].start, 1.25);
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[0].notes[0].vel, 0.5);
    // One undo step for the whole run. The two failed calls before it must not have added any.
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), undo + 1);
}

// The four parameter writes of the device controls, as one table of indices
// (valid, -1, the list's length): where the value lands in the song and
// whether the save countdown is armed. Nothing else of the song changes, and
// no write makes an undo step.
TEST_F (ActionsFixture, DeviceControlWritesLandInTheSongAndArmTheSave)
{
    auto s = test::smallSong (2);
    auto fx = [] (const char* id)
    {
        SongFx e;
        e.id = id;
        return e;
    };
    s.tracks[0].fx = { fx ("fx_delay"), fx ("fx_chorus") };
    s.master = { fx ("fx_comp"), fx ("master_limiter") };
    SongBus bus;
    bus.id = "space";
    bus.fx = { fx ("fx_reverb") };
    s.buses = { bus };
    openSong (s);
    // A copy of the song as it was opened. Each row starts from it, so no row sees the write of
    // another.
    const Song opened = studio.songSession.song;

    enum Op { track, master, busFx, roll };
    // One call and its expected effect. at picks the parameter map inside whichever song it is
    // given, so it can be applied to the expected copy without touching the session's song.
    struct Row
    {
        Op op;
        int a, b;                            // the indices (roll: a only)
        const char* name;
        double value;
        std::function<ParamMap* (Song&)> at; // where the value lands; null: nowhere
        bool arms;
    };
    // The inner functions capture their indices by value because they are stored in the table and
    // run after the outer call has returned.
    const auto source = [] (int t) { return [t] (Song& x) { return &x.tracks[(size_t) t].params; }; };
    const auto trackFx = [] (int t, int k) { return [t, k] (Song& x) { return &x.tracks[(size_t) t].fx[(size_t) k].params; }; };
    // For a track write, b = -1 means the track's own sound and 0 or more an effect in its chain.
    // The roll's write lands in the same map as the first kind. The last three rows have valid
    // indices but no name or no finite value, and must be refused as well.
    const Row rows[] = {
        { track, 0, -1, "cutoff", 0.25, source (0), true },
        { track, 1, -1, "cutoff", 0.5, source (1), true },
        { track, 0, 1, "mix", 0.75, trackFx (0, 1), true },
        { track, 0, 2, "mix", 0.75, nullptr, false }, // the chain's length: nothing stored, nothing to save
        { track, -1, -1, "cutoff", 0.25, nullptr, false },
        { track, 2, -1, "cutoff", 0.25, nullptr, false },
        { track, 1, 0, "mix", 0.75, nullptr, false }, // track 1 has no chain
        { master, 1, 0, "ceiling", -2.0, [] (Song& x) { return &x.master[1].params; }, true },
        { master, -1, 0, "ceiling", -2.0, nullptr, false },
        { master, 2, 0, "ceiling", -2.0, nullptr, false },
        { busFx, 0, 0, "size", 3.5, [] (Song& x) { return &x.buses[0].fx[0].params; }, true },
        { busFx, -1, 0, "size", 3.5, nullptr, false },
        { busFx, 1, 0, "size", 3.5, nullptr, false },
        { busFx, 0, -1, "size", 3.5, nullptr, false },
        { busFx, 0, 1, "size", 3.5, nullptr, false },
        { roll, 1, 0, "drive", 2.0, source (1), true },
        { roll, -1, 0, "drive", 2.0, nullptr, false },
        { roll, 2, 0, "drive", 2.0, nullptr, false },
        { track, 0, -1, "", 0.25, nullptr, false },                                        // no name
        { track, 0, -1, "cutoff", std::numeric_limits<double>::quiet_NaN(), nullptr, false }, // no number
        { master, 0, 0, "ratio", std::numeric_limits<double>::infinity(), nullptr, false },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String ((int) r.op) + " " + juce::String (r.a) + " " + juce::String (r.b) + " " + r.name);
        studio.songSession.song = opened;
        // -1 stands for no save waiting, so a row that should not arm it can be told from one that
        // sets it to 30.
        studio.songSession.saveCountdown = -1;
        switch (r.op)
        {
            case track:  actions.setTrackParamAction (r.a, r.b, r.name, r.value); break;
            case master: actions.setMasterFxParamAction (r.a, r.name, r.value); break;
            case busFx:  actions.setBusFxParamAction (r.a, r.b, r.name, r.value); break;
            case roll:   actions.setRollSourceParamAction (r.a, r.name, r.value); break;
        }
        Song expected = opened;
        // The map holds floats, so the expected value is narrowed just like the stored one.
        if (r.at)
            (*r.at (expected))[r.name] = (float) r.value;
        // The whole song is compared as text, so a write that lands in the wrong place fails even
        // when the right place was also filled.
        EXPECT_EQ (songToText (studio.songSession.song), songToText (expected));
        EXPECT_EQ (studio.songSession.saveCountdown, r.arms ? 30 : -1);
        EXPECT_FALSE (studio.songSession.history.canUndo());
    }

    // An existing entry is overwritten, a missing one added.
    studio.songSession.song = opened;
    actions.setMasterFxParamAction (1, "ceiling", -3.0f);
    actions.setMasterFxParamAction (1, "ceiling", -4.0f);
    actions.setMasterFxParamAction (1, "release", 80.0f);
    // Three writes, two entries: the second "ceiling" replaced the first, and "release" was added
    // beside it.
    EXPECT_EQ (studio.songSession.song.master[1].params, (ParamMap { { "ceiling", -4.0f }, { "release", 80.0f } }));
}

namespace
{
// Writes one second of silence, 8000 samples at 8000 Hz. That is long enough for the player to be
// still playing when the test asks.
void writeBlindWav (const juce::File& f)
{
    f.getParentDirectory().createDirectory();
    juce::AudioBuffer<float> b (1, 8000);
    // A new AudioBuffer is not zeroed, so it has to be cleared to be silent.
    b.clear();
    juce::WavAudioFormat wav;
    // The writer takes over the stream and closes it when w goes out of scope, so the file is
    // complete once the function returns.
    std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (f), 8000.0, 1, 16, {}, 0));
    w->writeFromAudioSampleBuffer (b, 0, 8000);
}
} // namespace

// A blind take plays only from inside the project root, and the status never
// names it; a round's take plays by its file.
TEST_F (ActionsFixture, ABlindTakePlaysOnlyFromInsideTheRootAndUnnamed)
{
    // Placed beside the root and named after it, so it can be reached with "../" and does not
    // clash with that of another root.
    const auto outside = root.getParentDirectory().getChildFile (root.getFileName() + "_outside.wav");
    writeBlindWav (outside);
    writeBlindWav (root.getChildFile ("songs/_v_b.wav"));
    // The link's own path lies inside the root and only its target is outside. Comparing path
    // texts alone would let it through.
    ASSERT_TRUE (outside.createSymbolicLink (root.getChildFile ("songs/_v_link.wav"), true));
    const juce::String gone ("that take's audio is gone (round already decided?)");
    // A way up, an absolute path, a link, a missing file and an empty path all get the same line,
    // so the answer does not tell them apart.
    for (const auto& path : { juce::String ("../") + outside.getFileName(), outside.getFullPathName(), juce::String ("songs/_v_link.wav"),
                              juce::String ("songs/missing.wav"), juce::String() })
    {
        statuses.clear();
        actions.playBlindTakeAction (path);
        EXPECT_EQ (statuses.joinIntoString ("|"), gone) << path;
        // The player is created on demand. It may still be null here, which counts as not playing.
        EXPECT_TRUE (actions.previewPlayer == nullptr || ! actions.previewPlayer->isPlaying()) << path;
    }
    statuses.clear();
    actions.playBlindTakeAction ("songs/_v_b.wav");
    // The whole status is compared, so a file name added to it would fail.
    EXPECT_EQ (statuses.joinIntoString ("|"), "playing a blind take - identities hidden until you pick");
    ASSERT_NE (actions.previewPlayer, nullptr);
    EXPECT_TRUE (actions.previewPlayer->isPlaying());
    // Stopped before the round's take is tried, so that the next isPlaying() check speaks for that
    // take alone.
    actions.previewPlayer->stop();

    statuses.clear();
    actions.playRoundAction (root.getChildFile ("songs/_v_b.wav"));
    EXPECT_EQ (statuses.joinIntoString ("|"), "round: playing _v_b.wav");
    EXPECT_TRUE (actions.previewPlayer->isPlaying());
    actions.previewPlayer->stop();
    statuses.clear();
    actions.playRoundAction (root.getChildFile ("songs/none.wav"));
    // Unlike a blind take, a round's missing file is passed over without a status line.
    EXPECT_TRUE (statuses.isEmpty());
    // This file lies outside the project root, so the test has to remove it itself.
    outside.deleteFile();
}
