// The surgical badge: its entrance on the theme clock, clicks against drags,
// and the still pictures of snapshot mode.
#include "../theme/ThemeTestSupport.h"
#include "Support/FakeClocks.h"
#include "lanes/SurgicalBadge.h"
#include "studio/TakeStand.h"
#include "theme/Palette.h"

using namespace mivodaw;
using mivodaw::test::Canvas;
using mivodaw::test::countOpaque;
using mivodaw::test::samePixels;

namespace
{
juce::MouseEvent click (SurgicalBadge& b, juce::Point<float> down, juce::Point<float> up)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, up, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &b, &b, juce::Time(), down, juce::Time(), 1,
                             up.getDistanceFrom (down) > 4.0f);
}

juce::var record (const char* json) { return juce::JSON::parse (json); }

juce::Image paintOf (SurgicalBadge& b)
{
    Canvas c (b.getWidth(), b.getHeight());
    b.paint (c.g);
    return c.image;
}
} // namespace

TEST (SurgicalBadge, EmptyTextDrawsNothingAndIgnoresClicks)
{
    SurgicalBadge b;
    b.setSize (160, 24);
    int clicks = 0;
    b.onClick = [&] { ++clicks; };
    EXPECT_EQ (countOpaque (paintOf (b), { 0, 0, 160, 24 }), 0);
    b.mouseUp (click (b, { 10, 10 }, { 10, 10 }));
    EXPECT_EQ (clicks, 0);

    EXPECT_TRUE (b.setVerification (record (R"({"note_changes": 2, "audio_verified": true})")));
    b.mouseUp (click (b, { 10, 10 }, { 10, 10 }));
    EXPECT_EQ (clicks, 1);
    b.mouseUp (click (b, { 10, 10 }, { 80, 12 })); // a drag does not start the null test
    EXPECT_EQ (clicks, 1);
}

TEST (SurgicalBadge, ARecordSetsTextToneTooltipVisibilityAndCursor)
{
    struct Case
    {
        bool clickable;
        const char* json;
        bool shows;
        bool clickLine;
    };
    const Case cases[] {
        { true, R"({"note_changes": 1, "touched_tracks": ["Bass"]})", true, true },
        { false, R"({"note_changes": 1, "touched_tracks": ["Bass"]})", true, false },
        { true, R"({"clean": true})", false, false },
        { true, R"("SURGICAL: 3 notes")", false, false },
        { true, R"([1, 2])", false, false },
    };
    for (const auto& c : cases)
    {
        SurgicalBadge b;
        b.setSize (160, 24);
        if (c.clickable)
            b.onClick = [] {};
        EXPECT_EQ (b.setVerification (record (c.json)), c.shows) << c.json;
        EXPECT_EQ (b.isVisible(), c.shows) << c.json;
        EXPECT_EQ (b.text.isNotEmpty(), c.shows) << c.json;
        EXPECT_EQ (b.getTooltip().contains ("click: HEAR the null"), c.clickLine) << c.json;
        EXPECT_EQ (b.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), c.shows && c.clickable)
            << c.json;
    }

    // A record after a shown one: the colour stays when the new record names none;
    // anything but a record hides the badge and empties its tooltip.
    SurgicalBadge b;
    b.setVerification (record (R"({"clean": false, "out_of_scope": ["tempo"]})"));
    EXPECT_EQ (b.tone, theme::orange);
    EXPECT_EQ (b.getTooltip(), "OUT OF SCOPE:\ntempo");
    EXPECT_FALSE (b.setVerification (record (R"({})")));
    EXPECT_EQ (b.tone, theme::orange);
    b.setVerification (record (R"({"full_write": true})"));
    EXPECT_EQ (b.tone, theme::textDim);
    EXPECT_FALSE (b.setVerification (juce::var()));
    EXPECT_FALSE (b.isVisible());
    EXPECT_TRUE (b.text.isEmpty());
    EXPECT_TRUE (b.getTooltip().isEmpty());
}

TEST (SurgicalBadge, EntranceFadesAndSweepsOnceForANewText)
{
    test::FakeClock clock (5000);
    SurgicalBadge b;
    b.setSize (160, 24);
    const auto rewrite = record (R"({"full_write": true})");
    b.setVerification (rewrite);
    // Before the first tick: drawn at its end state.
    EXPECT_FLOAT_EQ (b.progress(), 1.0f);
    const auto still = paintOf (b);
    b.pulseStep(); // the window's first tick arms the entrance
    EXPECT_FLOAT_EQ (b.progress(), 0.0f);
    EXPECT_TRUE (b.entering());
    clock.advance (280);
    EXPECT_FLOAT_EQ (b.progress(), 0.5f);
    const auto mid = paintOf (b);
    EXPECT_FALSE (samePixels (mid, still)); // the sweep crosses the chip
    // The same record again does not restart it.
    b.setVerification (rewrite);
    EXPECT_FLOAT_EQ (b.progress(), 0.5f);
    clock.advance (281);
    EXPECT_FLOAT_EQ (b.progress(), 1.0f);
    EXPECT_FALSE (b.entering());
    EXPECT_TRUE (samePixels (paintOf (b), still));
    b.setVerification (record (R"({"note_changes": 5})"));
    EXPECT_FLOAT_EQ (b.progress(), 0.0f);
    // Emptying it and showing the same text again is a new entrance.
    clock.advance (600);
    b.setVerification (record ("{}"));
    b.setVerification (record (R"({"note_changes": 5})"));
    EXPECT_FLOAT_EQ (b.progress(), 0.0f);
}

TEST (SurgicalBadge, ALowBadgeDrawsAChipOfHeightZero)
{
    SurgicalBadge b;
    b.setSize (100, 4);
    EXPECT_FLOAT_EQ (b.chipArea().getHeight(), 0.0f);
    b.setSize (100, 24);
    EXPECT_EQ (b.chipArea(), juce::Rectangle<float> (0, 4, 100, 16));
}

TEST (SurgicalBadge, SnapshotsShowTheEndStateWithoutASweep)
{
    test::FakeClock clock (9000);
    SurgicalBadge b;
    b.setSize (160, 24);
    b.stillMode = true; // what MIVODAW_SNAP_GHOST and the other snapshot switches give
    b.animationArmed = true;
    b.setVerification (record (R"({"note_changes": 5})"));
    EXPECT_FLOAT_EQ (b.progress(), 1.0f);
    EXPECT_FALSE (b.entering());
    const auto first = paintOf (b);
    clock.advance (100);
    EXPECT_TRUE (samePixels (paintOf (b), first));
}

// The badge follows the take on the stand: its record while the take waits,
// nothing (hidden) once it is gone, whatever record the stand still holds.
TEST (SurgicalBadge, ItSpeaksForThePendingTakeOnly)
{
    SurgicalBadge b;
    b.setSize (160, 24);
    studio::TakeStand stand;
    stand.takeVerification = record (R"({"note_changes": 2, "audio_verified": true})");
    stand.hasPendingTake = true;
    EXPECT_TRUE (b.followTake (stand));
    EXPECT_TRUE (b.isVisible());
    EXPECT_TRUE (b.text.isNotEmpty());
    stand.hasPendingTake = false;
    EXPECT_FALSE (b.followTake (stand));
    EXPECT_FALSE (b.isVisible());
    EXPECT_TRUE (b.text.isEmpty());
}
