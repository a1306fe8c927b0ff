// The ruler: its plain model (scale, steps, colours, hit zones, menus,
// rules) and the component's gestures through real mouse events.
#include "../studio/StudioTestSupport.h"
#include "../theme/BackdropTestSupport.h"
#include "../theme/ThemeTestSupport.h"
#include "lanes/Ruler.h"
#include "theme/Palette.h"

using namespace mivodaw;
using namespace mivodaw::lanes;
using test::ScopedEnv;

namespace
{
// A ppb of 0 fits the whole song into the width right of the 214 px header. The bar maps stay
// unset, and the view then counts four beats a bar.
RulerView viewOf (int width, double totalBeats, double ppb = 0.0)
{
    RulerView v;
    v.width = width;
    v.height = 30;
    v.headerWidth = 214;
    v.totalBeats = totalBeats;
    v.pixelsPerBeat = ppb;
    return v;
}

// The ruler's bars count from 0, so a section at bar 4 starts at beat 16. The numbers shown to the
// user are one higher.
SongSection section (const juce::String& name, double bar)
{
    SongSection s;
    s.name = name;
    s.startBar = bar;
    return s;
}

// Mouse handlers are called directly with built events, and the ruler's callbacks write what they
// are given into calls as text. A test can then compare both the order and the values of what the
// ruler reported.
struct RulerFixture : ::testing::Test
{
    // Declared before the studio, so the variable is set when the studio is built and restored
    // only after it is gone.
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    test::FakeClock clock;
    studio::Studio studio { base::ProjectPaths { test::makeProjectRoot() } };
    Ruler ruler { studio };
    std::vector<juce::String> calls;

    RulerFixture()
    {
        // 1,000 px remain right of the header, so 16 beats give 62.5 px a beat.
        ruler.setBounds (0, 0, 214 + 1000, 30);
        ruler.totalBeats = 16.0;
        // Keeps menus from opening on screen; what a right click would have offered is still
        // readable in lastMenu.
        ruler.showMenus = false;
        ruler.onLoopChanged = [this] (double a, double b) { calls.push_back ("loop " + juce::String (a) + " " + juce::String (b)); };
        ruler.onSectionsChanged = [this] { calls.push_back ("sections"); };
        ruler.onTempoMapChanged = [this] { calls.push_back ("tempo"); };
        ruler.onMeterMapChanged = [this] { calls.push_back ("meter"); };
        ruler.onSeek = [this] (double b) { calls.push_back ("seek " + juce::String (b)); };
        ruler.onIntensify = [this] (const juce::String& s, float a) { calls.push_back ("intensify " + s + " " + juce::String (a, 2)); };
    }

    // The event counts as dragged only when its position differs from where the button went down.
    // With both points equal it is a plain click.
    juce::MouseEvent event (juce::Point<float> at, juce::Point<float> down, juce::ModifierKeys mods = {})
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent (source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &ruler, &ruler, juce::Time(), down,
                                 juce::Time(), 1, at != down);
    }
    // Sends the button down alone, without a release. Gestures that end on the release need drag
    // instead.
    void press (juce::Point<float> at, juce::ModifierKeys mods = {}) { ruler.mouseDown (event (at, at, mods)); }
    // Sends the whole gesture of down, move and up. With both points the same it stands for a
    // complete click.
    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        ruler.mouseDown (event (from, from));
        ruler.mouseDrag (event (to, from));
        ruler.mouseUp (event (to, from));
    }
    float xOfBeat (double b) { return ruler.view().xOf (b); }
    // Painting also places the loop's "/2" and doubling keys, so tests paint before they read
    // halveButton or doubleButton.
    juce::Image paintNow()
    {
        test::Canvas c (ruler.getWidth(), ruler.getHeight());
        ruler.paint (c.g);
        return c.image;
    }
};
} // namespace

//==============================================================================
TEST (RulerModel, ScaleStepsAndTicks)
{
    // 16 beats over 1,000 px: 62.5 px a beat, every bar labelled, beat ticks.
    auto v = viewOf (214 + 1000, 16.0);
    // 1,000 px over 16 beats.
    EXPECT_DOUBLE_EQ (v.scale(), 62.5);
    auto marks = barMarks (v);
    ASSERT_GE (marks.size(), 4u);
    EXPECT_EQ (marks[0].number, 1);
    EXPECT_EQ (marks[1].number, 2);
    // The bar line is no tick of its own, so a bar of four beats has three. Bar 2 starts four
    // beats in, at 4 x 62.5 = 250 px from the header.
    EXPECT_EQ (marks[0].ticks.size(), 3u);
    EXPECT_FLOAT_EQ (marks[1].x, 214.0f + 250.0f);

    // The steps are in beats. The rows lie on both sides of each limit: 26, 7 and 2 px a beat
    // still get the finer steps, 25.9, 6.9 and 1.9 the next coarser ones.
    struct Step { double p; int label, major; };
    for (const auto& s : std::vector<Step> { { 26, 1, 4 }, { 25.9, 4, 16 }, { 7, 4, 16 }, { 6.9, 16, 64 }, { 2, 16, 64 }, { 1.9, 64, 256 } })
    {
        EXPECT_EQ (barStepsFor (s.p).label, s.label) << s.p;
        EXPECT_EQ (barStepsFor (s.p).major, s.major) << s.p;
    }
    // 1 px a beat: labels every 16 bars, majors every 64.
    auto wide = viewOf (214 + 1000, 2000.0, 1.0);
    // A label step of 64 beats is 16 bars, so the marks read 1, 17, 33, 49 and 65. The major step
    // of 256 beats is 64 bars, which makes the first and the fifth mark major.
    marks = barMarks (wide);
    ASSERT_GE (marks.size(), 5u);
    EXPECT_EQ (marks[1].number, 17);
    EXPECT_TRUE (marks[0].major);
    EXPECT_FALSE (marks[1].major);
    EXPECT_TRUE (marks[4].major);
    EXPECT_TRUE (marks[0].ticks.empty());

    // 6/8: three song beats a bar in half-beat units draw 5 ticks.
    auto six = viewOf (214 + 1000, 12.0);
    // A bar of three beats in units of half a beat has six units, and the first of them is the bar
    // line.
    six.barToBeat = [] (double bar) { return bar * 3.0; };
    six.beatToBar = [] (double beat) { return beat / 3.0; };
    six.beatUnitAt = [] (double) { return 0.5; };
    EXPECT_EQ (barMarks (six)[0].ticks.size(), 5u);

    // Snapped beats stay inside the song.
    EXPECT_DOUBLE_EQ (v.snappedBeatAt (214.0f + 62.5f * 3.4f), 3.0);
    // An x of 5000 lies at about beat 76.6 and is held to the song's end. An x of 0 lies in the
    // header, left of beat 0, and is held to 0.
    EXPECT_DOUBLE_EQ (v.snappedBeatAt (5000.0f), 16.0);
    EXPECT_DOUBLE_EQ (v.snappedBeatAt (0.0f), 0.0);
}

