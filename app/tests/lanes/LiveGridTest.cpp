// The live grid component over real services (the null audio device): each
// edit one undo step through the song session, the refusals while the take
// is shown, the menus, launching through an engine edit's launch handles,
// recording at the next bar line, renaming, and a painted picture.
#include "../studio/StudioTestSupport.h"
#include "lanes/LiveGrid.h"
#include "lanes/grid/CellPictures.h"
#include "song/SongFile.h"

using namespace mivodaw;
using test::ScopedEnv;

namespace
{
struct GridFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
    LiveGrid grid { studio };
    int blocked = 0, edited = 0, launched = 0, scenesLaunched = 0;
    std::vector<juce::PopupMenu> menus;

    GridFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        grid.setBounds (0, 0, 1000, 400);
        grid.onTakeBlocked = [this] { ++blocked; };
        grid.onSongEdited = [this] { ++edited; };
        grid.onLaunch = [this] { ++launched; };
        grid.onScenesLaunched = [this] { ++scenesLaunched; };
        grid.showMenu = [this] (juce::PopupMenu m) { menus.push_back (m); };
    }

    void openSong (const Song& s)
    {
        const auto f = root.getChildFile ("songs/demo.json");
        saveSong (s, f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        grid.song = &studio.songSession.song;
    }

    size_t undoSteps() const { return studio.songSession.history.undoTexts.size(); }
};

juce::MouseEvent gridMouse (LiveGrid& grid, juce::Point<int> at, juce::ModifierKeys mods = {}, int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto p = at.toFloat();
    return juce::MouseEvent (source, p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &grid, &grid, juce::Time(), p, juce::Time(), clicks, false);
}

const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
const juce::ModifierKeys command { juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier };

juce::Point<int> centreOf (const LiveGrid& g, int track, int scene) { return mivodaw::lanes::grid::cellBox (g.view(), track, scene).getCentre(); }

struct MenuItem
{
    juce::String text;
    bool enabled = false, ticked = false;
    std::function<void()> action;
};

std::vector<MenuItem> itemsOf (const juce::PopupMenu& m)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (m, true); it.next();)
    {
        const auto& i = it.getItem();
        if (! i.isSeparator && i.subMenu == nullptr)
            items.push_back ({ i.text, i.isEnabled, i.isTicked, i.action });
    }
    return items;
}

MenuItem itemNamed (const juce::PopupMenu& m, const juce::String& text)
{
    for (auto& i : itemsOf (m))
        if (i.text == text)
            return i;
    ADD_FAILURE() << "no item " << text;
    return {};
}

SongSlot filledSlot (const juce::String& name)
{
    SongSlot s;
    s.filled = true;
    s.name = name;
    s.lengthBeats = 4;
    SongNote n;
    n.len = 1;
    s.notes.push_back (n);
    return s;
}
} // namespace

TEST_F (GridFixture, EachEditIsOneUndoStepAndSavesTheSong)
{
    auto s = test::smallSong (2);
    s.tracks[0].notes.clear();
    for (double b : { 0.0, 8.0, 20.0 })
    {
        SongNote n;
        n.start = b;
        s.tracks[0].notes.push_back (n);
    }
    openSong (s);

    // A double click on an empty cell seeds it from the track's first 16 beats.
    grid.mouseDoubleClick (gridMouse (grid, centreOf (grid, 0, 1)));
    ASSERT_TRUE (grid.song->tracks[0].slots.size() == 2 && grid.song->tracks[0].slots[1].filled);
    EXPECT_EQ (grid.song->tracks[0].slots[1].notes.size(), 2u);
    EXPECT_EQ (undoSteps(), 1u);
    EXPECT_EQ (edited, 1);
    // Saved at once with its journal.
    Song saved;
    ASSERT_TRUE (loadSong (studio.songSession.songFile, saved));
    EXPECT_TRUE (saved.tracks[0].slots[1].filled);

    // A double click on the filled cell does nothing.
    grid.mouseDoubleClick (gridMouse (grid, centreOf (grid, 0, 1)));
    EXPECT_EQ (undoSteps(), 1u);

    // Clearing a column without filled slots records no step.
    grid.clearColumn (3);
    EXPECT_EQ (undoSteps(), 1u);
    EXPECT_EQ (edited, 1);

    grid.setFollow (0, 1, "next");
    grid.setFollowChance (0, 1, 50);
    grid.clearColumn (1);
    EXPECT_EQ (undoSteps(), 4u);
    EXPECT_FALSE (grid.song->tracks[0].slots[1].filled);

    // Undo walks back one grid edit at a time.
    studio.songSession.undo();
    EXPECT_TRUE (studio.songSession.song.tracks[0].slots[1].filled);
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[0].slots[1].followChance, 0.5);
}

