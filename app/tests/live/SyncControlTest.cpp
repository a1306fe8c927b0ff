// Keeping time with outside gear over the null device, recorder outputs and
// a stand-in Link session (Link itself is never switched on here): the sync
// source and its chat lines, the clock menu, the clock and Link tempos,
// starts and stops, beat adjustments, peers, and Link kept over a rebuild.
#include "LiveTestSupport.h"
#include "audioengine/AbletonLink.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// A Link session that never touches the network; the test moves it.
struct StandInSession : audio::AbletonLink::Backend
{
    // These fields are the whole session. The overrides read and write them, and the tests set
    // them directly to play the part of other apps on the network.
    bool enabled = false, sync = false, playing = false;
    int peers = 0;
    double tempo = 120.0, beat = 0.0;
    // Counts calls to setIsPlaying() only. A test that writes the playing field itself leaves the
    // count alone, which separates a start the program sent from one that came from the session.
    int playingSets = 0;
    void setEnabled (bool on) override { enabled = on; }
    bool isEnabled() const override { return enabled; }
    int getNumPeers() const override { return peers; }
    void enableStartStopSync (bool on) override { sync = on; }
    bool isStartStopSyncEnabled() const override { return sync; }
    double getTempo() const override { return tempo; }
    void setTempo (double bpm) override { tempo = bpm; }
    bool isPlaying() const override { return playing; }
    void setIsPlaying (bool p) override
    {
        playing = p;
        ++playingSets;
    }
    // The argument is ignored, and no test here moves beat, so the session reports beat 0.0
    // throughout. Beat adjustments are tested by calling linkPosition() directly.
    double getBeatNow (double) const override { return beat; }
};

// An output that keeps what it is sent.
struct RecorderOutput : audio::MidiOutputDevice
{
    explicit RecorderOutput (const juce::String& name) : audio::MidiOutputDevice (name, {}) {}
    // The message is dropped. The tests look at the inherited isEnabled() and isSendingClock()
    // flags instead of at sent bytes.
    void deliver (const juce::MidiMessage&) override {}
};

struct SyncFixture : LiveFixture
{
    std::shared_ptr<StandInSession> session = std::make_shared<StandInSession>();
    SyncFixture()
    {
        // The factory hands out the same shared object on each call, so an edit built later in a
        // test still talks to the session the test holds. It is installed before a test body opens
        // its song.
        audio::AbletonLink::setBackendFactory ([s = session] { return std::static_pointer_cast<audio::AbletonLink::Backend> (s); });
        auto& link = studio.engine.linkEvents;
        link.tempo = [this] (double bpm) { live.sync.linkTempo (bpm); };
        link.position = [this] (double b) { live.sync.linkPosition (b); };
        link.startStop = [this] (bool p) { live.sync.linkStartStop (p); };
        link.peersChanged = [this] { live.sync.linkPeersChanged(); };
    }
    ~SyncFixture() override
    {
        studio.engine.linkEnabled = false;
        studio.engine.applyLinkSwitch();
        audio::AbletonLink::setBackendFactory ({});
    }
    audio::MidiOutputDevice* addOutput (const juce::String& name)
    {
        // The device manager takes ownership. The returned pointer is only borrowed, for reading
        // the flags while the device stays registered.
        return studio.engine.getEngine()->getDeviceManager().addMidiOutputDevice (std::make_unique<RecorderOutput> (name));
    }
    juce::StringArray uiLines() const
    {
        juce::StringArray lines;
        for (const auto& t : activitySink().recordedTexts())
            if (t.startsWith ("[ui] "))
                lines.add (t);
        return lines;
    }
};
} // namespace

