// Lane families and the lens in the whole window: a 16-lane song gets its
// families, the lens folds and hides lanes and gives the user's folds back,
// fold all and unfold all keep the view state, and the menu items follow.
#include "MainWindowTestSupport.h"
#include "base/UiSettings.h"
#include "studio/ViewState.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
Song sixteenLanes()
{
    Song s;
    s.lengthBars = 8;
    for (const char* name : { "Kick", "Snare", "Hats", "Bass", "Lead Vocal", "Vox Double", "Choir", "Pad", "Sketch 1", "Sketch 2", "Keys",
                              "Spectral A", "Spectral B", "Strings", "Sub Bass", "FX" })
    {
        SongTrack t;
        t.id = t.name = name;
        t.sourceRef = "test_sine";
        // The window folds away only families without content: the vocals,
        // sketches and spectral lanes are still empty.
        const auto word = juce::String (name).toLowerCase();
        if (word.contains ("vo") || word.contains ("choir") || word.contains ("sketch") || word.contains ("spectral"))
        {
            s.tracks.push_back (t);
            continue;
        }
        for (int i = 0; i < 8; ++i)
        {
            SongNote n;
            n.start = i * 4.0;
            n.len = 2.0;
            n.pitch = 40 + i * 3;
            t.notes.push_back (n);
        }
        s.tracks.push_back (t);
    }
    return s;
}
} // namespace

TEST_F (WindowFixture, TheLensFoldsFamiliesAndGivesTheFoldsBack)
{
    saveSong (sixteenLanes(), root.getChildFile ("songs/big.json"));
    setUiSetting ("lastSong", "big");
    auto w = openWindow();
    w->setSize (1600, 1000);
    ASSERT_EQ (w->session.songName, "big");
    ASSERT_EQ (w->views.laneFamilies.size(), 4u);
    auto& table = w->studio.commandTable;
    EXPECT_TRUE (table.isEnabled ("view.foldAll"));
    EXPECT_FALSE (table.isEnabled ("view.unfoldAll"));
    EXPECT_FALSE (table.isEnabled ("view.lensTouched")) << "no take on the stand";
    EXPECT_FALSE (table.isEnabled ("view.lensOff"));

    // The user folds the sketches; the low-end lens keeps only the kit open.
    w->views.foldedFamilies = { "sketches" };
    EXPECT_EQ (w->setLens ("low"), 1);
    EXPECT_EQ (w->statusLabel.getText(), "LENS: the low end - 1 of 4 families shown (View > Lens off brings your folds back)");
    EXPECT_EQ (w->views.foldedFamilies, (std::set<juce::String> { "vocals", "sketches", "spectral" }));
    EXPECT_FALSE (w->views.laneHidden[0]);
    EXPECT_TRUE (w->views.laneHidden[4]);
    EXPECT_FALSE (w->lanes[4]->isVisible());
    EXPECT_TRUE (w->lanes[3]->isVisible()); // a lane of no family stays
    EXPECT_TRUE (table.isEnabled ("view.lensOff"));
    test::shoot (*w, "lens_low_16_lanes.png");

    // The lens saves no view state; lens off brings the user's folds back.
    const auto file = home.getChildFile (".config/mivodaw/view_state.json");
    EXPECT_TRUE (studio::readViewState (file, "big").folds.empty());
    EXPECT_TRUE (table.run ("view.lensOff"));
    EXPECT_EQ (w->statusLabel.getText(), "lens off - your folds are back");
    EXPECT_EQ (w->views.foldedFamilies, (std::set<juce::String> { "sketches" }));
    EXPECT_FALSE (w->views.laneHidden[4]);
    EXPECT_TRUE (w->views.laneHidden[8]);

    // Fold all and unfold all are the user's own folds: saved.
    EXPECT_TRUE (table.run ("view.foldAll"));
    EXPECT_EQ (studio::readViewState (file, "big").folds, (std::set<juce::String> { "kit", "vocals", "sketches", "spectral" }));
    EXPECT_TRUE (table.run ("view.unfoldAll"));
    EXPECT_TRUE (studio::readViewState (file, "big").folds.empty());
    EXPECT_FALSE (table.isEnabled ("view.unfoldAll"));
}

TEST_F (WindowFixture, TwelveLanesHaveNoFamiliesToLookThrough)
{
    auto s = sixteenLanes();
    s.tracks.resize (12);
    saveSong (s, root.getChildFile ("songs/twelve.json"));
    setUiSetting ("lastSong", "twelve");
    auto w = openWindow();
    ASSERT_EQ (w->session.songName, "twelve");
    EXPECT_TRUE (w->views.laneFamilies.empty());
    for (const char* id : { "view.foldAll", "view.unfoldAll", "view.lensTouched", "view.lensLow", "view.lensOff" })
        EXPECT_FALSE (w->studio.commandTable.isEnabled (id)) << id;
    EXPECT_EQ (w->setLens ("low"), -1);
    EXPECT_EQ (w->statusLabel.getText(), "no families to look through (the fold lives past 12 lanes)");
}
