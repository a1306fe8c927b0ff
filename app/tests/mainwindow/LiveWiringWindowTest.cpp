// Live play in the whole window (null device, the shipped controller
// profiles in the scratch root): a controller's messages reach the transport,
// the pads and the grid's scenes; MIDI learn from the mixer's shift+click;
// the Play button's beat pulse; the ruler's loop; the grid's play request;
// the sync chip; clock follow off by default; the typing menu; the face
// window's close; and the hooks that wait for the live jam.
#include "MainWindowTestSupport.h"
#include "audioengine/AbletonLink.h"
#include "audioengine/Edit.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
struct LiveWindow : WindowFixture
{
    std::unique_ptr<MainComponent> w;
    void SetUp() override
    {
        test::sourceRoot().getChildFile ("agent/controller_profiles.json").copyFileTo (root.getChildFile ("agent/controller_profiles.json"));
        w = openWindow();
        w->setSize (1400, 900);
        ASSERT_GE (w->session.song.tracks.size(), 2u);
        ASSERT_NE (w->engineLink.getEdit(), nullptr);
    }
    void TearDown() override
    {
        if (w != nullptr && w->engineLink.isPlaying())
            w->stopPlayback();
        w.reset();
    }
    juce::String status() const { return w->headerBar.statusLabel.getText(); }
    // A message from a device, as its MIDI thread would deliver it, and the tasks it posted run.
    void from (const juce::String& device, const juce::MidiMessage& m)
    {
        w->livePlay.hub.deviceAttached (device);
        w->livePlay.hub.handleMessage (device, m);
        juce::WaitableEvent done;
        juce::MessageManager::callAsync ([&done] { done.signal(); });
        ASSERT_TRUE (pumpUntil ([&] { return done.wait (0); }, 5000));
    }
    juce::MidiMessage cc (int number, int value) const { return juce::MidiMessage::controllerEvent (1, number, value); }
};
} // namespace

TEST_F (LiveWindow, AControllersMessagesReachTheTransportThePadsAndTheScenes)
{
    EXPECT_TRUE (w->livePlay.profiles.loaded);
    EXPECT_GE (w->livePlay.profiles.profiles.size(), 4u);

    from ("Launchpad Mini MK3", cc (93, 127));
    EXPECT_TRUE (w->engineLink.isPlaying());
    EXPECT_EQ (w->headerBar.playButton.getButtonText(), "Stop");
    from ("Launchpad Mini MK3", cc (94, 0)); // a release: nothing
    EXPECT_TRUE (w->engineLink.isPlaying());
    from ("Launchpad Mini MK3", cc (94, 127));
    EXPECT_FALSE (w->engineLink.isPlaying());
    EXPECT_EQ (w->headerBar.playButton.getButtonText(), "Play");

    // Pads: a grid column launches its scene once the song names scenes.
    for (auto& t : w->session.song.tracks)
        t.slots.clear();
    w->session.song.scenes = { "Verse", "Drop" };
    from ("Launchpad Mini MK3", juce::MidiMessage::noteOn (1, 13, (juce::uint8) 100)); // column 3: pad 38
    EXPECT_EQ (w->liveGrid.currentScene, 2);
    EXPECT_EQ (status(), "midi pad -> scene Drop");

    // Two scene names and no slots: four scenes, the steps stop at the last.
    for (int i = 0; i < 5; ++i)
        from ("Launchpad Mini MK3", cc (92, 127));
    EXPECT_EQ (w->liveGrid.currentScene, 3);
    from ("Launchpad Mini MK3", cc (91, 127));
    EXPECT_EQ (w->liveGrid.currentScene, 2);

    // A keyboard's note lands in the history; a note 36..51 from it launches a scene too.
    const auto before = w->playedRing.events.size();
    from ("USB MIDI Keyboard", juce::MidiMessage::noteOn (1, 36, (juce::uint8) 90));
    EXPECT_EQ (w->playedRing.events.size(), before + 1);
    EXPECT_EQ (w->liveGrid.currentScene, 0);
    from ("USB MIDI Keyboard", juce::MidiMessage::noteOff (1, 36));
    EXPECT_EQ (w->playedRing.events.size(), before + 2);

    // The fader box's first fader moves the first track's engine volume only
    // (the master's is automated in this song: its curve wins).
    const auto first = w->session.song.tracks[0];
    from ("MIDIMIX", cc (19, 38));
    EXPECT_NEAR (w->engineLink.findTrackParameter (first.name, "volume")->getCurrentNormalisedValue(), 38.0f / 127.0f, 1e-4);
    EXPECT_EQ (w->session.song.tracks[0].gainDb, first.gainDb);

    // The jam's vibe steps through the box, the last wrapping to the first.
    auto& vibes = w->headerBar.toolbar.jamVibeBox;
    ASSERT_GE (vibes.getNumItems(), 2);
    vibes.setSelectedItemIndex (vibes.getNumItems() - 1, juce::dontSendNotification);
    from ("Launchpad Mini MK3", cc (98, 127));
    EXPECT_EQ (vibes.getSelectedItemIndex(), 0);
    from ("Launchpad Mini MK3", cc (98, 127));
    EXPECT_EQ (vibes.getSelectedItemIndex(), 1);

    // The lamp follows every message.
    EXPECT_LE (theme::nowMs() - (juce::uint32) w->livePlay.hub.midiInMs.load(), 1000u);
}

