#include "../theme/ThemeTestSupport.h"
#include "Support/FakeClocks.h"
#include "PartialRepaint.h"
#include "TestSupport.h"
#include "header/HeaderWidgets.h"
#include "header/PortalFoot.h"
#include "header/TransportLCD.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"

using mivodaw::test::Canvas;
using mivodaw::test::countOpaque;

namespace
{
struct WidgetClock : mivodaw::test::FakeClock
{
    WidgetClock() : mivodaw::test::FakeClock (5000000) {}
};
} // namespace

TEST (SaveChip, CountdownAndAgeTexts)
{
    header::SaveChip chip;
    EXPECT_EQ (chip.getName(), "Save state");
    chip.isPending = [] { return true; };
    int ticks = 30;
    chip.ticksLeft = [&] { return ticks; };
    EXPECT_EQ (chip.readoutAt (0).text, "2s");
    ticks = 29;
    EXPECT_EQ (chip.readoutAt (0).text, "1s");
    ticks = 1;
    EXPECT_EQ (chip.readoutAt (0).text, "1s");
    chip.ticksLeft = {};
    EXPECT_EQ (chip.readoutAt (0).text, "1s");

    chip.isPending = [] { return false; };
    std::uint32_t last = 1000;
    chip.lastSaveMs = [&] { return last; };
    EXPECT_EQ (chip.readoutAt (1000 + 99999).text, "99s");
    EXPECT_EQ (chip.readoutAt (1000 + 100000).text, "1m");
    EXPECT_EQ (chip.readoutAt (1000 + 3600000).text, "60m");
    last = 0xfffffc18u; // the counter wrapped since the save
    EXPECT_EQ (chip.readoutAt (4000).text, "5s");
    chip.lastSaveMs = {};
    EXPECT_EQ (chip.readoutAt (123456).text, "0s");
}

