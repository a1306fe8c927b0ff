// The views that keep one track as their subject over the services alone
// (no window): the rack's chain, the current lane, the pointed track the
// inspector shows, the picked lanes, the piano roll's notes and the score's
// focused staff. Pointed at a track, each stays on it when a lane above it is
// moved below it, when that move is undone and redone, when another track is
// copied or deleted and that delete undone, and when the song's file comes
// back from another window with the tracks in another order; when its own
// track is deleted it goes where its kind of view goes.
#include "editing/TrackCommands.h"
#include "rack/InspectorBindings.h"
#include "rack/RackBindings.h"
#include "rack/RackDesk.h"
#include "roll/RollBindings.h"
#include "score/ScoreBindings.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct TrackSubjectsFixture : BareStudioFixture
{
    FxRackPanel rack { studio };
    rack::RackDesk desk { rack, studio };
    InspectorPanel inspector { studio };
    PianoRollEditor roll;
    ScorePage page { studio };
    editing::EditContext edit { studio.songSession, studio.currentSelection };

    TrackSubjectsFixture()
    {
        // As the window does: the session reselects in the studio's selection.
        studio.songSession.selection = &studio.currentSelection;
        rack::bindRack (rack, studio, actions, studio.hookRegistry, {});
        desk.bind (actions, { [] (int) {} });
        rack::bindInspector (inspector, studio, actions, studio.hookRegistry);
        roll::bindPianoRoll (roll, studio, actions, studio.hookRegistry);
        bindScore (page, studio, actions, studio.hookRegistry);

        // T0 .. T3, each with a chain of its own length (T1's has two effects).
        auto s = smallSong (4);
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k <= i; ++k)
            {
                SongFx delay;
                delay.id = "delay";
                s.tracks[(size_t) i].fx.push_back (delay);
            }
        const auto file = root.getChildFile ("songs/subjects.json");
        saveSong (s, file);
        EXPECT_TRUE (studio.songSession.loadSong (file));
        page.song = &studio.songSession.song;
    }

    juce::String nameAt (int track) const
    {
        const auto& tracks = studio.songSession.song.tracks;
        return juce::isPositiveAndBelow (track, (int) tracks.size()) ? tracks[(size_t) track].name : juce::String();
    }
    juce::StringArray order() const
    {
        juce::StringArray names;
        for (const auto& t : studio.songSession.song.tracks)
            names.add (t.name);
        return names;
    }
};

struct Subject
{
    const char* what;
    std::function<void (TrackSubjectsFixture&, int track)> point;
    // The track the view shows, by name ("" for none).
    std::function<juce::String (TrackSubjectsFixture&)> shows;
    // What it shows once its own track (T1, between T0 and T2) is deleted.
    juce::String afterItsTrackWent;
};

const std::vector<Subject> subjects {
    { "the rack",
      [] (TrackSubjectsFixture& f, int t) { f.actions.openTrackRackAction (t, 0); },
      [] (TrackSubjectsFixture& f)
      {
          // The chain it edits and the modules it shows must be the same track's.
          const auto label = f.rack.targetLabel();
          const auto* chain = f.rack.pluginList();
          const bool ownChain = f.rack.kind == FxRackPanel::Kind::track && chain != nullptr
                                && chain == &f.studio.songSession.song.tracks[(size_t) f.rack.targetIndex].fx;
          return ownChain && f.rack.modules.size() == (int) chain->size() ? label : label + " (modules of another chain)";
      },
      "T2" },
    { "the current lane",
      [] (TrackSubjectsFixture& f, int t) { f.studio.currentSelection.selectedTrack = t; },
      [] (TrackSubjectsFixture& f) { return f.nameAt (f.studio.currentSelection.selectedTrack); },
      "T2" },
    { "the inspector's pointed track",
      [] (TrackSubjectsFixture& f, int t)
      {
          f.studio.currentSelection.pointedTrack = t;
          f.studio.currentSelection.laneSelection = { t };
      },
      [] (TrackSubjectsFixture& f) { return f.nameAt (f.inspector.selectedTrack ? f.inspector.selectedTrack() : -1); },
      "" }, // its lane is no longer picked: the inspector shows none
    { "the picked lanes",
      [] (TrackSubjectsFixture& f, int t) { f.studio.currentSelection.laneSelection = { t }; },
      [] (TrackSubjectsFixture& f)
      {
          juce::StringArray names;
          for (int lane : f.studio.currentSelection.laneSelection)
              names.add (f.nameAt (lane));
          return names.joinIntoString (",");
      },
      "" },
    { "the piano roll",
      [] (TrackSubjectsFixture& f, int t) { f.roll.bindTrack (&f.studio.songSession.song, t, false); },
      [] (TrackSubjectsFixture& f) { return f.roll.boundTrackName(); },
      "T2" },
    { "the score's focused staff",
      [] (TrackSubjectsFixture& f, int t) { f.page.focusStaff = t; },
      [] (TrackSubjectsFixture& f) { return f.nameAt (f.page.focusStaff); },
      "" },
};