// The scene keys in the live view: a scene the song has launches, a key past
// its four scenes says there is no such scene and launches nothing.
TEST_F (LiveWindow, SceneKeysPastTheSongsScenesSaySo)
{
    for (auto& t : w->session.song.tracks)
        t.slots.clear();
    w->session.song.scenes.clear();
    w->viewKeys.pickView (4);
    ASSERT_TRUE (w->liveGrid.isVisible());
    ASSERT_EQ (w->liveGrid.sceneCount(), 4);
    const auto key = [&] (char c) { return w->keyPressed (juce::KeyPress (c, 0, (juce::juce_wchar) c)); };
    EXPECT_TRUE (key ('4'));
    EXPECT_EQ (w->liveGrid.currentScene, 3);
    for (const char c : { '5', '8' })
    {
        w->studio.statusLine.set ("-");
        EXPECT_TRUE (key (c));
        EXPECT_EQ (status(), "no scene " + juce::String::charToString (c) + " - this song has 4 scenes");
        EXPECT_EQ (w->liveGrid.currentScene, 3) << "nothing launched";
    }
}

TEST_F (LiveWindow, ShiftClickOnAMixerStripLearnsItsPanFromTheNextKnob)
{
    auto& mixer = w->views.mixerPanel;
    ASSERT_TRUE (mixer.onMidiLearn != nullptr);
    const auto name = w->session.song.tracks[1].name;
    mixer.onMidiLearn (1, 1);
    EXPECT_EQ (status(), "MIDI learn: move a knob/fader on your controller -> " + name + " pan  (esc cancels)");
    from ("USB MIDI Keyboard", cc (10, 99));
    ASSERT_EQ (w->session.song.midiMap.size(), 1u);
    EXPECT_EQ (w->session.song.midiMap[0], (SongMidiMapping { 10, name, "pan" }));
    EXPECT_EQ (status(), "learned: CC10 -> " + name + ".pan");
    from ("USB MIDI Keyboard", cc (10, 0));
    EXPECT_NEAR (w->engineLink.findTrackParameter (name, "pan")->getCurrentNormalisedValue(), 0.0f, 1e-4);

    // A controller a profile claims never reaches learn.
    mixer.onMidiLearn (0, 0);
    from ("MIDIMIX", cc (62, 100));
    EXPECT_EQ (w->session.song.midiMap.size(), 1u);
    EXPECT_TRUE (w->actions.learnWaiting());
    EXPECT_TRUE (w->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (status(), "MIDI learn cancelled");

    // Undo brings the song back without the binding; the bindings follow.
    w->session.undo();
    EXPECT_TRUE (w->session.song.midiMap.empty());
    EXPECT_TRUE (w->engineLink.controllerBindings.empty());
}

TEST_F (LiveWindow, ThePlayButtonPulsesWithTheBeatAndRestsAtMinusOne)
{
    auto& phase = w->headerBar.playButton.beatPhase;
    ASSERT_TRUE (phase != nullptr);
    EXPECT_EQ (phase(), -1.0f) << "stopped";
    w->startPlayback();
    ASSERT_TRUE (w->engineLink.isPlaying());
    ASSERT_TRUE (pumpUntil ([&] { return w->engineLink.playheadBeat() > 0.05; }, 5000));
    float seen = phase();
    EXPECT_GE (seen, 0.0f);
    EXPECT_LT (seen, 1.0f);
    w->engineLink.seek (0.0); // at the very start
    EXPECT_EQ (phase(), -1.0f);
    w->engineLink.seek (2.5);
    EXPECT_NEAR (phase(), 0.5f, 0.05f);
    w->stopPlayback();
    EXPECT_EQ (phase(), -1.0f);
}

TEST_F (LiveWindow, TheRulersLoopSetsTheLoopButtonAndTheTransport)
{
    auto& ruler = w->views.ruler;
    auto& transport = w->engineLink.getEdit()->getTransport();
    ruler.onLoopChanged (4.0, 8.0);
    EXPECT_TRUE (w->headerBar.loopButton.getToggleState());
    EXPECT_TRUE (transport.isLooping());
    EXPECT_NEAR (transport.getLoopRange().getStart(), w->beatsToSeconds (4.0), 1e-6);
    EXPECT_EQ (w->pianoRoll.regionStart, 4.0);
    EXPECT_EQ (w->pianoRoll.regionEnd, 8.0);

    ruler.onLoopChanged (8.0, 2.0); // reversed: looping off, the range kept
    EXPECT_FALSE (w->headerBar.loopButton.getToggleState());
    EXPECT_FALSE (transport.isLooping());
    EXPECT_EQ (w->engineLink.loopStart, 8.0);
    EXPECT_EQ (w->engineLink.loopEnd, 2.0);

    ruler.onLoopChanged (-2.0, 4.0); // partly before the song: loops from 0
    EXPECT_TRUE (w->headerBar.loopButton.getToggleState());
    EXPECT_TRUE (transport.isLooping());
    EXPECT_NEAR (transport.getLoopRange().getStart(), 0.0, 1e-9);
    EXPECT_NEAR (transport.getLoopRange().getEnd(), w->beatsToSeconds (4.0), 1e-6);
    w->startPlayback();
    EXPECT_GE (w->engineLink.positionSeconds(), 0.0) << "playing from the loop start never goes before 0";
    w->stopPlayback();
}

TEST_F (LiveWindow, TheGridsPlayRequestStartsInPlaceAndLeavesAPlayingTransport)
{
    auto& transport = w->engineLink.getEdit()->getTransport();
    transport.setPosition (1.0);
    w->liveGrid.onLaunch();
    EXPECT_TRUE (w->engineLink.isPlaying());
    EXPECT_NEAR (w->engineLink.positionSeconds(), 1.0, 0.1) << "in place";
    ASSERT_TRUE (pumpUntil ([&] { return w->engineLink.positionSeconds() > 1.3; }, 5000));
    const double at = w->engineLink.positionSeconds();
    w->liveGrid.onLaunch();
    EXPECT_TRUE (w->engineLink.isPlaying());
    EXPECT_GE (w->engineLink.positionSeconds(), at) << "a request while playing does nothing";
}

TEST_F (LiveWindow, TheSyncChipCyclesItsSourcesOnAStandInSession)
{
    struct Quiet : audio::AbletonLink::Backend
    {
        bool enabled = false, sync = false;
        void setEnabled (bool b) override { enabled = b; }
        bool isEnabled() const override { return enabled; }
        int getNumPeers() const override { return 0; }
        void enableStartStopSync (bool b) override { sync = b; }
        bool isStartStopSyncEnabled() const override { return sync; }
        double getTempo() const override { return 120.0; }
        void setTempo (double) override {}
        bool isPlaying() const override { return false; }
        void setIsPlaying (bool) override {}
        double getBeatNow (double) const override { return 0.0; }
    };
    auto session = std::make_shared<Quiet>();
    audio::AbletonLink::setBackendFactory ([session] { return std::static_pointer_cast<audio::AbletonLink::Backend> (session); });
    struct Restore
    {
        ~Restore() { audio::AbletonLink::setBackendFactory ({}); }
    } restore;

    auto& bay = w->connectorBay;
    ASSERT_TRUE (bay.syncMode != nullptr && bay.setSyncMode != nullptr);
    juce::StringArray sources;
    for (int click = 0; click < 3; ++click)
    {
        bay.setSyncMode ((bay.syncMode() + 1) % 3);
        sources.add (juce::String (bay.syncMode()) + (session->enabled ? " link" : ""));
    }
    EXPECT_EQ (sources, juce::StringArray ({ "1 link", "0", "1 link" })) << "no outputs here: MIDI CLK sends nothing";
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] SYNC -> MIDI CLK (no MIDI outputs on this box)"));
    EXPECT_EQ (w->mainPaintView().linkEnabled, true);
    bay.setSyncMode (0);
    EXPECT_FALSE (session->enabled);
    EXPECT_FALSE (w->mainPaintView().clockOut);
    w.reset(); // the edit's Link goes before the stand-in does
}

