// The lane view in the whole window: ctrl+wheel over a lane changes the
// lane scale and keeps it in view_state.json under the song's name; the
// song brings it back when it is opened again, in this window or the next.
#include "MainWindowTestSupport.h"
#include "base/UiSettings.h"
#include "studio/ViewStateFile.h"

using namespace mivodaw;
using test::WindowFixture;

TEST_F (WindowFixture, TheWheelKeepsTheLaneScaleWithTheSong)
{
    const auto file = home.getChildFile (".config/mivodaw/view_state.json");
    juce::String first;
    {
        auto w = openWindow();
        w->setSize (1600, 900);
        ASSERT_FALSE (w->lanes.isEmpty());
        first = w->session.songName;
        ASSERT_TRUE (first.isNotEmpty());
        EXPECT_FALSE (file.exists()); // opening a song writes nothing

        w->lanes[0]->onHeightWheel (1.0, true);
        w->lanes[0]->onHeightWheel (1.0, true);
        EXPECT_NEAR (w->views.laneScale, 1.2544f, 1e-4);
        EXPECT_NEAR (studio::readViewState (file, first).scale, 1.2544, 1e-4);

        // Another song starts from its own view (none kept: scale 1) ...
        const auto other = root.getChildFile ("songs/v1_test.json");
        w->session.loadSong (other);
        w->session.afterSongOpened();
        ASSERT_TRUE (pumpUntil ([&] { return ! w->session.songOpenPhasePending && w->session.songName == "v1_test"; }, 10000));
        w->laneStack.binder.rebuild();
        EXPECT_FLOAT_EQ (w->views.laneScale, 1.0f);
        // ... and shrinking it there leaves the first song's keys alone.
        w->lanes[0]->onHeightWheel (-1.0, true);
        EXPECT_NEAR (studio::readViewState (file, "v1_test").scale, 0.892857, 1e-4);
        EXPECT_NEAR (studio::readViewState (file, first).scale, 1.2544, 1e-4);
    }

    // The next window opening the first song restores its scale.
    setUiSetting ("lastSong", first);
    auto w = openWindow();
    ASSERT_EQ (w->session.songName, first);
    EXPECT_NEAR (w->views.laneScale, 1.2544f, 1e-4);
}

TEST_F (WindowFixture, AnOpeningSongGetsItsFoldsScaleAndViewBack)
{
    const auto file = home.getChildFile (".config/mivodaw/view_state.json");
    file.getParentDirectory().createDirectory();
    file.replaceWithText (R"({"demo_track|folds":",kit,,vocals","demo_track|scale":9,"demo_track|view":"8.0000,40.0000"})");
    setUiSetting ("lastSong", "demo_track");
    auto w = openWindow();
    ASSERT_EQ (w->session.songName, "demo_track");
    EXPECT_EQ (w->views.foldedFamilies, (std::set<juce::String> { "kit", "vocals" }));
    EXPECT_FLOAT_EQ (w->views.laneScale, 3.2f);
    EXPECT_DOUBLE_EQ (w->viewState.pixelsPerBeat, 40.0);
    EXPECT_DOUBLE_EQ (w->viewState.viewStartBeat, 8.0);
}

// The header's row buttons change the lane scale like the wheel does, and
// each press is kept with the song at once.
TEST_F (WindowFixture, TheRowButtonsKeepTheLaneScaleWithTheSong)
{
    const auto file = home.getChildFile (".config/mivodaw/view_state.json");
    auto w = openWindow();
    w->setSize (1600, 900);
    const auto name = w->session.songName;
    ASSERT_TRUE (name.isNotEmpty());
    EXPECT_FALSE (file.exists());

    auto& v = w->views;
    const struct
    {
        const char* what;
        juce::Button& button;
        double scale; // kept after the press
    } presses[] = {
        { "taller", v.tallerRowsButton, 1.12 },   { "taller again", v.tallerRowsButton, 1.2544 },
        { "shorter", v.shorterRowsButton, 1.12 }, { "fit", v.fitRowsButton, 1.0 },
        { "shorter from fit", v.shorterRowsButton, 0.892857 },
    };
    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.what);
        p.button.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return std::abs (v.laneScale - (float) p.scale) < 1e-4f; }, 5000));
        ASSERT_TRUE (file.exists());
        EXPECT_NEAR (studio::readViewState (file, name).scale, p.scale, 1e-4);
    }
}
