// The time machine's layout and navigation without painting: the banner and
// day headers, lane chips and their filter, the timeline's markers, the hit
// tests, the arrow keys and the wheel.
#include "takes/HistoryModel.h"
#include "theme/Fonts.h"
#include "theme/MivoLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>
#include <functional>

using namespace mivodaw::takes;
using Action = HistoryModel::Action;

namespace
{
// Noon, in seconds, leaves twelve hours before a day boundary on either side: now - 7200 is still
// today, now - 86400 is yesterday and now - 2 * 86400 is MAR 4.
constexpr juce::int64 now = 1772798400; // 2026-03-06 12:00 UTC

// Builds one history row. A row without stats also gets an empty path, and touched holds the lane
// names that the chip counts and the lane filter are tested against.
HistoryStats row (const char* sha, juce::int64 epoch, bool stats = true, int mass = 1, juce::StringArray touched = {},
                  int kind = 0)
{
    HistoryStats r;
    r.sha = sha;
    r.path = stats ? juce::String ("songs/demo.json") : juce::String();
    r.epoch = epoch;
    r.hasStats = stats;
    r.mass = mass;
    r.touched = touched;
    r.kind = kind;
    return r;
}

// Fixes the clock and the zone so that day headers don't depend on the machine running the test.
// The clock hook answers in milliseconds while row epochs are in seconds, hence the factor of
// 1000.
HistoryModel model (int w = 600, int h = 400)
{
    HistoryModel m;
    m.clock.nowMs = [] { return now * 1000; };
    m.clock.utcOffsetAt = [] (juce::int64) { return 0; };
    m.setSize (w, h);
    return m;
}

// Flattens the laid-out list into one comparable string: NOW@y for the banner, LABEL@y for a day
// header, sha@y+height for a commit, then the content height. rowIndex is read just for commit
// items, since the other kinds have no row behind them. An empty list leaves the joined part
// blank, so its text starts with the space before "=".
juce::String layout (const HistoryModel& m)
{
    juce::StringArray parts;
    for (const auto& it : m.listItems)
        parts.add (it.kind == 0 ? "NOW@" + juce::String (it.y)
                                : it.kind == 1 ? it.label + "@" + juce::String (it.y)
                                               : m.rows[(size_t) it.rowIndex].sha + "@" + juce::String (it.y) + "+"
                                                     + juce::String (it.height));
    return parts.joinIntoString (" ") + " =" + juce::String (m.contentHeight);
}
} // namespace

TEST (HistoryModel, RowsGroupUnderTheBannerAndDayHeaders)
{
    auto m = model();
    m.setRows ({}, "demo", false, {}, {});
    // The 8 is the margin alone: 4 px above the items and 4 below.
    EXPECT_EQ (layout (m), " =8");
    EXPECT_EQ (m.headerHeight(), 51);
    EXPECT_EQ (m.listHit (100, 60), -1); // clicks on an empty list do nothing
    EXPECT_EQ (m.mouseDown (100, 60).kind, Action::none);

    m.setRows ({ row ("a", now - 60), row ("b", 0), row ("c", now - 7200), row ("d", now - 86400), row ("e", now - 2 * 86400) },
               "demo", false, {}, {});
    // Traced from the top: the banner at 4 takes 32, a day header 18, and a row 54 plus a 2 px
    // gap, so a at 54 puts b at 110. The last row ends at 314 + 56 = 370, and the bottom margin
    // makes 374. Row b has epoch 0, which has no day of its own, so it stays under the header
    // already open instead of starting one for 1970.
    EXPECT_EQ (layout (m), "NOW@4 TODAY@36 a@54+54 b@110+54 c@166+54 YESTERDAY@222 d@240+54 MAR 4@296 e@314+54 =374");
    // Several rows with stats bring in the timeline plate, which adds 37 px to the 51 of the bare
    // header.
    EXPECT_EQ (m.headerHeight(), 88);

    m.setRows ({ row ("a", now - 60, false), row ("b", now - 86400, false) }, "demo", true, "2 commits", {});
    // The all-songs list has no banner, so the first day header moves up to 4. Rows here are 22 px
    // tall with the same 2 px gap: a at 22 puts the next header at 46, and b ends the content at
    // 64 + 24 + 4 = 92.
    EXPECT_EQ (layout (m), "TODAY@4 a@22+22 YESTERDAY@46 b@64+22 =92");
    EXPECT_EQ (m.headerHeight(), 30);
}

