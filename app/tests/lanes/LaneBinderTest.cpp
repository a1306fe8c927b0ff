// The lane binder over real services: rows wired by kind, the refusals while
// the take is heard, fader levels with group trims, heights.
#include "../studio/StudioTestSupport.h"
#include "bridge/BridgeRoutines.h"
#include "lanes/LaneBinder.h"
#include "song/SongFile.h"
#include "studio/HeaderRules.h"
#include "takes/TakeReview.h"

using namespace mivodaw;
using test::ScopedEnv;

namespace
{
struct BinderFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
    takes::TakeReview review { studio, root }; // the bus rows' gain goes through its guard
    juce::Component window;
    juce::OwnedArray<TrackLane> lanes;
    mivodaw::lanes::LaneBinder binder { studio, lanes, window };
    juce::String status;
    int layouts = 0;
    std::map<juce::String, int> heights;

    BinderFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        binder.setStatus = [this] (const juce::String& s) { status = s; };
        binder.layoutWindow = [this] { ++layouts; };
        binder.stack.heights = &heights;
        window.setBounds (0, 0, 1200, 600);
    }

    void openSong (const Song& s)
    {
        const auto f = root.getChildFile ("songs/demo.json");
        saveSong (s, f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
    }
};
} // namespace

TEST_F (BinderFixture, AuditioningRefusesEditsWithTheStandMessage)
{
    auto s = test::smallSong (3);
    openSong (s);
    studio.takes.takeSong = test::smallSong (3);
    studio.takes.hasPendingTake = true;
    studio.takes.auditioningTake = true;
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 3);
    auto& lane = *lanes[1];
    const auto before = studio.songSession.song.tracks[1].gainDb;
    std::vector<std::function<void()>> refused {
        [&] { lane.onAccentEdit (1.0); }, [&] { lane.onItemDropped ("CRATE", "x", 0); },
        [&] { lane.onDeleteTrack(); }, [&] { lane.onRename ("x"); }, [&] { lane.onDuplicateLoopBars(); },
        [&] { lane.onClearLoopNotes(); }, [&] { lane.onVolume (-6); }, [&] { lane.onPan (0.5); },
        [&] { lane.onOpenRoll(); }, [&] { lane.onDuplicateTrack(); }, [&] { lane.onMoveTrack (1); },
        [&] { lane.onSelectAllNotes(); }
    };
    for (size_t k = 0; k < refused.size(); ++k)
    {
        status.clear();
        refused[k]();
        EXPECT_EQ (status, "this is the TAKE preview - KEEP to apply it, then edit") << k;
    }
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[1].gainDb, before);
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[1].pan, 0.0);
    EXPECT_FALSE (lane.fillSoundMenu);
    EXPECT_FALSE (lane.fillSelectionMenu);
}

TEST_F (BinderFixture, TakeLayersAnswerWithTheLayerMessage)
{
    openSong (test::smallSong (3));
    studio.takes.takeSong = test::smallSong (5);
    studio.takes.hasPendingTake = true;
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 5);
    EXPECT_TRUE (lanes[4]->track->notes.empty());
    lanes[4]->onVolume (-3);
    EXPECT_EQ (status, "this layer arrives with the take - KEEP to make it real");
    EXPECT_EQ (mivodaw::lanes::LaneBinder::layerMessage (false),
               "the agent is still composing this layer - it lands with the proposal");
    // A plain click on a layer's body selects nothing.
    lanes[4]->onLaneClicked (false);
    EXPECT_EQ (binder.selection.selectedTrack, -1);
}

