// The lane component: header hooks, colours, gestures through real mouse
// events, and the rebuild over a studio with the null audio device.
#include "../studio/StudioTestSupport.h"
#include "lanes/LaneGeometry.h"
#include "lanes/LanePaint.h"
#include "lanes/LaneRebuild.h"
#include "theme/LaneTints.h"
#include "theme/Palette.h"

using namespace mivodaw;
using namespace mivodaw::lanes;
using test::ScopedEnv;

namespace
{
struct LaneFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
};

juce::MouseEvent mouse (TrackLane& lane, juce::Point<float> at, juce::ModifierKeys mods = {},
                        juce::Point<float> down = { -1, -1 })
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    if (down.x < 0)
        down = at;
    return juce::MouseEvent (source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &lane, &lane, juce::Time(), down,
                             juce::Time(), 1, at != down);
}

void runMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}
} // namespace

TEST_F (LaneFixture, SlidersRenamesAndButtons)
{
    SongTrack t;
    t.name = "bass";
    TrackLane lane (studio);
    lane.setTrack (&t, 16);
    std::vector<juce::String> calls;
    lane.onEditStart = [&] { calls.push_back ("start"); };
    lane.onVolume = [&] (double db) { calls.push_back ("vol " + juce::String (db, 1)); };
    lane.onRename = [&] (const juce::String& n) { calls.push_back ("rename " + n); };

    // A drag: one undo push at its start, a volume for every value.
    lane.volumeSlider.onDragStart();
    lane.volumeSlider.setValue (-3.0, juce::sendNotificationSync);
    lane.volumeSlider.setValue (-4.0, juce::sendNotificationSync);
    lane.volumeSlider.onDragEnd();
    EXPECT_EQ (calls, (std::vector<juce::String> { "start", "vol -3.0", "vol -4.0" }));
    calls.clear();
    // A reset outside a drag: its own undo push, then the volume.
    lane.volumeSlider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (calls, (std::vector<juce::String> { "start", "vol 0.0" }));
    calls.clear();

    lane.nameLabel.setText ("   ", juce::sendNotificationSync);
    EXPECT_TRUE (calls.empty());
    lane.nameLabel.setText ("  sub bass ", juce::sendNotificationSync);
    EXPECT_EQ (calls, (std::vector<juce::String> { "rename sub bass" }));

    // An M button without a hook still toggles.
    lane.muteButton.triggerClick();
    runMessages();
    EXPECT_TRUE (lane.muteButton.getToggleState());
    EXPECT_EQ (lane.volumeSlider.getTitle(), "bass volume");
}

// A click on the name is the header's: the lane takes it and is selected; a
// double click there opens the name's editor. A header control that the
// scrolled lanes do not show whole is hidden, so it is not drawn over what
// lies above or below them.
TEST_F (LaneFixture, TheNameSelectsOnAClickAndRenamesOnADoubleClickAndScrolledOutControlsHide)
{
    SongTrack t;
    t.name = "bass";
    TrackLane lane (studio);
    lane.setTrack (&t, 16);
    lane.setSize (900, 80);
    lane.setVisible (true);
    std::vector<bool> clicked;
    lane.onLaneClicked = [&] (bool ctrl) { clicked.push_back (ctrl); };

    const auto name = lane.nameLabel.getBounds().getCentre().toFloat();
    ASSERT_TRUE (lane.nameLabel.isVisible());
    EXPECT_EQ (lane.getComponentAt (name.toInt()), &lane) << "the name label takes the click";
    lane.mouseDown (mouse (lane, name));
    lane.mouseUp (mouse (lane, name));
    EXPECT_EQ (clicked, std::vector<bool> { false });
    EXPECT_FALSE (lane.nameLabel.isBeingEdited());
    lane.mouseDoubleClick (mouse (lane, name));
    EXPECT_TRUE (lane.nameLabel.isBeingEdited());
    lane.nameLabel.hideEditor (true);

    // Scrolled so that only the lane's lower part shows: the controls above the slice hide.
    const std::vector<juce::Component*> controls { &lane.nameLabel, &lane.muteButton, &lane.soloButton, &lane.volumeSlider };
    for (const int top : { 0, 10, 40, 79 })
    {
        SCOPED_TRACE (top);
        lane.setVisibleSlice (top, 80);
        for (auto* c : controls)
            EXPECT_EQ (c->isVisible(), c->getY() >= top) << c->getName() << " at " << c->getY();
    }
    lane.setVisibleSlice (0, 30); // and from below
    for (auto* c : controls)
        EXPECT_EQ (c->isVisible(), c->getBottom() <= 30) << c->getName();
    lane.setVisibleSlice (0, 80);
    for (auto* c : controls)
        EXPECT_TRUE (c->isVisible()) << c->getName();
}