TEST_F (SyncFixture, TheChipCyclesIntLinkMidiClockIntAndLinkIsOnOnlyInTheLinkStep)
{
    openSong (bandSong());
    // An assertion rather than an expectation: the test has to end here, before setSource (1)
    // turns Link on, if another backend is in use.
    ASSERT_EQ (audio::AbletonLink::getSharedBackend().get(), session.get()) << "never the real session";
    auto& sync = live.sync;
    EXPECT_EQ (sync.currentSource(), 0);
    // The step one click takes: 0 (INT), 1 (LINK), 2 (MIDI CLK), then (2 + 1) % 3 = 0 again.
    sync.setSource ((sync.currentSource() + 1) % 3);
    EXPECT_EQ (sync.currentSource(), 1);
    EXPECT_TRUE (studio.engine.linkEnabled);
    EXPECT_TRUE (session->enabled && session->sync);
    // Asks for 2, but with no output to send the clock the source reads 0 afterwards. The next
    // click therefore computes (0 + 1) % 3 = 1, which is why the third chat line is LINK and not
    // INT.
    sync.setSource ((sync.currentSource() + 1) % 3);
    EXPECT_EQ (sync.currentSource(), 0) << "MIDI CLK without outputs sends nothing";
    EXPECT_FALSE (session->enabled);
    sync.setSource ((sync.currentSource() + 1) % 3);
    EXPECT_EQ (uiLines(), juce::StringArray ({ "[ui] SYNC -> LINK", "[ui] SYNC -> MIDI CLK (no MIDI outputs on this box)",
                                               "[ui] SYNC -> LINK" }));

    // With outputs: MIDI CLK makes every one send, INT stops them.
    sync.setSource (0);
    auto* a = addOutput ("Gear A");
    auto* b = addOutput ("Gear B");
    // Cleared after the return to INT above, so the list checked below holds just the two lines of
    // this part.
    activitySink().clearRecorded();
    sync.setSource (2);
    EXPECT_EQ (sync.currentSource(), 2);
    EXPECT_TRUE (a->isEnabled() && a->isSendingClock());
    EXPECT_TRUE (b->isEnabled() && b->isSendingClock());
    EXPECT_FALSE (studio.engine.linkEnabled);
    sync.setSource (0);
    EXPECT_FALSE (a->isSendingClock() || b->isSendingClock());
    EXPECT_EQ (sync.currentSource(), 0);
    EXPECT_EQ (uiLines(), juce::StringArray ({ "[ui] SYNC -> MIDI CLK", "[ui] SYNC -> INT" }));

    // With outputs the three clicks visit LINK, MIDI CLK and INT again.
    juce::StringArray visited;
    // Starts from INT and asks for 1, 2 and 0 in turn. The "+link" suffix records the engine's
    // switch beside the label, so Link left on in the MIDI CLK or INT step would show up in the
    // list.
    for (int click = 0; click < 3; ++click)
    {
        sync.setSource ((sync.currentSource() + 1) % 3);
        visited.add (live::SyncControl::sourceLabel (sync.currentSource()) + (studio.engine.linkEnabled ? "+link" : ""));
    }
    EXPECT_EQ (visited, juce::StringArray ({ "LINK+link", "MIDI CLK", "INT" }));
}

TEST_F (SyncFixture, TheClockMenuSwitchesEveryOutputOfThatName)
{
    openSong (bandSong());
    auto* a = addOutput ("Gear A");
    auto* b = addOutput ("Gear B");
    live.sync.toggleClockOut ("Gear A");
    EXPECT_TRUE (a->isEnabled() && a->isSendingClock());
    EXPECT_FALSE (b->isSendingClock());
    // One sending output is enough for the source to read MIDI CLK, even though Gear B stays
    // silent.
    EXPECT_EQ (live.sync.currentSource(), 2);
    live.sync.toggleClockOut ("Gear A");
    EXPECT_FALSE (a->isSendingClock());
    // A name that matches no output leaves no chat line: the list below has only the two lines for
    // Gear A.
    live.sync.toggleClockOut ("Nobody");
    EXPECT_EQ (uiLines(), juce::StringArray ({ "[ui] MIDI clock -> Gear A (gear follows the transport)", "[ui] MIDI clock off: Gear A" }));
}