TEST_F (BinderFixture, VolumeKeepsGroupTrimsAndHeightsClamp)
{
    auto s = test::smallSong (2);
    SongGroup g;
    g.name = "G";
    g.tracks = { "T1" };
    g.gainDb = -4;
    s.groups = { g };
    SongBus bus;
    bus.id = "verb";
    s.buses = { bus };
    openSong (s);
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 3);
    lanes[1]->onVolume (-2.0);
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[1].gainDb, -2.0);
    EXPECT_EQ (studio.songSession.saveCountdown, 30);
    auto tracks = audio::getAudioTracks (*studio.engine.getEdit());
    EXPECT_NEAR (tracks[1]->getVolumePlugin()->getVolumeDb(), -6.0, 1e-3);
    lanes[2]->onVolume (-9.0);
    EXPECT_DOUBLE_EQ (studio.songSession.song.buses[0].gainDb, -9.0);
    // While the take is heard the bus keeps its gain and the review says why.
    juce::String reviewStatus;
    review.hooks.setStatus = [&reviewStatus] (const juce::String& s) { reviewStatus = s; };
    studio.takes.auditioningTake = true;
    lanes[2]->onVolume (-1.0);
    EXPECT_DOUBLE_EQ (studio.songSession.song.buses[0].gainDb, -9.0);
    EXPECT_TRUE (reviewStatus.startsWith ("the take is on the stand")) << reviewStatus;
    studio.takes.auditioningTake = false;

    for (auto [h, expect] : { std::pair { 500, 320 }, { 10, 22 }, { 100, 100 } })
    {
        lanes[0]->onHeightChanged (h);
        EXPECT_EQ (heights.at ("T0"), expect);
    }
    lanes[0]->onHeightChanged (0);
    EXPECT_EQ (heights.count ("T0"), 0u);
    EXPECT_EQ (layouts, 4 + 1); // each height, plus the rebuild's layout

    // Stale indices: no change, no crash.
    binder.laneVolumeAction (99, 3.0);
    binder.lanePanAction (-1, 0.2);
    binder.busRowVolumeAction (7, 1.0);
    binder.laneHeightAction (42, 100);
}

TEST_F (BinderFixture, HeightsAreKeptByNameAndWrittenWhenAResizeEnds)
{
    openSong (test::smallSong (2));
    studio.takes.takeSong = test::smallSong (3);
    studio.takes.takeSong.tracks[2].name = "Layer";
    studio.takes.hasPendingTake = true;
    const auto file = root.getChildFile ("home/.config/mivodaw/lane_heights.json");
    binder.stack.heightsFile = file;
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 3);

    lanes[1]->onHeightChanged (90);
    lanes[2]->onHeightChanged (500); // a take layer keeps its height under its own name
    EXPECT_FALSE (file.exists());    // nothing written while the drag goes on
    lanes[1]->onHeightsCommitted();
    EXPECT_EQ (studio::readLaneHeights (file), (std::map<juce::String, int> { { "Layer", 320 }, { "T1", 90 } }));

    // The heights outlive the lanes: a rebuild keeps them, a double click on the grip removes one.
    binder.rebuild();
    lanes[1]->onHeightChanged (0);
    lanes[1]->onHeightsCommitted();
    EXPECT_EQ (studio::readLaneHeights (file), (std::map<juce::String, int> { { "Layer", 320 } }));

    // A window without a heights table: the hooks do nothing.
    binder.stack.heights = nullptr;
    lanes[0]->onHeightChanged (50);
    lanes[0]->onHeightsCommitted();
    EXPECT_EQ (studio::readLaneHeights (file).count ("T0"), 0u);
}