// The header's chips have their own row between the name and the control row:
// at every height a lane can take they stay inside the header and share no
// pixel with the name, M, S, VOL or PAN, and below the chips' threshold none
// are drawn (their hit rectangles stay empty).
TEST_F (LaneFixture, HeaderChipsKeepClearOfTheHeaderControlsAtEveryHeight)
{
    SongTrack t;
    t.name = "lead";
    t.sourceRef = "poly_pad";
    t.grooveName = "mpc_swing";
    t.locked = true;
    t.sends = { SongSend {} };
    t.extra = juce::JSON::parse (R"({"takes": [1, 2]})");

    struct Case
    {
        int height;
        bool chips;
    };
    // 18 is the shortest lane the window lays out.
    const Case cases[] = { { 18, false }, { 34, false }, { 49, false }, { 50, true },  { 51, true },
                           { 53, true },  { 54, true },  { 60, true },  { 70, true }, { 120, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        TrackLane lane (studio);
        lane.setTrack (&t, 16);
        lane.modulatorCount = 2;
        lane.setSize (800, c.height);
        juce::Image picture (juce::Image::ARGB, 800, c.height, true);
        {
            juce::Graphics g (picture);
            lane.paintEntireComponent (g, true);
        }

        EXPECT_EQ (! lane.fxChipRect.isEmpty(), c.chips);
        if (! c.chips)
        {
            EXPECT_TRUE (lane.moreChipRect.isEmpty());
            EXPECT_EQ (lane.hiddenChipCount, 0);
            continue;
        }
        const auto plan = planChips (lane.paintState(), headerWidth ({ 800, c.height }));
        EXPECT_EQ (plan.rects.fx, lane.fxChipRect); // the plan is what was painted
        const juce::Rectangle<float> header (0.0f, 0.0f, (float) headerWidth ({ 800, c.height }), (float) c.height);
        for (const auto& chip : plan.chips)
        {
            if (chip.area.getWidth() <= 0.0f)
                continue;
            EXPECT_TRUE (header.contains (chip.area)) << chip.kind << " " << chip.area.toString();
            // Where both rows fit the chips keep their place; where not, they give
            // up at most a pixel of their height.
            if (c.height >= 54)
            {
                EXPECT_EQ (chip.area.getY(), 22.0f) << chip.kind;
                EXPECT_EQ (chip.area.getHeight(), 15.0f) << chip.kind;
            }
            EXPECT_GE (chip.area.getHeight(), 14.0f) << chip.kind;
            const std::pair<const char*, const juce::Component*> controls[] = {
                { "name", &lane.nameLabel },     { "M", &lane.muteButton },  { "S", &lane.soloButton },
                { "VOL", &lane.volumeSlider }, { "PAN", &lane.panSlider }
            };
            for (const auto& [name, control] : controls)
            {
                if (control->isVisible())
                {
                    EXPECT_FALSE (chip.area.intersects (control->getBounds().toFloat()))
                        << chip.kind << " " << chip.area.toString() << " meets " << name << " "
                        << control->getBounds().toString();
                }
            }
        }
    }
}

TEST_F (LaneFixture, ColoursAndTints)
{
    SongTrack t;
    t.color = "#3a7bd5";
    TrackLane lane (studio);
    lane.setTrack (&t, 16);
    EXPECT_EQ (lane.accentColour().getARGB(), 0xff3a7bd5u);
    t.color = "";
    lane.colourIndex = 13;
    EXPECT_EQ (lane.accentColour().getARGB(), 0xffe8837bu);
    lane.colourIndex = -1;
    EXPECT_EQ (lane.accentColour(), theme::orange);

    EXPECT_EQ (theme::plateColoursFor ("synth vox lead").first.getARGB(), 0xff383630u);
    EXPECT_EQ (theme::plateColoursFor ("sub kick").first.getARGB(), 0xff20242cu);
    EXPECT_EQ (theme::plateColoursFor ("nothing").second.getARGB(), 0xff151922u);
    const auto image = theme::makeDragImage ("lead", juce::Colours::red);
    EXPECT_EQ (image.getImage().getHeight(), 48);
    EXPECT_EQ (image.getScale(), 2.0);
    EXPECT_EQ (image.getImage().getWidth(), 128); // at least 64 logical px
}

TEST_F (LaneFixture, ClipDragReleaseAndWheelThroughEvents)
{
    SongTrack t;
    SongAudioClip c;
    c.startBeat = 4;
    c.lengthBeats = 2;
    t.audioClips = { c };
    TrackLane lane (studio);
    lane.setBounds (0, 0, 1000, 60);
    lane.pixelsPerBeat = 10;
    lane.setTrack (&t, 16);
    lane.isKHeld = [] { return false; };
    std::vector<std::tuple<int, int, double>> edits;
    lane.onClipEdit = [&] (int clip, int op, double v) { edits.emplace_back (clip, op, v); };
    std::vector<int> clicked;
    lane.onClipClicked = [&] (int clip, bool) { clicked.push_back (clip); };

    const juce::Point<float> press (214 + 50, 30);
    lane.mouseDown (mouse (lane, press));
    EXPECT_EQ (clicked, std::vector<int> { 0 });
    EXPECT_EQ (lane.clipDrag.zone, 1);
    lane.mouseDrag (mouse (lane, press + juce::Point<float> (21, 0), {}, press));
    EXPECT_DOUBLE_EQ (lane.clipDrag.previewStart, 6.0);
    lane.mouseUp (mouse (lane, press + juce::Point<float> (21, 0), {}, press));
    ASSERT_EQ (edits.size(), 1u);
    EXPECT_EQ (edits[0], std::make_tuple (0, 0, 6.0));
    EXPECT_EQ (lane.clipDrag.clip, -1);

    // Away and back: nothing.
    lane.mouseDown (mouse (lane, press));
    lane.mouseDrag (mouse (lane, press + juce::Point<float> (40, 0), {}, press));
    lane.mouseDrag (mouse (lane, press, {}, press));
    lane.mouseUp (mouse (lane, press, {}, press));
    EXPECT_EQ (edits.size(), 1u);

    // K splits at the pointer.
    lane.isKHeld = [] { return true; };
    lane.mouseDown (mouse (lane, press));
    EXPECT_EQ (edits.back(), std::make_tuple (0, 6, 5.0));

    // The wheel: ctrl over the body zooms about the beat.
    std::vector<double> wheel;
    lane.onCanvasWheel = [&] (double beat, double d, bool ctrl) { wheel = { beat, d, ctrl ? 1.0 : 0.0 }; };
    juce::MouseWheelDetails w {};
    w.deltaY = 0.5f;
    lane.mouseWheelMove (mouse (lane, { 214 + 30, 20 }, juce::ModifierKeys::ctrlModifier), w);
    EXPECT_EQ (wheel, (std::vector<double> { 3.0, 0.5, 1.0 }));

    // Height grip double click: 0 then the commit.
    std::vector<int> heights;
    int commits = 0;
    lane.onHeightChanged = [&] (int h) { heights.push_back (h); };
    lane.onHeightsCommitted = [&] { ++commits; };
    lane.mouseDoubleClick (mouse (lane, { 100, 58 }));
    EXPECT_EQ (heights, std::vector<int> { 0 });
    EXPECT_EQ (commits, 1);
}

TEST_F (LaneFixture, AutomationGrabClearsTheDragMark)
{
    SongTrack t;
    SongAuto a;
    a.points = { { 2, 0, 0 }, { 6, 1, 0 } };
    t.automation = { a };
    TrackLane lane (studio);
    lane.setBounds (0, 0, 1000, 48);
    lane.pixelsPerBeat = 10;
    lane.setTrack (&t, 16);
    int grabs = 0;
    std::vector<int> ops;
    lane.onAutomationGrab = [&] { ++grabs; };
    lane.onAutomationEdit = [&] (int, int, double, double, int op) { ops.push_back (op); };
    const juce::Point<float> at (234, 40);
    lane.mouseDown (mouse (lane, at, juce::ModifierKeys::altModifier));
    EXPECT_EQ (grabs, 1);
    lane.mouseDrag (mouse (lane, at + juce::Point<float> (10, -10), juce::ModifierKeys::altModifier, at));
    lane.mouseUp (mouse (lane, at + juce::Point<float> (10, -10), juce::ModifierKeys::altModifier, at));
    EXPECT_EQ (ops, (std::vector<int> { 0, 1 }));
}

TEST_F (LaneFixture, DropsAreParsedAndHostileOnesRefused)
{
    TrackLane lane (studio);
    lane.setBounds (0, 0, 1000, 60);
    lane.pixelsPerBeat = 10;
    std::vector<juce::String> got;
    lane.onItemDropped = [&] (const juce::String& k, const juce::String& p, double b) {
        got.push_back (k + "|" + p + "|" + juce::String (b));
    };
    auto details = [&] (const juce::String& text, int x) {
        return juce::DragAndDropTarget::SourceDetails (text, nullptr, { x, 10 });
    };
    EXPECT_FALSE (lane.isInterestedInDragSource (details ("CTX\ntrack\nx", 300)));
    EXPECT_FALSE (lane.isInterestedInDragSource (details ("single", 300)));
    lane.itemDropped (details ("CTX\ntrack\nx", 300));
    lane.itemDropped (details ("single", 300));
    lane.itemDropped (details (juce::String::repeatedString ("y", 1 << 20), 300));
    EXPECT_TRUE (got.empty());
    lane.itemDropped (details ("CRATE\nloop", 100));
    lane.itemDropped (details ("CRATE\nloop", 234));
    EXPECT_EQ (got, (std::vector<juce::String> { "CRATE|loop|0", "CRATE|loop|2" }));
}

namespace
{
struct RebuildFixture : LaneFixture
{
    juce::Component parent;
    LaneSet set;
    studio::Selection selection;
    std::set<int> muted, soloed;
    RowPlanInput input;
    RebuildHooks hooks;
    Song edited, take;

    RebuildFixture()
    {
        edited = test::smallSong (3);
        edited.buses.resize (2);
        edited.buses[0].id = "verb";
        edited.buses[1].id = "dly";
        take = test::smallSong (5);
        input.edited = &edited;
        input.take = &take;
        input.takePending = true;
        input.muted = &muted;
        input.soloed = &soloed;
        hooks.addLane = [this] (TrackLane& l) { parent.addAndMakeVisible (l); };
    }

    void rebuild() { rebuildLanes (set, studio, selection, input, hooks); }
};
} // namespace

TEST_F (RebuildFixture, RowsLayersAndBusRows)
{
    muted = { 4 };
    soloed = { 3 };
    rebuild();
    ASSERT_EQ (set.lanes.size(), 7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (set.lanes[i]->trackIndex, i);
    EXPECT_TRUE (set.lanes[3]->track->notes.empty());
    EXPECT_EQ (set.lanes[5]->trackIndex, -1);
    EXPECT_TRUE (set.lanes[5]->soloButton.getToggleState());
    EXPECT_TRUE (set.lanes[6]->muteButton.getToggleState());
    EXPECT_EQ (parent.getNumChildComponents(), 7);

    // A second rebuild retires the old lanes: hidden, parentless, deleted later.
    juce::Component::SafePointer<TrackLane> old (set.lanes[0]);
    rebuild();
    ASSERT_NE (old.getComponent(), nullptr);
    EXPECT_EQ (old->getParentComponent(), nullptr);
    runMessages();
    EXPECT_EQ (old.getComponent(), nullptr);

    // No tracks, no buses: no lanes, the hooks still run.
    Song empty;
    input.edited = &empty;
    input.take = nullptr;
    int layouts = 0;
    hooks.layout = [&] { ++layouts; };
    rebuild();
    EXPECT_EQ (set.lanes.size(), 0);
    EXPECT_EQ (layouts, 1);
}

TEST_F (RebuildFixture, SelectionSurvivesAndAMenuItemMayRebuildItsOwnLane)
{
    input.takePending = false;
    selection.noteSelection[1] = { 0 };
    selection.clipSelection[0] = { 0 };
    rebuild();
    EXPECT_EQ (selection.notesOf (1), studio::NoteIndices { 0 });
    EXPECT_EQ (set.lanes[1]->selectedNotes, std::set<size_t> { 0 });
    EXPECT_TRUE (selection.clipSelection.empty()); // clips do not survive

    // "Delete track" on lane 0 deletes its track and rebuilds from inside the callback.
    hooks.bindRow = [this] (TrackLane& lane, const LaneRow& row, int) {
        const int i = row.trackIndex;
        if (row.kind == RowKind::track)
            lane.onDeleteTrack = [this, i] {
                edited.tracks.erase (edited.tracks.begin() + i);
                rebuild();
            };
    };
    rebuild();
    set.lanes[0]->laneMenuAction (laneMenuId::deleteTrack);
    EXPECT_EQ (set.lanes.size(), 4); // 2 tracks + 2 buses
    runMessages();
    EXPECT_EQ (edited.tracks.size(), 2u);

    // Items whose lane goes on using itself after the callback (it repaints
    // its button): the rebuilt-away lane is still alive until the message loop.
    hooks.bindRow = [this] (TrackLane& lane, const LaneRow& row, int) {
        if (row.kind != RowKind::track)
            return;
        lane.onMute = lane.onSolo = [this] (bool) { rebuild(); };
    };
    rebuild();
    for (int item : { laneMenuId::mute, laneMenuId::solo })
    {
        juce::Component::SafePointer<TrackLane> lane (set.lanes[1]);
        lane->laneMenuAction (item);
        ASSERT_NE (lane.getComponent(), nullptr) << item;
        EXPECT_EQ (lane->getParentComponent(), nullptr) << item;
        runMessages();
        EXPECT_EQ (lane.getComponent(), nullptr) << item;
    }
}
