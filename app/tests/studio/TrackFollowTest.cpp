// Where each track went when the track list changed: the index changes of
// the track commands added up, and a replaced song's tracks found again by
// identity; and the edit's notice that carries it to the views that keep a
// track by index.
#include "BareStudioFixture.h"
#include "editing/TrackCommands.h"
#include "studio/IndexRemap.h"

namespace mivodaw::test
{
namespace
{
using studio::IndexChange;
using studio::TrackFollow;
using FollowKind = IndexChange::Kind;

Song namedTracksSong (const juce::StringArray& names)
{
    Song s;
    for (const auto& n : names)
    {
        SongTrack t;
        t.name = n;
        s.tracks.push_back (t);
    }
    return s;
}
} // namespace

TEST (TrackFollow, TheChangesOfOneEditAddUp)
{
    struct Case
    {
        const char* what;
        int before;
        std::vector<IndexChange> changes;
        std::vector<int> to;
        int count;
    };
    for (const auto& c : std::vector<Case> {
             { "nothing", 3, {}, { 0, 1, 2 }, 3 },
             { "a move down", 3, { { FollowKind::move, 0, 2 } }, { 2, 0, 1 }, 3 },
             { "a removal", 3, { { FollowKind::removal, 1, 0 } }, { 0, -1, 1 }, 2 },
             { "a copy", 3, { { FollowKind::copy, 1, 0 } }, { 0, 1, 3 }, 4 },
             { "two tracks dropped in at 1", 3, { { FollowKind::insertion, 1, 0 }, { FollowKind::insertion, 2, 0 } }, { 0, 3, 4 }, 5 },
             { "a move, then the moved one removed", 3, { { FollowKind::move, 2, 0 }, { FollowKind::removal, 0, 0 } }, { 0, 1, -1 }, 2 },
         })
    {
        auto f = TrackFollow::unchanged (c.before);
        for (const auto& change : c.changes)
            f.then (change);
        EXPECT_EQ (f.to, c.to) << c.what;
        EXPECT_EQ (f.trackCount, c.count) << c.what;
        EXPECT_EQ (f.moved(), ! c.changes.empty()) << c.what;
    }
}

TEST (TrackFollow, ASubjectWhoseTrackWentTakesTheOneInItsPlace)
{
    auto middle = TrackFollow::unchanged (3);
    middle.then ({ FollowKind::removal, 1, 0 });
    EXPECT_EQ (middle.subjectAfter (1), 1); // the third track, now second
    EXPECT_TRUE (middle.went (1));
    EXPECT_FALSE (middle.went (2));
    EXPECT_EQ (middle.subjectAfter (2), 1);

    auto last = TrackFollow::unchanged (3);
    last.then ({ FollowKind::removal, 2, 0 });
    EXPECT_EQ (last.subjectAfter (2), 1); // the last one left

    auto only = TrackFollow::unchanged (1);
    only.then ({ FollowKind::removal, 0, 0 });
    EXPECT_EQ (only.subjectAfter (0), -1); // no track left

    // An index that named no track (none, a bus code, past the end) stays as it is.
    for (int k : { -1, -3, 7 })
    {
        EXPECT_EQ (middle.subjectAfter (k), k);
        EXPECT_FALSE (middle.went (k));
    }
}

TEST (TrackFollow, AReplacedSongsTracksAreFoundByIdentity)
{
    struct Case
    {
        const char* what;
        juce::StringArray before, after;
        std::vector<int> to;
    };
    for (const auto& c : std::vector<Case> {
             { "the same", { "A", "B", "C" }, { "A", "B", "C" }, { 0, 1, 2 } },
             { "turned round", { "A", "B", "C" }, { "C", "A", "B" }, { 1, 2, 0 } },
             { "one gone", { "A", "B", "C" }, { "A", "C" }, { 0, -1, 1 } },
             { "one back", { "A", "C" }, { "A", "B", "C" }, { 0, 2 } },
             { "a rename keeps its place", { "A", "B", "C" }, { "A", "X", "C" }, { 0, 1, 2 } },
             { "equal names by their order", { "P", "P", "Q" }, { "Q", "P", "P" }, { 1, 2, 0 } },
         })
    {
        const auto f = studio::followTracksByIdentity (studio::laneIdentities (namedTracksSong (c.before)), namedTracksSong (c.after));
        EXPECT_EQ (f.to, c.to) << c.what;
        EXPECT_EQ (f.trackCount, c.after.size()) << c.what;
    }
}

struct TrackNoticeFixture : BareStudioFixture
{
    editing::EditContext edit { studio.songSession, studio.currentSelection };
    std::vector<std::optional<std::vector<int>>> heard; // each notice's tracks, none when it has none
    studio::Connection listening = studio.songSession.listen ([this] (const studio::SongChange& change)
    {
        if (change.kind == studio::SongChange::Kind::edited || change.kind == studio::SongChange::Kind::replaced)
            heard.push_back (change.tracks != nullptr ? std::optional (change.tracks->to) : std::nullopt);
    });

    TrackNoticeFixture()
    {
        const auto file = root.getChildFile ("songs/notice.json");
        saveSong (smallSong (3), file);
        EXPECT_TRUE (studio.songSession.loadSong (file));
        heard.clear();
    }
};

TEST_F (TrackNoticeFixture, TheEditsNoticeSaysWhereTheTracksWent)
{
    // Two tracks put in by one edit: one notice with both.
    auto& session = studio.songSession;
    ASSERT_TRUE (session.beginEdit());
    editing::insertTrack (edit, 1, SongTrack());
    editing::insertTrack (edit, 2, SongTrack());
    session.finishEdit ("two in", { studio::AfterEdit::Save::none, studio::AfterEdit::Engine::none, studio::AfterEdit::Lanes::rebuild });
    ASSERT_EQ (heard.size(), 1u);
    EXPECT_EQ (heard[0], (std::vector<int> { 0, 3, 4 }));

    // The next edit that moves no track says none.
    heard.clear();
    editing::renameTrack (edit, 0, "First");
    ASSERT_EQ (heard.size(), 1u);
    EXPECT_FALSE (heard[0].has_value());

    // An undo finds the tracks again: the two put in are gone.
    heard.clear();
    session.undo(); // the rename
    session.undo(); // the two tracks
    ASSERT_EQ (heard.size(), 2u);
    EXPECT_FALSE (heard[0].has_value()); // the rename moved no track
    EXPECT_EQ (heard[1], (std::vector<int> { 0, -1, -1, 1, 2 }));
}
} // namespace mivodaw::test