TEST_F (GridFixture, TheTakeRefusesEditsButNotLaunchesOrPointing)
{
    auto s = test::smallSong (2);
    s.tracks[0].slots = { filledSlot ("A") };
    openSong (s);
    const auto before = studio.songSession.song;
    grid.showingTake = true;

    grid.seedLoop (1, 0);
    grid.clearSlot (0, 0);
    grid.mouseDoubleClick (gridMouse (grid, centreOf (grid, 1, 2)));
    EXPECT_EQ (blocked, 3);
    EXPECT_EQ (studio.songSession.song.tracks, before.tracks);
    EXPECT_EQ (undoSteps(), 0u);

    // A right click on the corner only calls the refusal: no menu opens.
    grid.mouseUp (gridMouse (grid, { 100, 10 }, rightButton));
    EXPECT_EQ (blocked, 4);
    EXPECT_TRUE (menus.empty());
    EXPECT_FALSE (grid.recording);
    // The corner menu's item refuses too.
    itemNamed (grid.cornerMenu(), "Seed scenes from the song (replace grid)").action();
    EXPECT_EQ (blocked, 5);

    // Command-click still points the agent, REC still arms.
    grid.mouseUp (gridMouse (grid, centreOf (grid, 0, 0), command));
    EXPECT_EQ (grid.pointedTrack, 0);
    EXPECT_EQ (grid.pointedScene, 0);
    grid.mouseUp (gridMouse (grid, { 100, 10 }));
    EXPECT_TRUE (grid.recording);
    EXPECT_EQ (blocked, 5);
}

