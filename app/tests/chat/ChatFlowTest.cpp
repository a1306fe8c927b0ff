// The chat flow's plain rules: the mirror of the take, which changed tracks
// get one of the six live cards, which retire, the rack card's trigger, and
// the card heights by the chat's width.
#include "TestSupport.h"
#include "chat/ChatFlow.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::chat;

namespace
{
// Tracks are default-built apart from their names, and a name's place in the list is the position
// that planChatFlow and notesChangedOn count by.
Song songOf (const juce::StringArray& names)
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

// Gives the listed positions one added default note each. The positions index the vector
// unchecked, so each must be below count; (3, { 2 }) leaves entries 0 and 1 without a change.
SongChanges notesChangedOn (size_t count, std::initializer_list<size_t> positions)
{
    SongChanges c;
    c.tracks.resize (count);
    for (auto p : positions)
        c.tracks[p].added.push_back ({});
    return c;
}

// Joins the bindings in plan order and marks a newly created card with "+", so one string
// comparison checks which tracks were bound, in what order, and which cards are new.
juce::String bound (const FlowPlan& plan)
{
    juce::StringArray out;
    for (const auto& b : plan.bind)
        out.add (b.name + (b.create ? "+" : ""));
    return out.joinIntoString (",");
}
} // namespace

// Three refreshes follow each other. The third argument of planChatFlow names the cards that exist
// before the refresh, and the test carries it forward by hand.
TEST (ChatFlow, EightChangedTracksGiveSixCardsAndFreedSlotsFillOnTheNextRefresh)
{
    const juce::StringArray names { "a", "b", "c", "d", "e", "f", "g", "h" };
    auto flow = songOf (names);
    const auto changes = notesChangedOn (8, { 0, 1, 2, 3, 4, 5, 6, 7 });
    auto plan = planChatFlow (flow, changes, {});
    // With no cards yet, all six slots are free and go to the first six changed tracks in song
    // order; g and h wait although they changed too.
    EXPECT_EQ (bound (plan), "a+,b+,c+,d+,e+,f+");
    EXPECT_TRUE (plan.retire.isEmpty());

    // Two carded tracks leave the take: retired after the binding, nothing new yet.
    flow = songOf ({ "c", "d", "e", "f", "g", "h" });
    // The cards of a and b still count among the six during this refresh, so g and h get nothing
    // even though only four bound cards remain.
    plan = planChatFlow (flow, notesChangedOn (6, { 0, 1, 2, 3, 4, 5 }), { "a", "b", "c", "d", "e", "f" });
    EXPECT_EQ (bound (plan), "c,d,e,f");
    EXPECT_EQ (plan.retire, juce::StringArray ({ "a", "b" }));

    // The next refresh creates the two further cards.
    plan = planChatFlow (flow, notesChangedOn (6, { 0, 1, 2, 3, 4, 5 }), { "c", "d", "e", "f" });
    // Only four cards are passed in now, so 4 + 2 new ones reach the limit of six, and the new
    // ones follow the existing ones in track order.
    EXPECT_EQ (bound (plan), "c,d,e,f,g+,h+");
}

TEST (ChatFlow, UnchangedTracksKeepTheirCardsAndSongOnlyEntriesGetNone)
{
    const auto flow = songOf ({ "Bass", "Keys" });
    SongChanges changes = notesChangedOn (3, { 2 }); // position 2 exists only in the song
    // A text line counts as a change just as a note does, so Keys gets a card without any note
    // having moved.
    changes.tracks[1].lines.add ("gain 0 -> -3");
    auto plan = planChatFlow (flow, changes, { "Bass" });
    EXPECT_EQ (bound (plan), "Keys+");
    ASSERT_EQ (plan.unchanged.size(), 1u);
    // Bass has neither notes nor lines at position 0, so it is reported with that position instead
    // of being bound or retired.
    EXPECT_EQ (plan.unchanged[0], std::make_pair (juce::String ("Bass"), 0));

    // A card whose position is past the change entries is rebound without changes too.
    plan = planChatFlow (songOf ({ "Bass", "Keys", "Pad" }), notesChangedOn (2, {}), { "Pad" });
    // Pad sits at index 2 while there are only two change entries, 0 and 1. The lookup by position
    // has to check the size first, or it would read past the end.
    ASSERT_EQ (plan.unchanged.size(), 1u);
    EXPECT_EQ (plan.unchanged[0].second, 2);
}

