// The time machine panel over its model: keys and wheel reach the window's
// hooks, and pictures of its views (timeline, filtered, all songs, empty,
// previewing).
#include "takes/HistoryPanel.h"
#include "TestSupport.h"
#include "theme/MivoLookAndFeel.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::takes;

namespace
{
// Kept in epoch seconds, as HistoryStats::epoch is; the fixture multiplies it by 1000 for the
// clock's milliseconds. Noon leaves room on both sides, so versions a few thousand seconds older
// still fall on the same UTC day.
constexpr juce::int64 panelNow = 1772798400; // 2026-03-06 12:00 UTC

void savePicture (const juce::Image& image, const juce::String& name)
{
    // The fallback is an argument, so the temporary folder is made even when the variable is set
    // and its value wins.
    auto f = juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", test::makeTempFolder ("shots").getFullPathName()))
                 .getChildFile (name);
    f.getParentDirectory().createDirectory();
    // A juce::FileOutputStream opens an existing file at its end, so an older picture has to go
    // first or the new PNG would be appended to it.
    f.deleteFile();
    juce::FileOutputStream out (f);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Fills one row as if its stats had already arrived. The age is cut to whole hours: 600 seconds
// back reads "0 hours ago", 5000 reads "1 hours ago". beats and strips stay at their defaults, for
// the caller to set.
HistoryStats version (const char* sha, juce::int64 epoch, int kind, int added, int removed, juce::StringArray touched,
                      const char* subject)
{
    HistoryStats r;
    r.sha = sha;
    r.epoch = epoch;
    r.kind = kind;
    r.added = added;
    r.removed = removed;
    r.mass = added + removed;
    r.touched = touched;
    r.subject = subject;
    r.age = juce::String ((panelNow - epoch) / 3600) + " hours ago";
    r.hasStats = true;
    r.path = "songs/demo.json";
    return r;
}

// A single click or wheel position without modifiers, in the component's own coordinates. The
// tests hand it straight to the panel's handlers, so no window has to be on screen.
juce::MouseEvent at (juce::Component& c, float x, float y)
{
    const juce::Point<float> p { x, y };
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             juce::Time(), p, juce::Time(), 1, false);
}

// The grid becomes a one-element list: one line of cells, one character a cell. The notes are
// given as start beat, length in beats and pitch.
HistoryRow strip (const char* name, const char* grid, std::vector<HistoryNote> added, std::vector<HistoryNote> removed)
{
    HistoryRow s;
    s.name = name;
    s.grid = juce::StringArray (grid);
    s.addedNotes = std::move (added);
    s.removedNotes = std::move (removed);
    return s;
}

// Five versions, newest first: three from the last hours, then one from one day and one from two
// days before panelNow. The tests rely on this order, on the shas and on the counts, such as +2 -5
// for c3d4e5f.
std::vector<HistoryStats> versions()
{
    auto rows = std::vector<HistoryStats> { version ("a1b2c3d", panelNow - 600, 0, 12, 3, { "Bass", "Keys" }, "accept proposal on demo: warmer bass line"),
             version ("b2c3d4e", panelNow - 3000, 3, 0, 0, { "Keys" }, "reject take on demo: too busy"),
             version ("c3d4e5f", panelNow - 5000, 0, 2, 5, { "Drums" }, "accept proposal on demo: tighter hats"),
             version ("d4e5f6a", panelNow - 86400, 4, 4, 4, { "Bass" }, "revise take on demo: shorter notes"),
             version ("e5f6a7b", panelNow - 2 * 86400, 0, 40, 0, { "Drums", "Bass", "Keys" }, "accept proposal on demo: first groove") };
    for (auto& r : rows)
    {
        r.beats = 32.0f;
        // One strip for each touched lane, with the two grids taking turns. The last note ends at
        // beat 28, inside the 32 beats set above, and the first added note rises by a semitone
        // from lane to lane.
        for (int t = 0; t < r.touched.size(); ++t)
            r.strips.push_back (strip (r.touched[t].toRawUTF8(), t % 2 == 0 ? "13579bdf" : "0a0f0a0f",
                                       { { 2.0f, 1.0f, 60 + t }, { 9.0f, 2.0f, 64 }, { 20.0f, 4.0f, 55 } },
                                       { { 12.0f, 3.0f, 62 }, { 26.0f, 2.0f, 58 } }));
        // back() needs at least one strip, so each version above must touch a lane; clearing the
        // strips of the second row has to wait until this loop is done.
        r.strips.back().pr = r.kind == 4;
    }
    rows[1].strips.clear(); // a version that changed no notes
    return rows;
}

// A panel with a fixed clock, a fixed size and hooks that only record. lookAndFeel is declared
// before the panel, so it is destroyed after the panel that draws with it.
struct PanelFixture : ::testing::Test
{
    MivoLookAndFeel lookAndFeel;
    HistoryPanel panel;
    juce::StringArray picks;
    int closes = 0;

    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // Day headers and ages come out the same on whatever day and in whatever time zone the
        // test runs. Both are set before a test calls setRows, which sorts the rows into days.
        panel.model.clock.nowMs = [] { return panelNow * 1000; };
        panel.model.clock.utcOffsetAt = [] (juce::int64) { return 0; };
        // An empty sha is the panel's way of asking for the present state; it is noted as "NOW" so
        // that it shows up in a comparison of picks.
        panel.onPick = [this] (const juce::String& sha, const juce::String&) { picks.add (sha.isEmpty() ? "NOW" : sha); };
        panel.onClose = [this] { ++closes; };
        // The tests' coordinates count on this size: x 620 is 20 pixels from the right edge, and
        // the areas compared later are worked out from the width.
        panel.setSize (640, 330);
    }
    // Runs before the fixture's members are destroyed, so the default is taken back while
    // lookAndFeel still exists.
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // Paints the panel and its children into a new transparent image, without a window. Each call
    // has its own image, so a picture kept by a test is not changed by a later one, even when both
    // are saved under one name.
    juce::Image picture (const juce::String& name)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
        savePicture (image, name);
        return image;
    }
};
} // namespace

