/*
 * Exercises the overlay components on their own, with no main window: the tests set public fields,
 * then read geometry back or paint into an image and look at its pixels. Timed behaviour follows a
 * fake clock that is never handed to the components, so a test declares it as a local and moves
 * clock.now by hand. Much state is a by-product of another call: painting fills the stage's
 * section rows, a tick arms the glass, seat() places the deck's content. The order of calls inside
 * a test therefore matters. Expected numbers come from the components' own pixel and millisecond
 * constants, so changing one of those means reworking them here.
 */
#include "../theme/ThemeTestSupport.h"
#include "Support/FakeClocks.h"
#include "mainwindow/DropVeil.h"
#include "mainwindow/ErrorStack.h"
#include "takes/GhostGlass.h"
#include "mainwindow/SnapshotMode.h"
#include "mainwindow/StageVeil.h"
#include "theme/FrostVeil.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"

using mivodaw::test::Canvas;
using mivodaw::test::countOpaque;
using mivodaw::test::samePixels;

namespace
{
struct FakeClock : mivodaw::test::FakeClock
{
    // Starts well above zero so that tests can subtract an age, such as clock.now - 1000, without
    // wrapping below zero.
    FakeClock() : mivodaw::test::FakeClock (1000000) {}
};

// Paints the component and its children into a fresh image of its own size. The true makes JUCE
// ignore the component's own alpha, so pixels show what the paint code drew. Painting also has
// side effects that some tests rely on, which is why the result is sometimes dropped.
juce::Image paintOf (juce::Component& c)
{
    Canvas canvas (c.getWidth(), c.getHeight());
    c.paintEntireComponent (canvas.g, true);
    return canvas.image;
}
} // namespace

TEST (DeviceDeck, ContentSlidesUpIntoTheCentreIn220ms)
{
    const juce::Rectangle<int> deck (0, 0, 1000, 700), content (0, 0, 600, 400);
    // Centred, the content sits at ((1000 - 600) / 2, (700 - 400) / 2) = (200, 150), and the slide
    // starts 26 px below that. At 50 ms a linear slide would still be at about 170; 165 shows that
    // it starts fast and slows down.
    EXPECT_EQ (theme::DeviceDeck::seatPosition (deck, content, 0), juce::Point<int> (200, 176));
    EXPECT_EQ (theme::DeviceDeck::seatPosition (deck, content, 50), juce::Point<int> (200, 165));
    EXPECT_EQ (theme::DeviceDeck::seatPosition (deck, content, 220), juce::Point<int> (200, 150));
    EXPECT_EQ (theme::DeviceDeck::seatPosition (deck, content, 221), juce::Point<int> (200, 150));
    // Content larger than the deck is not centred, which would give x = (600 - 900) / 2 = -150. It
    // keeps a positive margin, so its top left corner stays in view.
    EXPECT_EQ (theme::DeviceDeck::seatPosition ({ 0, 0, 600, 400 }, { 0, 0, 900, 500 }, 1000), juce::Point<int> (20, 20));
    EXPECT_EQ (theme::DeviceDeck::seatPosition ({ 0, 0, 230, 150 }, { 0, 0, 300, 200 }, 1000), juce::Point<int> (15, 15));
}

TEST (DeviceDeck, SeatFollowsTheClockAndSurvivesTheCounterWrap)
{
    FakeClock clock;
    theme::DeviceDeck deck;
    deck.setBounds (0, 0, 1000, 700);
    deck.content = std::make_unique<juce::Component>();
    deck.content->setSize (600, 400);
    // The deck's content pointer owns the component but does not make it a child; without this
    // call it would be neither painted nor laid out as part of the deck.
    deck.addAndMakeVisible (*deck.content);
    clock.now = 10;
    deck.seatedAtMs = 0xfffffff0u; // seated 26 ms before the counter wrapped
    // In unsigned 32-bit arithmetic 10 - 0xfffffff0 is 26, so the slide has just begun and y is
    // still below its end. A signed or widened difference would break this.
    deck.seat();
    EXPECT_EQ (deck.content->getX(), 200);
    EXPECT_GT (deck.content->getY(), 150);
    clock.now = 300;
    // 300 ms on the wrapped counter is 316 ms after seating, past the 220 ms slide.
    deck.seat();
    EXPECT_EQ (deck.content->getPosition(), juce::Point<int> (200, 150));
    // A size change of the content re-seats it.
    deck.content->setSize (400, 300);
    // No seat() call here: the deck reacts to its child's new size by itself. The slide is over,
    // so the result is the plain centre, ((1000 - 400) / 2, (700 - 300) / 2).
    EXPECT_EQ (deck.content->getPosition(), juce::Point<int> (300, 200));
}