TEST_F (SyncFixture, AClockTempoKeepsOneDecimalAndArmsTheSaveWithoutAnUndoStep)
{
    openSong (bandSong());
    struct Case
    {
        // Tempos are kept to a tenth, with a half going up: 119.94 is 1199.4 tenths and becomes
        // 119.9, while 87.25 is 872.5 tenths and becomes 87.3.
        double measured, kept;
    } cases[] = { { 119.96, 120.0 }, { 119.94, 119.9 }, { 87.25, 87.3 }, { 140.0, 140.0 } };
    for (const auto& c : cases)
    {
        // Disarmed before each case, so the 30 seen below must come from this call and not from
        // the previous one.
        studio.songSession.saveCountdown = -1;
        live.clockInTempo (c.measured);
        EXPECT_EQ (studio.songSession.song.bpm, c.kept) << c.measured;
        EXPECT_EQ (studio.songSession.saveCountdown, 30);
        EXPECT_NEAR (studio.engine.getEdit()->tempoSequence.getTempo (0)->getBpm(), c.kept, 1e-9);
        EXPECT_EQ (lastStatus(), "CLOCK IN -> " + juce::String (c.kept, 1) + " (external gear is the conductor)");
    }
    EXPECT_FALSE (studio.songSession.history.canUndo());
    EXPECT_EQ (live::SyncControl::oneDecimal (120.05), 120.1);
}

TEST_F (SyncFixture, ClockStartNeverRewindsAndStopWhileStoppedOnlySaysSo)
{
    openSong (bandSong());
    live.clockInStartStop (false);
    EXPECT_EQ (lastStatus(), "CLOCK IN: STOP");
    EXPECT_FALSE (studio.engine.isPlaying());

    // Parked at one second, so a position below 0.5 right after the start proves the transport
    // went back to the top.
    studio.engine.getEdit()->getTransport().setPosition (1.0);
    live.clockInStartStop (true);
    EXPECT_TRUE (studio.engine.isPlaying());
    EXPECT_LT (studio.engine.positionSeconds(), 0.5) << "a start plays from the top";
    // Playback has to be clearly past zero first. Otherwise a rewind by the second start could not
    // be told from normal progress.
    ASSERT_TRUE (pumpUntil ([&] { return studio.engine.positionSeconds() > 0.3; }));
    const double at = studio.engine.positionSeconds();
    live.clockInStartStop (true);
    EXPECT_GE (studio.engine.positionSeconds(), at) << "a start while playing does not rewind";
    EXPECT_EQ (lastStatus(), "CLOCK IN: START");
    live.clockInStartStop (false);
    EXPECT_FALSE (studio.engine.isPlaying());
}

TEST_F (SyncFixture, WithoutAnEditTheClockAndTheSessionChangeNothing)
{
    // No song is opened in this test, so there is no edit. Each call has to return without even a
    // status line.
    live.clockInTempo (100.0);
    live.clockInStartStop (true);
    live.sync.linkTempo (100.0);
    live.sync.linkStartStop (true);
    live.sync.linkPeersChanged();
    EXPECT_TRUE (statuses.isEmpty());
}