TEST_F (BinderFixture, WheelHooksScaleAndScrollTheLaneStack)
{
    openSong (test::smallSong (2));
    SongBus bus;
    bus.id = "verb";
    studio.songSession.song.buses = { bus };
    float scale = 1.0f;
    juce::ScrollBar bar { true };
    int viewSaves = 0;
    binder.stack.scale = &scale;
    binder.stack.scrollBar = &bar;
    binder.stack.saveViewState = [&] { ++viewSaves; };
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 3);
    for (auto* lane : lanes) // bus rows too
        ASSERT_TRUE (lane->onHeightWheel && lane->onScrollWheel);

    // Zoom: x 1.12 up, / 1.12 down, within 0.55..3.2; each step saves the view and lays out.
    layouts = 0;
    lanes[2]->onHeightWheel (1.0, true);
    EXPECT_NEAR (scale, 1.12f, 1e-5);
    lanes[0]->onHeightWheel (-0.5, true);
    EXPECT_NEAR (scale, 1.0f, 1e-4);
    for (int k = 0; k < 30; ++k)
        lanes[0]->onHeightWheel (1.0, true);
    EXPECT_FLOAT_EQ (scale, 3.2f);
    EXPECT_EQ (viewSaves, 32);
    EXPECT_EQ (layouts, 32);

    // Scroll: only while the bar shows; the start moves by -delta x max(40, 15 % of the visible range), clamped.
    bar.setVisible (false);
    bar.setRangeLimits (0.0, 2000.0, juce::dontSendNotification);
    bar.setCurrentRange (1000.0, 200.0, juce::dontSendNotification);
    layouts = 0;
    EXPECT_FALSE (lanes[0]->onScrollWheel (1.0));
    lanes[0]->onHeightWheel (1.0, false);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 1000.0);
    EXPECT_EQ (layouts, 0);

    bar.setVisible (true);
    EXPECT_TRUE (lanes[1]->onScrollWheel (1.0));
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 960.0); // 15 % of 200 is below 40
    bar.setCurrentRange (1000.0, 400.0, juce::dontSendNotification);
    EXPECT_TRUE (lanes[1]->onScrollWheel (-0.5));
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 1030.0);
    lanes[2]->onHeightWheel (100.0, false); // plain wheel over a header scrolls too, not past the top
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 0.0);
    EXPECT_EQ (layouts, 3);
    EXPECT_FLOAT_EQ (scale, 3.2f);
}

TEST_F (BinderFixture, LanesReadTheTakeChangesOnlyWhileATakeIsShown)
{
    openSong (test::smallSong (2));
    studio.takes.takeSong = test::smallSong (3);
    SongChanges changes;
    changes.tracks.resize (3);
    changes.tracks[1].lines.add ("gain");
    bool composing = false;
    binder.takeChanges = &changes;
    binder.agentComposing = &composing;

    binder.rebuild(); // no take: no records
    ASSERT_EQ (lanes.size(), 2);
    EXPECT_EQ (lanes[1]->changes(), nullptr);

    composing = true; // the source follows without a rebuild
    EXPECT_EQ (lanes[1]->changesSource(), &changes.tracks[1]);
    composing = false;

    studio.takes.hasPendingTake = true;
    SongBus bus;
    bus.id = "verb";
    studio.songSession.song.buses = { bus };
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 4); // 2 tracks, 1 layer, 1 bus row
    EXPECT_EQ (lanes[1]->changes(), &changes.tracks[1]);
    EXPECT_EQ (lanes[2]->changesSource(), &changes.tracks[2]);
    EXPECT_FALSE (lanes[3]->changesSource); // bus rows have none
    changes.tracks.resize (1); // fewer records than lanes: none, no reading past the end
    EXPECT_EQ (lanes[1]->changesSource(), nullptr);
}

// The take's change record is the stand's: a clear empties it, a new take
// replaces it, each between two rebuilds. A lane reads the record as it is
// now, never an entry of the one replaced: a marquee drag over one lane in
// that pause (its pitch band is laid out from the lane's notes and the take's)
// reads only live records.
TEST_F (BinderFixture, ARecordAClearReplacedIsNeverReadThroughTheLanes)
{
    openSong (test::smallSong (3));
    binder.takeChanges = &studio.takes.takeChanges;
    binder.layoutWindow = [this] {
        for (int i = 0; i < lanes.size(); ++i)
            lanes[i]->setBounds (0, 20 + 80 * i, 1000, 76);
    };
    auto take = studio.songSession.song;
    SongNote high;
    high.start = 1.0;
    high.len = 1.0;
    high.pitch = 96;
    take.tracks[1].notes.push_back (high);
    studio.takes.takeSong = take;
    studio.takes.takeChanges = describeSongChanges (studio.songSession.song, take);
    studio.takes.hasPendingTake = true;
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 3);
    ASSERT_NE (lanes[1]->changesSource(), nullptr);
    const juce::Rectangle<int> withinOneLane (214, 104, 700, 68);
    const auto songNotes = studio.songSession.song.tracks[1].notes.size();
    const auto selectsSongNotes = [&]
    {
        binder.marqueeSelect (withinOneLane, false);
        const auto notes = binder.selection.notesOf (1);
        return ! notes.empty() && *notes.rbegin() < songNotes;
    };
    EXPECT_TRUE (selectsSongNotes());

    // The clear: the record goes, the lanes are not rebuilt yet.
    studio.takes.hasPendingTake = false;
    studio.takes.takeChanges = {};
    EXPECT_EQ (lanes[1]->changesSource(), nullptr);
    EXPECT_TRUE (selectsSongNotes());

    // A new take whose record is laid out elsewhere, again before a rebuild.
    for (int i = 0; i < 5; ++i)
        take.tracks.push_back (take.tracks[0]);
    studio.takes.takeSong = take;
    studio.takes.takeChanges = describeSongChanges (studio.songSession.song, take);
    studio.takes.hasPendingTake = true;
    ASSERT_EQ (lanes[1]->changesSource(), &studio.takes.takeChanges.tracks[1]);
    EXPECT_TRUE (selectsSongNotes());
}