TEST_F (GridFixture, MenusPointingAndTheSeedBanner)
{
    auto s = test::smallSong (2);
    s.tracks[0].slots = { filledSlot ("A") };
    s.scenes = { "", "Drop" };
    openSong (s);

    grid.mouseUp (gridMouse (grid, centreOf (grid, 0, 0), rightButton));
    ASSERT_EQ (menus.size(), 1u);
    for (const char* p : { "25%", "50%", "75%", "100%" })
        EXPECT_FALSE (itemNamed (menus[0], p).enabled) << p; // looping: no chance
    EXPECT_TRUE (itemNamed (menus[0], "loop (default)").ticked);
    itemNamed (menus[0], "next scene").action();
    const auto after = grid.slotMenu (0, 0);
    EXPECT_TRUE (itemNamed (after, "next scene").ticked);
    EXPECT_TRUE (itemNamed (after, "50%").enabled);
    EXPECT_TRUE (itemNamed (after, "100%").ticked);
    EXPECT_FALSE (itemNamed (after, "75%").ticked);

    // Point and un-point through the menu and command-click; an empty cell ignores it.
    itemNamed (after, "Point the producer here").action();
    EXPECT_EQ (grid.pointedTrack, 0);
    EXPECT_TRUE (itemNamed (grid.slotMenu (0, 0), "Point the producer here").ticked);
    grid.mouseUp (gridMouse (grid, centreOf (grid, 0, 0), command));
    EXPECT_EQ (grid.pointedTrack, -1);
    grid.mouseUp (gridMouse (grid, centreOf (grid, 1, 1), command));
    EXPECT_EQ (grid.pointedTrack, -1);

    // The scene menu's title and the empty-cell menu.
    grid.mouseUp (gridMouse (grid, { 143 + 5, 20 }, rightButton));
    grid.mouseUp (gridMouse (grid, { 143 + grid.cellWidth + 10, 20 }, rightButton));
    grid.mouseUp (gridMouse (grid, centreOf (grid, 1, 2), rightButton));
    ASSERT_EQ (menus.size(), 4u);
    juce::PopupMenu::MenuItemIterator first (menus[1]);
    ASSERT_TRUE (first.next());
    EXPECT_EQ (first.getItem().text, "Scene 1"); // an empty name entry: the number
    juce::PopupMenu::MenuItemIterator second (menus[2]);
    ASSERT_TRUE (second.next());
    EXPECT_EQ (second.getItem().text, "Drop");
    EXPECT_EQ (itemsOf (menus[3]).size(), 2u);
    EXPECT_EQ (itemsOf (menus[3])[1].text, "Launch scene 3");
    itemNamed (menus[3], "Seed loop from this track's first bars (2x-click)").action();
    EXPECT_TRUE (grid.song->tracks[1].slots[2].filled);
    EXPECT_EQ (grid.song->tracks[1].slots[2].name, "T1 C");

    // The seed banner appears only for an empty grid; a release on it seeds from the song.
    grid.clearSlot (0, 0);
    grid.clearSlot (1, 2);
    int seeded = 0;
    grid.onSeedFromSong = [&] { ++seeded; };
    juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
    {
        juce::Graphics g (image);
        grid.paint (g);
    }
    ASSERT_FALSE (grid.seedButton.isEmpty());
    grid.mouseUp (gridMouse (grid, grid.seedButton.getCentre()));
    EXPECT_EQ (seeded, 1);
}

//==============================================================================
namespace
{
// An engine edit no device plays: the test publishes the states the audio
// thread would and reads the requests the grid made.
struct LaunchFixture : GridFixture
{
    std::unique_ptr<audio::Edit> edit;
    std::map<std::pair<int, int>, std::shared_ptr<audio::LaunchHandle>> handles;
    std::map<std::pair<int, int>, std::uint32_t> seen;

    void buildEdit (const Song& s)
    {
        edit = audio::Edit::createEmptyEdit (*studio.engine.getEngine());
        edit->ensureNumberOfAudioTracks ((int) s.tracks.size());
        edit->getSceneList().ensureNumberOfScenes (4);
        for (int t = 0; t < (int) s.tracks.size(); ++t)
            for (int c = 0; c < (int) s.tracks[(size_t) t].slots.size(); ++c)
                if (s.tracks[(size_t) t].slots[(size_t) c].filled)
                {
                    auto* slot = audio::getAudioTracks (*edit)[t]->getClipSlotList()[c];
                    handles[{ t, c }] = slot->insertMIDIClip ("x", { 0.0, 2.0 })->getLaunchHandle();
                }
        grid.getEdit = [this] { return edit.get(); };
    }

    // The request made since the last look: "play", "stop" or "".
    juce::String request (int t, int c)
    {
        auto r = handles.at ({ t, c })->takeRequest (seen[{ t, c }]);
        return r.request == audio::LaunchHandle::Request::play ? "play" : r.request == audio::LaunchHandle::Request::stop ? "stop" : "";
    }

    void setPlaying (int t, int c, bool playing, bool queued = false)
    {
        handles.at ({ t, c })->publishState (playing, queued, false, 0.0, 1.0);
    }
};
} // namespace