// The offset has to be asked for each row's own time. With today's hour applied throughout, c at
// 23:29:59 UTC would read 00:29:59 on Mar 6 and land under TODAY, and d would move from Mar 4 to
// Mar 5.
TEST (HistoryModel, RowsEitherSideOfAClockChangeFallOnTheirOwnLocalDays)
{
    // The zone goes from UTC to an hour east at 23:30 UTC on Mar 5: a second
    // before is 23:29:59 on Mar 5, the change itself 00:30 on Mar 6 (today).
    const juce::int64 change = now - 12 * 3600 - 1800;
    auto m = model();
    m.clock.utcOffsetAt = [change] (juce::int64 t) { return t >= change ? 3600 : 0; };
    m.setRows ({ row ("a", now), row ("b", change), row ("c", change - 1), row ("d", change - 86400) }, "demo", false, {}, {});
    EXPECT_EQ (layout (m), "NOW@4 TODAY@36 a@54+54 b@110+54 YESTERDAY@166 c@184+54 MAR 4@240 d@258+54 =318");
}

// A refresh of the same song in the same scope must not throw the user back to the top or drop the
// preview; a change of either song or scope must. The lane filter follows a separate rule: it goes
// when the new lane list lacks its name, even if the view is the same.
TEST (HistoryModel, SetRowsKeepsScrollAndPreviewOnlyForTheSameView)
{
    std::vector<HistoryStats> many;
    // The pointer from toRawUTF8 belongs to a temporary string that lives until the end of this
    // statement; row copies the text before then.
    for (int i = 0; i < 30; ++i)
        many.push_back (row (juce::String (i).toRawUTF8(), now - i * 60));
    struct Case
    {
        const char* song;
        bool allSongs;
        bool keeps;
    } cases[] = { { "demo", false, true }, { "other", false, false }, { "demo", true, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.song);
        auto m = model();
        m.setRows (many, "demo", false, {}, { "Bass" });
        m.scroll = 200;
        m.currentSha = "3";
        m.laneFilter = "Bass";
        m.setRows (many, c.song, c.allSongs, {}, { "Keys" });
        EXPECT_EQ (m.scroll > 0, c.keeps);
        EXPECT_EQ (m.currentSha.isNotEmpty(), c.keeps);
        EXPECT_TRUE (m.laneFilter.isEmpty()); // a lane the song no longer has
    }
}

TEST (HistoryModel, ChipsMeasureTheirNamesAndOverflowFromTheEnd)
{
    // Text is measured in the program's own faces, as the panel paints it.
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // Declared after lookAndFeel, so it is destroyed first: the default is reset before the object
    // it points to goes away, also when an ASSERT leaves the test early.
    struct Restore
    {
        ~Restore() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    } restore;

    juce::StringArray lanes;
    for (int i = 0; i < 13; ++i)
        lanes.add ("Lane number " + juce::String (i));
    auto m = model (2000);
    m.setRows ({}, "demo", false, {}, lanes);

    // A chip's width comes from the first nine characters of the name plus room for a two-digit
    // count, not from the full name. The measured text gets 26 px of padding and the result is
    // clamped to 44..108.
    const int measured = (int) theme::textWidth (theme::labelFont (8.5f), "Lane numb 00");
    // Chip 0 clears the filter and has a fixed width; lane i is chip i + 1. With a 6 px gap the
    // first lane chip starts at 14 + 74 + 6 = 94.
    EXPECT_EQ (m.chipBounds (0), juce::Rectangle<int> (14, 28, 74, 18));
    EXPECT_EQ (m.chipBounds (1), juce::Rectangle<int> (94, 28, juce::jlimit (44, 108, measured + 26), 18));
    EXPECT_EQ (m.chipBounds (2).getX(), m.chipBounds (1).getRight() + 6);
    // At 2000 px there is room for all thirteen, so it is the cap that limits the count here, not
    // the width.
    EXPECT_EQ (m.visibleChipCount(), 12); // at most twelve of thirteen

    for (int w : { 300, 400, 700 })
    {
        SCOPED_TRACE (w);
        m.setSize (w, 400);
        // The count is also the index of the last visible lane chip, because chip 0 is not a lane.
        // That chip must end before w - 55, and the next one must not, which proves the count is
        // the largest that fits. chipBounds still gives a place to chips that are not shown.
        const int c = m.visibleChipCount();
        ASSERT_LT (c, 12);
        if (c > 0)
        {
            EXPECT_LT (m.chipBounds (c).getRight(), w - 55);
        }
        EXPECT_GE (m.chipBounds (c + 1).getRight(), w - 55);
    }
    m.setSize (100, 400);
    // The limit is 100 - 55 = 45, left of where the first lane chip starts.
    EXPECT_EQ (m.visibleChipCount(), 0);

    m.setRows ({}, "demo", false, {}, { "Xylophones and more", "Xylophone" });
    EXPECT_EQ (m.chipBounds (1).getWidth(), m.chipBounds (2).getWidth()); // nine characters count
}