namespace
{
struct BinderPads : lanes::PadOutput
{
    std::vector<int> velocities;
    void sendMessageNow (const juce::MidiMessage& m) override
    {
        EXPECT_TRUE (m.isNoteOn (true));
        EXPECT_EQ (m.getNoteNumber(), 36 + (int) velocities.size());
        velocities.push_back (m.getVelocity());
    }
};
} // namespace

TEST_F (BinderFixture, PadsLightFromTheEditsPlayingSlots)
{
    auto s = test::smallSong (2);
    s.tracks[1].slots.resize (3);
    s.tracks[1].slots[2].filled = true;
    openSong (s);

    // An edit no device plays: the test publishes the launch states the audio thread would.
    auto edit = audio::Edit::createEmptyEdit (*studio.engine.getEngine());
    edit->ensureNumberOfAudioTracks (3);
    edit->getSceneList().ensureNumberOfScenes (3);
    auto* slot = audio::getAudioTracks (*edit)[1]->getClipSlotList()[1];
    ASSERT_NE (slot, nullptr);
    auto clip = slot->insertMIDIClip ("x", { 0.0, 2.0 });
    auto handle = clip->getLaunchHandle();

    binder.refreshPadLights (nullptr, edit.get()); // no controller: nothing sent, no crash
    auto* pads = new BinderPads();
    binder.padOutput.reset (pads);

    handle->publishState (true, false, false, 0.0, 1.0);
    binder.refreshPadLights (nullptr, edit.get());
    EXPECT_EQ (pads->velocities, (std::vector<int> { 0, 19, 13, 0 }));

    handle->publishState (false, false, false, 0.0, 0.0);
    pads->velocities.clear();
    binder.refreshPadLights (nullptr, edit.get());
    EXPECT_EQ (pads->velocities, (std::vector<int> { 0, 0, 13, 0 }));

    // Indices the edit lacks never play.
    handle->publishState (true, false, false, 0.0, 1.0);
    const auto playing = lanes::slotsPlayingIn (edit.get());
    EXPECT_TRUE (playing (1, 1));
    for (auto [track, scene] : { std::pair { 0, 1 }, { 1, 0 }, { 1, 3 }, { 1, -1 }, { 3, 1 }, { -1, 1 } })
        EXPECT_FALSE (playing (track, scene)) << track << "," << scene;
    EXPECT_FALSE (lanes::slotsPlayingIn (nullptr));

    pads->velocities.clear();
    binder.refreshPadLights (nullptr, nullptr); // no grid edit: nothing plays
    EXPECT_EQ (pads->velocities, (std::vector<int> { 0, 0, 13, 0 }));
}

namespace
{
struct LoggedPads : BinderPads
{
    std::vector<juce::String>& log;
    juce::String name;
    LoggedPads (std::vector<juce::String>& l, juce::String n) : log (l), name (n) { log.push_back ("open " + name); }
    ~LoggedPads() override { log.push_back ("close " + name); }
};
} // namespace

