// The lane canvas's width, fit and visible beats, the family badges, and
// the song-to-engine beat walk under a meter change.
#include "StudioTestSupport.h"
#include "studio/LaneCanvas.h"
#include "studio/Positions.h"

using namespace mivodaw;
using namespace mivodaw::studio;

// The expected widths follow from fixed deductions: 238 always, 336 more with agentFirst and 206
// more with rail, so 1000 with both gives 220. The result never goes below 60: a window of 298
// leaves exactly 60, 297 would leave 59 and is raised, and 299 gives 61.
TEST (LaneCanvas, WidthInTheWindow)
{
    struct Case { int window; bool agentFirst, rail; int expected; };
    for (const auto& c : { Case { 1000, false, false, 762 }, Case { 1000, true, false, 426 },
                           Case { 1000, false, true, 556 }, Case { 1000, true, true, 220 },
                           Case { 297, false, false, 60 }, Case { 298, false, false, 60 },
                           Case { 299, false, false, 61 }, Case { 100, true, true, 60 } })
        EXPECT_EQ (laneCanvasWidth (c.window, c.agentFirst, c.rail), c.expected) << c.window;
}

TEST (LaneCanvas, FitAndVisibleBeats)
{
    Song two;
    two.lengthBars = 2;
    const auto w = laneCanvasWidth (1000, false, false);
    // Two bars of four beats are 8 beats, spread over the 762 pixels that a window of 1000 leaves.
    EXPECT_DOUBLE_EQ (fitPixelsPerBeat (w, fitLengthBeats (two, nullptr)), (1000.0 - 238.0) / 8.0);

    Song take = two;
    take.lengthBars = 3;
    take.meterMap = { { 1.0, 6, 8 } }; // 4 + 2 x 3 song beats
    // The longer of song and take decides. The take's 10 beats win over the song's 8 here, while
    // the one-bar take below leaves it at 8.
    EXPECT_DOUBLE_EQ (fitLengthBeats (two, &take), 10.0);
    Song shortTake;
    shortTake.lengthBars = 1;
    EXPECT_DOUBLE_EQ (fitLengthBeats (two, &shortTake), 8.0);

    EXPECT_DOUBLE_EQ (fitPixelsPerBeat (500, 1.0), 500.0);
    // A length of zero is treated like one beat, which keeps the division from running into zero.
    EXPECT_DOUBLE_EQ (fitPixelsPerBeat (500, 0.0), 500.0);

    struct Case { double ppb, expected; };
    // The answer is the width divided by the pixels per beat, capped at the 8 beats there are. At
    // 50 that would be 15.24 and is cut to 8, at 95.25 it is exactly 8, and at 200 it is 3.81.
    // Zero pixels per beat means the whole length.
    for (const auto& c : { Case { 0.0, 8.0 }, Case { 50.0, 8.0 }, Case { 95.25, 8.0 }, Case { 200.0, 762.0 / 200.0 } })
        EXPECT_DOUBLE_EQ (visibleBeats (w, 8.0, c.ppb), c.expected) << c.ppb;
}

TEST (LaneCanvas, FamilyBadges)
{
    // The family starts at lane 2 and has 3 lanes, so it covers lanes 2, 3 and 4.
    const LaneFamily drums { "drums", 2, 3 };
    auto touchedAt = [] (int which) { return [which] (int lane) { return lane == which; }; };
    struct Case
    {
        const char* what;
        LaneFamily family;
        std::set<int> muted, soloed;
        std::set<juce::String> folded;
        int laneTotal;
        std::function<bool (int)> touched;
        FamilyBadges expected;
    };
    // The four flags of the result are, in order, all muted, one soloed, folded and touched.
    // Muting needs every lane of the family, while one lane is enough for a solo or a touch. In
    // the last row there are just 4 lanes, numbered 0 to 3, so the touch on lane 4 does not count.
    const Case cases[] = {
        { "all three muted", drums, { 2, 3, 4 }, {}, {}, 10, nullptr, { true, false, false, false } },
        { "two of three muted", drums, { 2, 4 }, {}, {}, 10, nullptr, { false, false, false, false } },
        { "an empty family is never all muted", { "x", 0, 0 }, { 0 }, {}, {}, 10, nullptr, { false, false, false, false } },
        { "one soloed", drums, {}, { 3 }, {}, 10, nullptr, { false, true, false, false } },
        { "a solo outside", drums, {}, { 5 }, {}, 10, nullptr, { false, false, false, false } },
        { "folded", drums, {}, {}, { "drums", "keys" }, 10, nullptr, { false, false, true, false } },
        { "another key folded", drums, {}, {}, { "keys" }, 10, nullptr, { false, false, false, false } },
        { "a touched lane", drums, {}, {}, {}, 10, touchedAt (4), { false, false, false, true } },
        { "touched past the lanes that exist", drums, {}, {}, {}, 4, touchedAt (4), { false, false, false, false } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (familyBadges (c.family, c.muted, c.soloed, c.folded, c.laneTotal, c.touched), c.expected) << c.what;
}

TEST (LaneCanvas, SixEightAtBarFourMapsSongBeatNineteenToEngineBeatTwentyTwo)
{
    Song s;
    // Bars count from zero, so the change falls at song beat 16. From there a 6/8 bar is 3 song
    // beats but 6 engine beats, so each song beat counts double: 19 gives 16 + 3 x 2 = 22 and 20.5
    // gives 16 + 4.5 x 2 = 25.
    s.meterMap = { { 4.0, 6, 8 } };
    struct Case { double song, engine; };
    for (const auto& c : { Case { 16.0, 16.0 }, Case { 19.0, 22.0 }, Case { 8.0, 8.0 }, Case { 20.5, 25.0 } })
    {
        EXPECT_DOUBLE_EQ (songToEngineBeats (s, c.song), c.engine);
        EXPECT_NEAR (engineToSongBeats (s, c.engine), c.song, 1e-9);
    }
    // Positions before the start are held at zero and not carried on below it.
    EXPECT_DOUBLE_EQ (songToEngineBeats (s, -3.0), songToEngineBeats (s, 0.0));
}
