// The painted score, probed where the layout says things stand: ledger
// lines, beam slopes and partial beams, the final double bar, bar numbers,
// the take's lilac heads and crossed notes, what print leaves out (colour
// chips, the playing bar, the loop band, the playhead), the empty stand,
// the help card and THE CHART's blocks on screen and in print.
#include "ScorePageTestSupport.h"
#include "score/ChartModel.h"
#include "theme/Palette.h"

using namespace mivodaw;
using mivodaw::test::N;
using mivodaw::test::PageFixture;
using mivodaw::test::scoreSong;
using mivodaw::test::scoreTrack;

namespace
{
struct PaintFixture : PageFixture
{
    juce::Image image;

    void show (Song s, float S = 10.0f)
    {
        song = std::move (s);
        page->song = &song;
        page->fitToDesk = false;
        page->staffSpace = S;
        page->layoutDirty = true;
        image = paintPage();
    }
    // Darker than the paper around it: ink.
    bool inkAt (float x, float y) const
    {
        const auto c = image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y - (float) page->scrollY));
        return c.getBrightness() < 0.72f;
    }
    const NoteHeadHit& headOf (int track, int note) const
    {
        for (const auto& h : page->noteHeadHits)
            if (h.track == track && h.note == note)
                return h;
        throw std::runtime_error ("no head");
    }
    float staffTop (const NoteHeadHit& h) const { return page->systems[(size_t) page->measureLayouts[(size_t) h.bar].system].staffTops[(size_t) h.staff]; }
    float yOf (const NoteHeadHit& h, int position) const { return staffTop (h) + (float) (8 - position) * page->staffSpace / 2.0f; }
    // Pixels near a colour within a rectangle of the page.
    int colourCount (juce::Rectangle<int> area, juce::Colour target, int tolerance = 40) const
    {
        int n = 0;
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (std::abs (c.getRed() - target.getRed()) + std::abs (c.getGreen() - target.getGreen()) + std::abs (c.getBlue() - target.getBlue())
                    < tolerance)
                    ++n;
            }
        return n;
    }
};

SongTrack wholeNotes (std::initializer_list<int> pitches, int firstBar = 2)
{
    auto t = scoreTrack ("Lead", {});
    int bar = firstBar;
    for (int p : pitches)
        t.notes.push_back ({ 4.0 * bar++, 4.0, p, 0.8, 1.0, {} });
    return t;
}
} // namespace