TEST_F (BinderFixture, ControllerDetectionOpensThePadOutput)
{
    auto s = test::smallSong (2);
    s.tracks[0].slots.resize (2);
    s.tracks[0].slots[1].filled = true;
    openSong (s);

    std::vector<juce::String> log;
    LoggedPads* current = nullptr;
    auto opener = [&] (const juce::MidiDeviceInfo& d) -> std::unique_ptr<lanes::PadOutput> {
        auto p = std::make_unique<LoggedPads> (log, d.name);
        current = p.get();
        return p;
    };
    binder.detectControllers ({ juce::MidiDeviceInfo ("Midi Through", "0"), juce::MidiDeviceInfo ("Launchpad X", "1") }, opener);
    ASSERT_NE (binder.padOutput, nullptr);
    binder.refreshPadLights (nullptr, nullptr);
    EXPECT_EQ (current->velocities, (std::vector<int> { 0, 13, 0, 0 }));

    // Detecting again closes the old output before the new one opens; with
    // no controller left nothing is open and nothing is sent.
    binder.detectControllers ({ juce::MidiDeviceInfo ("APC mini", "2") }, opener);
    binder.detectControllers ({ juce::MidiDeviceInfo ("Keystep", "3") }, opener);
    EXPECT_EQ (log, (std::vector<juce::String> { "open Launchpad X", "close Launchpad X", "open APC mini", "close APC mini" }));
    EXPECT_EQ (binder.padOutput, nullptr);
    binder.refreshPadLights (nullptr, nullptr);
}

namespace
{
juce::MouseEvent mouseOn (TrackLane& lane, juce::Point<float> at, juce::ModifierKeys mods = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &lane, &lane, juce::Time(), at,
                             juce::Time(), 1, false);
}
} // namespace

TEST_F (BinderFixture, BlockDragIsDrawnAndHandedOverAtTheRelease)
{
    openSong (test::smallSong (3));
    binder.layoutWindow = [this] {
        for (int i = 0; i < lanes.size(); ++i)
            lanes[i]->setBounds (0, 20 + 80 * i, 1000, 76);
    };
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 3);
    EXPECT_FALSE (lanes[1]->onBlockDrag); // nothing to hand the drag to: not offered

    struct Release { juce::Point<int> from, to; bool clone; };
    std::vector<Release> released;
    binder.onBlockDragRelease = [&] (juce::Point<int> a, juce::Point<int> b, bool clone) { released.push_back ({ a, b, clone }); };
    binder.rebuild();
    ASSERT_TRUE (lanes[1]->onBlockDrag);
    binder.selection.noteSelection[1] = { 0 };
    binder.selection.noteSelection[2] = { 0, 7 }; // a stale index is skipped

    // The window's overlays draw the carried block from this state.
    auto* lane = lanes[1];
    lane->onBlockDrag (mouseOn (*lane, { 400.0f, 30.0f }), 0);
    EXPECT_TRUE (binder.blockDragging);
    lane->onBlockDrag (mouseOn (*lane, { 450.0f, 110.0f }), 1);
    EXPECT_EQ (binder.blockDragTo - binder.blockDragFrom, juce::Point<int> (50, 80));
    EXPECT_TRUE (released.empty());

    lane->onBlockDrag (mouseOn (*lane, { 450.0f, 110.0f }, juce::ModifierKeys::altModifier), 2);
    ASSERT_EQ (released.size(), 1u);
    EXPECT_EQ (released[0].from, juce::Point<int> (400, 130));
    EXPECT_EQ (released[0].to, juce::Point<int> (450, 210));
    EXPECT_TRUE (released[0].clone);
    EXPECT_FALSE (binder.blockDragging);

    // The snapshot form: four integers or nothing at all.
    for (const char* bad : { "", "1,2,3", "1,2,3,x", "1,2,3,4,5", "1-2,3,4,5", "-,1,2,3", "99999999999,1,2,3" })
    {
        EXPECT_EQ (binder.blockDragSelfTest (bad), "") << bad;
        EXPECT_FALSE (binder.blockDragging) << bad;
    }
    EXPECT_EQ (binder.blockDragSelfTest (" 10, 20,-30 ,40"), "[blockdrag] from=10, 20 to=-30, 40 notes=3 lanes=2");
    EXPECT_TRUE (binder.blockDragging);
    EXPECT_EQ (released.size(), 1u); // held, not released
}

