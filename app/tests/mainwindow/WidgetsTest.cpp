#include "../theme/ThemeTestSupport.h"
#include "Support/FakeClocks.h"
#include "PartialRepaint.h"
#include "TestSupport.h"
#include "chat/AttachTray.h"
#include "mainwindow/HeaderWidgets.h"
#include "mainwindow/LiveDeck.h"
#include "mainwindow/PortalFoot.h"
#include "mainwindow/TransportLCD.h"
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

juce::Image widgetPaint (juce::Component& c)
{
    Canvas canvas (c.getWidth(), c.getHeight());
    c.paintEntireComponent (canvas.g, true);
    return canvas.image;
}
} // namespace

TEST (SaveChip, CountdownAndAgeTexts)
{
    mainwindow::SaveChip chip;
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
    mainwindow::SaveChip chip;
    chip.setBounds (0, 0, 60, 22);
    int saves = 0;
    chip.onSave = [&] { ++saves; };
    const auto before = widgetPaint (chip);
    EXPECT_TRUE (chip.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (saves, 1);
    EXPECT_EQ (chip.flashUntilMs, clock.now + 700);
    const auto flashing = widgetPaint (chip);
    EXPECT_FALSE (mivodaw::test::samePixels (before, flashing));
    clock.now += 700;
    EXPECT_TRUE (mivodaw::test::samePixels (before, widgetPaint (chip)));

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

    mainwindow::SaveChip narrow;
    narrow.setBounds (0, 0, 7, 22);
    EXPECT_EQ (countOpaque (widgetPaint (narrow), { 0, 0, 7, 22 }), 0);
}

TEST (JogWheel, OneTurnPerFourBeats)
{
    const auto w = mainwindow::JogWheel::geometryFor (60, 40);
    EXPECT_FLOAT_EQ (w.s, 40.0f);
    EXPECT_FLOAT_EQ (w.r, 18.5f);
    EXPECT_FLOAT_EQ (w.cx, 30.0f);
    EXPECT_FLOAT_EQ (w.cy, 20.0f);
    const float reach = 0.58f * 18.5f;
    auto near = [] (juce::Point<float> a, juce::Point<float> b) { return a.getDistanceFrom (b) < 1e-3f; };
    EXPECT_TRUE (near (mainwindow::JogWheel::dimpleCentre (w, 0.0), { 30.0f, 20.0f - reach }));
    EXPECT_TRUE (near (mainwindow::JogWheel::dimpleCentre (w, 1.0), { 30.0f + reach, 20.0f }));
    EXPECT_TRUE (near (mainwindow::JogWheel::dimpleCentre (w, 4.0), { 30.0f, 20.0f - reach }));

    mainwindow::JogWheel wheel;
    wheel.setBounds (0, 0, 60, 40);
    const auto stopped = widgetPaint (wheel);
    wheel.playing = true;
    const auto playing = widgetPaint (wheel);
    // The lit dimple is accent-blue; the unlit one is dark.
    const auto d = mainwindow::JogWheel::dimpleCentre (w, 0.0).toInt();
    EXPECT_GT (playing.getPixelAt (d.x, d.y).getFloatBlue(), stopped.getPixelAt (d.x, d.y).getFloatBlue() + 0.2f);
}

// The platter's marks turn in the steps the tick repaints the wheel at (a
// 48th of a beat) and repeat every beat; the dimple follows the position itself.
TEST (JogWheel, MarksTurnInStepsAndRepeatEveryBeat)
{
    mainwindow::JogWheel wheel;
    wheel.setBounds (0, 0, 42, 42);
    const auto w = mainwindow::JogWheel::geometryFor (42, 42);
    auto at = [&] (double beats)
    {
        wheel.platterBeats = beats;
        return widgetPaint (wheel);
    };
    // Pixels that differ away from both dimples.
    auto marksMoved = [&] (double a, double b)
    {
        const auto pa = at (a), pb = at (b);
        const auto da = mainwindow::JogWheel::dimpleCentre (w, a), db = mainwindow::JogWheel::dimpleCentre (w, b);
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
    mainwindow::JogWheel kept, seeThrough;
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
        return widgetPaint (lcd).getPixelAt (142, 7).getFloatBlue();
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
        const auto shown = widgetPaint (lcd);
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
        auto old = widgetPaint (lcd);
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
        const auto fresh = widgetPaint (lcd);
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
        const auto shown = [&] { text = c.text; return widgetPaint (lcd); }();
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
            widgetPaint (lcd);
        else
            lcd.takeChanges();
        EXPECT_EQ (lcd.layouts - before, step.layouts) << step.name;

        // What is shown now draws as a display that lays the line out afresh.
        TransportLCD fresh;
        fresh.positionText = lcd.positionText;
        fresh.statusText = lcd.statusText;
        fresh.beatPhase = lcd.beatPhase;
        fresh.setBounds (lcd.getBounds());
        EXPECT_EQ (mivodaw::test::pixelsApart (widgetPaint (lcd), widgetPaint (fresh), 0, step.name), 0) << step.name;
        EXPECT_EQ (fresh.layouts, 1) << step.name;
    }
}

TEST (AttachTray, ChipsWrapIntoAtMostTwoRows)
{
    AttachTray tray;
    tray.setBounds (0, 0, 300, 72);
    for (int i = 0; i < 4; ++i)
    {
        AttachTray::Chip chip;
        chip.file = juce::File ("/tmp/a.png");
        chip.thumbnail = juce::Image (juce::Image::ARGB, 150, 26, true);
        tray.chips.push_back (chip);
    }
    const float cw = AttachTray::chipWidth (tray.chips[0]);
    ASSERT_GT (2.0f * cw + 6.0f, 300.0f);
    widgetPaint (tray);
    EXPECT_EQ (tray.chips[0].bodyArea.getPosition(), juce::Point<float> (0, 2));
    EXPECT_EQ (tray.chips[1].bodyArea.getPosition(), juce::Point<float> (0, 36));
    EXPECT_TRUE (tray.chips[2].bodyArea.isEmpty());
    EXPECT_TRUE (tray.chips[3].removeArea.isEmpty());
    EXPECT_EQ (tray.chips[1].removeArea, juce::Rectangle<float> (cw - 18.0f, 43.0f, 14.0f, 14.0f));
    EXPECT_EQ (AttachTray::rowsNeeded (tray.chips, 300), 2);
    EXPECT_EQ (AttachTray::rowsNeeded ({ tray.chips[0] }, 300), 1);
    EXPECT_EQ (AttachTray::rowsNeeded ({}, 300), 0);
}

TEST (AttachTray, NamesAreCutTo22CharactersAndNonImagesHaveASmallLead)
{
    AttachTray::Chip longName, prefix;
    longName.file = juce::File ("/tmp/abcdefghijklmnopqrstuvwxyz.txt");
    prefix.file = juce::File ("/tmp/abcdefghijklmnopqrstuv");
    EXPECT_FLOAT_EQ (AttachTray::chipWidth (longName), AttachTray::chipWidth (prefix));
    const float tw = theme::textWidth (theme::fontOf (10.5f), "abcdefghijklmnopqrstuv");
    EXPECT_FLOAT_EQ (AttachTray::chipWidth (prefix), 8.0f + tw + 30.0f);
}

TEST (AttachTray, RefreshListsTheInboxNewestFirst)
{
    const auto dir = mivodaw::test::makeTempFolder ("attach");
    for (int i = 0; i < 14; ++i)
    {
        auto f = dir.getChildFile ("file" + juce::String (i).paddedLeft ('0', 2) + ".txt");
        f.replaceWithText ("x");
        f.setLastModificationTime (juce::Time (2020, 0, 1, 0, i));
    }
    dir.getChildFile (".hidden").replaceWithText ("x");
    juce::Image png (juce::Image::ARGB, 52, 13, true);
    juce::PNGImageFormat fmt;
    {
        juce::FileOutputStream out (dir.getChildFile ("shot.PNG"));
        fmt.writeImageToStream (png, out);
    }
    dir.getChildFile ("shot.PNG").setLastModificationTime (juce::Time (2021, 0, 1, 0, 0));

    AttachTray tray;
    tray.refresh (dir);
    EXPECT_FALSE (tray.chips[0].thumbnail.isValid()) << "a refresh never decodes";
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (tray.thumbnailsPending() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    ASSERT_EQ (tray.chips.size(), 12u);
    EXPECT_EQ (tray.hiddenCount, 3);
    EXPECT_EQ (tray.chips[0].file.getFileName(), "shot.PNG");
    ASSERT_TRUE (tray.chips[0].thumbnail.isValid());
    EXPECT_EQ (tray.chips[0].thumbnail.getHeight(), 26);
    EXPECT_EQ (tray.chips[0].thumbnail.getWidth(), 64); // 52 x 26 / 13 = 104, capped at 64
    EXPECT_EQ (tray.chips[1].file.getFileName(), "file13.txt");
    EXPECT_FALSE (tray.chips[1].thumbnail.isValid());
}

TEST (LiveDeck, ScreenLinesDescribeTheBoundLane)
{
    mainwindow::LiveDeck deck;
    auto lines = deck.screenLines();
    EXPECT_EQ (lines[0], "Q-LINK  --");
    EXPECT_EQ (lines[1], "select a lane - its voice lands here");
    deck.hasBoundDevice = [] { return false; };
    EXPECT_EQ (deck.screenLines()[1], "select a lane - its voice lands here");
    deck.hasBoundDevice = [] { return true; };
    EXPECT_EQ (deck.screenLines()[1], "no automatable parameters");

    deck.trackName = [] { return juce::String ("Acid Bass"); };
    auto* first = deck.pots.add (new factory::Pot ("resonance", juce::Colours::white, 0.0f, 1.0f, false));
    first->setValue (0.5, juce::dontSendNotification);
    auto* second = deck.pots.add (new factory::Pot ("Cutoff", juce::Colours::white, 0.0f, 1.0f, false));
    second->valueText = [] { return juce::String ("123456789012"); };
    lines = deck.screenLines();
    EXPECT_EQ (lines[0], "Q-LINK  ACID BASS");
    EXPECT_EQ (lines[1], "1 RESONANC   2 CUTOFF");
    EXPECT_EQ (lines[2], "0.50   123456789");
}

TEST (LiveDeck, FaderPositions)
{
    mainwindow::LiveDeck deck;
    EXPECT_DOUBLE_EQ (deck.faderPosition (0), 0.8);
    EXPECT_DOUBLE_EQ (deck.faderPosition (1), 0.67);
    double db = -30.0;
    deck.masterGainDb = [&] { return db; };
    EXPECT_DOUBLE_EQ (deck.faderPosition (0), 0.0);
    db = 10.0;
    EXPECT_DOUBLE_EQ (deck.faderPosition (0), 1.0);
    db = -9.0;
    EXPECT_DOUBLE_EQ (deck.faderPosition (0), 0.5);
    deck.bandAmount = [] { return 0.75; };
    EXPECT_DOUBLE_EQ (deck.faderPosition (1), 0.5);
}

TEST (LiveDeck, LayoutPlacesButtonsScreenPotsAndFaders)
{
    mainwindow::LiveDeck deck;
    for (int i = 0; i < 4; ++i)
        deck.addAndMakeVisible (deck.pots.add (new factory::Pot ("p", juce::Colours::white, 0.0f, 1.0f, false)));
    deck.setBounds (0, 0, 900, 92);
    EXPECT_EQ (deck.faderBounds[1], juce::Rectangle<int> (880 - 36 + 14, 6, 28, 80));
    EXPECT_EQ (deck.faderBounds[0], juce::Rectangle<int> (880 - 36 + 14 - 36, 6, 28, 80));
    EXPECT_EQ (deck.prevBounds, juce::Rectangle<int> (12, 6, 26, 38));
    EXPECT_EQ (deck.nextBounds, juce::Rectangle<int> (12, 48, 26, 38));
    EXPECT_EQ (deck.screenBounds.getX(), 46);
    EXPECT_EQ (deck.screenBounds.getWidth(), 250); // a third of what is left after buttons and faders
    EXPECT_EQ (deck.pots[0]->getBounds(), juce::Rectangle<int> (46 + 250 + 14 + 2, 14, 48, 64));
    EXPECT_EQ (deck.pots[1]->getX(), deck.pots[0]->getX() + 60);
    const auto img = widgetPaint (deck);
    EXPECT_EQ (img.getPixelAt (450, 46).getAlpha(), 255); // the face plate

    const auto g = mainwindow::LiveDeck::geometryFor (900, 92, 4);
    EXPECT_EQ (g.screen, deck.screenBounds);
    ASSERT_EQ (g.pots.size(), 4u);
    EXPECT_EQ (g.pots[3], deck.pots[3]->getBounds());

    // Squeezed decks shrink to nothing rather than to negative sizes.
    for (int width : { 0, 10, 30, 100, 200, 400 })
        for (int height : { 0, 8, 40 })
        {
            const auto s = mainwindow::LiveDeck::geometryFor (width, height, 4);
            for (auto r : { s.screen, s.prev, s.next, s.faders[0], s.faders[1] })
                EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << width << "x" << height << ": " << r.toString();
        }
}

TEST (PortalFoot, SectionsShrinkWithTheBudgetAndLinkNeedsRoom)
{
    mainwindow::PortalFoot foot;
    foot.setBounds (0, 0, 338, 56);
    widgetPaint (foot);
    EXPECT_FALSE (foot.linkSectionShown()); // 48 left after SYNC
    EXPECT_EQ (foot.micRect, juce::Rectangle<float> (16, 5, 44, 46));
    EXPECT_EQ (foot.bridgesRect, juce::Rectangle<float> (70, 5, 74, 46));
    EXPECT_EQ (foot.syncRect, juce::Rectangle<float> (154, 5, 120, 46));
    foot.setBounds (0, 0, 339, 56);
    widgetPaint (foot);
    EXPECT_TRUE (foot.linkSectionShown());

    foot.setBounds (0, 0, 32, 56);
    widgetPaint (foot);
    EXPECT_FLOAT_EQ (foot.micRect.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ (foot.micRect.getX(), 16.0f);
    EXPECT_FLOAT_EQ (foot.syncRect.getWidth(), 0.0f);
    EXPECT_FALSE (foot.linkSectionShown());
}

TEST (PortalFoot, HoverWordsComeFromThePaintedAreas)
{
    mainwindow::PortalFoot foot;
    foot.setBounds (0, 0, 400, 56);
    widgetPaint (foot);
    EXPECT_EQ (foot.areaAt ({ 20, 20 }), "mic");
    EXPECT_EQ (foot.areaAt ({ 100, 20 }), "bridges");
    EXPECT_EQ (foot.areaAt ({ 200, 20 }), "sync");
    EXPECT_EQ (foot.areaAt ({ 5, 20 }), "");
    EXPECT_EQ (foot.areaAt ({ 350, 20 }), "");
}

TEST (PortalFoot, SyncClicksCycleAndOtherSocketsCallTheirHooks)
{
    mainwindow::PortalFoot foot;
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
    mainwindow::JogWheel wheel;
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