TEST (FrostVeil, PaintsItsBackdropAndReportsOnlyItsOwnPresses)
{
    // The backdrop is a plain pointer with three cases: null paints nothing, an invalid image
    // gives an even dim, a valid one is drawn. The veil does not own the image, so it has to
    // outlive the painting.
    theme::FrostVeil veil;
    veil.setBounds (0, 0, 40, 30);
    EXPECT_EQ (countOpaque (paintOf (veil), { 0, 0, 40, 30 }), 0);

    juce::Image invalid;
    veil.backdrop = &invalid;
    const auto dim = paintOf (veil);
    // 0.45 x 255 = 114.75, rounded to 115.
    EXPECT_EQ (dim.getPixelAt (5, 5).getAlpha(), juce::roundToInt (0.45f * 255.0f));

    // Same size as the veil, so no scaling can alter a pixel and an exact comparison is possible.
    juce::Image same (juce::Image::ARGB, 40, 30, true);
    same.setPixelAt (3, 4, juce::Colours::red);
    veil.backdrop = &same;
    EXPECT_TRUE (samePixels (paintOf (veil), same));

    int clicks = 0;
    veil.onClick = [&] { ++clicks; };
    // The veil is passed as both the event's component and its originator, which makes this a
    // press on the veil itself and not one from a child.
    veil.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, &veil, &veil,
                                      juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ (clicks, 1);
}

TEST (DeviceDeck, DrawsTheContentShadowEvenWithoutABackdrop)
{
    FakeClock clock;
    theme::DeviceDeck deck;
    deck.setBounds (0, 0, 300, 200);
    deck.content = std::make_unique<juce::Component>();
    deck.content->setSize (100, 60);
    deck.addAndMakeVisible (*deck.content);
    // Seated a second ago, so the slide is over and the content rests at (100, 70) to (200, 130).
    deck.seatedAtMs = clock.now - 1000;
    deck.seat();
    const auto img = paintOf (deck);
    // A bare juce::Component paints nothing, so alpha at y 138, 8 px below the content's bottom
    // edge, can only be the deck's shadow.
    EXPECT_GT (img.getPixelAt (150, 138).getAlpha(), 100); // under the content, 10 px lower
    EXPECT_EQ (img.getPixelAt (10, 10).getAlpha(), 0);
}

TEST (GhostGlass, VerdictFlashesLastTheirDurations)
{
    FakeClock clock;
    ASSERT_FALSE (mivodaw::snapshotMode());
    GhostGlass glass;
    glass.setBounds (0, 0, 400, 200);
    glass.panes = { { 0, 0, 200, 80 } };
    // A verdict needs two things, a tick that has set animate and at least one pane. This call
    // lacks the first; the empty glass at the end of the test lacks the second.
    glass.show (true);
    EXPECT_TRUE (glass.verdictPanes.empty()); // not before the first tick

    glass.tick();
    EXPECT_TRUE (glass.animate);
    glass.show (true);
    EXPECT_EQ (glass.verdictDurationMs, 470);
    EXPECT_TRUE (glass.verdictAccepted);
    EXPECT_EQ (glass.verdictStartMs, clock.now);
    EXPECT_TRUE (glass.isVisible());
    // A second verdict replaces a running one, along with its duration: 470 ms for accepted, 380
    // ms for refused.
    glass.show (false);
    EXPECT_EQ (glass.verdictDurationMs, 380);

    // The flash runs out on the tick that sees its duration passed.
    clock.now += 379;
    glass.tick();
    EXPECT_FALSE (glass.verdictPanes.empty());
    clock.now += 1;
    // 379 + 1 = 380 ms: the flash ends when its age reaches the duration, not one tick later.
    glass.tick();
    EXPECT_TRUE (glass.verdictPanes.empty());
    EXPECT_FALSE (glass.isVisible()); // stage 0: hidden

    GhostGlass empty;
    empty.tick();
    empty.show (true);
    EXPECT_TRUE (empty.verdictPanes.empty());
}

