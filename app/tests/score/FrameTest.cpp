// The page frame: the preferences file (good, clamped, broken, huge, deep,
// of wrong types; written whole on one line), the header's slots, the chips
// and what a click on each does, zoom and wheel, the playhead follower, the
// texts of the title and status lines, and the pages of the PDF with its
// choice of engraving size.
#include "ScorePageTestSupport.h"
#include "theme/Fonts.h"

using namespace mivodaw;
using mivodaw::test::PageFixture;

namespace
{
score::ScorePrefs prefsFrom (const juce::String& text)
{
    // The text goes through a real file, so each case exercises the reading as well as the
    // parsing; the object returned has already been clamped or defaulted by readScorePrefs.
    const auto file = test::makeTempFolder ("prefs").getChildFile ("score_prefs.json");
    file.replaceWithText (text);
    return score::readScorePrefs (file);
}
} // namespace

TEST (ScorePrefs, ReadClampedOrDefaultedNeverFailing)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool paper;
        float scale;
        bool fit;
    };
    // Two texts that are well-formed JSON and are still refused. `deep` is 100 arrays inside each
    // other. `huge` has a valid scale of 4.4 followed by 70 * 1024 = 71680 characters of padding,
    // so getting 4.4 back instead of the default 5.0 would show that the size limit was not
    // applied.
    juce::String deep, huge = "{\"scale\": 4.4, \"pad\": \"";
    for (int i = 0; i < 100; ++i)
        deep << "[";
    for (int i = 0; i < 100; ++i)
        deep << "]";
    huge << juce::String::repeatedString ("x", 70 * 1024) << "\"}";
    // The columns after the text are the expected paper, scale and fit. A numeric scale is clamped
    // to 3.2..10, so 2 gives 3.2 and 20 gives 10, while 4.4 passes unchanged. 1e999 is beyond a
    // double's range and must end at the upper limit, not at the default. In the broken text
    // "paper": false stands before the break, yet true is expected: nothing is kept from a text
    // that does not parse. The string "8" is not read as 8, nor the number 0 as false.
    const Case cases[] = {
        { "scale 20", R"({"scale": 20})", true, 10.0f, true },
        { "scale 1", R"({"scale": 1})", true, 3.2f, true },
        { "scale 2", R"({"scale": 2})", true, 3.2f, true },
        { "scale 12", R"({"scale": 12})", true, 10.0f, true },
        { "scale 4.4", R"({"scale": 4.4})", true, 4.4f, true },
        { "only fit", R"({"fit": false})", true, 5.0f, false },
        { "all three", R"({"paper": false, "scale": 7.5, "fit": false})", false, 7.5f, false },
        { "an array", R"([1, 2, 3])", true, 5.0f, true },
        { "broken text", R"({"paper": false, "scale": )", true, 5.0f, true },
        { "wrong types", R"({"paper": "no", "scale": "8", "fit": 0})", true, 5.0f, true },
        { "a huge number", R"({"scale": 1e999})", true, 10.0f, true },
        { "too deep", deep, true, 5.0f, true },
        { "too big", huge, true, 5.0f, true },
        { "empty", "", true, 5.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto p = prefsFrom (c.text);
        EXPECT_EQ (p.paper, c.paper);
        EXPECT_FLOAT_EQ (p.scale, c.scale);
        EXPECT_EQ (p.fit, c.fit);
    }
    // A file that does not exist gives the defaults, the same result as an empty one.
    const auto missing = score::readScorePrefs (test::makeTempFolder().getChildFile ("none.json"));
    EXPECT_TRUE (missing.paper && missing.fit);
}

TEST (ScorePrefs, WrittenWholeOnOneLineInTheirOrder)
{
    // The test does not create deep/er itself, so the write succeeds only if the missing parent
    // folders are made on the way.
    const auto file = test::makeTempFolder ("write").getChildFile ("deep/er/score_prefs.json");
    ASSERT_TRUE (score::writeScorePrefs (file, { false, 7.5f, true }));
    // Compared as exact text: the key order, the spacing and the closing CR LF are all part of the
    // format, and 7.5 must not pick up extra digits.
    EXPECT_EQ (file.loadFileAsString(), "{\"paper\": false, \"scale\": 7.5, \"fit\": true}\r\n");
    const auto back = score::readScorePrefs (file);
    EXPECT_FALSE (back.paper);
    EXPECT_FLOAT_EQ (back.scale, 7.5f);
    // A folder that cannot be made (a file stands in its place): false, nothing thrown.
    const auto blocker = test::makeTempFolder ("block").getChildFile ("config");
    blocker.replaceWithText ("a file");
    EXPECT_FALSE (score::writeScorePrefs (blocker.getChildFile ("score_prefs.json"), {}));
}