TEST_F (PanelFixture, KeysAndWheelReachTheHooks)
{
    panel.setRows (versions(), "demo", false, {}, { "Drums", "Bass", "Keys" });
    // Nothing is on preview yet, so the first step down from the present is the newest version.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    panel.setCurrentSha ("a1b2c3d"); // the window reports the preview
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    // The pick of b2c3d4e was not reported back through setCurrentSha, so a1b2c3d is still the
    // current one and a step up from it leads to the present. The panel asks for a version but
    // does not move its own mark.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    // A key the panel has no use for must return false, or the components above it would not get
    // to see it.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (picks, juce::StringArray ({ "a1b2c3d", "b2c3d4e", "NOW" }));
    EXPECT_EQ (closes, 1);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    panel.mouseWheelMove (at (panel, 100, 200), wheel);
    EXPECT_GT (panel.model.scroll, 0.0f);

    // A large turn the other way takes the list back to its top; the y of the click below is
    // counted from there.
    panel.mouseWheelMove (at (panel, 100, 200), [] { juce::MouseWheelDetails d {}; d.deltaY = 10.0f; return d; }());
    // 88 is the header's height for one song with lanes, as the next test checks; the other 60
    // reach past the day header into the first row.
    panel.mouseDown (at (panel, 100, 88 + 60)); // the first version below the TODAY header
    EXPECT_EQ (picks.strings.getLast(), "a1b2c3d");
    // The top right corner closes the panel, the second close after Escape.
    panel.mouseDown (at (panel, 620, 10));
    EXPECT_EQ (closes, 2);

    panel.onPick = nullptr; // nobody to pick for: arrows go to the window
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
}