TEST (SaveChip, ClickSavesAndFlashesFor700ms)
{
    WidgetClock clock;
    header::SaveChip chip;
    chip.setBounds (0, 0, 60, 22);
    int saves = 0;
    chip.onSave = [&] { ++saves; };
    const auto before = mivodaw::test::pictureOf (chip);
    EXPECT_TRUE (chip.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (saves, 1);
    EXPECT_EQ (chip.flashUntilMs, clock.now + 700);
    const auto flashing = mivodaw::test::pictureOf (chip);
    EXPECT_FALSE (mivodaw::test::samePixels (before, flashing));
    clock.now += 700;
    EXPECT_TRUE (mivodaw::test::samePixels (before, mivodaw::test::pictureOf (chip)));

    // Space and Return save; Tab (focus travel) and other keys pass on.
    struct KeyCase
    {
        juce::KeyPress key;
        bool consumed;
    } keys[] = {
        { juce::KeyPress (juce::KeyPress::spaceKey), true },
        { juce::KeyPress (juce::KeyPress::returnKey), true },
        { juce::KeyPress (juce::KeyPress::tabKey), false },
        { juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress ('a'), false },
    };
    for (const auto& k : keys)
    {
        const int savesBefore = saves;
        EXPECT_EQ (chip.keyPressed (k.key), k.consumed) << k.key.getTextDescription();
        EXPECT_EQ (saves - savesBefore, k.consumed ? 1 : 0) << k.key.getTextDescription();
    }

    header::SaveChip narrow;
    narrow.setBounds (0, 0, 7, 22);
    EXPECT_EQ (countOpaque (mivodaw::test::pictureOf (narrow), { 0, 0, 7, 22 }), 0);
}

TEST (JogWheel, OneTurnPerFourBeats)
{
    const auto w = header::JogWheel::geometryFor (60, 40);
    EXPECT_FLOAT_EQ (w.s, 40.0f);
    EXPECT_FLOAT_EQ (w.r, 18.5f);
    EXPECT_FLOAT_EQ (w.cx, 30.0f);
    EXPECT_FLOAT_EQ (w.cy, 20.0f);
    const float reach = 0.58f * 18.5f;
    auto near = [] (juce::Point<float> a, juce::Point<float> b) { return a.getDistanceFrom (b) < 1e-3f; };
    EXPECT_TRUE (near (header::JogWheel::dimpleCentre (w, 0.0), { 30.0f, 20.0f - reach }));
    EXPECT_TRUE (near (header::JogWheel::dimpleCentre (w, 1.0), { 30.0f + reach, 20.0f }));
    EXPECT_TRUE (near (header::JogWheel::dimpleCentre (w, 4.0), { 30.0f, 20.0f - reach }));

    header::JogWheel wheel;
    wheel.setBounds (0, 0, 60, 40);
    const auto stopped = mivodaw::test::pictureOf (wheel);
    wheel.playing = true;
    const auto playing = mivodaw::test::pictureOf (wheel);
    // The lit dimple is accent-blue; the unlit one is dark.
    const auto d = header::JogWheel::dimpleCentre (w, 0.0).toInt();
    EXPECT_GT (playing.getPixelAt (d.x, d.y).getFloatBlue(), stopped.getPixelAt (d.x, d.y).getFloatBlue() + 0.2f);
}

// The platter's marks turn in the steps the tick repaints the wheel at (a
// 48th of a beat) and repeat every beat; the dimple follows the position itself.
TEST (JogWheel, MarksTurnInStepsAndRepeatEveryBeat)
{
    header::JogWheel wheel;
    wheel.setBounds (0, 0, 42, 42);
    const auto w = header::JogWheel::geometryFor (42, 42);
    auto at = [&] (double beats)
    {
        wheel.platterBeats = beats;
        return mivodaw::test::pictureOf (wheel);
    };
    // Pixels that differ away from both dimples.
    auto marksMoved = [&] (double a, double b)
    {
        const auto pa = at (a), pb = at (b);
        const auto da = header::JogWheel::dimpleCentre (w, a), db = header::JogWheel::dimpleCentre (w, b);
        int n = 0;
        for (int y = 0; y < 42; ++y)
            for (int x = 0; x < 42; ++x)
            {
                const juce::Point<float> p ((float) x + 0.5f, (float) y + 0.5f);
                if (p.getDistanceFrom (da) > 6.0f && p.getDistanceFrom (db) > 6.0f && pa.getPixelAt (x, y) != pb.getPixelAt (x, y))
                    ++n;
            }
        return n;
    };
    struct Case
    {
        double a, b;
        bool moved;
    } cases[] = { { 0.0, 0.004, false }, { 0.0, 1.0 / 48.0, true }, { 0.25, 1.25, false }, { 2.0 - 0.004, 2.0, false }, { 0.5, 0.5 + 1.0 / 24.0, true } };
    for (const auto& c : cases)
        EXPECT_EQ (marksMoved (c.a, c.b) > 0, c.moved) << c.a << " -> " << c.b;
}

// A wheel marked opaque over what lies under it keeps, per step of its marks,
// one picture of that with its well and marks over it: at each position,
// playing or not, and after what lies under it changes, it shows what the
// see-through wheel painted over the same pixels shows; each step bakes once
// until the stamp of what lies under it changes.
TEST (JogWheel, TheWheelFromItsStepPicturesShowsWhatItPaintsOverWhatLiesUnder)
{
    juce::Colour underColour (0xff30405a);
    std::uint64_t stamp = 1;
    auto drawUnder = [&] (juce::Graphics& g)
    {
        g.setGradientFill (juce::ColourGradient (underColour, 0.0f, 0.0f, juce::Colour (0xff101418), 42.0f, 42.0f, false));
        g.fillRect (0, 0, 42, 42);
    };
    header::JogWheel kept, seeThrough;
    kept.setBounds (0, 0, 42, 42);
    seeThrough.setBounds (0, 0, 42, 42);
    kept.setOpaque (true);
    kept.drawUnder = drawUnder;
    kept.underStamp = [&] { return stamp; };
    struct Case
    {
        const char* what;
        double beats;
        bool playing;
        bool underChanges;
    };
    const Case cases[] { { "at the start", 0.0, false, false },        { "a little on, the same step", 0.004, true, false },
                         { "the next step", 1.0 / 48.0, true, false },  { "a beat on, the first step's marks", 1.004, true, false },
                         { "under a changed strip", 1.004, true, true }, { "far on, stopped", 13.37, false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.underChanges)
        {
            underColour = juce::Colour (0xff5a3040);
            ++stamp;
        }
        kept.platterBeats = seeThrough.platterBeats = c.beats;
        kept.playing = seeThrough.playing = c.playing;
        const int bakes = kept.underPictureBakes;
        Canvas a (42, 42), b (42, 42);
        kept.paintEntireComponent (a.g, true);
        drawUnder (b.g);
        seeThrough.paintEntireComponent (b.g, true);
        int differing = 0;
        for (int y = 0; y < 42; ++y)
            for (int x = 0; x < 42; ++x)
            {
                const auto p = a.image.getPixelAt (x, y), q = b.image.getPixelAt (x, y);
                differing += std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) }) > 1;
            }
        EXPECT_EQ (differing, 0);
        // The same step painted again copies its picture.
        kept.paintEntireComponent (a.g, true);
        EXPECT_LE (kept.underPictureBakes, bakes + 1);
    }
    EXPECT_EQ (kept.underPictureBakes, 4) << "the first step twice (under a changed strip once more), the next and the far one once each";
}