// Views far out along the song: the bar numbers are counted in 64 bits (past
// bar 2^31 they once overflowed), and every bar walked, drawn or not, counts
// against the cap, so no view walks more than maxBarMarks + 1 bars.
TEST (RulerModel, BarMarksFarOutAreCountedAndBounded)
{
    // Each row puts the view's left edge exactly on a bar line, so the first mark is that bar,
    // numbered one higher than its count from 0.
    struct Row
    {
        double firstBar;       // the bar at the view's start
        std::int64_t expected; // the first mark's number; 0: none expected
    };
    // The second row stays just below 2^31 and the third starts just past it. Up to 1e15 a double
    // still holds whole bars and beats exactly; 1e300 fits no 64-bit number, so that row checks
    // only that the walk ends.
    const Row rows[] = { { 0.0, 1 },
                         { 2147483640.0, 2147483641 },
                         { 2147483648.0 + 5.0, 2147483648LL + 6 },
                         { 1.0e12, 1000000000001LL },
                         { 1.0e15, 1000000000000001LL },
                         { 1.0e300, 0 } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.firstBar);
        // Counts the lookups of a bar's beat. The limit below allows three for each bar walked,
        // with one bar to spare beyond the cap.
        int calls = 0;
        auto v = viewOf (214 + 1000, 16.0, 40.0); // 160 px a bar: every bar labelled
        v.viewStartBeat = 4.0 * r.firstBar;
        v.barToBeat = [&calls] (double bar) { ++calls; return bar * 4.0; };
        v.beatToBar = [] (double beat) { return beat / 4.0; };
        const auto marks = barMarks (v);
        EXPECT_LE (calls, 3 * (maxBarMarks + 2));
        if (r.expected == 0)
            continue;
        // 1,000 px at 160 px a bar show 6.25 bars, so there are at least six marks, and eight
        // leaves room for bars at the edges.
        ASSERT_GE (marks.size(), 6u);
        ASSERT_LE (marks.size(), 8u);
        EXPECT_EQ (marks[0].number, r.expected);
        for (size_t i = 1; i < marks.size(); ++i)
            EXPECT_EQ (marks[i].number, marks[i - 1].number + 1);
    }

    // Maps that disagree (a bar lookup that puts every bar left of the view):
    // the walk still ends after maxBarMarks + 1 bars, with nothing drawn.
    int calls = 0;
    // The lookups contradict each other: the walk starts at bar 0, and bar n lies at beat n / 1000
    // while the view starts at beat 4e9. Reaching it would take 4e12 bars, so only the cap can end
    // the walk.
    auto v = viewOf (214 + 1000, 16.0, 40.0);
    v.viewStartBeat = 4.0e9;
    v.beatToBar = [] (double) { return 0.0; };
    v.barToBeat = [&calls] (double bar) { ++calls; return bar * 1.0e-3; };
    EXPECT_TRUE (barMarks (v).empty());
    EXPECT_LE (calls, 3 * (maxBarMarks + 2));
    // The lower bound shows that the walk really ran up to the cap and did not give up early,
    // which would also have left the marks empty.
    EXPECT_GE (calls, maxBarMarks);
}

TEST (RulerModel, SectionColoursFollowTheLettersOfTheName)
{
    // Case, digits and spaces do not count, so numbered repeats of a section share one colour.
    EXPECT_EQ (sectionColour ("Chorus 2"), sectionColour ("chorus"));
    EXPECT_EQ (sectionColour ("CHORUS"), sectionColour ("chorus"));
    const std::vector<juce::Colour> palette { theme::accent, theme::green, theme::violet, theme::orange, theme::yellow };
    // Names without a single letter, such as "" and "123", must still get a colour from the
    // palette.
    for (auto name : { "intro", "verse", "bridge", "outro", "", "123", "drop!" })
        EXPECT_NE (std::find (palette.begin(), palette.end(), sectionColour (name)), palette.end()) << name;
}

