// Lane families and the lens in the whole window: a 16-lane song gets its
// families, the lens folds and hides lanes and gives the user's folds back,
// fold all and unfold all keep the view state, and the menu items follow.
#include "MainWindowTestSupport.h"
#include "base/UiSettings.h"
#include "studio/ViewStateFile.h"
#include "lanes/GroupBar.h"
#include <juce_audio_formats/juce_audio_formats.h>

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
        // Every lane plays: a folded family hides lanes full of material.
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

// A pending take that changes the given lanes (one added note each).
void pendingTakeTouching (MainComponent& w, std::initializer_list<int> touched)
{
    w.takeStand.hasPendingTake = true;
    w.takeStand.takeChanges = {};
    w.takeStand.takeChanges.tracks.resize (w.session.song.tracks.size());
    for (const int lane : touched)
        w.takeStand.takeChanges.tracks[(size_t) lane].added.push_back (SongNote {});
}

bool ticked (const studio::CommandTable& table, const char* id)
{
    const auto* c = table.find (id);
    return c != nullptr && c->ticked && c->ticked();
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
    EXPECT_EQ (w->laneStack.setLens ("low"), 1);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "LENS: the low end - 1 of 4 families shown (View > Lens off brings your folds back)");
    EXPECT_EQ (w->views.foldedFamilies, (std::set<juce::String> { "vocals", "sketches", "spectral" }));
    EXPECT_FALSE (w->views.laneHidden[0]);
    EXPECT_TRUE (w->views.laneHidden[4]);
    EXPECT_FALSE (w->lanes[4]->isVisible());
    EXPECT_TRUE (w->lanes[3]->isVisible()); // a lane of no family stays
    EXPECT_TRUE (table.isEnabled ("view.lensOff"));
    EXPECT_TRUE (ticked (table, "view.lensLow"));
    EXPECT_FALSE (ticked (table, "view.lensTouched"));
    for (int lane : { 4, 5, 6, 8, 9, 11, 12 }) // the vocals, sketches and spectral lanes, all with notes
        EXPECT_TRUE (w->views.laneHidden[(size_t) lane]) << lane;
    ASSERT_EQ (w->views.familyHeaders.size(), 4);
    EXPECT_FALSE (w->views.familyHeaders[0]->folded);
    EXPECT_TRUE (w->views.familyHeaders[1]->folded);
    EXPECT_TRUE (w->views.familyHeaders[1]->isVisible());
    test::shoot (*w, "lens_low_16_lanes.png");

    // The lens saves no view state; lens off brings the user's folds back.
    const auto file = home.getChildFile (".config/mivodaw/view_state.json");
    EXPECT_TRUE (studio::readViewState (file, "big").folds.empty());
    EXPECT_TRUE (table.run ("view.lensOff"));
    EXPECT_FALSE (ticked (table, "view.lensLow"));
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "lens off - your folds are back");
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
    EXPECT_EQ (w->laneStack.setLens ("low"), -1);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "no families to look through (the fold lives past 12 lanes)");
}