TEST_F (PanelFixture, PicturesOfItsViews)
{
    // Looks at every second pixel both ways, a quarter of the picture, so a count of 100 stands
    // for roughly 400 changed pixels. Both pictures must have the same size.
    auto differs = [] (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); y += 2)
            for (int x = 0; x < a.getWidth(); x += 2)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };

    panel.setRows (versions(), "demo", false, {}, { "Drums", "Bass", "Keys" });
    const auto timeline = picture ("history-timeline.png");
    EXPECT_EQ (panel.model.headerHeight(), 88);

    // laneFilter is a plain field: the list follows it only once groupRowsByDay() has run again.
    panel.model.laneFilter = "Keys";
    panel.model.groupRowsByDay();
    const auto filtered = picture ("history-filtered.png");
    EXPECT_GT (differs (timeline, filtered), 100);

    panel.model.laneFilter.clear();
    panel.model.groupRowsByDay();
    panel.setCurrentSha ("c3d4e5f");
    // Set by hand, so the glow is drawn at a known phase and not at one a timer happened to reach.
    panel.pulsePhase = 1.5f;
    const auto previewing = picture ("history-previewing.png");
    EXPECT_GT (differs (timeline, previewing), 100);

    // All songs at once, with a summary line and no lanes: the header shrinks from 88 to 30
    // pixels.
    panel.setRows (versions(), "demo", true, "5 commits - 4 accepts - 1 songs - the whole DAW so far", {});
    picture ("history-allsongs.png");
    EXPECT_EQ (panel.model.headerHeight(), 30);

    // No versions at all is a valid state and must still paint.
    panel.setRows ({}, "demo", false, {}, { "Drums" });
    const auto empty = picture ("history-empty.png");
    EXPECT_GT (differs (timeline, empty), 100);
}

TEST_F (PanelFixture, SubjectsAndCountsReadAsTheListShowsThem)
{
    // A subject loses its prefix only if that names the song shown. What is left decides the text:
    // real words stay, "(ui)" becomes the canvas wording, and nothing left falls back to a phrase
    // for the kind, 4 or 3 here. Without the prefix "(ui)" and the empty subject stay as they are.
    struct Case
    {
        const char* subject;
        int kind;
        const char* shown;
    } cases[] = {
        { "accept proposal on demo: (ui)", 0, "accepted from the canvas" },
        { "accept proposal on demo: warmer bass", 0, "warmer bass" },
        { "accept proposal on other: (ui)", 0, "accept proposal on other: (ui)" },
        { "revise take on demo:", 4, "reshaped by feedback" },
        { "revise take on demo", 4, "reshaped by feedback" },
        { "reject take on demo: ", 3, "a take that was let go" },
        { "(ui)", 2, "(ui)" },
        { "", 1, "" },
    };
    for (const auto& c : cases)
    {
        HistoryStats r;
        r.subject = c.subject;
        r.kind = c.kind;
        EXPECT_EQ (HistoryModel::cleanSubject (r, "demo"), c.shown) << c.subject;
    }

    // A side that is zero is left out, sign and all, so two zeros give an empty text and not "+0
    // -0".
    struct Counts
    {
        int added, removed;
        const char* text;
    } counts[] = { { 12, 0, "+12" }, { 0, 3, "-3" }, { 2, 5, "+2 -5" }, { 0, 0, "" } };
    for (const auto& c : counts)
        EXPECT_EQ (HistoryModel::statsText (c.added, c.removed), c.text);
    EXPECT_EQ (HistoryModel::shortAge ("3 hours ago"), "3 hours");
}