TEST (RulerModel, ChipsOfOneBarSitSideBySide)
{
    auto v = viewOf (214 + 1000, 64.0);
    SongTempoPoint t;
    t.bar = 2;
    t.bpm = 128.5;
    SongMeterPoint m;
    m.bar = 2;
    m.num = 6;
    m.den = 8;
    EXPECT_EQ (tempoText (128.5), "~128.5");
    EXPECT_EQ (tempoText (120.0), "~120");
    // The meter chip's place depends on the tempo points passed with it: one in the same bar
    // pushes the chip right by the tempo chip's width and a 3 px gap. Hit tests must be given the
    // same points, or they look in the wrong place.
    const auto tr = tempoChipRect (v, t), mr = meterChipRect (v, { t }, m);
    EXPECT_GT (mr.getX(), tr.getRight());
    EXPECT_NEAR (mr.getX() - tr.getX(), tr.getWidth() + 3.0f, 0.01f);
    EXPECT_EQ (tempoChipAt (v, { t }, tr.getCentre()), 0);
    EXPECT_EQ (meterChipAt (v, { t }, { m }, mr.getCentre()), 0);
    // -1 means that no chip was hit.
    EXPECT_EQ (meterChipAt (v, { t }, { m }, tr.getCentre()), -1);
    const std::vector<SongSection> sections { section ("intro", 0), section ("verse", 4) };
    // Bar 4 starts at beat 16. The same x hits at y 25 and misses at y 10, because section chips
    // sit in the lower part of the 30 px ruler.
    EXPECT_EQ (sectionChipAt (v, sections, { v.xOf (16.0) + 10.0f, 25.0f }), 1);
    EXPECT_EQ (sectionChipAt (v, sections, { v.xOf (16.0) + 10.0f, 10.0f }), -1);
}

TEST (RulerModel, MenusAsItemLists)
{
    const auto sm = sectionMenu();
    ASSERT_EQ (sm.size(), 5u);
    EXPECT_EQ (sm[0].text, "Duplicate section (another chorus)");
    EXPECT_TRUE (sm[3].separatorBefore);
    // Items are matched to commands by their id, not by their place in the list.
    EXPECT_EQ (sectionCommandFor (sm[2].id), "delete_time");
    EXPECT_EQ (sectionCommandFor (sm[4].id), "brief");

    SongMeterPoint m;
    m.bar = 8;
    m.num = 6;
    m.den = 8;
    const auto mm = meterMenu (m);
    // Bar 8 counted from 0 is shown as bar 9. The ticked item is the one whose meter equals the
    // point's, and the last item removes the point.
    EXPECT_EQ (mm[0].text, "6/8 @ bar 9");
    EXPECT_TRUE (mm[0].header);
    EXPECT_EQ (mm.size(), 11u);
    EXPECT_TRUE (mm[5].ticked);
    EXPECT_EQ (mm[5].text, "6/8");
    EXPECT_EQ (mm.back().text, "Remove time signature");

    SongTempoPoint t;
    t.bar = 0;
    t.bpm = 128.5;
    // A curve of 0 ramps in a line and 1 holds and then steps; the item names the present state
    // and what a click switches to.
    t.curve = 0.0;
    const auto tm = tempoMenu (t);
    EXPECT_EQ (tm[0].text, "~128.5 BPM @ bar 1");
    EXPECT_EQ (tm[2].text, "Ramp: linear (switch to hold)");
    t.curve = 1.0;
    EXPECT_EQ (tempoMenu (t)[2].text, "Hold-then-step (switch to ramp)");

    auto v = viewOf (214 + 1000, 64.0);
    // Beat 12 lies in bar 3 counted from 0, shown as bar 4. The chorus starts at beat 8 and so
    // covers it, which adds the loop item; beat 4 lies before it and gets none.
    const auto em = emptyAreaMenu (v, { section ("chorus", 2) }, 12.0, false);
    EXPECT_EQ (em[0].text, "Add section at bar 4 (2x-click)");
    EXPECT_EQ (em[1].submenu.size(), 9u);
    EXPECT_EQ (em[3].text, "Loop 'chorus'");
    EXPECT_FALSE (em.back().enabled);
    EXPECT_EQ (emptyAreaMenu (v, { section ("chorus", 2) }, 4.0, true).size(), 4u); // before any section: no loop item
}

TEST (RulerModel, LoopIntensifyTempoAndBpmRules)
{
    double a = 4, b = 12;
    // The start stays and the length halves: 4..12 becomes 4..8. The half-beat loop below is
    // refused, and the false lets the caller treat the press as something else.
    EXPECT_TRUE (halveLoop (a, b));
    EXPECT_DOUBLE_EQ (b, 8.0);
    a = 4, b = 4.5;
    EXPECT_FALSE (halveLoop (a, b));
    a = 0, b = 10;
    // Twice 0..10 would end at beat 20, so the end is held to the song's 16 beats.
    doubleLoop (a, b, 16.0);
    EXPECT_DOUBLE_EQ (b, 16.0);

    // The arguments are the sideways and the vertical way in px. 15 px up with 3 px sideways
    // starts the gesture; 8 px sideways is too slanted, and 14 px of vertical way is too short.
    EXPECT_TRUE (startsIntensify (3.0f, -15.0f));
    EXPECT_FALSE (startsIntensify (8.0f, -15.0f));
    EXPECT_FALSE (startsIntensify (0.0f, 14.0f));
    // Up is negative in screen coordinates and raises the amount, with 60 px for a whole unit: 30
    // px give 0.5, and 600 px are held to 1.
    EXPECT_FLOAT_EQ (intensifyAmount (-30.0f), 0.5f);
    EXPECT_FLOAT_EQ (intensifyAmount (-600.0f), 1.0f);
    EXPECT_FALSE (intensifyCounts (0.05f));
    EXPECT_EQ (intensifyLabel ("Chorus", 0.5f), "CHORUS +0.5");
    EXPECT_EQ (intensifyLabel ("verse", -0.3f), "VERSE -0.3");

    std::vector<SongTempoPoint> points (2);
    points[0].bar = 0;
    points[0].bpm = 120;
    points[1].bar = 4;
    points[1].bpm = 140;
    points[1].curve = 0.0;
    // The new point takes the tempo of the point before it, 140 from bar 4, and not the 100 passed
    // in. It holds rather than ramps, although its neighbour ramps.
    const int i = addTempoPoint (points, 9, 100);
    EXPECT_EQ (i, 2);
    EXPECT_DOUBLE_EQ (points[2].bpm, 140.0);
    EXPECT_DOUBLE_EQ (points[2].curve, 1.0);
    // Bar 2 belongs between bars 0 and 4, so the point goes in at index 1 and the later ones move
    // up: indexes kept from before the call no longer fit.
    EXPECT_EQ (addTempoPoint (points, 2, 100), 1);

    // Both ends of the range count, so 40 and 240 pass while 39.9 and 240.1 give no value. Empty
    // text and a lone point give none either.
    struct Typed { const char* text; bool ok; };
    for (const auto& t : std::vector<Typed> { { "", false }, { ".", false }, { "39.9", false }, { "240.1", false },
                                              { "9999.9", false }, { "40", true }, { "240", true }, { "128.5", true } })
        EXPECT_EQ (parseBpm (t.text).has_value(), t.ok) << t.text;

    std::vector<SongMeterPoint> meters;
    // Set out of order and with bar 8 twice: the list ends up sorted by bar, and the second meter
    // at bar 8 replaces the first rather than joining it.
    setMeterAt (meters, 8, 3, 4);
    setMeterAt (meters, 0, 6, 8);
    setMeterAt (meters, 8, 7, 8);
    ASSERT_EQ (meters.size(), 2u);
    EXPECT_DOUBLE_EQ (meters[0].bar, 0.0);
    EXPECT_EQ (meters[1].num, 7);
}