TEST_F (LiveWindow, IncomingClockIsIgnoredUnlessFollowIsAsked)
{
    EXPECT_FALSE (w->livePlay.hub.clockFollow.load());
    const double bpm = w->session.song.bpm;
    const juce::uint8 tick[] = { 0xf8 };
    for (int i = 0; i < 100; ++i)
        w->livePlay.hub.handleMessage ("Clock Box", juce::MidiMessage (tick, 1));
    w->livePlay.hub.handleMessage ("Clock Box", juce::MidiMessage::midiStart());
    from ("Clock Box", juce::MidiMessage::midiStop());
    EXPECT_EQ (w->session.song.bpm, bpm);
    EXPECT_FALSE (w->engineLink.isPlaying());
    EXPECT_LT (w->livePlay.hub.clock.lastTickMs, 0.0);
}

TEST_F (WindowFixture, ClockFollowIsAskedByTheEnvironmentOrTheSetting)
{
    {
        test::ScopedEnv follow ("MIVODAW_CLOCK_FOLLOW", "");
        auto w = openWindow();
        EXPECT_TRUE (w->livePlay.hub.clockFollow.load());
    }
    home.getChildFile (".config/mivodaw").createDirectory();
    home.getChildFile (".config/mivodaw/ui.json").replaceWithText ("{ \"clockFollow\": \"1\" }");
    auto w = openWindow();
    EXPECT_TRUE (w->livePlay.hub.clockFollow.load());
}