TEST_F (PageFixture, ThePagesPreferencesComeFromHomeAndGoBackOnEveryChange)
{
    // The file has to be in place before rebuildPage, because the new page takes its values from
    // it. The scale of 20 arrives as 10.0, so the clamping applies on this path too.
    const auto file = home.getChildFile (".config/mivodaw/score_prefs.json");
    file.getParentDirectory().createDirectory();
    file.replaceWithText (R"({"paper": false, "scale": 20})");
    rebuildPage();
    EXPECT_FALSE (page->lightTheme);
    EXPECT_FLOAT_EQ (page->staffSpace, 10.0f);
    EXPECT_TRUE (page->fitToDesk);
    struct Case
    {
        int chip;
        const char* written;
    };
    // The clicks run in order on one page and each row builds on the one before: 404 turns paper
    // from false to true, 405 releases the fit, 402 shrinks the size. That last step is a factor
    // of 0.89 (10 x 0.89 = 8.9), not 1 / 1.12, which would give 8.93. The long decimal is the
    // float nearest 8.9 written out with a double's digits.
    const Case cases[] = { { 404, R"({"paper": true, "scale": 10.0, "fit": true})" },
                           { 405, R"({"paper": true, "scale": 10.0, "fit": false})" },
                           { 402, R"({"paper": true, "scale": 8.899999618530273, "fit": false})" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chip);
        // A true result means that the click changed a stored preference; the test then does the
        // saving that follows from it.
        ASSERT_TRUE (page->clickChip (c.chip));
        page->saveScorePrefs();
        EXPECT_EQ (file.loadFileAsString().trim(), juce::String (c.written));
    }
}