// The serial lets a caller tell that positions may have changed. Scrolling, hovering and stepping
// with the arrows must leave it alone, as they move no item within the content.
TEST (HistoryModel, TheLayoutSerialCountsEveryNewLayingOut)
{
    auto m = model();
    m.setRows ({ row ("a", now, true, 1, { "Bass" }), row ("b", now - 86400, true, 1, { "Keys" }) }, "demo", false, {},
               { "Bass", "Keys" });
    struct Step
    {
        const char* what;
        std::function<void()> apply;
        bool laysOut;
    } steps[] = {
        { "new rows", [&] { m.setRows ({ row ("c", now) }, "demo", false, {}, { "Bass", "Keys" }); }, true },
        { "a new size", [&] { m.setSize (500, 300); }, true },
        { "a chip clicked", [&] { const auto c = m.chipBounds (1).toFloat().getCentre(); m.mouseDown (c.x, c.y); }, true },
        { "grouped again", [&] { m.groupRowsByDay(); }, true },
        { "the wheel", [&] { m.wheel (-1.0f); }, false },
        { "a hover", [&] { m.mouseMove (100.0f, 120.0f); }, false },
        { "an arrow key", [&] { Action a; m.arrowKey (1, true, a); }, false },
    };
    // The steps share one model and run in order, so each is compared with the serial just before
    // it and not with the starting value.
    for (const auto& s : steps)
    {
        const int before = m.layoutSerial;
        s.apply();
        EXPECT_EQ (m.layoutSerial != before, s.laysOut) << s.what;
    }
}

TEST (HistoryModel, ChipClicksFilterAndReclickingClears)
{
    auto m = model();
    m.setRows ({ row ("a", now, true, 1, { "Bass" }), row ("b", now, true, 1, { "Keys" }), row ("c", now, true, 1, { "Bass" }) },
               "demo", false, {}, { "Bass", "Keys" });
    // Counts come in the order of the lane list: Bass is touched by a and c, Keys by b.
    EXPECT_EQ (m.laneCounts(), (std::vector<int> { 2, 1 }));
    const auto bass = m.chipBounds (1).toFloat().getCentre();
    struct Step
    {
        juce::Point<float> at;
        const char* filter;
        int commits;
    } steps[] = {
        { bass, "Bass", 2 },
        { bass, "", 3 },
        { m.chipBounds (2).toFloat().getCentre(), "Keys", 1 },
        { m.chipBounds (0).toFloat().getCentre(), "", 3 },
        { m.chipBounds (0).toFloat().getCentre(), "", 3 },
    };
    for (const auto& s : steps)
    {
        m.scroll = 10;
        // The model applies the filter itself, so the caller gets no action to carry out.
        EXPECT_EQ (m.mouseDown (s.at.x, s.at.y).kind, Action::none);
        EXPECT_EQ (m.laneFilter, s.filter);
        // The list is a different one after the click, so the scroll of 10 set above must go back
        // to the top.
        EXPECT_EQ (m.scroll, 0.0f);
        int commits = 0;
        for (const auto& it : m.listItems)
            commits += it.kind == 2 ? 1 : 0;
        EXPECT_EQ (commits, s.commits) << s.filter;
    }
}