TEST (GhostGlass, PinkFlashShrinksAndSinks)
{
    FakeClock clock;
    GhostGlass glass;
    glass.setBounds (0, 0, 300, 150);
    // The flash is set up by hand, without show() or a tick, so that its progress is exactly 190 /
    // 380. At that point the pane is inset 7.24 px on every side and 3 px lower: left 20 + 7.24 =
    // 27.24, top 20 + 7.24 + 3 = 30.24.
    glass.verdictPanes = { { 20, 20, 200, 80 } };
    glass.verdictDurationMs = 380;
    glass.verdictStartMs = clock.now - 190; // p = 0.5
    const auto img = paintOf (glass);
    // R = (27.24, 30.24, 185.52, 65.52): nothing left of x 27 or above y 30.
    EXPECT_EQ (countOpaque (img, { 0, 0, 300, 29 }), 0);
    EXPECT_EQ (countOpaque (img, { 0, 0, 26, 150 }), 0);
    EXPECT_GT (img.getPixelAt (100, 60).getAlpha(), 0);
}

TEST (GhostGlass, PanesNeedRoomForTheirTab)
{
    GhostGlass glass;
    glass.setBounds (0, 0, 300, 100);
    glass.phase = 2;
    glass.panes = { { 0, 0, 2, 50 } };
    EXPECT_EQ (countOpaque (paintOf (glass), { 0, 0, 300, 100 }), 0);

    auto tabPixels = [&] (int w, int h)
    {
        glass.panes = { { 0, 0, w, h } };
        const auto img = paintOf (glass);
        // Looks at a small square inside the pane's top right corner, where the tab is drawn when
        // the pane has room for it.
        return countOpaque (img, { w - 14, 4, 8, 8 }, 100);
    };
    EXPECT_EQ (tabPixels (60, 22), 0);
    EXPECT_GT (tabPixels (63, 23), 0);
}

TEST (ErrorStack, PressesDismissCardsAndHitButtons)
{
    mainwindow::ErrorStack stack;
    stack.setBounds (0, 0, 400, 150);
    stack.setVisible (true);
    int changes = 0, actions = 0;
    stack.onChanged = [&] { ++changes; };
    auto item = [&] (const char* text) { return mainwindow::ErrorStack::Item { "RETRY", text, [&] { ++actions; }, 0 }; };
    stack.items = { item ("one"), item ("two") };

    // Rows are 44 px apart, so y 100 falls in row 100 / 44 = 2, past the two cards in rows 0 and
    // 1.
    stack.pressAt ({ 200, 100 }); // row 2 of two cards: nothing
    EXPECT_EQ (stack.items.size(), 2u);
    EXPECT_EQ (changes, 0);

    stack.pressAt ({ 375, 50 }); // close mark of the second card: dismiss only
    EXPECT_EQ (stack.items.size(), 1u);
    EXPECT_EQ (actions, 0);
    EXPECT_EQ (changes, 1);

    // With W = 400 the button spans x 293 to 375, so 294 is just inside and the 292 used below is
    // just outside. Running the action also dismisses the card, and the stack hides itself once it
    // is empty.
    stack.pressAt ({ 294, 10 }); // the button (W - 107 .. W - 25)
    EXPECT_EQ (actions, 1);
    EXPECT_TRUE (stack.items.empty());
    EXPECT_FALSE (stack.isVisible());

    stack.items = { item ("a"), { "LABEL", "no action", {}, 0 }, { "", "no label", [&] { ++actions; }, 0 } };
    // Three presses at the same height empty three cards, because the remaining ones move up into
    // row 0. A press on a card dismisses it even beside the button; the action runs only for a
    // button with both a label and an action.
    stack.pressAt ({ 292, 10 });
    EXPECT_EQ (actions, 1); // just left of the button
    stack.pressAt ({ 340, 10 });
    stack.pressAt ({ 340, 10 });
    EXPECT_EQ (actions, 1); // no action, then no label: dismissed without running
    EXPECT_TRUE (stack.items.empty());
}