TEST_F (PaintFixture, LedgerLinesStandAtEveryEvenPositionBeyondTheStaff)
{
    // Positions 9, 10, 13, -1 and -2 (G5, A5, D6, D4, C4).
    show (scoreSong ({ wholeNotes ({ 79, 81, 86, 62, 60 }) }, 7.0));
    struct Case
    {
        int note, position;
        std::vector<int> lines, clear;
    };
    const Case cases[] = {
        { 0, 9, {}, { 10 } }, { 1, 10, { 10 }, { 12 } }, { 2, 13, { 10, 12 }, { 14 } }, { 3, -1, {}, { -2 } }, { 4, -2, { -2 }, { -4 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        const auto& h = headOf (0, c.note);
        const float x = h.box.getX() + 1.0f - 0.3f * page->staffSpace; // left of the head, inside the ledger line
        for (int p : c.lines)
            EXPECT_TRUE (inkAt (x, yOf (h, p))) << "line " << p;
        for (int p : c.clear)
            EXPECT_FALSE (inkAt (x, yOf (h, p))) << "no line " << p;
    }
}

TEST_F (PaintFixture, BeamsAreClampedToOneSpaceAndPartialBeamsPointInward)
{
    // Bar 3: E4 and F5 eighths (a steep group); bar 4: an eighth and a
    // sixteenth; bar 5: sixteenth, eighth, sixteenth. All on G4 or E4.
    auto t = scoreTrack ("Lead", { { 8, 0.5, 64 }, { 8.5, 0.5, 77 }, { 12, 0.5, 67 }, { 12.5, 0.25, 67 }, { 16, 0.25, 67 }, { 16.25, 0.5, 67 },
                                   { 16.75, 0.25, 67 } });
    show (scoreSong ({ t }, 6.0));
    const float S = page->staffSpace;
    const auto& a = headOf (0, 0);
    const auto& b = headOf (0, 1);
    const int sys = page->measureLayouts[2].system;
    const float stemA = a.box.getX() + 1.0f + 1.25f * S - 0.6f, stemB = b.box.getX() + 1.0f + 1.25f * S - 0.6f;
    const float yA = page->beamYAt (sys, 0, 2, 0, stemA), yB = page->beamYAt (sys, 0, 2, 0, stemB);
    EXPECT_NEAR (yA - yB, S, 1e-3);                               // a rise of exactly one space
    EXPECT_NEAR (yOf (b, 8) - yB, 3.5f * S, 1e-3);                // and no stem shorter than 3.5 spaces
    EXPECT_GT (yOf (a, 0) - yA, 3.5f * S);

    const auto levelOne = [&] (int bar, float x) { return page->beamYAt (page->measureLayouts[(size_t) bar].system, 0, bar, 0, x) + 0.97f * S; };
    {
        const auto& eighth = headOf (0, 2);
        const auto& sixteenth = headOf (0, 3);
        const float x8 = eighth.box.getX() + 1.0f + 1.25f * S - 0.6f, x16 = sixteenth.box.getX() + 1.0f + 1.25f * S - 0.6f;
        EXPECT_TRUE (inkAt (x16 - 0.5f * S, levelOne (3, x16 - 0.5f * S)));  // the partial beam points left at the sixteenth
        EXPECT_FALSE (inkAt (x8 + 0.5f * S, levelOne (3, x8 + 0.5f * S))); // none leaves the eighth
    }
    {
        float xs[3];
        for (int i = 0; i < 3; ++i)
            xs[i] = headOf (0, 4 + i).box.getX() + 1.0f + 1.25f * S - 0.6f;
        EXPECT_TRUE (inkAt (xs[0] + 0.5f * S, levelOne (4, xs[0] + 0.5f * S))); // the first points right
        EXPECT_TRUE (inkAt (xs[2] - 0.5f * S, levelOne (4, xs[2] - 0.5f * S))); // the last points left
        EXPECT_FALSE (inkAt (xs[1] + 0.4f * S, levelOne (4, xs[1] + 0.4f * S))); // the eighth has none
    }
}

TEST_F (PaintFixture, TheFinalDoubleBarAndBarNumbersFollowTheSystems)
{
    std::vector<int> pitches (24, 72);
    auto t = scoreTrack ("Lead", {});
    for (int b = 0; b < 24; ++b)
        for (int q = 0; q < 4; ++q)
            t.notes.push_back ({ 4.0 * b + q, 1.0, 72, 0.8, 1.0, {} });
    show (scoreSong ({ t }, 24.0), 6.0f);
    ASSERT_GE (page->systems.size(), 2u);
    const float S = page->staffSpace, w = std::max (0.16f * S, 0.9f);
    for (int i = 0; i < (int) page->systems.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& sys = page->systems[(size_t) i];
        if (sys.y + sys.height - page->scrollY > 840)
            break; // off the view
        const int last = sys.firstBar + sys.barCount - 1;
        const float right = page->measureLayouts[(size_t) last].right;
        const float midStaff = sys.staffTops[0] + 2.0f * S;
        EXPECT_TRUE (inkAt (right + 0.3f, midStaff)); // every bar line
        EXPECT_EQ (inkAt (right + 0.4f * S + w + 1.0f, midStaff), last == page->barCount - 1) << "the double bar only after the last bar";
        // The number's first figure, left of where the clef's curl reaches.
        const juce::Rectangle<int> number ((int) (page->contentLeft - 2.0f), (int) (sys.staffTops[0] - 2.6f * S - page->scrollY), 5, 10);
        int inked = 0;
        for (int y = number.getY(); y < number.getBottom(); ++y)
            for (int x = number.getX(); x < number.getRight(); ++x)
                inked += inkAt ((float) x, (float) y + (float) page->scrollY) ? 1 : 0;
        EXPECT_EQ (inked > 0, i > 0) << "bar numbers from the second system on";
    }
}

TEST_F (PaintFixture, TheTakeIsLilacAndCrossesOutWhatItRemoves)
{
    auto base = scoreSong ({ wholeNotes ({ 72, 74 }) }, 5.0);
    auto take = base;
    take.tracks[0].notes.push_back ({ 16, 4, 76, 1.0, 1.0, {} });
    page->takeSong = &take;
    page->takeOnStand = true;
    page->takeAddedKeys = { { 0, { scoreNoteKey (take.tracks[0].notes[2]) } } };
    page->takeRemovedNotes = { { 0, { { 12, 1, 67, 0.8, 1.0, {} } } } };
    show (base);
    const auto& added = headOf (0, 2);
    const auto lilac = page->palette().lilac;
    EXPECT_GT (colourCount (added.box.toNearestInt().translated (0, (int) -page->scrollY), lilac, 60), 4);
    const auto& kept = headOf (0, 0);
    EXPECT_EQ (colourCount (kept.box.toNearestInt().translated (0, (int) -page->scrollY), lilac, 60), 0);
    // The removed G4 in bar 4 is crossed in pink.
    const float S = page->staffSpace;
    const float x = page->xAtBeat (3, 0.0), y = staffTop (kept) + (8 - 2) * S / 2.0f;
    EXPECT_GT (colourCount (juce::Rectangle<float> (x - 1.4f * S, y - S - (float) page->scrollY, 3.2f * S, 2.0f * S).toNearestInt(), theme::pink, 90), 6);
}

TEST_F (PaintFixture, PrintLeavesOutTheChipsThePlayingBarTheLoopAndThePlayhead)
{
    page->getPlayheadBeat = [] { return 5.0; };
    page->isPlaying = [] { return true; };
    page->loopRange = [] { return std::pair { 2.0, 10.0 }; };
    page->trackColour = [] (int) { return juce::Colour (0xff00ff00u); };
    show (scoreSong ({ wholeNotes ({ 72, 74, 76 }, 0) }, 3.0));
    const auto& sys = page->systems[0];
    const auto area = juce::Rectangle<float> (0.0f, sys.y - (float) page->scrollY - 30.0f, 1440.0f, sys.height + 60.0f).toNearestInt();
    EXPECT_GT (colourCount (area, theme::accent, 60), 20);               // playhead, loop band, wash
    EXPECT_GT (colourCount (area, juce::Colour (0xff00ff00u), 60), 10); // the staff's colour chip
    page->printing = true;
    image = paintPage();
    page->printing = false;
    EXPECT_EQ (colourCount (area, theme::accent, 60), 0);
    EXPECT_EQ (colourCount (area, juce::Colour (0xff00ff00u), 60), 0);
}

// The selection is the page's: a selected head and its ring show in the
// selection colour on screen and not at all in print.
TEST_F (PaintFixture, PrintLeavesOutTheSelection)
{
    page->lightTheme = true;
    show (scoreSong ({ wholeNotes ({ 72, 74, 76 }, 0) }, 5.0));
    const auto head = headOf (0, 1); // a copy: painting makes the hits anew
    page->selection[noteRefKey ({ head.track, head.note })] = { head.track, head.note };
    image = paintPage();
    const auto area = head.box.expanded (page->staffSpace).toNearestInt().translated (0, (int) -page->scrollY);
    const auto mark = page->palette().accent2;
    EXPECT_GT (colourCount (area, mark, 60), 6) << "on screen";
    page->printing = true;
    const auto selectedInPrint = paintPage();
    page->selection.clear();
    const auto plainPrint = paintPage();
    page->printing = false;
    // The sheet as printed (the page's status line under it is not part of the print).
    int differing = 0;
    for (int y = 0; y < plainPrint.getHeight() - 22; ++y)
        for (int x = 0; x < plainPrint.getWidth(); ++x)
            differing += selectedInPrint.getPixelAt (x, y) != plainPrint.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0) << "the print is the same with and without the selection";
}

// A dynamic mark stands clear of every note of its staff: phrases that open
// on notes below the treble staff (and a loud one on a ledger line) push the
// marks, and the lyric line with them, down until they clear the heads.
TEST_F (PaintFixture, DynamicMarksNeverOverprintANote)
{
    auto t = scoreTrack ("Lead", {});
    const std::vector<N> notes { { 0, 1, 55, 0.5 }, { 1, 1, 76, 0.5 }, { 2, 1, 77, 0.5 }, { 3, 1, 79, 0.5 },
                                 { 8, 1, 53, 0.95 }, { 9, 1, 76, 0.95 }, { 10, 1, 60, 0.95 }, { 11, 1, 79, 0.95 },
                                 { 16, 1, 72, 0.2 }, { 17, 1, 74, 0.2 }, { 18, 1, 76, 0.2 } };
    for (const auto& n : notes)
        t.notes.push_back ({ n.start, n.len, n.pitch, n.vel, 1.0, {} });
    show (scoreSong ({ t }, 3.0));
    ASSERT_FALSE (page->systems.empty());
    ASSERT_EQ (page->staves[0].clef, 0) << "a treble staff, the low notes under it";
    ASSERT_GE (page->staves[0].dynamics.size(), 2u);
    int checked = 0;
    for (const auto& d : page->staves[0].dynamics)
    {
        const int bar = page->barAtBeat (d.beat);
        const int system = page->measureLayouts[(size_t) bar].system;
        const auto box = page->dynamicMarkBox (system, 0, d.level, page->xAtBeat (bar, d.beat - page->barStart (bar)));
        ASSERT_FALSE (box.isEmpty());
        for (const auto& h : page->noteHeadHits)
            if (h.staff == 0 && page->measureLayouts[(size_t) h.bar].system == system)
            {
                EXPECT_FALSE (box.intersects (h.box)) << "mark at beat " << d.beat << " over the note " << h.note;
                ++checked;
            }
    }
    EXPECT_GT (checked, 0);
}

TEST_F (PaintFixture, TheEmptyStandAndTheHelpCard)
{
    struct Case
    {
        const char* name;
        bool song;
    };
    for (const auto& c : { Case { "no song", false }, Case { "a song without notes", true } })
    {
        SCOPED_TRACE (c.name);
        show (scoreSong ({}, 4.0));
        if (! c.song)
        {
            page->song = nullptr;
            image = paintPage();
        }
        int inked = 0;
        for (int x = 500; x < 940; ++x)
            inked += inkAt ((float) x, 355.0f) ? 1 : 0;
        EXPECT_GT (inked, 20); // "nothing on the stand yet"
    }

    // "?" opens the card, any key or click closes it; the card lists what the page does.
    show (scoreSong ({ wholeNotes ({ 72 }) }, 2.0));
    EXPECT_TRUE (page->keyPressed (juce::KeyPress ('?', juce::ModifierKeys(), '?')));
    EXPECT_TRUE (page->helpCardOpen);
    const auto card = paintPage();
    EXPECT_TRUE (page->keyPressed (juce::KeyPress ('x', juce::ModifierKeys(), 'x')));
    EXPECT_FALSE (page->helpCardOpen);
    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('x', juce::ModifierKeys(), 'x'))); // not the page's key
    page->clickChip (500);
    EXPECT_TRUE (page->helpCardOpen);
    // The card dims the page: the desk's corner is darker than without it.
    EXPECT_LT (card.getPixelAt (5, 890).getBrightness(), image.getPixelAt (5, 890).getBrightness() + 0.001f);
}