// Points sit on a scale fitted to the masses present, with ticks on a line of their own below. The
// row without stats gets no marker, so six rows give five. Markers come with the points first,
// oldest to newest, then the ticks in row order.
TEST (HistoryModel, TimelineMarkersFollowMassAndTime)
{
    auto m = model (448); // S = 400
    m.setRows ({ row ("new", 300, true, 10), row ("rej", 250, true, 0, {}, 3), row ("mid", 200, true, 5),
                 row ("old", 100, true, 1), row ("ancient", 50, true, 0, {}, 4), row ("git", 40, false) },
               "demo", false, {}, {});
    const auto markers = m.timelineMarkers();
    ASSERT_EQ (markers.size(), 5u);
    struct Case
    {
        const char* sha;
        float x, y;
        // The points span x 24 to 424, and the mass scale rises 12 px from y 76 to 64. For "mid",
        // (5 - 0.92) / (10 - 0.92) is about 0.449, so y is about 76 - 5.4 = 70.6.
        bool tick;
    } cases[] = {
        { "old", 24, 76 - 12 * (1 - 0.92f) / (10 - 0.92f), false }, // the least mass sits just above the floor
        { "mid", 224, 76 - 12 * (5 - 0.92f) / (10 - 0.92f), false },
        { "new", 424, 64, false },
        { "rej", 324, 81, true },     // between "mid" and "new"
        { "ancient", 424, 81, true }, // older than every point: the right end
    };
    for (size_t i = 0; i < markers.size(); ++i)
    {
        SCOPED_TRACE (cases[i].sha);
        EXPECT_EQ (m.rows[(size_t) markers[i].rowIndex].sha, cases[i].sha);
        EXPECT_NEAR (markers[i].x, cases[i].x, 1e-3);
        EXPECT_NEAR (markers[i].y, cases[i].y, 1e-3);
        EXPECT_EQ (markers[i].tick, cases[i].tick);
    }

    // Equal distances: the earlier marker (a point before a tick) wins.
    EXPECT_EQ (m.markerHit (424, 72.5f), 2);
    EXPECT_EQ (m.markerHit (424, 200), -1);
    const auto pick = m.mouseDown (224, 70);
    EXPECT_EQ (pick.kind, Action::pick);
    EXPECT_EQ (pick.sha, "mid");
    EXPECT_EQ (m.mouseDown (100, 60).kind, Action::none); // the plate itself does nothing

    m.setRows ({ row ("only", 300, true, 3) }, "demo", false, {}, {});
    EXPECT_EQ (m.headerHeight(), 51); // one stat row: no plate
    EXPECT_EQ (m.markerHit (224, 70), -1);
}

// Coordinates are the panel's own, so list positions are offset by the header height H. A pick
// with an empty sha means going back to the working state, which is why the banner does nothing
// when no preview is set.
TEST (HistoryModel, ClicksOnHeaderBannerAndRows)
{
    auto m = model (600, 300);
    m.setRows ({ row ("a", now - 60, false), row ("b", now - 120, false) }, "demo", false, {}, {});
    const int H = m.headerHeight();
    ASSERT_EQ (H, 51);
    struct Case
    {
        float x, y;
        const char* current;
        Action::Kind kind;
        bool allSongs;
        const char* sha;
    } cases[] = {
        { 580, 10, "", Action::close, false, "" },
        { 400, 10, "", Action::none, false, "" },      // THIS SONG while in it
        { 500, 10, "", Action::scope, true, "" },      // ALL SONGS
        { 100, (float) H + 10, "", Action::none, false, "" },    // the banner at the working state
        { 100, (float) H + 10, "a", Action::pick, false, "" },   // the banner: back to now
        { 100, (float) H + 60, "", Action::pick, false, "a" },
        { 100, (float) H + 40, "", Action::none, false, "" },    // the day header
        { 5, (float) H + 60, "", Action::none, false, "" },      // left of the list
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + "," + juce::String (c.y));
        m.currentSha = c.current;
        const auto a = m.mouseDown (c.x, c.y);
        EXPECT_EQ (a.kind, c.kind);
        EXPECT_EQ (a.allSongs, c.allSongs);
        EXPECT_EQ (a.sha, c.sha);
    }

    m.setRows (m.rows, "demo", true, "s", {});
    EXPECT_EQ (m.mouseDown (400, 10).kind, Action::scope); // THIS SONG from all songs
    EXPECT_EQ (m.mouseDown (500, 10).kind, Action::none);
    // The header is 30 px here, so this is list y 25, inside the first row, which starts at 22.
    // Rows of the all-songs view can't be picked.
    EXPECT_EQ (m.mouseDown (100, 30 + 25).kind, Action::none); // all-songs rows do nothing
}

// Once the banner is pinned it covers the top of the list, and a click there must reach it and not
// the row scrolled beneath it.
TEST (HistoryModel, ThePinnedBannerIsHitOnceScrolledPast)
{
    std::vector<HistoryStats> many;
    for (int i = 0; i < 20; ++i)
        many.push_back (row (("r" + juce::String (i)).toRawUTF8(), 0, false));
    auto m = model (600, 300);
    m.setRows (many, "demo", false, {}, {});
    const int H = m.headerHeight();
    m.scroll = 6; // not yet past the banner (its y 4 + 2): the gap below it
    // List y is 28 + 6 = 34, past the banner but short of the next item at 36. One more pixel of
    // scroll pins the banner, and the same point then hits it.
    EXPECT_EQ (m.listHit (100, (float) H + 28), -1);
    m.scroll = 7;
    EXPECT_EQ (m.listHit (100, (float) H + 28), 0);
    m.scroll = 300;
    EXPECT_EQ (m.listHit (100, (float) H + 29), 0);
    // The pinned banner's hit area ends just before 30 px below the header; from there on clicks
    // go to the scrolled rows again.
    EXPECT_EQ (m.listItems[(size_t) m.listHit (100, (float) H + 30)].kind, 2);
}