// The family headers: a touched lane keeps its folded family open with both
// flags; the muted flag needs every lane; the header's toggle is the user's
// own fold (saved), refused while the take is heard; a take that goes turns
// the "touched" lens off.
TEST_F (WindowFixture, FamilyHeadersCarryTheirFlagsAndFoldTheFamily)
{
    saveSong (sixteenLanes(), root.getChildFile ("songs/big.json"));
    setUiSetting ("lastSong", "big");
    auto w = openWindow();
    w->setSize (1600, 1000);
    ASSERT_EQ (w->session.songName, "big");
    ASSERT_EQ (w->views.familyHeaders.size(), 4);
    auto& kit = *w->views.familyHeaders[0];   // Kick, Snare, Hats
    auto& vocals = *w->views.familyHeaders[1]; // lanes 4..6
    EXPECT_EQ (kit.name, "kit");

    // A take touching Snare: the touched lens keeps only the kit open.
    pendingTakeTouching (*w, { 1 });
    w->laneStack.applyFolds();
    EXPECT_TRUE (kit.ghost);
    EXPECT_EQ (w->laneStack.setLens ("touched"), 1);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "LENS: what the take touched - 1 of 4 families shown (View > Lens off brings your folds back)");
    EXPECT_TRUE (ticked (w->studio.commandTable, "view.lensTouched"));
    EXPECT_TRUE (w->views.laneHidden[4]);

    // Folding the kit by hand while Snare is touched: folded and touched, still open.
    kit.onFold();
    EXPECT_TRUE (kit.folded);
    EXPECT_TRUE (kit.ghost);
    EXPECT_FALSE (w->views.laneHidden[0]);
    EXPECT_TRUE (w->lanes[2]->isVisible());

    // Muting every vocal lane sets the flag; unmuting one clears it.
    for (int lane : { 4, 5, 6 })
        w->engineLink.mutedTracks.insert (lane);
    w->laneStack.applyFolds();
    EXPECT_TRUE (vocals.allMuted);
    w->engineLink.mutedTracks.erase (5);
    w->engineLink.soloedTracks.insert (6);
    w->laneStack.applyFolds();
    EXPECT_FALSE (vocals.allMuted);
    EXPECT_TRUE (vocals.anySoloed);

    // The take goes: the touched lens goes with it and the folds come back.
    w->takeStand.hasPendingTake = false;
    w->takeStand.takeChanges = {};
    w->laneStack.applyFolds();
    EXPECT_TRUE (w->viewState.lensKind.isEmpty());
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "lens off - your folds are back");
    EXPECT_FALSE (kit.ghost);

    // The header's toggle is the user's fold, saved with the view.
    const auto file = home.getChildFile (".config/mivodaw/view_state.json");
    w->views.familyHeaders[2]->onFold(); // sketches
    EXPECT_TRUE (w->views.foldedFamilies.count ("sketches"));
    EXPECT_TRUE (w->views.laneHidden[8]);
    EXPECT_TRUE (studio::readViewState (file, "big").folds.count ("sketches"));
    w->views.familyHeaders[2]->onFold();
    EXPECT_FALSE (w->views.laneHidden[8]);
    EXPECT_FALSE (studio::readViewState (file, "big").folds.count ("sketches"));

    // While the take is heard the toggle only says why it does nothing.
    w->takeStand.auditioningTake = true;
    w->views.familyHeaders[2]->onFold();
    EXPECT_FALSE (w->views.foldedFamilies.count ("sketches"));
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "this is the TAKE preview - KEEP to apply it, then edit");
    w->takeStand.auditioningTake = false;
}

// A song group's bar trims the group's gain by the steps it is dragged
// (clamped at 24 dB); the drag takes one undo step at its start and arms
// the save at its end; while the take is heard the trim and the keys only
// say why they do nothing.
TEST_F (WindowFixture, AGroupBarTrimsItsGroupLikeAVca)
{
    auto s = sixteenLanes();
    SongGroup g;
    g.name = "drums";
    g.tracks = { "Kick", "Snare", "Hats" };
    g.gainDb = -4.0;
    s.groups = { g };
    saveSong (s, root.getChildFile ("songs/grouped.json"));
    setUiSetting ("lastSong", "grouped");
    auto w = openWindow();
    w->setSize (1600, 1000);
    ASSERT_EQ (w->session.songName, "grouped");
    ASSERT_EQ (w->views.familyHeaders.size(), 1);
    GroupBar* bar = w->views.familyHeaders[0];
    EXPECT_EQ (bar->name, "drums");
    EXPECT_EQ (bar->laneCount, 3);
    ASSERT_TRUE (bar->hasGain);
    EXPECT_DOUBLE_EQ (bar->gainDb, -4.0);
    EXPECT_EQ (bar->memberColours.size(), 3u);

    const auto undoDepth = w->session.history.undoTexts.size();
    w->session.saveCountdown = 0;
    bar->onGestureStart();
    bar->onTrim (2.5);
    EXPECT_DOUBLE_EQ (w->session.song.groups[0].gainDb, -1.5);
    EXPECT_DOUBLE_EQ (bar->gainDb, -1.5);
    bar->onTrim (40.0);
    EXPECT_DOUBLE_EQ (w->session.song.groups[0].gainDb, 24.0);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "family drums trim: 24.0 dB (VCA)");
    EXPECT_EQ (w->session.history.undoTexts.size(), undoDepth + 1);
    EXPECT_EQ (w->session.saveCountdown, 0);
    bar->onGestureEnd();
    EXPECT_EQ (w->session.saveCountdown, 30);

    // M mutes the whole family in the song and on the lanes; S solos it.
    bar->onMute (true);
    for (int lane : { 0, 1, 2 })
    {
        EXPECT_TRUE (w->session.song.tracks[(size_t) lane].muted) << lane;
        EXPECT_TRUE (w->lanes[lane]->muteButton.getToggleState()) << lane;
    }
    EXPECT_FALSE (w->session.song.tracks[3].muted);
    EXPECT_TRUE (bar->allMuted);
    bar->onSolo (true);
    EXPECT_EQ (w->engineLink.soloedTracks, (std::set<int> { 0, 1, 2 }));
    EXPECT_TRUE (bar->anySoloed);
    bar->onSolo (false);
    bar->onMute (false);
    EXPECT_FALSE (w->session.song.tracks[1].muted);

    // The take heard: the trim is refused, the keys only say so (the bars are made again).
    w->takeStand.takeSong = w->session.song;
    w->takeStand.auditioningTake = true;
    w->laneStack.rebuildGroups();
    ASSERT_EQ (w->views.familyHeaders.size(), 1);
    bar = w->views.familyHeaders[0];
    bar->onTrim (-3.0);
    EXPECT_DOUBLE_EQ (w->session.song.groups[0].gainDb, 24.0);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "the take is on the stand - KEEP it (or PASS) before editing the song");
    bar->onMute (true);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "this is the TAKE preview - KEEP to apply it, then edit");
    EXPECT_FALSE (w->session.song.tracks[0].muted);
    w->takeStand.auditioningTake = false;
}