TEST_F (PanelFixture, StripImagesDrawTheGridAndNotesOnceUntilNewRows)
{
    panel.setRows (versions(), "demo", false, {}, { "Drums", "Bass", "Keys" });
    // A row of its own, not among those given to setRows: stripImage draws from the row it is
    // handed. Two lanes in 20 pixels are 10 each, so y 5 is in Bass and y 15 in Keys; four cells
    // in 80 pixels are 20 each, with middles at x 10, 30, 50 and 70.
    HistoryStats row;
    row.sha = "f00d";
    row.hasStats = true;
    row.beats = 8.0f;
    row.strips.push_back (strip ("Bass", "0a0f", {}, {}));
    row.strips.push_back (strip ("Keys", "AAAA", {}, {}));
    const auto image = panel.stripImage (row, 80, 20);
    ASSERT_EQ (image.getWidth(), 80);
    const auto alphaAt = [&] (int x, int y) { return image.getPixelAt (x, y).getFloatAlpha(); };
    // Lane ground alone is 5 % alpha; lit cells are far stronger.
    const float ground = alphaAt (10, 5);
    EXPECT_LT (ground, 0.1f) << "the first cell (0) is empty";
    EXPECT_GT (alphaAt (30, 5), 0.4f) << "the second cell (a) is lit";
    EXPECT_LT (alphaAt (50, 5), 0.1f) << "the third cell (0) is empty";
    EXPECT_GT (alphaAt (70, 5), alphaAt (30, 5)) << "f is brighter than a";
    EXPECT_LT (alphaAt (30, 15), 0.1f) << "upper-case digits light nothing";

    // Cached by key: the same image until new rows come.
    EXPECT_EQ (panel.stripImage (row, 80, 20).getPixelData(), image.getPixelData());
    // Comparing the pixel data compares which picture it is, not how it looks. One pixel more in
    // width is another key, so a second entry is made beside the first.
    EXPECT_NE (panel.stripImage (row, 81, 20).getPixelData(), image.getPixelData());
    EXPECT_EQ (panel.stripCache.size(), 2u);
    panel.setRows (versions(), "demo", false, {}, { "Drums", "Bass", "Keys" });
    EXPECT_TRUE (panel.stripCache.empty());

    // Notes of one pitch lie on the lane's middle line; removed in pink, added in green.
    HistoryStats one;
    one.sha = "beef";
    one.hasStats = true;
    one.beats = 4.0f;
    // Four beats over 40 pixels are 10 a beat: the added note covers x 0 to 10, the removed one x
    // 20 to 30, so 5 and 25 are their middles. With a single pitch the range from lowest to
    // highest is zero, the case that needs the middle line.
    one.strips.push_back (strip ("Bass", "", { { 0.0f, 1.0f, 60 } }, { { 2.0f, 1.0f, 60 } }));
    const auto notes = panel.stripImage (one, 40, 20);
    const auto added = notes.getPixelAt (5, 10), removed = notes.getPixelAt (25, 10);
    EXPECT_GT (added.getGreen(), added.getRed());
    EXPECT_GT (removed.getRed(), removed.getGreen());
    // Above the note only the faint lane ground is left.
    EXPECT_LT (notes.getPixelAt (5, 2).getFloatAlpha(), 0.1f);
}

TEST_F (PanelFixture, TheRemovedBarStandsRightOfTheAddedBar)
{
    auto rows = versions();
    rows.resize (3); // c3d4e5f: +2 -5
    panel.setRows (rows, "demo", false, {}, { "Drums", "Bass", "Keys" });
    const auto image = picture ("history-counts.png");
    // The index counts all entries of the list, day headers included, so it is not the row's place
    // in rows.
    const int item = panel.model.itemOfSha ("c3d4e5f");
    ASSERT_GE (item, 0);
    // An entry's y starts at the top of the list, below the header; with nothing scrolled the
    // header's height is all that has to be added.
    const int y0 = panel.model.headerHeight() + panel.model.listItems[(size_t) item].y;
    int greenRight = -1, pinkRight = -1;
    for (int y = y0; y < y0 + 24; ++y)
        for (int x = panel.getWidth() / 2; x < panel.getWidth() - 8; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // The two colour tests exclude each other, since green must be above 150 here and
            // below 120 for pink. Each keeps the rightmost x it has met, and -1 means the colour
            // was not found.
            if (c.getGreen() > 150 && c.getRed() < 120)
                greenRight = juce::jmax (greenRight, x);
            if (c.getRed() > 180 && c.getGreen() < 120)
                pinkRight = juce::jmax (pinkRight, x);
        }
    // Needed before the comparison: if no green were found, any pink pixel would be right of -1.
    EXPECT_GT (greenRight, 0);
    EXPECT_GT (pinkRight, greenRight);
}