//==============================================================================
TEST_F (RulerFixture, LoopKeysClicksAndDrags)
{
    ruler.loopStart = 4;
    ruler.loopEnd = 12;
    // The keys have no place until the ruler has painted with a loop set.
    paintNow();
    ASSERT_FALSE (ruler.halveButton.isEmpty());
    press (ruler.halveButton.getCentre().toFloat());
    EXPECT_DOUBLE_EQ (ruler.loopEnd, 8.0);
    paintNow();
    ruler.loopStart = 0;
    ruler.loopEnd = 10;
    // The keys follow the loop, so the ruler paints again before the doubling key's place is read.
    paintNow();
    press (ruler.doubleButton.getCentre().toFloat());
    EXPECT_DOUBLE_EQ (ruler.loopEnd, 16.0);
    // The first entry is 4..12 halved. The second is 0..10 doubled to 20 and held to the song's
    // end at 16.
    EXPECT_EQ (calls, (std::vector<juce::String> { "loop 4 8", "loop 0 16" }));
    calls.clear();

    // A loop under a beat: "/2" is a plain click, which clears the loop.
    ruler.loopStart = 4;
    ruler.loopEnd = 4.5;
    paintNow();
    const auto key = ruler.halveButton.getCentre().toFloat();
    // Halving is refused for this loop, so the press is handled as if the key were not there. A
    // whole click is sent, and -1 for both ends means no loop.
    drag (key, key);
    EXPECT_EQ (calls, (std::vector<juce::String> { "loop -1 -1" }));
    calls.clear();

    // A drag in the upper part, clear of the chips, draws a new loop from beat 2 to beat 6.
    drag ({ xOfBeat (2), 5.0f }, { xOfBeat (6), 6.0f });
    EXPECT_EQ (calls, (std::vector<juce::String> { "loop 2 6" }));
}

TEST_F (RulerFixture, IntensifyStartsOnAVerticalDragAndNeedsATenth)
{
    ruler.energy = { 0.2f, 0.4f, 0.9f, 2.0f };
    ruler.sections = { section ("verse", 0), section ("Chorus", 2) };
    ruler.loopStart = 0;
    ruler.loopEnd = 4;
    // Beat 9 lies in the Chorus, which starts at bar 2, beat 8, so the gesture is for section 1.
    const juce::Point<float> from (xOfBeat (9), 8.0f);
    ruler.mouseDown (event (from, from));
    ruler.mouseDrag (event (from + juce::Point<float> (2.0f, -15.0f), from));
    EXPECT_TRUE (ruler.intensifying);
    EXPECT_EQ (ruler.intensifySection, 1);
    // The loop set above is gone once the gesture runs. No loop callback goes out for that, as
    // calls is still empty at the end.
    EXPECT_DOUBLE_EQ (ruler.loopStart, -1.0);
    paintNow(); // the label plate while dragging
    // Pulled back to 3 px up, the amount is 3 / 60 = 0.05, below the tenth that counts. The
    // release then ends the gesture without a call.
    ruler.mouseDrag (event (from + juce::Point<float> (2.0f, -3.0f), from));
    ruler.mouseUp (event (from + juce::Point<float> (2.0f, -3.0f), from));
    EXPECT_TRUE (calls.empty()); // 0.05 calls nothing
    EXPECT_FALSE (ruler.intensifying);

    ruler.mouseDown (event (from, from));
    ruler.mouseDrag (event (from + juce::Point<float> (0.0f, -30.0f), from));
    ruler.mouseUp (event (from + juce::Point<float> (0.0f, -30.0f), from));
    // 30 px up is 30 / 60 = 0.5, reported with the section's name as it is written rather than in
    // the label's capitals.
    EXPECT_EQ (calls, (std::vector<juce::String> { "intensify Chorus 0.50" }));
}