TEST_F (PaintFixture, WithoutTheEngravingFontTheScoreFallsBackToShapesAndLetters)
{
    theme::setMusicTypefaceMissingForTesting (true);
    show (scoreSong ({ wholeNotes ({ 72 }, 1), scoreTrack ("Lead", { { 0, 1, 67 }, { 1, 1, 69 } }) }, 2.0));
    theme::setMusicTypefaceMissingForTesting (false);
    EXPECT_NE (ScorePage::engravingTypeface(), nullptr); // the switch is off again
    // Heads are ellipses: filled for quarters, an outline for the whole note.
    for (const auto& h : page->noteHeadHits)
    {
        const bool whole = h.track == 0;
        EXPECT_EQ (inkAt (h.box.getCentreX(), h.box.getCentreY()), ! whole) << h.track << ":" << h.note;
        int ring = 0;
        for (int x = (int) h.box.getX(); x < (int) h.box.getRight(); ++x)
            ring += inkAt ((float) x, h.box.getCentreY() - 0.45f * page->staffSpace) ? 1 : 0;
        EXPECT_GT (ring, 1) << h.track << ":" << h.note;
    }
    // The clef is a letter where the clef would stand (probed between the staff lines).
    const auto& sys = page->systems[0];
    int inked = 0;
    const float S = page->staffSpace;
    for (float row : { 1.5f, 2.5f })
        for (int x = 0; x < (int) (2 * S); ++x)
            inked += inkAt (page->contentLeft + S + (float) x, sys.staffTops[0] + row * S) ? 1 : 0;
    EXPECT_GT (inked, 2);
}