TEST_F (LaunchFixture, ASceneLaunchStopsTheOthersAndRecordsAtTheNextBar)
{
    auto s = test::smallSong (3);
    s.tracks[0].slots = { filledSlot ("a0"), {}, filledSlot ("a2") };
    s.tracks[1].slots = { filledSlot ("b0") }; // nothing in scene 2
    s.tracks[2].slots = { {}, {}, filledSlot ("c2") };
    openSong (s);
    buildEdit (s);
    grid.getPlayheadBeats = [] { return 5.3; };

    setPlaying (0, 0, true);
    setPlaying (1, 0, true);
    grid.recording = true;
    grid.launchScene (2);
    EXPECT_EQ (request (0, 0), "stop");
    EXPECT_EQ (request (1, 0), "stop"); // a track without a slot in scene 2 stops
    EXPECT_EQ (request (0, 2), "play");
    EXPECT_EQ (request (2, 2), "play");
    EXPECT_EQ (grid.currentScene, 2);
    EXPECT_EQ (launched, 1);
    EXPECT_EQ (scenesLaunched, 1);
    using E = LiveGrid::LaunchEvent;
    EXPECT_EQ (grid.launchEvents, (std::vector<E> { { 8, 0, 0, false }, { 8, 0, 2, true }, { 8, 1, 0, false }, { 8, 2, 2, true } }));

    // The scene already playing records no new starts.
    setPlaying (0, 0, false);
    setPlaying (1, 0, false);
    setPlaying (0, 2, true);
    setPlaying (2, 2, true);
    grid.launchEvents.clear();
    grid.launchScene (2);
    EXPECT_TRUE (grid.launchEvents.empty());

    // Out of range: nothing at all.
    grid.launchScene (4);
    grid.launchScene (-1);
    EXPECT_EQ (scenesLaunched, 2);
}

TEST_F (LaunchFixture, ClicksToggleSlotsAndStopKeepsQueuedStarts)
{
    auto s = test::smallSong (2);
    s.tracks[0].slots = { filledSlot ("a0"), filledSlot ("a1") };
    s.tracks[1].slots = { filledSlot ("b0") };
    openSong (s);
    buildEdit (s);
    grid.getPlayheadBeats = [] { return 12.5; };
    grid.recording = true;

    grid.mouseUp (gridMouse (grid, centreOf (grid, 0, 1)));
    EXPECT_EQ (request (0, 1), "play");
    setPlaying (0, 1, true);
    grid.mouseUp (gridMouse (grid, centreOf (grid, 0, 1)));
    EXPECT_EQ (request (0, 1), "stop");
    using E = LiveGrid::LaunchEvent;
    EXPECT_EQ (grid.launchEvents, (std::vector<E> { { 16, 0, 1, true }, { 16, 0, 1, false } }));
    EXPECT_EQ (grid.currentScene, -1); // a single slot is no scene launch
    EXPECT_EQ (scenesLaunched, 0);

    // "stop": playing slots stop, a queued start stays queued.
    setPlaying (1, 0, false, true);
    grid.mouseUp (gridMouse (grid, { 40, 10 }));
    EXPECT_EQ (request (0, 1), "stop");
    EXPECT_EQ (request (1, 0), "");
    EXPECT_EQ (request (0, 0), "");

    // The timer repaints only the playing and queued cells between whole repaints.
    grid.recording = false;
    grid.isPlaying = [] { return true; };
    grid.tickCount = 0;
    // Both wait for the bar (a stop, a start): their outlines pulse over the whole cell.
    const auto areas = grid.tickRepaintAreas();
    ASSERT_EQ (areas.size(), 2u);
    EXPECT_EQ (areas[0], mivodaw::lanes::grid::cellBox (grid.view(), 0, 1).expanded (4));
    EXPECT_EQ (areas[1], mivodaw::lanes::grid::cellBox (grid.view(), 1, 0).expanded (4));
    for (int i = 0; i < 4; ++i)
        grid.tickRepaintAreas();
    EXPECT_EQ (grid.tickRepaintAreas(), (std::vector<juce::Rectangle<int>> { grid.getLocalBounds() })); // the sixth tick
}