TEST (TransportLCD, MainTextShrinksToFitButNotBelowThirteen)
{
    const float size = TransportLCD::mainTextSize (TransportLCD::defaultText, 150, 40);
    EXPECT_LE (size, 17.0f);
    EXPECT_GE (size, 13.0f);
    if (size > 13.0f)
    {
        EXPECT_LE (theme::textWidth (theme::monoOf (size, juce::Font::bold), TransportLCD::defaultText), 128.0f);
    }
    EXPECT_FLOAT_EQ (TransportLCD::mainTextSize ("1", 300, 50), 20.0f);
    EXPECT_FLOAT_EQ (TransportLCD::mainTextSize ("1.1.1 | 0:00.0 and much more", 40, 30), 13.0f);
}

TEST (TransportLCD, PulseDotFollowsTheBeatPhase)
{
    TransportLCD lcd;
    lcd.setBounds (0, 0, 150, 40);
    auto dot = [&] (float phase)
    {
        lcd.beatPhase = [phase] { return phase; };
        return mivodaw::test::pictureOf (lcd).getPixelAt (142, 7).getFloatBlue();
    };
    const float bright = dot (0.0f), faint = dot (1.0f), none = dot (1.2f);
    EXPECT_GT (bright, faint + 0.2f);
    EXPECT_GT (faint, none);
}

// The beat dot comes from a stored picture of its drawn level: at every
// level and display width it shows what filling its round over the display
// without a dot shows, and a level seen before draws the same again.
TEST (TransportLCD, TheBeatDotFromItsPictureShowsWhatItsFillShows)
{
    struct Case
    {
        float phase;
        int width;
    } cases[] = { { 0.0f, 150 }, { 0.1f, 150 }, { 0.37f, 160 }, { 0.5f, 133 }, { 0.9f, 201 }, { 1.0f, 150 }, { 0.1f, 177 }, { 0.37f, 133 } };
    TransportLCD lcd; // one display throughout: a level's picture is kept across widths
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.phase) + " at " + juce::String (c.width));
        lcd.setBounds (0, 0, c.width, 40);
        lcd.beatPhase = [&] { return c.phase; };
        const auto shown = mivodaw::test::pictureOf (lcd);
        lcd.beatPhase = nullptr;
        Canvas filled (c.width, 40);
        lcd.paintEntireComponent (filled.g, true);
        filled.g.setColour (theme::accent.withAlpha ((juce::uint8) TransportLCD::dotLevel (c.phase)));
        filled.g.fillEllipse ((float) c.width - 10.0f, 5.5f, 4.0f, 4.0f);
        EXPECT_EQ (mivodaw::test::pixelsApart (shown, filled.image, 2, "beat dot"), 0);
    }
}