TEST (ScoreChart, FormHarmonyAndLyricLines)
{
    Song s;
    s.lengthBars = 24.0;
    auto form = score::formEntries (s);
    ASSERT_EQ (form.size(), 1u);
    EXPECT_EQ (score::formChipLabel (form[0]), "WHOLE SONG  1-24");
    s.lengthBars = 0.2;
    EXPECT_EQ (score::formChipLabel (score::formEntries (s)[0]), "WHOLE SONG  1-1");

    s.lengthBars = 24.0;
    s.sections = { { "verse", 0.0 }, { "chorus", 8.0 }, { "bridge", 16.0 } };
    s.chords = { { 1.0, 0, 0, "Am" }, { 2.0, 0, 0, "Am" }, { 8.0, 0, 0, "G" }, { 9.0, 0, 0, "G" }, { 9.5, 0, 0, "" }, { 17.0, 0, 0, "F" } };
    form = score::formEntries (s);
    juce::StringArray labels;
    for (const auto& e : form)
        labels.add (score::formChipLabel (e));
    EXPECT_EQ (labels.joinIntoString ("|"), "VERSE  1-8|CHORUS  9-16|BRIDGE  17-24");
    int listed = 0;
    EXPECT_EQ (score::harmonyLine (s, form[0], listed), "VERSE  (bars 1-8)   Am  -  G"); // the chord at bar 8 is the verse's
    EXPECT_EQ (score::harmonyLine (s, form[1], listed), "CHORUS  (bars 9-16)   G");     // listed again in the next row
    EXPECT_EQ (score::harmonyLine (s, form[2], listed), "BRIDGE  (bars 17-24)   F");
    EXPECT_EQ (listed, 4);
    Song bare;
    EXPECT_EQ (score::harmonyLine (bare, score::formEntries (bare)[0], listed), "WHOLE SONG  (bars 1-4)   (no chords declared)");
    // A section out of order shows one bar.
    s.sections = { { "late", 10.0 }, { "early", 2.0 } };
    EXPECT_EQ (score::formChipLabel (score::formEntries (s)[0]), "LATE  11-11");
    // Playhead before the first section or none: no chip is lit.
    EXPECT_FALSE (score::formEntryHolds (form[0], -1.0));
    EXPECT_TRUE (score::formEntryHolds (form[0], 8.99));
    EXPECT_FALSE (score::formEntryHolds (form[0], 9.0));

    // Words at beats 0, 2 and 4 in 4/4: two lines, and the offer names bar 3.
    s.lengthBars = 3.0;
    const std::vector<LyricItem> words { { 0, "we" }, { 2, "go" }, { 4, "home" }, { 5, "@la" } };
    const auto lines = score::lyricLines (s, words);
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[0].text, "bar 1    we go");
    EXPECT_EQ (lines[1].text, "bar 2    home");
    EXPECT_EQ (score::nextLyricBar (s, lines), 2);
    s.lengthBars = 2.0;
    EXPECT_EQ (score::nextLyricBar (s, lines), 1); // never past the song's last bar
    EXPECT_EQ (score::nextLyricBar (s, {}), 0);
    EXPECT_EQ (score::sungSyllables (words), 1);
    EXPECT_EQ (score::chartPageCount (1504.0), 1);
    EXPECT_EQ (score::chartPageCount (1505.0), 2);
    EXPECT_EQ (score::chartPageCount (0.0), 1);
}