TEST_F (LaunchFixture, CaptureArmsOnTheBarAndCommitsOneUndoStep)
{
    auto s = test::smallSong (2);
    s.lengthBars = 8;
    s.tracks[0].slots = { filledSlot ("a0") };
    openSong (s);
    buildEdit (s);
    double playhead = 14.0;
    grid.getPlayheadBeats = [&] { return playhead; };

    grid.toggleCapture();
    EXPECT_TRUE (grid.recording);
    EXPECT_DOUBLE_EQ (grid.recordStartBeat, 16.0);
    grid.toggleSlot (0, 0);
    playhead = 45.0;
    setPlaying (0, 0, true);
    grid.toggleCapture(); // commits at the bar line 48
    EXPECT_FALSE (grid.recording);
    EXPECT_TRUE (grid.launchEvents.empty());
    EXPECT_EQ (undoSteps(), 1u);
    EXPECT_EQ (studio.songSession.song.tracks[0].notes.size(), 1u + 8u);
    EXPECT_DOUBLE_EQ (studio.songSession.song.lengthBars, 12.0);
    // Saved by the countdown; the engine takes it by delta, no rebuild cuts the music.
    EXPECT_EQ (studio.songSession.saveCountdown, 30);
    EXPECT_TRUE (studio.engine.engineUpdatePending);

    // A capture that writes nothing leaves the length and the history alone.
    grid.toggleCapture();
    grid.toggleCapture();
    EXPECT_EQ (undoSteps(), 1u);

    // Without a song the log is kept.
    grid.launchEvents = { { 16, 0, 0, true } };
    grid.song = nullptr;
    grid.commitPerformance (32);
    EXPECT_EQ (grid.launchEvents.size(), 1u);
}

TEST_F (GridFixture, RenamingLengthensTheNamesAndKeepsEighteenCharacters)
{
    auto s = test::smallSong (1);
    s.scenes = { "One", "Two" };
    openSong (s);
    grid.beginSceneRename (6);
    EXPECT_EQ (grid.song->scenes, juce::StringArray ({ "One", "Two", "Scene 3", "Scene 4", "Scene 5", "Scene 6", "Scene 7" }));
    ASSERT_NE (grid.renameEditor, nullptr);
    EXPECT_EQ (grid.renameEditor->getText(), "Scene 7");
    grid.renameEditor->setText ("A twenty-five char title!");
    grid.renameEditor->onReturnKey();
    EXPECT_EQ (grid.renameEditor, nullptr);
    EXPECT_EQ (grid.song->scenes[6], "A twenty-five char");

    // Spaces keep the old name; Escape changes nothing.
    const auto steps = undoSteps();
    grid.beginSceneRename (1);
    grid.renameEditor->setText ("   ");
    grid.renameEditor->onReturnKey();
    grid.beginSceneRename (1);
    grid.renameEditor->setText ("Chorus");
    grid.renameEditor->onEscapeKey();
    EXPECT_EQ (grid.song->scenes[1], "Two");
    EXPECT_EQ (undoSteps(), steps);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // the closed editors are deleted
}

namespace
{
juce::Image paintedGrid (LiveGrid& grid, bool pictures)
{
    mivodaw::lanes::grid::setCellPicturesEnabled (pictures);
    juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
    {
        juce::Graphics g (image);
        grid.paint (g);
    }
    mivodaw::lanes::grid::setCellPicturesEnabled (true);
    return image;
}

// The largest difference of one colour channel between two pictures, and
// whether any pixel inside `area` differs at all. A picture laid over the
// room rounds an antialiased edge pixel by a few levels in 255, nothing
// more: a stale or misplaced picture differs by far more.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int most = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (auto [u, v] : { std::pair { p.getRed(), q.getRed() }, { p.getGreen(), q.getGreen() }, { p.getBlue(), q.getBlue() },
                                 { p.getAlpha(), q.getAlpha() } })
                most = std::max (most, std::abs ((int) u - (int) v));
        }
    return most;
}