// What a tick asks to repaint of the display covers every pixel that moved:
// the old picture repainted only in the asked areas matches a fresh one, and
// a moving position asks only for the cells of the characters that changed.
TEST (TransportLCD, TickRepaintsCoverEveryCharacterThatMoves)
{
    struct State
    {
        const char* main = "3.2.1  |  0:05.4";
        const char* second = "C MAJOR  4/4";
        float phase = 0.5f;
    };
    enum Asks { none, part, whole };
    struct Case
    {
        const char* name;
        int height;
        State from, to;
        Asks asks;
    } cases[] = {
        { "nothing moved", 52, {}, {}, none },
        { "tenths", 52, {}, { "3.2.1  |  0:05.5" }, part },
        { "sixteenth and tenths", 52, {}, { "3.2.2  |  0:05.5" }, part },
        { "beat, sixteenth, seconds", 52, {}, { "3.3.1  |  0:06.0" }, part },
        { "bar 9 to 10 (longer)", 52, { "9.4.4  |  0:19.9" }, { "10.1.1  |  0:20.0" }, whole },
        { "second line", 52, {}, { "3.2.1  |  0:05.4", "A MINOR  3/4" }, part },
        { "second line appears", 52, { "3.2.1  |  0:05.4", "" }, {}, whole },
        { "beat dot brightens", 52, {}, { "3.2.1  |  0:05.4", "C MAJOR  4/4", 0.0f }, part },
        { "beat dot within its drawn level", 52, { "3.2.1  |  0:05.4", "C MAJOR  4/4", 0.5f }, { "3.2.1  |  0:05.4", "C MAJOR  4/4", 0.5004f }, none },
        { "beat dot off", 52, {}, { "3.2.1  |  0:05.4", "C MAJOR  4/4", -1.0f }, part },
        { "low display, tenths", 40, {}, { "3.2.1  |  0:05.5" }, part },
        { "low display, second line hidden", 40, {}, { "3.2.1  |  0:05.4", "A MINOR  3/4" }, none },
    };
    for (const auto& c : cases)
    {
        TransportLCD lcd;
        lcd.setBounds (0, 0, 160, c.height);
        State now = c.from;
        lcd.positionText = [&] { return juce::String (now.main); };
        lcd.statusText = [&] { return juce::String (now.second); };
        lcd.beatPhase = [&] { return now.phase; };
        auto old = mivodaw::test::pictureOf (lcd);
        EXPECT_TRUE (lcd.takeChanges().isEmpty()) << c.name << ": the picture shows the providers";

        now = c.to;
        const auto asked = lcd.takeChanges();
        const auto all = lcd.getLocalBounds();
        switch (c.asks)
        {
            case none: EXPECT_TRUE (asked.isEmpty()) << c.name; break;
            case whole: EXPECT_TRUE (asked.containsRectangle (all)) << c.name; break;
            case part:
            {
                ASSERT_FALSE (asked.isEmpty()) << c.name;
                double pixels = 0;
                for (const auto& r : asked)
                    pixels += (double) r.getWidth() * r.getHeight();
                EXPECT_LT (pixels, 0.4 * all.getWidth() * all.getHeight()) << c.name;
                EXPECT_TRUE (all.contains (asked.getBounds())) << c.name;
                break;
            }
        }
        mivodaw::test::repaintOnly (old, lcd, asked);
        const auto fresh = mivodaw::test::pictureOf (lcd);
        EXPECT_EQ (mivodaw::test::pixelsApart (old, fresh, 2, c.name), 0) << c.name;
        EXPECT_TRUE (lcd.takeChanges().isEmpty()) << c.name << ": asked once";
    }
}

// The main line's characters are blended in from stored pictures: at every
// size, width and text the display takes, it shows what drawing the line's
// glyphs (all shadows, then all characters) over the bare glass shows.
TEST (TransportLCD, CharactersFromTheirPicturesShowWhatTheirGlyphsDraw)
{
    struct Case
    {
        const char* text;
        int width, height;
    } cases[] = {
        { "1.1.1 | 0:00.0", 150, 40 },     { "3.2.1  |  0:05.4", 160, 52 }, { "10.1.2  |  0:20.1", 160, 52 },
        { "-3.2.2  |  0:05.7", 120, 40 },  { "127.4.4  |  9:59.9", 200, 46 }, { "3.2.2  |  0:0A.6", 170, 44 },
        { "88.8.8 | 88:88.8", 133, 38 },   { "1.1.1 | 0:00.0", 150, 40 },     { "3.2.1  |  0:05.4", 160, 52 },
    };
    TransportLCD lcd; // one display throughout: its kept pictures meet every size and place
    juce::String text;
    lcd.positionText = [&] { return text; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        lcd.setBounds (0, 0, c.width, c.height);
        const auto shown = [&] { text = c.text; return mivodaw::test::pictureOf (lcd); }();
        text = {};
        Canvas glyphs (c.width, c.height);
        lcd.paintEntireComponent (glyphs.g, true);
        const float size = TransportLCD::mainTextSize (c.text, c.width, c.height);
        juce::GlyphArrangement line;
        line.addCurtailedLineOfText (theme::monoOf (size, juce::Font::bold), c.text, 0.0f, 0.0f, (float) c.width - 20.0f, true);
        line.justifyGlyphs (0, line.getNumGlyphs(), 10.0f, 0.0f, (float) c.width - 20.0f, (float) c.height, juce::Justification::centredLeft);
        ASSERT_GT (line.getNumGlyphs(), 0);
        glyphs.g.setColour (theme::accent.withAlpha (0.28f));
        line.draw (glyphs.g, juce::AffineTransform::translation (1.0f, 1.0f));
        glyphs.g.setColour (theme::accent.brighter (0.32f));
        line.draw (glyphs.g);
        EXPECT_EQ (mivodaw::test::pixelsApart (shown, glyphs.image, 2, c.text), 0);
    }
}