TEST_F (PaintFixture, TheChartOnScreenAndInPrint)
{
    auto s = scoreSong ({ wholeNotes ({ 72 }, 0) }, 24.0);
    s.sections = { { "verse", 0.0 }, { "chorus", 8.0 }, { "bridge", 16.0 } };
    page->chartMode = true;
    test::ScopedEnv on ("MIVODAW_SNAPSHOT", "1");
    testing::internal::CaptureStdout();
    show (s);
    const auto out = juce::String (testing::internal::GetCapturedStdout()).trim();
    EXPECT_TRUE (out.contains ("[chart] sections=3 chords=0 lyricLines=0 h=")) << out;
    EXPECT_EQ (page->formChipHits.size(), 3u);
    EXPECT_EQ (page->harmonyRowHits.size(), 3u);
    EXPECT_DOUBLE_EQ (page->formChipHits[1].beat, 32.0);
    ASSERT_EQ (page->lyricLineHits.size(), 1u); // the invitation, bar 0
    const double screen = page->chartHeight;

    // In print there is no LYRICS heading and no invitation at all.
    page->printing = true;
    image = paintPage();
    page->printing = false;
    EXPECT_TRUE (page->lyricLineHits.empty());
    EXPECT_LT (page->chartHeight, screen - 26.0);

    // Sung syllables only: the summary, with the click hint on screen.
    s.extra = juce::JSON::parse (R"({"lyrics": [{"beat": 0, "text": "@la"}, {"beat": 1, "text": "@la"}, {"beat": 2, "text": "@la"}]})");
    show (s);
    ASSERT_EQ (page->lyricLineHits.size(), 1u);
    EXPECT_EQ (page->lyricItems.size(), 3u);
}