bool areaDiffers (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;
    return false;
}
} // namespace

// On an empty launcher the seed banner is drawn over the first row, with and
// without the cell pictures: its title's bright text shows where a release
// seeds the grid, so no cell that looks empty seeds it. The double-click that
// seeded from the banner does nothing more (no loop seeded under it).
TEST_F (GridFixture, TheSeedBannerShowsOverTheCellsItCovers)
{
    openSong (test::smallSong (3));
    for (const bool pictures : { true, false })
    {
        SCOPED_TRACE (pictures ? "cell pictures" : "painted directly");
        const auto image = paintedGrid (grid, pictures);
        ASSERT_FALSE (grid.seedButton.isEmpty());
        const auto title = grid.seedButton.withTrimmedLeft (34).withWidth (130).reduced (0, 8);
        int bright = 0;
        for (int y = title.getY(); y < title.getBottom(); ++y)
            for (int x = title.getX(); x < title.getRight(); ++x)
                bright += image.getPixelAt (x, y).getPerceivedBrightness() > 0.75f ? 1 : 0;
        EXPECT_GT (bright, 60) << "the banner's title is seen";
        const auto mark = image.getPixelAt (grid.seedButton.getX() + 19, grid.seedButton.getCentreY());
        EXPECT_GT (mark.getBlue(), 180) << "the accent mark";
    }

    int seeded = 0;
    grid.onSeedFromSong = [&] { ++seeded; };
    const auto at = grid.seedButton.getCentre();
    grid.mouseUp (gridMouse (grid, at));
    EXPECT_EQ (seeded, 1);
    grid.mouseDoubleClick (gridMouse (grid, at, {}, 2));
    grid.mouseUp (gridMouse (grid, at, {}, 2));
    EXPECT_EQ (seeded, 1);
    const auto cell = mivodaw::lanes::grid::cellAt (grid.view(), at.x, at.y);
    ASSERT_TRUE (cell.valid());
    EXPECT_FALSE (mivodaw::lanes::grid::isFilled (*grid.song, cell.track, cell.scene)) << "no loop seeded under the banner";
    // A later single release on it seeds again.
    grid.mouseUp (gridMouse (grid, at));
    EXPECT_EQ (seeded, 2);
}

// Between whole repaints the timer repaints only parts of the grid: every
// pixel that the pulse, the progress or the queued outline moves lies inside
// them, and painting just them over the earlier picture gives the picture a
// whole paint gives.
TEST_F (LaunchFixture, ATickRepaintsEveryPixelThatMoves)
{
    auto s = test::smallSong (3);
    s.tracks[0].slots = { filledSlot ("a0"), filledSlot ("a1"), filledSlot ("a2") };
    s.tracks[1].slots = { filledSlot ("b0"), filledSlot ("b1"), filledSlot ("b2") };
    s.tracks[2].slots = { {}, filledSlot ("c1") };
    openSong (s);
    buildEdit (s);
    grid.isPlaying = [] { return true; };
    const auto play = [&] (double progress) {
        handles.at ({ 0, 1 })->publishState (true, false, false, 0.0, progress);
        handles.at ({ 1, 1 })->publishState (true, false, false, 0.0, progress * 0.5);
        handles.at ({ 1, 2 })->publishState (false, true, false, 0.0, 0.0); // queued
    };
    play (1.0);
    grid.hoverTrack = 1;
    grid.hoverScene = 1;
    const auto before = paintedGrid (grid, true);

    clock.advance (130); // another pulse
    play (3.0);
    const auto after = paintedGrid (grid, true);
    grid.tickCount = 0;
    const auto areas = grid.tickRepaintAreas();
    // A cell that just plays only around its glow and along its progress bar.
    const auto strips = mivodaw::lanes::grid::playingCellStrips (mivodaw::lanes::grid::cellBox (grid.view(), 0, 1));
    ASSERT_GE (areas.size(), strips.size());
    EXPECT_TRUE (std::equal (strips.begin(), strips.end(), areas.begin()));
    juce::RectangleList<int> ticked;
    for (const auto& r : areas)
        ticked.add (r);
    int moved = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
            {
                ++moved;
                EXPECT_TRUE (ticked.containsPoint ({ x, y })) << "pixel " << x << "," << y << " moved outside the tick's areas";
                if (! ticked.containsPoint ({ x, y }))
                    return;
            }
    EXPECT_GT (moved, 100);

    auto partial = before.createCopy();
    {
        juce::Graphics g (partial);
        g.reduceClipRegion (ticked);
        grid.paint (g);
    }
    EXPECT_LE (largestDifference (partial, after), 0);
    // Without pictures the grid paints the same.
    EXPECT_LE (largestDifference (paintedGrid (grid, false), after), 8);
}