// The main line is laid out once per length and size: ticks that leave it
// alone (only the dot or the second line moves) and whole repaints of an
// unchanged line reuse the layout, a position of the same length swaps the
// changed characters' glyphs in place (the font sets them at one pitch), a
// character the position never shows lays the line out again, and what each
// step draws is a fresh layout's.
TEST (TransportLCD, MainLineIsLaidOutOncePerLengthAndSize)
{
    struct Step
    {
        const char* name;
        const char* main;
        const char* second;
        float phase;
        int width;
        bool wholePaint; // a repaint of the whole display instead of a tick
        int layouts;     // new layouts this step
    } steps[] = {
        { "first tick", "3.2.1  |  0:05.4", "C MAJOR  4/4", 0.5f, 160, false, 1 },
        { "same again", "3.2.1  |  0:05.4", "C MAJOR  4/4", 0.5f, 160, false, 0 },
        { "dot moves", "3.2.1  |  0:05.4", "C MAJOR  4/4", 0.0f, 160, false, 0 },
        { "second line changes", "3.2.1  |  0:05.4", "A MINOR  3/4", 0.0f, 160, false, 0 },
        { "whole repaint, same line", "3.2.1  |  0:05.4", "A MINOR  3/4", 0.0f, 160, true, 0 },
        { "tenths (glyph swapped in place)", "3.2.1  |  0:05.5", "A MINOR  3/4", 0.0f, 160, false, 0 },
        { "whole repaint, new text of the same length", "3.2.2  |  0:05.6", "A MINOR  3/4", 0.2f, 160, true, 0 },
        { "tick after it", "3.2.2  |  0:05.6", "A MINOR  3/4", 0.2f, 160, false, 0 },
        { "a character the position never shows", "3.2.2  |  0:0A.6", "A MINOR  3/4", 0.2f, 160, false, 1 },
        { "back to digits after it", "3.2.2  |  0:05.6", "A MINOR  3/4", 0.2f, 160, false, 1 },
        { "longer", "10.1.1  |  0:20.0", "A MINOR  3/4", 0.2f, 160, false, 1 },
        { "tenths of the longer line", "10.1.2  |  0:20.1", "A MINOR  3/4", 0.2f, 160, false, 0 },
        { "shorter again", "3.2.2  |  0:05.6", "A MINOR  3/4", 0.2f, 160, false, 1 },
        { "second line goes", "3.2.2  |  0:05.6", "", 0.2f, 160, false, 1 },
        { "wider", "3.2.2  |  0:05.6", "", 0.2f, 200, true, 1 },
        { "narrow, same text", "3.2.2  |  0:05.6", "", 0.2f, 120, false, 1 },
        { "narrow, tenths (the smaller size's pitch)", "3.2.2  |  0:05.7", "", 0.2f, 120, false, 0 },
        { "narrow, a negative position", "-3.2.2  |  0:05.7", "", 0.2f, 120, false, 1 },
        { "narrow, its seconds", "-3.2.2  |  0:06.0", "", 0.2f, 120, true, 0 },
    };
    TransportLCD lcd;
    const char* main = "";
    const char* second = "";
    float phase = 0.0f;
    lcd.positionText = [&] { return juce::String (main); };
    lcd.statusText = [&] { return juce::String (second); };
    lcd.beatPhase = [&] { return phase; };
    for (const auto& step : steps)
    {
        main = step.main;
        second = step.second;
        phase = step.phase;
        lcd.setBounds (0, 0, step.width, 52);
        const int before = lcd.layouts;
        if (step.wholePaint)
            mivodaw::test::pictureOf (lcd);
        else
            lcd.takeChanges();
        EXPECT_EQ (lcd.layouts - before, step.layouts) << step.name;

        // What is shown now draws as a display that lays the line out afresh.
        TransportLCD fresh;
        fresh.positionText = lcd.positionText;
        fresh.statusText = lcd.statusText;
        fresh.beatPhase = lcd.beatPhase;
        fresh.setBounds (lcd.getBounds());
        EXPECT_EQ (mivodaw::test::pixelsApart (mivodaw::test::pictureOf (lcd), mivodaw::test::pictureOf (fresh), 0, step.name), 0) << step.name;
        EXPECT_EQ (fresh.layouts, 1) << step.name;
    }
}