struct Step
{
    const char* what;
    std::function<void (TrackSubjectsFixture&)> run;
    juce::StringArray order; // the song's tracks after it
};

const std::vector<Step> steps {
    { "T0's lane dragged below T1's", [] (TrackSubjectsFixture& f) { editing::moveTrack (f.edit, 0, 2, true); }, { "T1", "T0", "T2", "T3" } },
    { "the move undone", [] (TrackSubjectsFixture& f) { f.studio.songSession.undo(); }, { "T0", "T1", "T2", "T3" } },
    { "the move redone", [] (TrackSubjectsFixture& f) { f.studio.songSession.redo(); }, { "T1", "T0", "T2", "T3" } },
    { "undone again", [] (TrackSubjectsFixture& f) { f.studio.songSession.undo(); }, { "T0", "T1", "T2", "T3" } },
    { "T3 dragged to the top", [] (TrackSubjectsFixture& f) { editing::moveTrack (f.edit, 3, -1, true); }, { "T3", "T0", "T1", "T2" } },
    { "T3 deleted", [] (TrackSubjectsFixture& f) { editing::deleteTrackAt (f.edit, 0); }, { "T0", "T1", "T2" } },
    { "the delete undone", [] (TrackSubjectsFixture& f) { f.studio.songSession.undo(); }, { "T3", "T0", "T1", "T2" } },
    { "T3 copied", [] (TrackSubjectsFixture& f) { editing::duplicateTrack (f.edit, 0); }, { "T3", "T3 2", "T0", "T1", "T2" } },
    { "the copy undone", [] (TrackSubjectsFixture& f) { f.studio.songSession.undo(); }, { "T3", "T0", "T1", "T2" } },
    { "T2 deleted below it", [] (TrackSubjectsFixture& f) { editing::deleteTrackAt (f.edit, 3); }, { "T3", "T0", "T1" } },
    { "the file adopted with its tracks the other way round", [] (TrackSubjectsFixture& f)
      {
          auto& session = f.studio.songSession;
          auto reversed = session.song;
          std::reverse (reversed.tracks.begin(), reversed.tracks.end());
          saveSong (reversed, session.songFile);
          session.reloadSongFromDisk();
      },
      { "T1", "T0", "T3" } },
};
} // namespace

TEST_F (TrackSubjectsFixture, EachViewStaysOnItsTrackAcrossMovesUndoAndDeletes)
{
    for (const auto& subject : subjects)
    {
        SCOPED_TRACE (subject.what);
        subject.point (*this, 1);
        ASSERT_EQ (subject.shows (*this), juce::String ("T1"));
    }
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.run (*this);
        ASSERT_EQ (order(), step.order);
        for (const auto& subject : subjects)
            EXPECT_EQ (subject.shows (*this), juce::String ("T1")) << subject.what;
    }
}

TEST_F (TrackSubjectsFixture, AViewWhoseTrackIsDeletedGoesWhereItsKindGoes)
{
    for (const auto& subject : subjects)
    {
        SCOPED_TRACE (subject.what);
        studio.songSession.undo(); // nothing to undo the first time round
        ASSERT_EQ (order(), (juce::StringArray { "T0", "T1", "T2", "T3" }));
        subject.point (*this, 1);
        ASSERT_EQ (subject.shows (*this), juce::String ("T1"));
        editing::deleteTrackAt (edit, 1);
        EXPECT_EQ (subject.shows (*this), subject.afterItsTrackWent);
    }
}

TEST_F (TrackSubjectsFixture, TheRackOnTheLastTrackLeftShowsTheMasterOnceItGoes)
{
    while (studio.songSession.song.tracks.size() > 1)
        editing::deleteTrackAt (edit, 1);
    actions.openTrackRackAction (0, 0);
    ASSERT_EQ (rack.targetLabel(), juce::String ("T0"));
    editing::deleteTrackAt (edit, 0);
    EXPECT_EQ (rack.kind, FxRackPanel::Kind::master);
    EXPECT_EQ (rack.targetLabel(), juce::String ("MASTER"));
}
} // namespace mivodaw::test