TEST_F (SyncFixture, TheSessionsTempoIsTakenUnroundedWithinFortyToTwoHundredTwenty)
{
    openSong (bandSong());
    live.sync.setSource (1);
    session->tempo = 120.456; // the edit's Link polls the session 30 times a second
    // The new tempo arrives through the message loop, so the test pumps until the song leaves its
    // initial 120.0. The song keeps 120.456 exactly; only the status text is rounded, to 120.5.
    ASSERT_TRUE (pumpUntil ([&] { return studio.songSession.song.bpm != 120.0; }));
    EXPECT_EQ (studio.songSession.song.bpm, 120.456);
    EXPECT_EQ (lastStatus(), "LINK tempo -> 120.5");
    EXPECT_EQ (studio.songSession.saveCountdown, 30);
    // One value well above the range, one below it and one just past the upper end. Each is
    // dropped whole, not clamped: the song keeps 120.456 and nothing is said.
    for (double bad : { 230.0, 35.0, 220.01 })
    {
        statuses.clear();
        live.sync.linkTempo (bad);
        EXPECT_EQ (studio.songSession.song.bpm, 120.456) << bad;
        EXPECT_TRUE (statuses.isEmpty()) << bad;
    }
    // Comparisons with NaN are false, so a test for "below 40 or above 220" alone would let it
    // through. This call guards that case.
    live.sync.linkTempo (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (studio.songSession.song.bpm, 120.456);
}

TEST_F (SyncFixture, ABeatAdjustmentNeverMovesBeforeTheStart)
{
    openSong (bandSong());
    auto& transport = studio.engine.getEdit()->getTransport();
    auto& tempo = studio.engine.getEdit()->tempoSequence;
    struct Case
    {
        // 1.0 - 2.0 would be beat -1.0 and is held at 0.0; the other two rows are plain sums.
        double atBeat, adjustment, expected;
    } cases[] = { { 1.0, -2.0, 0.0 }, { 1.0, 0.5, 1.5 }, { 3.0, -0.25, 2.75 } };
    for (const auto& c : cases)
    {
        transport.setPosition (tempo.toTime (c.atBeat));
        live.sync.linkPosition (c.adjustment);
        // The transport keeps whole samples: a beat within one sample.
        const double sample = tempo.toBeats (1.0 / 44100.0) - tempo.toBeats (0.0);
        // The adjustment is posted, so the position is unchanged until drainPosted() runs the
        // message. At 120 bpm the tolerance is 2 / 44100, about 0.000045 beats.
        EXPECT_NEAR (tempo.toBeats (transport.getPosition()), c.atBeat, sample) << "applied on a later turn";
        drainPosted();
        EXPECT_NEAR (tempo.toBeats (transport.getPosition()), c.expected, sample) << c.atBeat << " " << c.adjustment;
    }
}

TEST_F (SyncFixture, SessionStartsAndStopsAreFollowedButNotSentBack)
{
    openSong (bandSong());
    live.sync.setSource (1);
    // Written to the field and not through setIsPlaying(), so playingSets stays 0 unless the
    // program sends the start back.
    session->playing = true;
    ASSERT_TRUE (pumpUntil ([&] { return studio.engine.isPlaying(); }));
    EXPECT_EQ (session->playingSets, 0) << "a start from the session is not echoed";
    ASSERT_TRUE (pumpUntil ([&] { return studio.engine.positionSeconds() > 0.3; }));
    const double at = studio.engine.positionSeconds();
    live.sync.linkStartStop (true);
    EXPECT_GE (studio.engine.positionSeconds(), at) << "no rewind";

    session->playing = false;
    ASSERT_TRUE (pumpUntil ([&] { return ! studio.engine.isPlaying(); }));
    EXPECT_EQ (session->playingSets, 0);
    // The mark for a change that came from the session must be down again by now, because the
    // local start below has to reach the session, exactly once.
    EXPECT_FALSE (studio.engine.linkStartStopFromSession);

    // A local start is shared with the session.
    studio.engine.startPlayback();
    EXPECT_TRUE (session->playing);
    EXPECT_EQ (session->playingSets, 1);
    studio.engine.stopPlayback();
}

TEST_F (SyncFixture, PeersAreShownAndARebuildKeepsLinkOn)
{
    openSong (bandSong());
    live.sync.toggleLink();
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] Ableton Link ON - apps and gear on this network share tempo + start/stop"));
    session->peers = 1;
    // Each peer count gets its own wait. Setting 1 and then 2 without pumping would let the poll
    // see only the 2, and the first line would be lost.
    ASSERT_TRUE (pumpUntil ([&] { return statuses.size() == 1; }));
    session->peers = 2;
    ASSERT_TRUE (pumpUntil ([&] { return statuses.size() == 2; }));
    EXPECT_EQ (statuses, juce::StringArray ({ "LINK: 1 peer(s) in the session", "LINK: 2 peer(s) in the session" }));

    openSong (bandSong(), "another"); // a new edit for another song
    // The new edit has Link and start/stop sync on without another toggle, so the choice outlives
    // the edit it was made on.
    EXPECT_TRUE (studio.engine.getEdit()->getAbletonLink().isEnabled());
    EXPECT_TRUE (studio.engine.getEdit()->getAbletonLink().isStartStopSyncEnabled());
    EXPECT_EQ (live.sync.currentSource(), 1);
    live.sync.toggleLink();
    EXPECT_FALSE (session->enabled);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] Ableton Link off"));
}