// The surface, header and chips are one picture, made again only when what
// they show changes; the pulse's repaints only blit it.
TEST_F (PanelFixture, TheChromeIsPaintedOnceUntilWhatItShowsChanges)
{
    panel.setRows (versions(), "demo", false, {}, { "Drums", "Bass", "Keys" });
    const auto first = picture ("history-chrome.png");
    EXPECT_EQ (panel.chromeRenders, 1);
    // Neither the pulse nor the version on preview is part of the chrome, so the next paint must
    // reuse the picture.
    panel.pulsePhase += 3.0f;
    panel.setCurrentSha ("c3d4e5f");
    picture ("history-chrome.png");
    EXPECT_EQ (panel.chromeRenders, 1);

    panel.model.laneFilter = "Keys";
    panel.model.groupRowsByDay();
    const auto filtered = picture ("history-chrome.png");
    EXPECT_EQ (panel.chromeRenders, 2);
    // The lanes are Drums, Bass and Keys, and one chip stands before them, so Keys is chip 3
    // counted from 0.
    const auto chip = panel.model.chipBounds (3);
    int changed = 0; // the Keys chip stands out now
    for (int y = chip.getY(); y < chip.getBottom(); ++y)
        for (int x = chip.getX(); x < chip.getRight(); ++x)
            changed += first.getPixelAt (x, y) != filtered.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 20);

    panel.setRows (versions(), "demo", false, {}, { "Drums", "Bass", "Keys" }); // new rows: new counts
    picture ("history-chrome.png");
    EXPECT_EQ (panel.chromeRenders, 3);
    // Another width means another picture, though the rows and the filter are the same.
    panel.setSize (panel.getWidth() - 40, panel.getHeight());
    picture ("history-chrome.png");
    EXPECT_EQ (panel.chromeRenders, 4);

    // At twice the scale the picture has twice the pixels.
    juce::Image big (juce::Image::ARGB, panel.getWidth() * 2, panel.getHeight() * 2, true);
    juce::Graphics g (big);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    // The size is unchanged since the last render, but the context now has two pixels for each
    // point; a picture kept from scale 1 would be blurred, so the scale counts as a change too.
    panel.paintEntireComponent (g, false);
    EXPECT_EQ (panel.chromeRenders, 5);
    EXPECT_EQ (panel.chrome.getWidth(), panel.getWidth() * 2);
}