// The baked cell and room pictures give the picture the grid paints
// directly (up to the rounding of laying one layer over another), in every
// state a cell has; an edit, a hover or a launch repaints the cell it touches
// and no other.
TEST_F (LaunchFixture, PicturesOfTheCellsPaintWhatTheCellsWouldPaint)
{
    auto s = test::smallSong (3);
    s.tracks[0].slots = { filledSlot ("a0"), filledSlot ("a1"), filledSlot ("a2") };
    s.tracks[1].slots = { filledSlot ("b0"), {}, filledSlot ("b2") };
    s.tracks[2].slots = { {}, filledSlot ("c1") };
    s.tracks[0].slots[1].follow = "next";
    s.tracks[1].slots[2].sourceBpm = 96.0;
    openSong (s);
    buildEdit (s);
    grid.isPlaying = [] { return true; };
    setPlaying (0, 0, true);
    setPlaying (1, 2, false, true); // queued
    grid.pointedTrack = 2;
    grid.pointedScene = 1;
    grid.hoverTrack = 0;
    grid.hoverScene = 2;

    const auto direct = paintedGrid (grid, false);
    const auto baked = paintedGrid (grid, true);
    EXPECT_LE (largestDifference (direct, baked), 8);
    EXPECT_LE (largestDifference (baked, paintedGrid (grid, true)), 0) << "a second paint from the pictures is the same";

    const auto box = [&] (int t, int c) { return mivodaw::lanes::grid::cellBox (grid.view(), t, c).expanded (4); };
    // A renamed slot gets a new picture; its neighbours keep theirs.
    grid.song->tracks[0].slots[1].name = "renamed";
    auto after = paintedGrid (grid, true);
    EXPECT_TRUE (areaDiffers (baked, after, box (0, 1)));
    EXPECT_FALSE (areaDiffers (baked, after, box (1, 0)));
    EXPECT_LE (largestDifference (paintedGrid (grid, false), after), 8);

    // A slot that starts playing and the hover moving on.
    setPlaying (2, 1, true);
    grid.hoverScene = 0;
    const auto later = paintedGrid (grid, true);
    EXPECT_TRUE (areaDiffers (after, later, box (2, 1)));
    EXPECT_TRUE (areaDiffers (after, later, box (0, 2)));
    EXPECT_LE (largestDifference (paintedGrid (grid, false), later), 8);

    // Pointing a playing cell outlines it all round: the ring around its
    // face, kept per glow step, is painted again too.
    grid.pointedTrack = 0;
    grid.pointedScene = 0;
    const auto pointed = paintedGrid (grid, true);
    EXPECT_TRUE (areaDiffers (later, pointed, box (0, 0)));
    EXPECT_LE (largestDifference (paintedGrid (grid, false), pointed), 8);
}