TEST_F (LiveWindow, TheTypingMenusItemsActOnTheWindowsTyping)
{
    // The room log is bound: the menu offers it (its item runs the command).
    const auto* roomLog = w->studio.commandTable.find ("record.roomlog");
    ASSERT_NE (roomLog, nullptr);
    EXPECT_FALSE (roomLog->waiting);
    w->setTypingOctaveAction (36);
    EXPECT_EQ (w->typingDesk.typing.typingOctave, 36);
    w->setTypingVelocityAction (127);
    EXPECT_EQ (w->typingDesk.typing.typingVelocity, 127);
    w->setTypingOctaveAction (500);
    EXPECT_EQ (w->typingDesk.typing.typingOctave, 96);
}

TEST_F (LiveWindow, TheFaceWindowClosesOnceWhicheverWayItIsAsked)
{
    struct Way
    {
        const char* what;
        std::function<void()> close;
    } ways[] = {
        { "the backdrop", [&] { w->frostVeil.onClick(); } },
        { "its own close", [&] { w->actions.faceWindowBackdropAction(); } },
        { "Escape", [&] { w->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
    };
    for (const auto& way : ways)
    {
        w->frostVeil.content = std::make_unique<juce::Component>();
        w->frostVeil.setVisible (true);
        way.close();
        EXPECT_EQ (w->frostVeil.content, nullptr) << way.what;
        EXPECT_FALSE (w->frostVeil.isVisible()) << way.what;
        way.close(); // twice: harmless (Escape then goes on to the rest of the keys)
        EXPECT_FALSE (w->frostVeil.isVisible()) << way.what;
    }
}

// The controller's jam button is the JAM button: it starts the jam (the song
// stopped) and a second press asks the band to end.
TEST_F (LiveWindow, TheControllersJamButtonRunsTheJam)
{
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    w->dispatchControllerAction ("jam.toggle", 1.0f);
    EXPECT_TRUE (traced.contains ("jamButtonAction"));
    EXPECT_EQ (w->headerBar.toolbar.jamButton.getButtonText(), "STOP");
    EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("sound check... ("));
    w->dispatchControllerAction ("jam.toggle", 1.0f);
    EXPECT_EQ (w->headerBar.toolbar.jamButton.getButtonText(), "ENDING");
    w->dispatchControllerAction ("jam.toggle", 1.0f);
    EXPECT_EQ (w->headerBar.toolbar.jamButton.getButtonText(), "JAM");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "jam discarded");
    w->actions.trace = nullptr;
}
