// The inspector bound over the services alone (no window): it points where
// the selection points, its VOL knob sets the song's gain and asks for its
// own repaint, its hints reach the status line and its close the view.
#include "../editing/EditingTestSupport.h"
#include "Support/RepaintAsks.h"
#include "rack/InspectorBindings.h"

using namespace mivodaw;

namespace
{
struct InspectorBindingFixture : test::EditingFixture
{
    test::ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    studio::WindowActions actions { studio };
    InspectorPanel inspector { studio };
    test::RepaintAsks* repaints = new test::RepaintAsks(); // the panel owns it

    InspectorBindingFixture()
    {
        rack::bindInspector (inspector, studio, actions, studio.hookRegistry);
        inspector.setBounds (0, 0, 360, 1000);
        inspector.setVisible (true);
        inspector.setCachedComponentImage (repaints);
    }
};
} // namespace

TEST_F (InspectorBindingFixture, ItPointsWithTheSelectionAndItsKnobSetsTheSong)
{
    open (test::smallSong (2));
    EXPECT_EQ (inspector.getSong(), &session.song);

    // The pointed track while any lane is selected, none otherwise.
    auto& selected = studio.currentSelection;
    selected.pointedTrack = 1;
    EXPECT_EQ (inspector.selectedTrack(), -1);
    selected.laneSelection = { 0, 1 };
    EXPECT_EQ (inspector.selectedTrack(), 1);

    // VOL: the song's gain, the save armed, the column repainted.
    session.saveCountdown = 0;
    repaints->asks = 0;
    inspector.setGainDb (1, -6.5);
    EXPECT_DOUBLE_EQ (session.song.tracks[1].gainDb, -6.5);
    EXPECT_EQ (session.saveCountdown, 30);
    EXPECT_GT (repaints->asks, 0);

    inspector.showHint ("T1  -  VOLUME -6.5 dB");
    EXPECT_EQ (lastStatus(), "T1  -  VOLUME -6.5 dB");

    studio.viewState.setPanel (studio::Panel::inspector, true);
    inspector.onClose();
    EXPECT_FALSE (studio.viewState.inspectorOpen);
    EXPECT_FALSE (inspector.isVisible());
}

// The I key's toggle: the column comes and goes with the view, an opening
// with no lane selected points the pointed track (within the song), the
// window is laid out again before the status line says which.
TEST_F (InspectorBindingFixture, TheToggleOpensTheColumnPointsATrackAndSaysWhich)
{
    open (test::smallSong (3));
    inspector.setVisible (false);
    auto& selected = studio.currentSelection;
    struct Case { std::set<int> lanes; int pointed; bool open; std::vector<int> pointedTo; const char* status; };
    const Case cases[] = {
        { {}, 7, true, { 2 }, "INSPECTOR - the pointed lane's cards (I closes)" }, // kept within the song
        { {}, 1, false, {}, "inspector closed" },
        { { 0 }, 1, true, {}, "INSPECTOR - the pointed lane's cards (I closes)" }, // a lane selected: no pointing
        { { 0 }, 1, false, {}, "inspector closed" },
    };
    for (const auto& c : cases)
    {
        selected.laneSelection = c.lanes;
        selected.pointedTrack = c.pointed;
        std::vector<int> pointedTo;
        juce::StringArray order;
        const auto before = lastStatus();
        const auto layoutHeard = studio.viewState.layout.listen ([&] (bool) { order.add ("layout:" + lastStatus()); });
        rack::toggleInspector (inspector, studio, [&] (int t) { pointedTo.push_back (t); order.add ("point"); });
        EXPECT_EQ (studio.viewState.inspectorOpen, c.open) << c.status;
        EXPECT_EQ (inspector.isVisible(), c.open) << c.status;
        EXPECT_EQ (pointedTo, c.pointedTo) << c.status;
        EXPECT_EQ (order.joinIntoString ("|"), (c.pointedTo.empty() ? juce::String() : juce::String ("point|")) + "layout:" + before)
            << c.status; // laid out before the line changed
        EXPECT_EQ (lastStatus(), c.status);
    }
}

// The I key's command is the inspector's own: bound by its binding, a press
// of I opens the column, points a track and says so; a second press closes
// it; the layout runs on each.
TEST_F (InspectorBindingFixture, TheIKeysCommandIsTheInspectorsOwnToggle)
{
    open (test::smallSong (3));
    inspector.setVisible (false);
    std::vector<int> pointedTo;
    int layouts = 0;
    const auto layoutHeard = studio.viewState.layout.listen ([&layouts] (bool) { ++layouts; });
    rack::bindInspectorToggle (inspector, studio, [&] (int t) { pointedTo.push_back (t); });
    ASSERT_TRUE (studio.commandTable.isEnabled ("view.inspector"));

    struct Case { bool open; std::vector<int> pointedTo; const char* status; };
    const Case cases[] = {
        { true, { 0 }, "INSPECTOR - the pointed lane's cards (I closes)" },
        { false, { 0 }, "inspector closed" },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (studio.commandTable.keyPressed (juce::KeyPress ('i', 0, 'i'))) << c.status;
        EXPECT_EQ (studio.viewState.inspectorOpen, c.open) << c.status;
        EXPECT_EQ (inspector.isVisible(), c.open) << c.status;
        EXPECT_EQ (pointedTo, c.pointedTo) << c.status;
        EXPECT_EQ (lastStatus(), c.status);
    }
    EXPECT_EQ (layouts, 2);
}
