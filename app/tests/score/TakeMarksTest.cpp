// The score page's take marks.
#include "../studio/StudioTestSupport.h"
#include "score/TakeMarks.h"
#include "studio/Studio.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Length and velocity stay at SongNote's defaults. They show up as the last two parts of the keys
// expected below, so changing those defaults changes the keys.
SongNote markNote (double start, int pitch)
{
    SongNote n;
    n.start = start;
    n.pitch = pitch;
    return n;
}

// Members are built in order and destroyed in reverse: the studio needs the root folder, and the
// page is built on the studio and goes before it.
struct TakeMarks : ::testing::Test
{
    juce::File root = test::makeProjectRoot();
    studio::Studio studio { base::ProjectPaths { root } };
    ScorePage page { studio };
    Song take;
    SongChanges changes;
    int published = 0;
    // Starts with a dummy entry, so an empty map seen later proves that one was really published.
    std::map<int, std::set<int>> lastPublished { { 9, { 9 } } };

    TakeMarks()
    {
        page.onSelectionChanged = [this] (const std::map<int, std::set<int>>& notes)
        {
            ++published;
            lastPublished = notes;
        };
        // Track 1 is left without changes, so the tests can see that a track with nothing added or
        // removed gets no entry in the page's maps.
        changes.tracks.resize (3);
        changes.tracks[0].added = { markNote (1.5, 60), markNote (2.0, 62) };
        changes.tracks[2].removed = { markNote (0.0, 40) };
    }
};
} // namespace

TEST_F (TakeMarks, AddedKeysAndRemovedNotesPerTrackAndTakeModeClearsTheSelection)
{
    page.selection[noteRefKey ({ 0, 1 })] = { 0, 1 };
    mivodaw::score::syncScoreTakeMarks (page, &take, changes);
    EXPECT_EQ (page.takeSong, &take);
    ASSERT_EQ (page.takeAddedKeys.size(), 1u);
    // A key is built from whole numbers: start 1.5 becomes 1500, followed by pitch 60.
    EXPECT_EQ (page.takeAddedKeys[0], (std::set<juce::String> { "1500:60:250:80", "2000:62:250:80" }));
    // The size is checked first because indexing a std::map with a missing key would insert an
    // empty entry.
    ASSERT_EQ (page.takeRemovedNotes.size(), 1u);
    ASSERT_EQ (page.takeRemovedNotes[2].size(), 1u);
    EXPECT_EQ (page.takeRemovedNotes[2][0].pitch, 40);
    EXPECT_TRUE (page.takeOnStand);
    EXPECT_TRUE (page.selection.empty());
    EXPECT_EQ (published, 1);
    EXPECT_TRUE (lastPublished.empty()); // the emptied selection went out
    EXPECT_TRUE (page.layoutDirty);

    // A second call with the same take keeps the selection made in between.
    page.selection[noteRefKey ({ 0, 2 })] = { 0, 2 };
    mivodaw::score::syncScoreTakeMarks (page, &take, changes);
    EXPECT_EQ (page.selection.size(), 1u);
    // Still 1: a repeated sync with the same take publishes nothing.
    EXPECT_EQ (published, 1);

    // Clearing the take ends take mode, empties the marks, keeps the selection.
    page.layoutDirty = false;
    // The changes passed here still hold notes, so it is the null take alone that empties the
    // marks.
    mivodaw::score::syncScoreTakeMarks (page, nullptr, changes);
    EXPECT_FALSE (page.takeOnStand);
    EXPECT_EQ (page.takeSong, nullptr);
    EXPECT_TRUE (page.takeAddedKeys.empty());
    EXPECT_TRUE (page.takeRemovedNotes.empty());
    EXPECT_EQ (page.selection.size(), 1u);
    EXPECT_TRUE (page.layoutDirty);
}

TEST_F (TakeMarks, DuplicatesGiveOneKeyAndEmptyChangesGiveEmptyMaps)
{
    changes.tracks[0].added = { markNote (1.5, 60), markNote (1.5, 60) };
    // Both notes give the key 1500:60:250:80, and the set keeps it once.
    mivodaw::score::syncScoreTakeMarks (page, &take, changes);
    EXPECT_EQ (page.takeAddedKeys[0].size(), 1u);

    // The marks are rebuilt on each call rather than added to, so an empty change list wipes the
    // earlier ones. The page stays in take mode because that follows the take, not the number of
    // changes.
    mivodaw::score::syncScoreTakeMarks (page, &take, SongChanges {});
    EXPECT_TRUE (page.takeAddedKeys.empty());
    EXPECT_TRUE (page.takeRemovedNotes.empty());
    EXPECT_TRUE (page.takeOnStand);
}

// The take on the stand marks the page while it streams, waits or is heard,
// with its changes from the song; with none of those the marks go.
TEST_F (TakeMarks, TheStandsTakeMarksThePageWhileItStreamsWaitsOrIsHeard)
{
    const auto song = test::smallSong (2);
    auto& stand = studio.takes;
    stand.takeSong = song;
    // One note more than the song on track 1, so the comparison has exactly one addition to find.
    stand.takeSong.tracks[1].notes.push_back (markNote (3.0, 64));
    // The unmarked case comes last on purpose: the page is shared by all rows, so it still carries
    // the previous row's marks and must drop them.
    const struct
    {
        const char* state;
        bool streaming, pending, auditioning, marked;
    } cases[] = {
        { "streaming", true, false, false, true },
        { "pending", false, true, false, true },
        { "auditioned", false, false, true, true },
        { "none", false, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        // All three flags are written on each pass, so none is left over from the row before.
        stand.takeStreaming = c.streaming;
        stand.hasPendingTake = c.pending;
        stand.auditioningTake = c.auditioning;
        mivodaw::score::syncScoreTakeMarks (page, stand, song);
        EXPECT_EQ (page.takeOnStand, c.marked);
        // The addresses are compared: the page points at the stand's own take and holds no copy,
        // so that song has to outlive the marks.
        EXPECT_EQ (page.takeSong, c.marked ? &stand.takeSong : nullptr);
        if (c.marked)
        {
            ASSERT_EQ (page.takeAddedKeys.size(), 1u);
            EXPECT_EQ (page.takeAddedKeys[1].size(), 1u);
        }
        else
            EXPECT_TRUE (page.takeAddedKeys.empty());
    }
}