// The return value says whether the key was used, and the action says what to do about it. At
// either end the key is used but nothing is picked. A preview hidden by the filter counts as no
// position in the list, so down picks the first visible row and up returns to the working state.
TEST (HistoryModel, UpAndDownStepThroughTheVisibleRows)
{
    auto m = model();
    m.setRows ({ row ("a", 0, true, 1, { "Bass" }), row ("b", 0, true, 1, { "Keys" }), row ("c", 0, true, 1, { "Bass" }) },
               "demo", false, {}, { "Bass", "Keys" });
    struct Case
    {
        const char* filter;
        const char* current;
        int step;
        bool handled;
        Action::Kind kind;
        const char* sha;
    } cases[] = {
        { "", "", +1, true, Action::pick, "a" },
        { "", "a", +1, true, Action::pick, "b" },
        { "", "c", +1, true, Action::none, "" },   // the last row: nothing, still handled
        { "", "b", -1, true, Action::pick, "a" },
        { "", "a", -1, true, Action::pick, "" },   // the first row: back to the working state
        { "", "", -1, true, Action::none, "" },    // at the working state already
        { "Bass", "b", -1, true, Action::pick, "" }, // the preview is filtered out
        { "Bass", "b", +1, true, Action::pick, "a" },
        { "Bass", "a", +1, true, Action::pick, "c" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.filter) + "/" + c.current + "/" + juce::String (c.step));
        m.laneFilter = c.filter;
        // Setting laneFilter directly doesn't rebuild the list, so it has to be grouped again
        // before the arrows can step through the filtered rows.
        m.groupRowsByDay();
        m.currentSha = c.current;
        Action a;
        EXPECT_EQ (m.arrowKey (c.step, true, a), c.handled);
        EXPECT_EQ (a.kind, c.kind);
        EXPECT_EQ (a.sha, c.sha);
    }

    Action a;
    EXPECT_FALSE (m.arrowKey (+1, false, a)); // nobody to pick for
    m.setRows (m.rows, "demo", true, {}, {});
    EXPECT_FALSE (m.arrowKey (+1, true, a)); // all songs
    m.setRows ({}, "demo", false, {}, {});
    EXPECT_FALSE (m.arrowKey (+1, true, a)); // no rows
}

TEST (HistoryModel, WheelAndRowScrollClampToTheContent)
{
    std::vector<HistoryStats> many;
    for (int i = 0; i < 10; ++i)
        many.push_back (row (("r" + juce::String (i)).toRawUTF8(), 0, false));
    auto m = model (600, 300);
    m.setRows (many, "demo", false, {}, {});
    // The first case needs this to be at least 110, or its step would be clamped; ten rows in a
    // 300 px panel give enough.
    const float maxScroll = (float) (m.contentHeight - m.visibleListHeight());
    struct Case
    {
        // One unit of wheel is 110 px, and a negative delta scrolls down. The cases run on from
        // each other: the third starts at the bottom, so 0.5 takes it 55 px back up.
        float delta, expected;
    } cases[] = { { -1.0f, 110.0f }, { -100.0f, maxScroll }, { 0.5f, maxScroll - 55.0f }, { 100.0f, 0.0f } };
    for (const auto& c : cases)
    {
        m.wheel (c.delta);
        EXPECT_FLOAT_EQ (m.scroll, c.expected) << c.delta;
    }

    m.scrollToItem (m.itemOfSha ("r5"));
    // The item's top is placed 35% of the way down the visible list, so that rows above it stay in
    // view, unless the ends of the content prevent it.
    EXPECT_FLOAT_EQ (m.scroll, juce::jlimit (0.0f, maxScroll, (float) m.listItems[(size_t) m.itemOfSha ("r5")].y - 0.35f * (float) m.visibleListHeight()));

    m.setRows ({ row ("a", 0, false) }, "demo", false, {}, {});
    m.wheel (-5.0f);
    EXPECT_EQ (m.scroll, 0.0f); // content shorter than the list
}