TEST (ErrorStack, FreshCardsWearAPinkRingFor900ms)
{
    FakeClock clock;
    mainwindow::ErrorStack stack;
    stack.setBounds (0, 0, 400, 50);
    stack.items = { { {}, "notice", {}, clock.now } };
    // The ring depends on the card's age against its own time stamp: at 899 ms it is drawn, at 900
    // ms it is gone, and after that the picture stays the same.
    clock.now += 899;
    const auto fresh = paintOf (stack);
    clock.now += 1;
    const auto settled = paintOf (stack);
    clock.now += 5000;
    const auto later = paintOf (stack);
    EXPECT_FALSE (samePixels (fresh, settled));
    EXPECT_TRUE (samePixels (settled, later));
}

TEST (ErrorStack, ShowsThreeCardsAndCountsTheRest)
{
    mainwindow::ErrorStack stack;
    stack.setBounds (0, 0, 400, 150);
    for (int i = 0; i < 5; ++i)
        stack.items.push_back ({ {}, "notice " + juce::String (i), {}, 0 });
    const auto img = paintOf (stack);
    // Three rows of 44 px end at y 132, so this area lies in the strip below the cards, where the
    // count of the rest goes.
    EXPECT_GT (countOpaque (img, { 8, 135, 100, 11 }, 100), 10); // "... and 2 more"
    EXPECT_GT (img.getPixelAt (200, 2 * 44 + 20).getAlpha(), 200);  // third card
    stack.items.resize (3);
    EXPECT_EQ (countOpaque (paintOf (stack), { 8, 135, 100, 11 }, 100), 0);
}

TEST (DropVeil, PanelGrowsWithItemsAndTheOverflowLine)
{
    mainwindow::DropVeil veil;
    veil.setBounds (0, 0, 800, 600);
    veil.items = { { "a.wav", "lane", true }, { "b.mid", "lane", true } };
    veil.moreCount = 3;
    // The overflow line accounts for the 16 px between 124 and 108, and is added only while
    // moreCount is above zero.
    EXPECT_FLOAT_EQ (veil.panelBounds().getHeight(), 124.0f);
    EXPECT_FLOAT_EQ (veil.panelBounds().getX(), 120.0f);
    veil.moreCount = 0;
    EXPECT_FLOAT_EQ (veil.panelBounds().getHeight(), 108.0f);
    bool self = true, children = true;
    veil.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);

    mainwindow::DropVeil empty;
    empty.setBounds (0, 0, 100, 100);
    EXPECT_EQ (countOpaque (paintOf (empty), { 0, 0, 100, 100 }), 0);
}