TEST (ChatFlow, TheMirrorFollowsTheTake)
{
    Song flow = songOf ({ "Bass", "Old" });
    flow.tracks[0].notes.resize (3);
    // The old second track gets a source and notes that differ from the defaults, so anything left
    // over from it would show once "New" takes its position.
    flow.tracks[1].sourceKind = "sfz";
    flow.tracks[1].notes.resize (5);
    Song take = songOf ({ "Bass", "New", "Extra" });
    take.bpm = 97;
    take.lengthBars = 12;
    take.key = "F#m";
    take.tracks[1].color = "#ff0000";
    mirrorTakeShape (flow, take);
    EXPECT_EQ (flow.bpm, 97.0);
    EXPECT_EQ (flow.lengthBars, 12.0);
    EXPECT_EQ (flow.key, "F#m");
    ASSERT_EQ (flow.tracks.size(), 3u);
    EXPECT_EQ (flow.tracks[0].notes.size(), 3u); // same name: kept until the card binds it
    EXPECT_EQ (flow.tracks[1].name, "New");      // a new name starts from a default track
    // The take's "New" track never sets a source, so "faust" is the default of a fresh SongTrack;
    // "sfz" here would mean the old track had been renamed instead of replaced.
    EXPECT_EQ (flow.tracks[1].sourceKind, "faust");
    EXPECT_TRUE (flow.tracks[1].notes.empty());
    EXPECT_EQ (flow.tracks[1].color, "#ff0000");

    // Tracks past the end of the take must go from the mirror as well, not only be overwritten.
    take.tracks.resize (1);
    mirrorTakeShape (flow, take);
    EXPECT_EQ (flow.tracks.size(), 1u);

    // Up to 4000 notes are mirrored whole; above that every k-th note is kept. 4001 notes need a
    // step of 2 and give 2001, while 10000 need a step of 3 and give 3334, rounded up because the
    // first note is always kept.
    struct Case
    {
        size_t notes, mirrored;
        double secondStart;
    } cases[] = { { 10000, 3334, 3.0 }, { 4000, 4000, 1.0 }, { 4001, 2001, 2.0 }, { 0, 0, -1.0 } };
    for (const auto& k : cases)
    {
        SCOPED_TRACE ((int) k.notes);
        SongTrack t, m;
        t.sourceKind = "sfz";
        t.gainDb = -3;
        for (size_t i = 0; i < k.notes; ++i)
        {
            SongNote n;
            // The start equals the index, so the start of the second mirrored note shows the step
            // directly: 3.0 means that notes 1 and 2 were skipped.
            n.start = (double) i;
            t.notes.push_back (n);
        }
        mirrorTakeTrack (m, t);
        EXPECT_EQ (m.notes.size(), k.mirrored);
        EXPECT_EQ (m.sourceKind, "sfz");
        EXPECT_EQ (m.gainDb, -3.0);
        // The empty track has no second note to read, so its secondStart of -1 is never compared.
        if (k.mirrored > 1)
        {
            EXPECT_EQ (m.notes[0].start, 0.0);
            EXPECT_EQ (m.notes[1].start, k.secondStart);
        }
    }
}

TEST (ChatFlow, RackCardTriggerModesAndHeights)
{
    SongChanges c;
    c.tracks.resize (2);
    EXPECT_FALSE (wantsRackCard (c));
    c.tracks[0].added.push_back ({});
    EXPECT_FALSE (wantsRackCard (c)); // notes only
    c.tracks[1].lines.add ("source faust -> sfz");
    EXPECT_TRUE (wantsRackCard (c));
    // Assigning the list replaces the source line, so this checks the new-track line by itself.
    c.tracks[1].lines = { "NEW TRACK Pad" };
    EXPECT_TRUE (wantsRackCard (c));
    // With the track's lines gone, only the song-level line below can trigger the card.
    c.tracks[1].lines.clear();
    c.lines.add ("bpm 120 -> 124");
    EXPECT_TRUE (wantsRackCard (c));

    // In these rows the first or the second flag gives mode 3, whatever the third one is; the
    // third alone gives 2, and no flag gives 1.
    EXPECT_EQ (flowMode (false, false, false), 1);
    EXPECT_EQ (flowMode (false, false, true), 2);
    EXPECT_EQ (flowMode (false, true, true), 3);
    EXPECT_EQ (flowMode (true, false, false), 3);

    struct Case
    {
        // The widths stand in pairs on both sides of a step, 425/426 and 605/606. In each row the
        // tall height is the short one plus 26, for example 118 + 26 = 144.
        int width, start, shortHeight, tall;
    } cases[] = { { 425, 118, 118, 144 }, { 426, 150, 150, 176 }, { 605, 150, 150, 176 }, { 606, 178, 178, 204 } };
    for (const auto& k : cases)
    {
        EXPECT_EQ (flowCardStartHeight (k.width), k.start) << k.width;
        EXPECT_EQ (flowCardHeight (k.width, false, false), k.shortHeight) << k.width;
        EXPECT_EQ (flowCardHeight (k.width, false, true), k.tall) << k.width;
        // With the second argument set the width no longer matters: the height is 46 in each case,
        // and the third argument again adds 26.
        EXPECT_EQ (flowCardHeight (k.width, true, false), 46);
        EXPECT_EQ (flowCardHeight (k.width, true, true), 72);
    }
}