TEST_F (RulerFixture, TempoPointsAndTheBpmEditor)
{
    ruler.tempoPoints.resize (2);
    ruler.tempoPoints[0].bpm = 120;
    ruler.tempoPoints[1].bar = 1;
    ruler.tempoPoints[1].bpm = 140;
    ruler.totalBeats = 64.0;
    // Beat 36 is bar 9 counted from 0. The action adds the point, gives it the 140 of the point
    // before it and opens the editor on it at once.
    ruler.emptyMenuAction (36.0, 2); // "Add tempo point at bar 10"
    ASSERT_EQ (ruler.tempoPoints.size(), 3u);
    EXPECT_DOUBLE_EQ (ruler.tempoPoints[2].bar, 9.0);
    EXPECT_DOUBLE_EQ (ruler.tempoPoints[2].bpm, 140.0);
    ASSERT_NE (ruler.tempoEditor, nullptr);
    EXPECT_EQ (ruler.tempoEditor->getText(), "140.0");
    // Drops whatever adding the point reported, so that the checks below see only what the editor
    // does.
    calls.clear();

    // 300 is over the limit of 240. The editor closes anyway, the point keeps its tempo and no
    // change is reported.
    ruler.tempoEditor->setText ("300");
    ruler.tempoEditor->onReturnKey();
    EXPECT_EQ (ruler.tempoEditor, nullptr);
    EXPECT_DOUBLE_EQ (ruler.tempoPoints[2].bpm, 140.0);
    EXPECT_TRUE (calls.empty());

    ruler.beginTempoEdit (2);
    ruler.tempoEditor->setText ("96.5");
    ruler.tempoEditor->onReturnKey();
    EXPECT_DOUBLE_EQ (ruler.tempoPoints[2].bpm, 96.5);
    EXPECT_EQ (calls, (std::vector<juce::String> { "tempo" }));
    // Input is held to six characters of digits and points.
    ruler.beginTempoEdit (0);
    // Inserted at the caret like typed text, so the editor's own limits apply to it.
    ruler.tempoEditor->insertTextAtCaret ("12a3.45678");
    EXPECT_LE (ruler.tempoEditor->getText().length(), 6);
    EXPECT_FALSE (ruler.tempoEditor->getText().containsChar ('a'));
    // The editor of point 0 stays open through this call; the escape below still goes through it.
    ruler.beginTempoEdit (99); // out of range: ignored
    // A left click on a tempo chip opens its editor.
    ruler.tempoEditor->onEscapeKey();
    EXPECT_EQ (ruler.tempoEditor, nullptr);
    paintNow();
    press (tempoChipRect (ruler.view(), ruler.tempoPoints[1]).getCentre());
    EXPECT_NE (ruler.tempoEditor, nullptr);
    // Lets messages posted by the steps above run while the ruler still exists.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

TEST_F (RulerFixture, SectionsByDoubleClickChipAndMenu)
{
    ruler.sections = { section ("intro", 0), section ("verse", 1), section ("chorus", 2) };
    // Beat 13 lies in bar 3, so the new section starts on that bar's line and not at the pointer.
    // As the fourth section it is named "part 4", and its rename editor opens at once.
    ruler.mouseDoubleClick (event ({ xOfBeat (13), 5.0f }, { xOfBeat (13), 5.0f }));
    ASSERT_EQ (ruler.sections.size(), 4u);
    EXPECT_EQ (ruler.sections[3].name, "part 4");
    EXPECT_DOUBLE_EQ (ruler.sections[3].startBar, 3.0);
    ASSERT_NE (ruler.renameEditor, nullptr);
    ruler.renameEditor->setText ("   ");
    ruler.renameEditor->onReturnKey(); // blank: dropped
    EXPECT_EQ (ruler.sections[3].name, "part 4");
    ruler.beginRename (3);
    ruler.renameEditor->setText ("  outro ");
    // The text is trimmed before it is stored; the blank one above had nothing left and kept the
    // old name.
    ruler.renameEditor->onReturnKey();
    EXPECT_EQ (ruler.sections[3].name, "outro");
    calls.clear();

    // A click on a chip seeks, a drag moves the section.
    const juce::Point<float> chip (xOfBeat (4) + 10.0f, 24.0f);
    // The point is 10 px into the chip, at about beat 4.16, yet the seek goes to the section's own
    // start at beat 4.
    drag (chip, chip);
    EXPECT_EQ (calls, (std::vector<juce::String> { "seek 4" }));
    calls.clear();
    // Press and release are both 10 px right of a bar line, so the section moves by exactly one
    // bar. It now shares bar 2 with the chorus and keeps its index.
    drag (chip, { xOfBeat (8) + 10.0f, 24.0f });
    EXPECT_DOUBLE_EQ (ruler.sections[1].startBar, 2.0);
    EXPECT_EQ (calls, (std::vector<juce::String> { "sections" }));
    calls.clear();

    // A right click on a chip: the menu with the command callback, removal without.
    std::vector<juce::String> commands;
    ruler.onSectionCommand = [&] (const juce::String& c, int i) { commands.push_back (c + " " + juce::String (i)); };
    // The menu is recorded although showMenus is off, so the choice itself is made by calling the
    // action with an item's id below.
    press ({ xOfBeat (0) + 10.0f, 24.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (ruler.lastMenu.size(), 5u);
    ruler.sectionMenuAction (0, 1);
    EXPECT_EQ (commands, (std::vector<juce::String> { "duplicate 0" }));
    // Without a command callback the right click removes the section by itself, with no menu
    // choice, and reports a change of the sections.
    ruler.onSectionCommand = nullptr;
    press ({ xOfBeat (0) + 10.0f, 24.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (ruler.sections.size(), 3u);
    EXPECT_EQ (calls, (std::vector<juce::String> { "sections" }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

TEST_F (RulerFixture, HostileDataIsClampedNotACrash)
{
    // 10,000 sections crowd onto 40 bars, most of them past the song's four, and two out of three
    // have no name.
    for (int i = 0; i < 10000; ++i)
        ruler.sections.push_back (section (i % 3 ? "" : "x", i % 40));
    ruler.energy = { -5.0f, 7.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f };
    ruler.chords = { { 0.0, "Cmaj7" }, { 0.5, "" }, { 1.0, "G" } };
    ruler.tempoPoints.resize (3);
    ruler.meterPoints.resize (2);
    // The second span ends before it starts, and there is only one inaudible flag for two spans.
    ruler.hunkSpans = { { 0, 4 }, { 2, 1 } };
    ruler.inaudibleHunks = { 1 };
    ruler.loopStart = 2;
    ruler.loopEnd = 6;
    ruler.playheadBeat = 3;
    const auto image = paintNow();
    // Checks that the paint put something down and did not just get through without a crash.
    EXPECT_GT (test::countOpaque (image, { 214, 0, 1000, 30 }), 1000);
    // Menu actions on points that are gone do nothing.
    ruler.tempoMenuAction (50, 3);
    // These indexes lie past the ends of their lists, as when a menu is answered after its point
    // has gone.
    ruler.meterMenuAction (50, 100);
    ruler.sectionMenuAction (20000, 1);
    EXPECT_EQ (ruler.tempoPoints.size(), 3u);
}

// Ruler states for a look (MIVODAW_TEST_GALLERY names a folder that outlives the run).
TEST_F (RulerFixture, GalleryOfStates)
{
    // Rows are 36 px apart and the ruler is 30 px high, which leaves a gap of 6 px between the
    // states.
    test::Canvas sheet (ruler.getWidth(), 4 * 36, 1.0f, theme::base1);
    // Paints the ruler as it stands, so each row shows what was set for it on top of what the rows
    // before it left set.
    auto row = [&] (int i) {
        const auto image = paintNow();
        sheet.g.drawImageAt (image, 0, i * 36);
    };
    ruler.totalBeats = 64.0;
    ruler.sections = { section ("Intro", 0), section ("Verse", 4), section ("Chorus 2", 8), section ("Outro", 12) };
    ruler.briefedSections = { "Verse" };
    ruler.tempoPoints.resize (2);
    ruler.tempoPoints[0].bpm = 120;
    ruler.tempoPoints[1].bar = 8;
    ruler.tempoPoints[1].bpm = 128.5;
    ruler.meterPoints.resize (2);
    ruler.meterPoints[1].bar = 8;
    ruler.meterPoints[1].num = 6;
    ruler.meterPoints[1].den = 8;
    ruler.chords = { { 0, "Am" }, { 8, "F" }, { 16, "C" }, { 20, "G" }, { 40, "Dm7" } };
    ruler.loopStart = 16;
    ruler.loopEnd = 24;
    ruler.playheadBeat = 18;
    row (0);
    ruler.energy = { 0.2f, 0.3f, 0.3f, 0.4f, 0.5f, 0.6f, 0.6f, 0.7f, 0.9f, 1.0f, 0.9f, 0.8f, 0.5f, 0.4f, 0.3f, 0.2f };
    ruler.hunkSpans = { { 4, 10 }, { 30, 36 } };
    ruler.focusedHunk = 1;
    ruler.highlightStart = 30;
    ruler.highlightEnd = 36;
    row (1);
    ruler.intensifying = true;
    ruler.intensifySection = 2;
    ruler.intensifyAmount = 0.5f;
    row (2);
    ruler.intensifying = false;
    ruler.pixelsPerBeat = 1.0;
    ruler.totalBeats = 4000.0;
    row (3);
    const auto folder = std::getenv ("MIVODAW_TEST_GALLERY") != nullptr ? juce::File (std::getenv ("MIVODAW_TEST_GALLERY"))
                                                                        : test::makeTempFolder ("gallery");
    const auto file = folder.getChildFile ("ruler.png");
    // The output stream appends to an existing file. In a folder that outlives the run, the last
    // run's picture would otherwise stay in front of the new one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet.image, out));
}

TEST_F (RulerFixture, TakeMarksAreStoredOnlyWhenTheyDiffer)
{
    using Spans = std::vector<Ruler::BeatSpan>;
    using Flags = std::vector<juce::uint8>;
    struct Step
    {
        Spans spans;
        Flags inaudible;
        int focused;
        bool changes;
    };
    // The steps run on one ruler in this order, so whether a row changes anything is measured
    // against the row before it. In the row with one hunk fewer two flags remain: the flags need
    // not match the spans in number.
    const Step steps[] {
        { {}, {}, -1, false }, // what a fresh ruler holds
        { { { 0, 4 }, { 8, 10 } }, {}, -1, true },
        { { { 0, 4 }, { 8, 10 } }, {}, -1, false },
        { { { 0, 4 }, { 8, 10 } }, {}, 1, true },           // the second hunk is looped
        { { { 0, 4 }, { 8, 10 } }, { 0, 1 }, 1, true },     // residuals arrived: the second nulls out
        { { { 0, 4 }, { 8, 10.5 } }, { 0, 1 }, 1, true },   // one end moved
        { { { 0, 4 } }, { 0, 1 }, 1, true },                // one hunk fewer
        { {}, {}, -1, true },                               // the take went away
    };
    for (const auto& s : steps)
    {
        EXPECT_EQ (ruler.setHunkMarks (s.spans, s.inaudible, s.focused), s.changes) << s.spans.size() << " " << s.focused;
        ASSERT_EQ (ruler.hunkSpans.size(), s.spans.size());
        for (size_t i = 0; i < s.spans.size(); ++i)
            EXPECT_EQ (ruler.hunkSpans[i].end, s.spans[i].end);
        EXPECT_EQ (ruler.inaudibleHunks, s.inaudible);
        EXPECT_EQ (ruler.focusedHunk, s.focused);
    }

    // A shift of 1e-10 beats counts as the same highlight and 2e-9 as a new one, so noise from
    // arithmetic causes no change. After the ignored row the ruler still holds the older value,
    // which the check below accepts within 1e-9.
    const std::tuple<double, double, bool> highlights[] {
        { -1.0, -1.0, false }, { 4.0, 8.0, true }, { 4.0 + 1.0e-10, 8.0, false }, { 4.0, 8.0 + 2.0e-9, true }, { -1.0, -1.0, true },
    };
    for (const auto& [a, b, changes] : highlights)
    {
        EXPECT_EQ (ruler.setHighlight (a, b), changes) << a << " " << b;
        EXPECT_NEAR (ruler.highlightStart, a, 1.0e-9);
        EXPECT_NEAR (ruler.highlightEnd, b, 1.0e-9);
    }
}

TEST_F (RulerFixture, TheTakesMarksShowWhereTheyLie)
{
    // 16 beats over 1,000 px: 62.5 px a beat from x 214. A highlight over
    // beats 4..8 washes that span in lilac; a hunk over 10..12 marks the bottom.
    const auto plain = [this] {
        // Painted before any mark is set, as the picture the marked one is compared with.
        test::Canvas c (ruler.getWidth(), ruler.getHeight());
        ruler.paint (c.g);
        return c.image;
    }();
    ruler.setHighlight (4.0, 8.0);
    ruler.setHunkMarks ({ { 10.0, 12.0 } }, {}, 0);
    test::Canvas c (ruler.getWidth(), ruler.getHeight());
    ruler.paint (c.g);
    // Compares one pixel of both pictures, so the test needs no exact colours.
    const auto differs = [&] (int x, int y) { return c.image.getPixelAt (x, y) != plain.getPixelAt (x, y); };
    // 62 px stands in for 62.5 a beat: 6 x 62 = 372 px is about beat 5.95, and 11 x 62 is about
    // beat 10.9, both well inside their spans.
    EXPECT_TRUE (differs (214 + 6 * 62, 8));    // inside the highlight
    EXPECT_FALSE (differs (214 + 2 * 62, 8));   // left of it
    EXPECT_TRUE (differs (214 + 11 * 62, 30 - 4)); // the focused hunk's bar at the bottom
    EXPECT_FALSE (differs (214 + 11 * 62, 8));  // a hunk marks only the bottom
}

// The ruler keeps all but its playhead as one picture, made again when what it
// shows changes. Each change below (to a member, or to the meter map behind the
// bar maps, which the ruler does not hold) is made to a ruler that has painted
// every step before it and to a fresh one: both paint the same pixels, and the
// kept ruler made its picture again.
TEST_F (RulerFixture, TheKeptPictureFollowsEveryChangeOfWhatItShows)
{
    // The bar maps hold this by reference, so a new value reaches both rulers without a call to
    // either.
    double beatsPerBar = 4.0; // the meter map both rulers' bar maps read
    auto wire = [&beatsPerBar] (Ruler& r) {
        r.setBounds (0, 0, 214 + 1000, 30);
        r.totalBeats = 16.0;
        r.showMenus = false;
        r.barToBeat = [&beatsPerBar] (double bar) { return bar * beatsPerBar; };
        r.beatToBar = [&beatsPerBar] (double beat) { return beat / beatsPerBar; };
        r.beatUnitAt = [] (double) { return 1.0; };
    };
    wire (ruler);
    // Sizes are compared first, so the loops read no pixel outside either picture.
    auto same = [] (const juce::Image& a, const juce::Image& b) {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    struct Change
    {
        const char* what;
        std::function<void (Ruler&)> apply;
        bool shows = true; // false: nothing drawn changes, the picture stays
    };
    // Order matters: the renamed section, the changed energy value, the chord's symbol and the
    // second tempo need the lists that earlier rows set.
    const Change changes[] {
        { "sections", [] (Ruler& r) { r.sections = { section ("Intro", 0), section ("Verse", 2) }; } },
        { "a section renamed", [] (Ruler& r) { r.sections[1].name = "Chorus"; } },
        { "a section moved", [] (Ruler& r) { r.sections[1].startBar = 3; } },
        { "a briefed section", [] (Ruler& r) { r.briefedSections = { "Chorus" }; } },
        { "a loop", [] (Ruler& r) { r.loopStart = 4; r.loopEnd = 8; } },
        { "a highlight", [] (Ruler& r) { r.highlightStart = 1; r.highlightEnd = 2.5; } },
        { "the energy", [] (Ruler& r) { r.energy = { 0.2f, 0.5f, 0.9f, 0.4f }; } },
        { "one energy value", [] (Ruler& r) { r.energy[2] = 0.3f; } },
        { "chords", [] (Ruler& r) { r.chords = { { 0, "Am" }, { 8, "F" } }; } },
        { "a chord's symbol", [] (Ruler& r) { r.chords[1].symbol = "G7"; } },
        { "tempo points", [] (Ruler& r) { r.tempoPoints.resize (2); r.tempoPoints[1].bar = 2; r.tempoPoints[1].bpm = 96; } },
        { "a tempo", [] (Ruler& r) { r.tempoPoints[1].bpm = 97; } },
        { "meter points", [] (Ruler& r) { r.meterPoints.resize (2); r.meterPoints[1].bar = 2; r.meterPoints[1].num = 3; } },
        { "hunks", [] (Ruler& r) { r.setHunkMarks ({ { 2, 5 }, { 9, 11 } }, { 0, 1 }, 0); } },
        { "a hunk nulled out", [] (Ruler& r) { r.setHunkMarks ({ { 2, 5 }, { 9, 11 } }, { 1, 1 }, 0); } },
        { "the playhead alone", [] (Ruler& r) { r.playheadBeat = 6.5; }, false },
        { "a longer song", [] (Ruler& r) { r.totalBeats = 64.0; } },
        { "zoomed in", [] (Ruler& r) { r.pixelsPerBeat = 80.0; } },
        { "scrolled", [] (Ruler& r) { r.viewStartBeat = 6.0; } },
        { "zoomed out: fewer bars", [] (Ruler& r) { r.pixelsPerBeat = 20.0; } },
        { "intensifying", [] (Ruler& r) { r.intensifying = true; r.intensifySection = 1; r.intensifyAmount = 0.5f; } },
    };
    std::vector<const Change*> done;
    // Makes the first picture, so that the count for the first change starts from a ruler that
    // already keeps one.
    paintNow();
    // A new ruler given every change made so far, painted whole.
    auto freshPicture = [&]
    {
        // The new ruler has no picture from earlier states. Replaying the changes in order brings
        // it to the same state, and what it paints is the measure for the kept one.
        Ruler fresh { studio };
        wire (fresh);
        for (const auto* d : done)
            d->apply (fresh);
        test::Canvas c (fresh.getWidth(), fresh.getHeight());
        fresh.paint (c.g);
        return c.image;
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        change.apply (ruler);
        // Read after the change and before the paint: the change only alters the state, and the
        // next paint decides whether the picture must be made again.
        const int renders = ruler.stillRenders;
        const auto kept = paintNow();
        EXPECT_EQ (ruler.stillRenders, renders + (change.shows ? 1 : 0));
        // Added before the comparison, so the fresh ruler gets this change too. That includes the
        // playhead, which must show in the right place although the kept picture stays.
        done.push_back (&change);
        EXPECT_TRUE (same (kept, freshPicture()));
    }
    // The meter map changes behind the bar maps: the bars move, and so does the picture.
    for (const double bar : { 3.0, 6.0 })
    {
        SCOPED_TRACE (bar);
        // No member of the ruler changes here, only what its maps return. Comparing members alone
        // would miss it and leave the old bars standing.
        beatsPerBar = bar;
        const int renders = ruler.stillRenders;
        const auto kept = paintNow();
        EXPECT_EQ (ruler.stillRenders, renders + 1);
        EXPECT_TRUE (same (kept, freshPicture()));
    }
}

// A ruler that stands on its window's stored backdrop alone is opaque and keeps
// that backdrop in its picture: a full paint, and a playing tick's strips at the
// old and the new playhead painted alone, show what a see-through ruler over the
// window's own paint shows, and the picture follows the backdrop and the ruler's place.
TEST_F (RulerFixture, AnOpaqueRulerShowsWhatTheWindowUnderASeeThroughOneShows)
{
    struct Scene
    {
        // The host is declared before the ruler, so the ruler is destroyed first and leaves a
        // parent that still exists.
        test::BackdropTestHost host;
        Ruler r;
        Scene (studio::Studio& s, bool opaque) : r (s)
        {
            host.setSize (1260, 80);
            host.addAndMakeVisible (r);
            // Placed away from the window's corner, so a backdrop taken from the wrong place would
            // show as a difference.
            r.setBounds (20, 30, 214 + 1000, 30);
            r.totalBeats = 16.0;
            r.showMenus = false;
            r.sections = { section ("Intro", 0), section ("Verse", 2) };
            r.chords = { { 0, "Am" }, { 8, "F" } };
            r.setOpaque (opaque);
        }
    };
    // The strips a tick repaints: around the old and the new playhead, in the window.
    auto stripsOf = [] (const Ruler& r, double from, double to) {
        // Each strip is 12 px wide, centred on a playhead and moved into window coordinates. A
        // negative beat means no playhead and gives no strip.
        juce::RectangleList<int> strips;
        for (const double b : { from, to })
            if (b >= 0.0)
                strips.add (juce::Rectangle<int> (r.xOf (b) - 6, 0, 12, r.getHeight()).translated (r.getX(), r.getY()));
        return strips;
    };
    struct Case
    {
        const char* what;
        double from, to;
        std::function<void (Scene&)> set; // applied to both scenes after the first paint
        float scale = 1.0f;
    };
    // The first three rows move only the playhead, and starting from -1 has no old one to wipe
    // away. The others also change the loop, the backdrop, the ruler's place or the scale, and are
    // checked by full paints alone.
    const Case cases[] = {
        { "a playing tick", 5.0, 5.1, {} },
        { "a jump", 2.0, 11.0, {} },
        { "starting", -1.0, 3.0, {} },
        { "a loop set", 5.0, 5.1, [] (Scene& s) { s.r.loopStart = 4; s.r.loopEnd = 8; } },
        { "the backdrop changed", 5.0, 5.1, [] (Scene& s) { s.host.stamp = 2; } },
        { "the ruler moved down", 5.0, 5.1, [] (Scene& s) { s.r.setTopLeftPosition (20, 38); } },
        { "at display scale 2", 5.0, 5.1, {}, 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Scene kept (studio, true), fresh (studio, false);
        ASSERT_TRUE (kept.r.isOpaque());
        ASSERT_FALSE (fresh.r.isOpaque());
        kept.r.playheadBeat = c.from;
        // Only the opaque ruler paints the old state, so it alone has a kept picture that could be
        // out of date. The see-through scene is painted once, in its final state.
        auto image = test::paintWithChildren (kept.host, c.scale);
        if (c.set)
            c.set (kept), c.set (fresh);
        kept.r.playheadBeat = fresh.r.playheadBeat = c.to;
        const auto expected = test::paintWithChildren (fresh.host, c.scale);
        // Strips are enough only when nothing but the playhead moved; any other change reaches
        // past them. They are also in unscaled pixels, so they fit the image only at scale 1.
        if (c.scale == 1.0f && ! c.set)
        {
            const auto strips = stripsOf (kept.r, c.from, c.to);
            // The strips are emptied first, so a pixel the ruler fails to fill stands out instead
            // of showing the old paint.
            for (const auto& area : strips)
                image.clear (area);
            {
                // The clip holds the paint to the strips, as in a real partial repaint.
                juce::LowLevelGraphicsSoftwareRenderer context (image, {}, strips);
                juce::Graphics g (context);
                kept.host.paintEntireComponent (g, true);
            }
            // The whole window is compared, so something that had to change outside the strips
            // would be found as well.
            EXPECT_LE (test::largestPixelDifference (image, expected, kept.host.getLocalBounds()), 2);
        }
        // Within a level or two: the see-through ruler's picture is blended over the
        // window's paint, the opaque one's drawn over the backdrop in the picture.
        EXPECT_LE (test::largestPixelDifference (test::paintWithChildren (kept.host, c.scale), expected,
                                                 expected.getBounds()), 2);
    }
}