// What stands still is one picture over the chrome: the pulse only draws
// the moving parts over it, and every change the picture shows makes it
// again, the same as one made from nothing.
TEST_F (PanelFixture, ThePulseDrawsOnlyWhatMovesOverOneStillPicture)
{
    auto rows = versions();
    rows[3].hasStats = false; // still waiting for the history tool: its box sweeps
    // Taller than the fixture's default, to give the fourth row, whose sweep is compared below,
    // room in the picture.
    panel.setSize (640, 480);
    panel.setRows (rows, "demo", false, {}, { "Drums", "Bass", "Keys" });
    // A version on preview brings out the parts that pulse: the ring on its point, the button of
    // the NOW banner and the bars of its row.
    panel.setCurrentSha ("c3d4e5f");
    panel.pulsePhase = 30.0f; // the sweep is inside the box
    // Checks every pixel of the area, unlike the coarser count in the views test, because a pulse
    // may change only a few.
    const auto differing = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };

    const auto first = picture ("history-still.png");
    EXPECT_EQ (panel.stillRenders, 1);
    panel.pulsePhase += 5.0f;
    const auto pulsed = picture ("history-still-pulsed.png");
    EXPECT_EQ (panel.stillRenders, 1);
    const auto itemTop = [&] (const char* sha)
    { return panel.model.headerHeight() + panel.model.listItems[(size_t) panel.model.itemOfSha (sha)].y; };
    const int w = panel.getWidth();
    // Areas in panel coordinates. At width 640 the ring's area is x 14 to 626 and y 51 to 85,
    // inside the 88 pixel header, and the button's is x 580 to 632 in the 30 pixels right below
    // it.
    struct Moving
    {
        const char* what;
        juce::Rectangle<int> area;
    } moving[] = {
        { "the current point's ring", { 14, 51, w - 28, 34 } },
        { "the NOW banner's button", { w - 60, panel.model.headerHeight(), 52, 30 } },
        { "the current row's bars", { w / 2, itemTop ("c3d4e5f"), w / 2 - 8, 44 } },
        { "the waiting row's sweep", { 40, itemTop ("d4e5f6a"), w - 48, 44 } },
    };
    for (const auto& m : moving)
        EXPECT_GT (differing (first, pulsed, m.area), 3) << m.what;

    // The changes run in this order and each starts from what the one before left. The panel has
    // to be made shorter before "scrolled", so that the list is longer than its view, and the
    // later clock stays in force to the end.
    struct Change
    {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        { "a row hovered", [&] { panel.model.hoverItem = panel.model.itemOfSha ("a1b2c3d"); } },
        { "a point hovered", [&] { panel.model.hoverMarker = 1; } },
        { "the hover on the next row", [&] { panel.model.hoverItem = panel.model.itemOfSha ("b2c3d4e"); } },
        { "the hover on another point", [&] { panel.model.hoverMarker = 3; } },
        { "the hover gone", [&] { panel.model.hoverItem = panel.model.hoverMarker = -1; } },
        { "another version on preview", [&] { panel.setCurrentSha ("a1b2c3d"); } },
        { "back to now", [&] { panel.setCurrentSha ({}); } },
        { "a lane filtered", [&] { panel.model.laneFilter = "Bass"; panel.model.groupRowsByDay(); } },
        { "a day later", [&] { panel.model.clock.nowMs = [] { return (panelNow + 86400) * 1000; }; panel.model.groupRowsByDay(); } },
        { "shorter", [&] { panel.setSize (panel.getWidth(), 200); } },
        { "scrolled", [&] { panel.model.wheel (-1.0f); } },
        { "previewing, scrolled past the banner", [&] { panel.setCurrentSha ("e5f6a7b"); panel.model.wheel (-1.0f); } },
        { "new rows", [&] { panel.setRows (versions(), "demo", false, {}, { "Drums", "Bass", "Keys" }); } },
    };
    for (const auto& c : changes)
    {
        const int renders = panel.stillRenders;
        c.apply();
        const auto warm = picture ("history-still-change.png");
        // Exactly one render for each change, also where apply() does two things: the picture is
        // made when painting, not when a field is set.
        EXPECT_EQ (panel.stillRenders, renders + 1) << c.what;
        // Dropping the kept picture forces the next paint to start from nothing. If the warm one
        // had kept stale pixels from before the change, the two would differ.
        panel.still = {};
        const auto fresh = picture ("history-still-fresh.png");
        EXPECT_EQ (differing (warm, fresh, warm.getBounds()), 0) << c.what;
    }
    // New rows do not send the list back to its top, so the banner below is seen in its scrolled
    // state.
    EXPECT_GT (panel.model.scroll, 0.0f);
    const auto pinned = picture ("history-still-pinned.png");
    panel.pulsePhase += 5.0f;
    // Read after the pinned picture was painted, so the paint in the next statement must not add
    // to it.
    const int renders = panel.stillRenders;
    EXPECT_GT (differing (pinned, picture ("history-still-pinned.png"), { w - 60, panel.model.headerHeight(), 52, 30 }), 3)
        << "the pinned banner's button glows";
    EXPECT_EQ (panel.stillRenders, renders);

    // At one and a half times the scale a hover draws the same pixels again.
    const auto scaled = [&]
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth() * 3 / 2, panel.getHeight() * 3 / 2, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (1.5f));
        panel.paintEntireComponent (g, false);
        return image;
    };
    // Makes the still picture at this scale first; otherwise the first hover below would be drawn
    // from nothing and its comparison would prove little.
    scaled();
    for (const char* sha : { "e5f6a7b", "a1b2c3d" })
    {
        panel.model.hoverItem = panel.model.itemOfSha (sha);
        // Keeps the point's index at 0 to 2, inside the five versions, and moves it together with
        // the row.
        panel.model.hoverMarker = panel.model.hoverItem % 3;
        const auto warm = scaled();
        panel.still = {};
        const auto fresh = scaled();
        // Scaled strip pictures are sampled from where each span starts:
        // a span cut by the hover's area may round a channel by one.
        int apart = 0;
        for (int y = 0; y < warm.getHeight(); ++y)
            for (int x = 0; x < warm.getWidth(); ++x)
            {
                const auto a = warm.getPixelAt (x, y), b = fresh.getPixelAt (x, y);
                // The channels are bytes widened to int before the subtraction, so a negative
                // difference does not wrap. A pixel counts once, however many of its channels are
                // off.
                apart += std::abs (a.getRed() - b.getRed()) > 1 || std::abs (a.getGreen() - b.getGreen()) > 1
                                 || std::abs (a.getBlue() - b.getBlue()) > 1 || std::abs (a.getAlpha() - b.getAlpha()) > 1
                             ? 1
                             : 0;
            }
        EXPECT_EQ (apart, 0) << sha;
    }
}