TEST (ScoreFrame, HeaderSlotsFromTheRight)
{
    struct Case
    {
        int w, h;
        // The first seven numbers are widths, then come the band's height, the scroll bar's height
        // and d, the distance from the page's right edge to the left edge of the vibe slot.
        int pdf, xml, midi, compose, instruments, vibe, strip, band, scroll, d;
    };
    // d is the sum of the six slots: at 1400 it is 42 + 44 + 48 + 92 + 187 + 187 = 600, and the
    // strip gets 1400 - 600 - 8 = 792. At 500 the instruments and vibe slots shrink to nothing and
    // compose to 76. With a height of 900 the scroll bar gets 900 - 34 - 22 = 844; at 30 the band
    // takes the whole height and the scroll bar stops at 0 instead of going negative.
    const Case cases[] = {
        { 500, 900, 42, 44, 48, 76, 0, 0, 282, 34, 844, 210 },
        { 1400, 900, 42, 44, 48, 92, 187, 187, 792, 34, 844, 600 },
        { 1000, 30, 42, 44, 48, 92, 90, 24, 652, 30, 0, 340 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        const auto s = score::headerSlots (c.w, c.h);
        EXPECT_EQ (s.pdfSlot.getWidth(), c.pdf);
        EXPECT_EQ (s.xmlSlot.getWidth(), c.xml);
        EXPECT_EQ (s.midiSlot.getWidth(), c.midi);
        EXPECT_EQ (s.composeSlot.getWidth(), c.compose);
        EXPECT_EQ (s.instrumentsSlot.getWidth(), c.instruments);
        EXPECT_EQ (s.vibeSlot.getWidth(), c.vibe);
        EXPECT_EQ (s.strip.getWidth(), c.strip);
        EXPECT_EQ (s.band, c.band);
        EXPECT_EQ (s.scrollBar.getHeight(), c.scroll);
        EXPECT_EQ (s.pdfSlot.getRight(), c.w);
        // Buttons sit 2 in from their slot and 4 narrower.
        EXPECT_EQ (s.pdf, juce::Rectangle<int> (c.w - 42 + 2, 5, 38, std::max (0, c.band - 10)));
        // This holds for a slot of no width as well: at 500 the empty vibe slot still sits at 500
        // - 210 = 290.
        EXPECT_EQ (s.vibeSlot.getX(), c.w - c.d);
    }
}

TEST (ScoreFrame, ChipsAreLaidOutLeftToRightAndLeftOutWhenTheStripEnds)
{
    ScorePageState s;
    const auto width = [] (const juce::String& label) { return 8.0f * (float) label.length(); };
    // 2000 px is more than the chips need, so this list is the complete one. The indices used
    // below refer to it: 7 is chip 208, 12 is 404 and 17 is 406, and a chip added or moved shifts
    // them.
    const auto chips = s.layoutHeaderChips ({ 8, 0, 2000, 34 }, false, width);
    juce::StringArray ids;
    for (const auto& c : chips)
        ids.add (juce::String (c.id));
    EXPECT_EQ (ids.joinIntoString (" "), "100 101 102 103 201 202 204 208 216 232 300 301 404 400 500 401 405 406 402 403");
    EXPECT_FLOAT_EQ (chips[0].bounds.getX(), 10.0f);
    EXPECT_FLOAT_EQ (chips[0].bounds.getWidth(), 4 * 8.0f + 16.0f); // AUTO: its label + 16
    EXPECT_FLOAT_EQ (chips[4].bounds.getX(), chips[3].bounds.getRight() + 4.0f + 8.0f); // the gap after the grid chips
    EXPECT_EQ (chips[7].label, "8");
    EXPECT_TRUE (chips[7].on); // 1/8 is the insert length at the start
    EXPECT_TRUE (chips[0].on);
    EXPECT_EQ (chips[12].tooltip, "page theme: LIGHT ivory / DARK slate - click flips");

    // A strip that ends inside the CHART chip leaves it out and tries the
    // next ones in its place: the - and + pair, which the chips before it
    // always leave room for.
    const float chartX = chips[17].bounds.getX();
    const auto idsOf = [] (const std::vector<HeaderChip>& list)
    {
        juce::StringArray ids;
        for (const auto& c : list)
            ids.add (juce::String (c.id));
        return ids.joinIntoString (" ");
    };
    // The strip's right edge lies at chartX + 48. With the margin of 4 kept free, 44 px remain
    // from chartX on, enough for the pair but not for the CHART chip.
    const auto cut = s.layoutHeaderChips ({ 8, 0, (int) (chartX - 8 + 44 + 4), 34 }, false, width);
    EXPECT_EQ (idsOf (cut), "100 101 102 103 201 202 204 208 216 232 300 301 404 400 500 401 405 402 403");
    // The - chip starts exactly where CHART would have, so a chip left out leaves no hole.
    EXPECT_FLOAT_EQ (cut[cut.size() - 2].bounds.getX(), chartX);
    // Four pixels less: FIT yields to the pair, which keeps both its chips.
    const auto tighter = s.layoutHeaderChips ({ 8, 0, (int) (chartX - 8 + 40 + 4), 34 }, false, width);
    // With 40 px left after FIT the pair would no longer fit, so 405 goes as well although there
    // is room for it alone. Room for 402 and 403 has to be reserved while the earlier chips are
    // placed.
    EXPECT_EQ (idsOf (tighter), "100 101 102 103 201 202 204 208 216 232 300 301 404 400 500 401 402 403");
}

// At every page width from 870 to 1268 px the larger-engraving chip is laid
// out whole inside the header's strip, with the page's own label widths.
TEST (ScoreFrame, ThePlusChipFitsAtEveryPageWidth)
{
    ScorePageState s;
    const auto font = theme::labelFont (8.5f);
    const auto width = [&font] (const juce::String& label) { return theme::textWidth (font, label); };
    // The sweep covers 200 widths in steps of 2, each with both values of the music font flag. The
    // strip comes from headerSlots, so a change to the slot widths can break this test without any
    // change to the chips.
    for (int w = 870; w <= 1268; w += 2)
    {
        const auto strip = score::headerSlots (w, 700).strip;
        for (const bool musicFont : { true, false })
        {
            const auto chips = s.layoutHeaderChips (strip, musicFont, width);
            const auto plus = std::find_if (chips.begin(), chips.end(), [] (const HeaderChip& c) { return c.id == 403; });
            // This must be an ASSERT: the next line dereferences the iterator, which is undefined
            // when the chip was not found.
            ASSERT_NE (plus, chips.end()) << "width " << w;
            EXPECT_LE (plus->bounds.getRight(), (float) strip.getRight() - 4.0f) << "width " << w;
            EXPECT_TRUE (std::any_of (chips.begin(), chips.end(), [] (const HeaderChip& c) { return c.id == 402; })) << "width " << w;
        }
    }
}

TEST_F (PageFixture, ChipClicksChangeTheDisplay)
{
    paintPage();
    struct Case
    {
        int chip;
        std::function<bool (const ScorePageState&)> check;
        // `dirty` is the expected layoutDirty after the click, `save` the expected result of
        // clickChip; the two are independent of each other.
        bool dirty, save;
    };
    // The rows run in order on one page, which is why 400 appears twice: the first click splits
    // the kit staff, the second merges it again. Theme and fit (404, 405) both need a new layout
    // and are saved. Grid, insert and kit chips need the layout but are not saved, and the chart
    // and the help card need neither.
    const Case cases[] = {
        { 101, [] (auto& p) { return p.displayGrid == 0.5; }, true, false },
        { 103, [] (auto& p) { return p.displayGrid == 0.125; }, true, false },
        { 100, [] (auto& p) { return p.displayGrid == 0.0; }, true, false },
        { 216, [] (auto& p) { return p.insertLength == 16; }, true, false },
        { 300, [] (auto& p) { return p.insertDotted; }, true, false },
        { 301, [] (auto& p) { return p.insertTriplet; }, true, false },
        { 400, [] (auto& p) { return ! p.mergeKitStaff; }, true, false },
        { 400, [] (auto& p) { return p.mergeKitStaff; }, true, false },
        { 404, [] (auto& p) { return ! p.lightTheme; }, true, true },
        { 406, [] (auto& p) { return p.chartMode && p.scrollY == 0.0; }, false, false },
        { 500, [] (auto& p) { return p.helpCardOpen; }, false, false },
        { 405, [] (auto& p) { return ! p.fitToDesk; }, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chip);
        // Both values are set again before each click, so a flag raised by the row before cannot
        // hide a missing one. The scroll of 40 gives chip 406 something to reset to 0.
        page->layoutDirty = false;
        page->scrollY = 40.0;
        EXPECT_EQ (page->clickChip (c.chip), c.save);
        EXPECT_TRUE (c.check (*page));
        EXPECT_EQ (page->layoutDirty, c.dirty);
    }
    // The scope walks SONG, each staff's track (the kit by its first member), SONG.
    page->staves.clear();
    // Either click marks the layout dirty, so the paint that follows has to fill the cleared
    // staves again, with the kit back on one staff, before the scope can walk them.
    page->clickChip (400); // KIT off
    page->clickChip (400); // and on again
    paintPage();
    std::vector<int> scopes;
    for (int i = 0; i < 6; ++i)
    {
        page->clickChip (401);
        scopes.push_back (page->composeScopeTrack);
    }
    // Six clicks for five stops: the last one shows the walk wrapping from -1, the whole song, to
    // the first staff. The order is that of the staves and not of the track numbers, which is why
    // the kit's track 0 comes after 5.
    EXPECT_EQ (scopes, (std::vector<int> { 3, 4, 5, 0, -1, 3 })); // Bass, Pad, Lead, the kit (Kick), SONG
    page->song = nullptr;
    page->clickChip (401);
    EXPECT_EQ (page->composeScopeTrack, 3); // without a song the scope does not move
}

TEST (ScoreFrame, ZoomChipsAndTheWheel)
{
    ScorePageState s;
    s.staffSpace = 5.0f;
    for (int i = 0; i < 4; ++i)
        s.clickChip (403);
    // Each click multiplies by 1.12: 5 becomes 5.6, 6.27, 7.02 and 7.87.
    EXPECT_NEAR (s.staffSpace, 7.87f, 0.005f);
    EXPECT_FALSE (s.fitToDesk);
    s.staffSpace = 9.5f;
    s.fitToDesk = true;
    EXPECT_TRUE (s.clickChip (403));
    // 9.5 x 1.12 would be 10.64, so the step is cut to the upper limit.
    EXPECT_FLOAT_EQ (s.staffSpace, 10.0f);
    EXPECT_FALSE (s.fitToDesk);
    s.fitToDesk = true;
    EXPECT_TRUE (s.clickChip (403)); // at 10 it stays 10 but releases FIT and saves
    EXPECT_FALSE (s.fitToDesk);

    // Ctrl+wheel: x 1.12 keeping the point under the mouse; nothing at the limit.
    s.staffSpace = 5.0f;
    s.scrollY = 100.0;
    // The arguments are the wheel's movement, the Ctrl key, the mouse's y, the time in
    // milliseconds and the page's height. The result is true because the size changed.
    EXPECT_TRUE (s.wheel (1.0f, true, 300.0f, 0, 900));
    EXPECT_NEAR (s.staffSpace, 5.6f, 1e-5);
    // In numbers: the point under the mouse lies 100 + 300 = 400 into the content, moves to 400 x
    // 1.12 = 448, and a scroll of 448 - 300 = 148 puts it back under the mouse.
    EXPECT_NEAR (s.scrollY, (100.0 + 300.0) * 5.6 / 5.0 - 300.0, 1e-3);
    s.staffSpace = 10.0f;
    s.layoutDirty = false;
    EXPECT_FALSE (s.wheel (1.0f, true, 300.0f, 0, 900));
    EXPECT_FALSE (s.layoutDirty);

    // The wheel scrolls 120 a unit within the content and holds the follower for 1.8 s.
    s.totalHeight = 2000.0;
    s.scrollY = 0.0;
    // False although the page did scroll: as with the chips, the result reports a changed
    // preference and not that the wheel was used. The hold ends at 5000 + 1800 = 6800.
    EXPECT_FALSE (s.wheel (-2.0f, false, 0.0f, 5000, 900));
    EXPECT_DOUBLE_EQ (s.scrollY, 240.0);
    EXPECT_EQ (s.userScrollUntil, 6800u);
    s.wheel (-100.0f, false, 0.0f, 5000, 900);
    // The lower end is the content less the header band and the visible height, 2000 - 34 - 844 =
    // 1122, however far the wheel turns.
    EXPECT_DOUBLE_EQ (s.scrollY, 2000.0 - 34.0 - 844.0);
    s.wheel (100.0f, false, 0.0f, 5000, 900);
    EXPECT_DOUBLE_EQ (s.scrollY, 0.0);
}

TEST (ScoreFrame, ThePlayheadFollowerEasesASystemBackIntoView)
{
    const int h = 900;
    // The visible height at a page height of 900, the same 844 that headerSlots gives the scroll
    // bar.
    const double v = 844.0;
    ScorePageState s;
    s.totalHeight = 10000.0;
    // Two bars, each on a system of its own. Bar 1 starts at beat 4, so a playhead at 1.0 is on
    // system 0 and one at 5.0 on system 1.
    s.measureLayouts.resize (2);
    s.measureLayouts[0].system = 0;
    s.measureLayouts[1].system = 1;
    s.systems.resize (2);
    s.systems[0].y = 34.0f + 0.6f * (float) v; // its top at 60 % of the view
    s.systems[0].height = 50.0f;
    s.systems[1].y = 34.0f + 0.95f * (float) v; // at 95 %
    s.systems[1].height = 50.0f;
    s.staves.resize (1);
    s.staves[0].bars.resize (2);
    s.staves[0].bars[1].start = 4.0;
    s.barCount = 2;

    // True although nothing moves: the result says that the follower is at work, not that it
    // scrolled.
    EXPECT_TRUE (s.followPlayhead (true, true, 1.0, 1000, h));
    EXPECT_EQ (s.scrollY, 0.0); // 60 %: stays
    EXPECT_FALSE (s.followPlayhead (false, true, 5.0, 1000, h)); // hidden: nothing
    EXPECT_FALSE (s.followPlayhead (true, false, 5.0, 1000, h)); // not playing: nothing
    // 835.8 - 34 - 151.92 = 649.88.
    const double target = s.systems[1].y - 34.0 - 0.18 * v;
    // A tick covers 0.22 of the distance left. After 60 ticks about 650 x 0.78^60 = 0.0002 px
    // would still remain, so the exact comparison below passes only because the follower snaps to
    // its target once it is close.
    for (int tick = 0; tick < 60; ++tick)
        s.followPlayhead (true, true, 5.0, 1000, h);
    EXPECT_DOUBLE_EQ (s.scrollY, target); // eased and snapped: the top 18 % below the view's top
    EXPECT_NEAR (s.systems[1].y - s.scrollY, 34.0 + 0.18 * v, 1e-6);

    // After a scroll bar drag the follower waits 1.8 seconds.
    s.scrolledTo (0.0, 2000);
    // The drag at 2000 holds until 3800: one millisecond earlier nothing moves, and at 3800 the
    // first tick goes 0.22 x 649.88 = 143 px.
    s.followPlayhead (true, true, 5.0, 3799, h);
    EXPECT_EQ (s.scrollY, 0.0);
    s.followPlayhead (true, true, 5.0, 3800, h);
    EXPECT_GT (s.scrollY, 0.0);
    EXPECT_NEAR (s.scrollY, 0.22 * target, 1e-6);

    // The content's end stops it (a new layout drops the old target).
    s.totalHeight = 1000.0;
    s.scrollY = 0.0;
    // Forgets the stored target, which was worked out for content of 10000. The content now ends
    // at a scroll of 1000 - 34 - 844 = 122, and the follower has to come to rest there, short of
    // 649.88.
    s.followTo = -1.0;
    for (int tick = 0; tick < 60; ++tick)
        s.followPlayhead (true, true, 5.0, 9000, h);
    EXPECT_DOUBLE_EQ (s.scrollY, 1000.0 - 34.0 - v);
}

TEST (ScoreFrame, TitleStatusAndTempoTexts)
{
    EXPECT_EQ (score::titleInfoLine ("A minor", 120.0, 16, false, false), "A minor  -  120 BPM  -  16 BARS");
    EXPECT_EQ (score::titleInfoLine ("Eb", 92.5, 4, true, true),
               "Eb  -  92.5 BPM  -  4 BARS  -  SWING  -  FOCUS (dbl-click the staff name to release)");
    EXPECT_EQ (score::tempoMarkText (92.5), "= 92.5");
    EXPECT_EQ (score::tempoMarkText (120.0), "= 120");
    Song s;
    // Without a meter map bars have four beats: 9.5 is two bars and 1.5 beats in, and both counts
    // start at 1.
    EXPECT_EQ (score::barBeatText (&s, 9.5), "bar 3 beat 2.5");
    EXPECT_EQ (score::barBeatText (&s, 0.0), "bar 1 beat 1");
    // A bar of 6/8 lasts 6 x 4 / 8 = 3 beats, so 4.25 lies 1.25 into the second bar. The beat
    // shown is therefore counted in quarters and not in eighths.
    s.meterMap.push_back ({ 0.0, 6, 8 });
    EXPECT_EQ (score::barBeatText (&s, 4.25), "bar 2 beat 2.25");
    EXPECT_EQ (score::barBeatText (nullptr, 1.0), "");

    ScorePageState p;
    Song song;
    p.song = &song;
    p.staves.resize (3);
    p.barCount = 8;
    p.scoreKey.text = "F#m";
    EXPECT_EQ (p.statusLeftText(), "3 staves  -  8 bars  -  F#m");
    EXPECT_EQ (p.statusRightText(), "dbl-click add - drag select - click seek - N step - ? keys");
    p.takeOnStand = true;
    EXPECT_EQ (p.statusRightText(), "TAKE ON THE STAND - read-only - verdict in the deck - click = seek");
    p.staves[0].name = "Strings";
    EXPECT_EQ (p.staffLabel (0, 0), "STRINGS");
    // The second argument picks the form: 0 gives the full name in capitals, 1 its first three
    // letters. A staff index past the end gives an empty text.
    EXPECT_EQ (p.staffLabel (0, 1), "STR");
    EXPECT_EQ (p.staffLabel (5, 0), "");
}

TEST (ScorePrint, PagesFillsAndTheChoiceOfSize)
{
    // The first page starts with 84 for the header; each system takes its height + 3.6 S.
    const auto pages = score::paginate ({ 500, 500, 500, 500 }, 10.0);
    // At S = 10 a system takes 500 + 36 = 536. The header and two systems make 1156 of 1504; a
    // third would make 1692, so it opens the second page.
    ASSERT_EQ (pages.size(), 2u);
    // endSystem is one past the page's last system and equals the next page's firstSystem.
    EXPECT_EQ (pages[0].endSystem, 2);
    EXPECT_NEAR (pages[0].fill, (84.0 + 536.0 + 536.0) / 1504.0, 1e-9);
    EXPECT_EQ (pages[1].firstSystem, 2);
    EXPECT_NEAR (pages[1].fill, 1072.0 / 1504.0, 1e-9);
    const auto tall = score::paginate ({ 200, 2000, 200 }, 10.0); // a system taller than a page gets one of its own
    ASSERT_EQ (tall.size(), 3u);
    EXPECT_EQ (tall[1].firstSystem, 1);
    EXPECT_EQ (tall[1].endSystem, 2);
    EXPECT_TRUE (score::paginate ({}, 10.0).empty());
    // 0.3 is the one counted. The 0.1 is the last page, which may end anywhere.
    EXPECT_EQ (score::underFilledPages ({ { 0, 1, 0.3 }, { 1, 2, 0.9 }, { 2, 3, 0.1 } }), 1); // the last never counts

    // Twice the screen's size, held within 8 and 10.4: 6.4 rises to 8, 10 stays, 12 falls to 10.4.
    EXPECT_FLOAT_EQ (score::printStartSpace (3.2f), 8.0f);
    EXPECT_FLOAT_EQ (score::printStartSpace (5.0f), 10.0f);
    EXPECT_FLOAT_EQ (score::printStartSpace (6.0f), 10.4f);

    struct Case
    {
        const char* name;
        std::function<std::vector<score::PrintPage> (float)> pagesAt;
        float chosen;
        int tries;
    };
    // The choice depends on how many pages there are and how full they are, so the system range
    // can be the same dummy everywhere.
    const auto page = [] (double fill) { return score::PrintPage { 0, 1, fill }; };
    // The sizes go down from 10 in steps of 0.4: 10, 9.6, 9.2, 8.8, 8.4, 8.0, 7.6, 7.2, eight
    // tries at most. In the second row 8.8 is the first size below 9 and its single page ends the
    // search at the fourth try. In the fourth row the window from 9.1 to 9.3 catches just 9.2,
    // where one page is under-filled instead of two; the search still runs to its end. An empty
    // page list gives size 0 after one try.
    const Case cases[] = {
        { "one page under 0.6 stops at once", [&] (float) { return std::vector { page (0.3) }; }, 10.0f, 1 },
        { "fewer pages win", [&] (float S) { return S > 9.0f ? std::vector { page (0.5), page (0.2) } : std::vector { page (0.9) }; }, 8.8f, 4 },
        { "a tie keeps the earlier (tries down to 7.2)", [&] (float) { return std::vector { page (0.5), page (0.5), page (0.2) }; }, 10.0f, 8 },
        { "fewer under-filled pages win a tie",
          [&] (float S) { return S < 9.3f && S > 9.1f ? std::vector { page (0.7), page (0.5), page (0.2) } : std::vector { page (0.5), page (0.5), page (0.2) }; },
          9.2f, 8 },
        { "no systems: no choice", [] (float) { return std::vector<score::PrintPage> {}; }, 0.0f, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int tries = 0;
        const auto choice = score::choosePrintSize (10.0f, [&] (float S) { ++tries; return c.pagesAt (S); });
        // Not compared exactly, because repeated steps of 0.4 do not land on exact floats.
        EXPECT_NEAR (choice.staffSpace, c.chosen, 1e-4);
        EXPECT_EQ (tries, c.tries);
    }
    // The page at 0.50 is the last one, so under= stays 0.
    EXPECT_EQ (score::printTryLine (9.6f, 5, { page (0.75), page (0.5) }), "[pdf] S=9.6 systems=5 pages=2 fills=0.75 0.50 under=0");
}