// A bar whose own handler rebuilds the lanes is taken off the window at once
// and deleted only by the message posted after the handler returned.
TEST_F (WindowFixture, ABarThatRebuildsTheLanesOutlivesItsHandler)
{
    saveSong (sixteenLanes(), root.getChildFile ("songs/big.json"));
    setUiSetting ("lastSong", "big");
    auto w = openWindow();
    w->setSize (1600, 1000);
    ASSERT_EQ (w->views.familyHeaders.size(), 4);
    juce::Component::SafePointer<GroupBar> bar (w->views.familyHeaders[0]);
    bool seenAfter = false;
    bar->onMute = [&, raw = bar.getComponent()] (bool) {
        w->laneStack.binder.rebuild();
        // Still alive here: its fields are read after the rebuild.
        seenAfter = raw->name == "kit" && raw->getParentComponent() == nullptr;
    };
    bar->setBounds (0, 0, 600, 18);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> m (170, 9);
    bar->mouseDown (juce::MouseEvent (source, m, juce::ModifierKeys::leftButtonModifier, 0, 0, 0, 0, 0, bar, bar, juce::Time(), m, juce::Time(), 1, false));
    bar->mouseUp (juce::MouseEvent (source, m, juce::ModifierKeys::leftButtonModifier, 0, 0, 0, 0, 0, bar, bar, juce::Time(), m, juce::Time(), 1, false));
    EXPECT_TRUE (seenAfter);
    EXPECT_NE (bar.getComponent(), nullptr);
    EXPECT_EQ (w->views.familyHeaders.size(), 4);
    EXPECT_NE (w->views.familyHeaders[0], bar.getComponent());
    pump (50);
    EXPECT_EQ (bar.getComponent(), nullptr) << "deleted by the posted message";
}

// An audio file dropped on a lane of a folded family opens that family (and
// saves it open) so the clip is seen where it landed; other folds stay.
TEST_F (WindowFixture, ADropOnAFoldedLaneOpensItsFamily)
{
    saveSong (sixteenLanes(), root.getChildFile ("songs/big.json"));
    setUiSetting ("lastSong", "big");
    auto w = openWindow();
    w->setSize (1600, 1000);
    ASSERT_EQ (w->session.songName, "big");

    const auto wav = root.getChildFile ("songs/media/hit.wav");
    wav.getParentDirectory().createDirectory();
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (wav), 44100, 1, 16, {}, 0));
        juce::AudioBuffer<float> quiet (1, 44100);
        quiet.clear();
        writer->writeFromAudioSampleBuffer (quiet, 0, quiet.getNumSamples());
    }

    w->views.foldedFamilies = { "kit", "sketches" };
    w->laneStack.applyFolds();
    ASSERT_TRUE (w->views.laneHidden[1]);
    w->importDesk.drops.place (wav, wav, 1, 0.0, {}); // on Snare
    EXPECT_EQ (w->views.foldedFamilies, (std::set<juce::String> { "sketches" }));
    EXPECT_FALSE (w->views.laneHidden[1]);
    EXPECT_TRUE (w->lanes[1]->isVisible());
    const auto file = home.getChildFile (".config/mivodaw/view_state.json");
    EXPECT_EQ (studio::readViewState (file, "big").folds, (std::set<juce::String> { "sketches" }));

    // An unreadable file lands nowhere and opens nothing.
    const auto broken = root.getChildFile ("songs/media/broken.wav");
    broken.replaceWithText ("not audio");
    const auto sketchLane = w->views.laneFamilies[2].firstLane;
    w->importDesk.drops.place (broken, broken, sketchLane, 0.0, {});
    EXPECT_EQ (w->views.foldedFamilies, (std::set<juce::String> { "sketches" }));
}