TEST_F (BinderFixture, MeterOfALanePastTheEngineTracksReadsMinus100)
{
    openSong (test::smallSong (2));
    binder.rebuild();
    for (auto* lane : lanes)
        EXPECT_TRUE (lane->isAttached());
    studio.takes.takeSong = test::smallSong (4);
    studio.takes.hasPendingTake = true;
    studio.takes.auditioningTake = true; // heard, but the engine still has two tracks
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 4);
    EXPECT_FALSE (lanes[3]->isAttached());
    EXPECT_FLOAT_EQ (lanes[3]->levelDb, -100.0f);
}

TEST_F (BinderFixture, TheViewIsRestoredOncePerSong)
{
    openSong (test::smallSong (2));
    std::vector<juce::String> restored;
    binder.stack.loadViewState = [&] { restored.push_back (studio.songSession.songName); };
    binder.rebuild();
    binder.rebuild(); // the same song: its view stays as the user left it
    EXPECT_EQ (restored, std::vector<juce::String> { "demo" });

    const auto other = root.getChildFile ("songs/other.json");
    ASSERT_TRUE (saveSong (test::smallSong (3), other));
    ASSERT_TRUE (studio.songSession.loadSong (other));
    studio.songSession.afterSongOpened();
    binder.rebuild();
    binder.rebuild();
    EXPECT_EQ (restored, (std::vector<juce::String> { "demo", "other" }));
}

TEST_F (BinderFixture, AMarqueeDragsNoteIndexLivesForOneDrag)
{
    openSong (test::smallSong (3));
    binder.layoutWindow = [this] {
        for (int i = 0; i < lanes.size(); ++i)
            lanes[i]->setBounds (0, 20 + 80 * i, 1000, 76);
    };
    binder.rebuild();
    const juce::Rectangle<int> box (214, 0, 700, 300);

    binder.marqueeSelect (box, true);
    ASSERT_TRUE (binder.marqueeIndex.has_value());
    const auto live = binder.selection.noteSelection;
    EXPECT_EQ (live.size(), 3u);

    // A note recorded during the drag is found by the next step all the same.
    auto& notes = studio.songSession.song.tracks[1].notes;
    notes.push_back (notes.front());
    binder.marqueeSelect (box, true);
    EXPECT_EQ (binder.selection.notesOf (1).size(), 2u);

    // The release selects exactly and lets the index go; so does a rebuild.
    binder.marqueeSelect (box, false);
    EXPECT_FALSE (binder.marqueeIndex.has_value());
    EXPECT_EQ (binder.selection.notesOf (1).size(), 2u);
    binder.marqueeSelect (box, true);
    binder.rebuild();
    EXPECT_FALSE (binder.marqueeIndex.has_value());
}

// Header presses without the window's hook: a plain press points the track
// alone, ctrl toggles it in or out of the set and points the highest left;
// an emptied set points nothing but keeps the last pointed track.
TEST_F (BinderFixture, HeaderPressesPointAndToggleTracks)
{
    openSong (test::smallSong (4));
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 4);
    struct Press
    {
        int lane;
        bool ctrl;
        std::set<int> selected;
        int selectedTrack, pointedTrack;
    };
    const std::vector<Press> presses {
        { 1, false, { 1 }, 1, 1 },    { 3, true, { 1, 3 }, 3, 3 }, { 3, true, { 1 }, 1, 1 },
        { 1, true, {}, -1, 1 },       { 2, true, { 2 }, 2, 2 },    { 0, false, { 0 }, 0, 0 },
    };
    for (size_t i = 0; i < presses.size(); ++i)
    {
        const auto& p = presses[i];
        lanes[p.lane]->onLaneClicked (p.ctrl);
        const auto& sel = binder.selection;
        EXPECT_EQ (sel.laneSelection, p.selected) << "press " << i;
        EXPECT_EQ (sel.selectedTrack, p.selectedTrack) << "press " << i;
        EXPECT_EQ (sel.pointedTrack, p.pointedTrack) << "press " << i;
        EXPECT_EQ (sel.trackSelectionOn, ! p.selected.empty()) << "press " << i;
    }
}