TEST (PortalFoot, SectionsShrinkWithTheBudgetAndLinkNeedsRoom)
{
    header::PortalFoot foot;
    foot.setBounds (0, 0, 338, 56);
    mivodaw::test::pictureOf (foot);
    EXPECT_FALSE (foot.linkSectionShown()); // 48 left after SYNC
    EXPECT_EQ (foot.micRect, juce::Rectangle<float> (16, 5, 44, 46));
    EXPECT_EQ (foot.bridgesRect, juce::Rectangle<float> (70, 5, 74, 46));
    EXPECT_EQ (foot.syncRect, juce::Rectangle<float> (154, 5, 120, 46));
    foot.setBounds (0, 0, 339, 56);
    mivodaw::test::pictureOf (foot);
    EXPECT_TRUE (foot.linkSectionShown());

    foot.setBounds (0, 0, 32, 56);
    mivodaw::test::pictureOf (foot);
    EXPECT_FLOAT_EQ (foot.micRect.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ (foot.micRect.getX(), 16.0f);
    EXPECT_FLOAT_EQ (foot.syncRect.getWidth(), 0.0f);
    EXPECT_FALSE (foot.linkSectionShown());
}

TEST (PortalFoot, HoverWordsComeFromThePaintedAreas)
{
    header::PortalFoot foot;
    foot.setBounds (0, 0, 400, 56);
    mivodaw::test::pictureOf (foot);
    EXPECT_EQ (foot.areaAt ({ 20, 20 }), "mic");
    EXPECT_EQ (foot.areaAt ({ 100, 20 }), "bridges");
    EXPECT_EQ (foot.areaAt ({ 200, 20 }), "sync");
    EXPECT_EQ (foot.areaAt ({ 5, 20 }), "");
    EXPECT_EQ (foot.areaAt ({ 350, 20 }), "");
}

TEST (PortalFoot, SyncClicksCycleAndOtherSocketsCallTheirHooks)
{
    header::PortalFoot foot;
    foot.setBounds (0, 0, 400, 56);
    juce::Image img (juce::Image::ARGB, 400, 56, true);
    juce::Graphics g (img);
    foot.paint (g); // lays the sockets out

    foot.releaseAt ({ 200, 20 }); // no sync hooks yet: nothing happens

    int mode = 0, mics = 0, bridges = 0;
    foot.syncMode = [&] { return mode; };
    foot.setSyncMode = [&] (int m) { mode = m; };
    foot.onMic = [&] { ++mics; };
    foot.onBridges = [&] { ++bridges; };
    for (int expected : { 1, 2, 0 })
    {
        foot.releaseAt ({ 200, 20 });
        EXPECT_EQ (mode, expected);
    }
    foot.releaseAt ({ 20, 20 });
    foot.releaseAt ({ 100, 20 });
    foot.releaseAt ({ 5, 20 });
    EXPECT_EQ (mics, 1);
    EXPECT_EQ (bridges, 1);
    EXPECT_TRUE (foot.getTooltip().startsWith ("SOCKET ROW - XLR = the voice mic"));
}

TEST (JogWheel, TurnsReportBeatsInSixteenthSteps)
{
    header::JogWheel wheel;
    wheel.setBounds (0, 0, 100, 100);
    std::vector<double> reports;
    wheel.onScrub = [&] (double b) { reports.push_back (b); };

    auto turn = [&] (bool ctrl, int steps)
    {
        reports.clear();
        wheel.pressAt ({ 100, 50 });
        for (int i = 1; i <= steps; ++i)
        {
            const double a = juce::MathConstants<double>::twoPi * i / steps;
            wheel.dragTo ({ (float) (50 + 50 * std::cos (a)), (float) (50 + 50 * std::sin (a)) }, ctrl);
        }
        double sum = 0;
        for (auto r : reports)
            sum += r;
        return sum;
    };

    EXPECT_NEAR (turn (false, 16), 4.0, 1e-3); // one clockwise circle: a bar
    EXPECT_NEAR (turn (true, 8), 1.0, 1e-3);   // with ctrl: a beat
    for (auto r : reports)
        EXPECT_GE (std::abs (r), 0.0625);

    // Very slow drags wait for a sixteenth of a beat.
    reports.clear();
    wheel.pressAt ({ 100, 50 });
    wheel.dragTo ({ 100, 50.5f }, true);
    EXPECT_TRUE (reports.empty());

    reports.clear();
    wheel.wheel (0.0f);
    wheel.wheel (1.0f);
    EXPECT_EQ (reports, (std::vector<double> { -0.25, 0.25 }));
}