TEST (StageVeil, CachedStageIsRebuiltOnlyWhenItsKeyChanges)
{
    StageVeil stage;
    stage.setBounds (0, 0, 400, 300);
    stage.reveal = 1.0f;
    stage.rack = { 200, 40, 150, 200 };
    paintOf (stage);
    // The last field is the reveal in 64ths: 1.0 gives 64, and 0.9 x 64 = 57.6 rounds to the 58
    // expected further down. Reveal changes smaller than a step can thus share one cached image.
    EXPECT_EQ (stage.stageCacheKey, "400x300@32|200 40 150 200|0 0 0 0|0|64");
    ASSERT_TRUE (stage.stageCache.isValid());

    // Mark the cache: song data changes keep it, a reveal step re-renders it.
    stage.stageCache.setPixelAt (0, 0, juce::Colours::red);
    // Tempo and section names are not in the key, so they must not be drawn into the cached image;
    // there they would go stale.
    stage.bpm = 90.0;
    stage.sectionNames = { "Intro", "Verse" };
    paintOf (stage);
    EXPECT_EQ (stage.stageCache.getPixelAt (0, 0), juce::Colours::red);
    stage.reveal = 0.9f;
    paintOf (stage);
    EXPECT_NE (stage.stageCache.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_TRUE (stage.stageCacheKey.endsWith ("|58"));

    stage.reveal = 0.005f;
    EXPECT_EQ (countOpaque (paintOf (stage), { 0, 0, 400, 300 }), 0);
}

TEST (StageVeil, SectionRowsReportTheirStart)
{
    StageVeil stage;
    stage.setBounds (0, 0, 400, 500);
    stage.reveal = 1.0f;
    stage.sectionNames = { "Intro", "Verse", "Chorus" };
    stage.sectionStarts = { 0.0, 32.0, 64.0 };
    double picked = -1.0;
    stage.onPick = [&] (double beat) { picked = beat; };
    // Painting is what fills sectionHitAreas, so a press finds rows only after a paint, and a
    // change such as the key below needs another one.
    paintOf (stage);
    ASSERT_EQ (stage.sectionHitAreas.size(), 3u);
    // Without a key: rows start 34 + 3 x 30 + 9 + 14 below the card top (16), 17 apart.
    EXPECT_FLOAT_EQ (stage.sectionHitAreas[0].getY(), 163.0f);
    EXPECT_FLOAT_EQ (stage.sectionHitAreas[1].getY(), 180.0f);
    // Names and starts are matched by index: the centre of row 1 reports the second start, 32.0.
    stage.pressAt (stage.sectionHitAreas[1].getCentre());
    EXPECT_EQ (picked, 32.0);
    picked = -1.0;
    stage.pressAt ({ 5.0f, 5.0f });
    EXPECT_EQ (picked, -1.0);

    // A key adds the KEY row and moves the sections down by 30.
    stage.key = "C major";
    paintOf (stage);
    EXPECT_FLOAT_EQ (stage.sectionHitAreas[0].getY(), 193.0f);
}

TEST (StageVeil, CardGeometryAndColours)
{
    EXPECT_EQ (StageVeil::sectionColour ("Intro"), StageVeil::sectionColour ("intro"));
    EXPECT_EQ (StageVeil::sectionColour ("Intro 2"), StageVeil::sectionColour ("intro"));
    const juce::uint32 table[] = { 0xff7c9bff, 0xff3ddc97, 0xffa78bfa, 0xffffb86b, 0xffffd36b };
    // A name outside the known ones takes its colour from the hash of its whole text. "808" is
    // hashed with its digits, although the trailing number of "Intro 2" is ignored.
    EXPECT_EQ (StageVeil::sectionColour ("808"), juce::Colour (table[std::abs (juce::String ("808").hashCode()) % 5]));

    StageVeil stage;
    stage.setBounds (0, 0, 400, 300);
    stage.reveal = 1.0f;
    stage.sectionNames = { "Intro" };
    stage.spotlight = { 198, 0, 50, 300 }; // x - 10 <= card right (18 + 170): hides the card
    stage.sectionHitAreas.clear();
    paintOf (stage);
    EXPECT_TRUE (stage.sectionHitAreas.empty());
    // One pixel further right, 199 - 10 = 189 is past the card's right edge at 188, so the card
    // shows. The rows confirm that only once the stage is 600 high.
    stage.spotlight = { 199, 0, 50, 300 };
    paintOf (stage);
    EXPECT_EQ (stage.sectionHitAreas.size(), 0u); // card height max(120, 64) = 120 leaves no room for sections
    stage.setBounds (0, 0, 400, 600);
    paintOf (stage);
    EXPECT_EQ (stage.sectionHitAreas.size(), 1u);

    stage.reveal = 0.3f;
    // Rows left from the previous paint are cleared first, so an empty list proves that this paint
    // added none.
    stage.sectionHitAreas.clear();
    paintOf (stage);
    EXPECT_TRUE (stage.sectionHitAreas.empty()); // no card below 0.55
}
