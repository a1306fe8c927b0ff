// The jam strip: the session's proportions, placeholders, the band's
// playhead from the player's place, early human marks, and the pictures of
// an idle, a waiting and a live strip.
#include "TestSupport.h"
#include "live/JamStrip.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
using namespace mivodaw::live;

namespace
{
// Calls paint directly on a cleared ARGB image, so no window is needed and whatever alpha the
// picture holds came from the strip. The picture test below takes its pixel positions from the
// same 405 x 24.
juce::Image paintStrip (JamStrip& s, int w = 405, int h = 24)
{
    s.setBounds (0, 0, w, h);
    juce::Image img (juce::Image::ARGB, w, h, true);
    juce::Graphics g (img);
    s.paint (g);
    return img;
}

bool blank (const juce::Image& img)
{
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if (img.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST (JamStripModel, BlocksSplitTheStripByTheirBarsAndPlaceholdersTakeNoWidth)
{
    // A phrase is given as its start beat and its length in bars of four beats: 2 + 2 + 4 bars
    // make 32 beats. The empty second entry is a placeholder and adds nothing.
    const std::vector<JamPhrase> phrases { { 0.0, 2.0 }, {}, { 8.0, 2.0 }, { 16.0, 4.0 } };
    EXPECT_DOUBLE_EQ (jamStripTotal (phrases), 32.0);
    const auto inner = jamStripInner ({ 0, 0, 405, 24 });
    EXPECT_EQ (inner, juce::Rectangle<float> (6.0f, 5.0f, 393.0f, 14.0f));
    const auto a = jamStripBlock (phrases[0], inner, 32.0), b = jamStripBlock (phrases[2], inner, 32.0),
               c = jamStripBlock (phrases[3], inner, 32.0);
    // A block is 1.5 pixels narrower than its share of the strip, so the gap is added back before
    // widths are compared. Two bars get 393 * 8 / 32 = 98.25 pixels and draw 96.75.
    EXPECT_NEAR (a.getWidth() + 1.5f, (b.getWidth() + 1.5f), 1e-3);
    EXPECT_NEAR (2.0f * (a.getWidth() + 1.5f), c.getWidth() + 1.5f, 1e-3);
    EXPECT_NEAR (c.getRight() + 1.0f, inner.getRight(), 1e-3);
    // One beat in 10000 has a share of about 0.04 pixels, which the gap would turn negative
    // without the floor.
    EXPECT_EQ (jamStripBlock ({ 0.0, 0.25 }, inner, 10000.0).getWidth(), 2.0f) << "at least 2 pixels";
}

TEST (JamStripModel, TheFillGrowsThroughThePhraseSounding)
{
    // The phrase sounds from beat 8 to 16, so beat 12 fills half of the 100 pixels and beat 40 is
    // held at the full width. At 8.01 the true share is 0.125 pixels, raised to the minimum of 2.
    const JamPhrase p { 8.0, 2.0 };
    const juce::Rectangle<float> block (10.0f, 0.0f, 100.0f, 10.0f);
    EXPECT_EQ (jamStripFill (p, block, 7.0), 0.0f);
    EXPECT_EQ (jamStripFill (p, block, 8.01), 2.0f);
    EXPECT_FLOAT_EQ (jamStripFill (p, block, 12.0), 50.0f);
    EXPECT_FLOAT_EQ (jamStripFill (p, block, 40.0), 100.0f);
}

TEST (JamStripModel, ThePlayheadFollowsThePlayersPlace)
{
    const std::vector<JamPhrase> three { { 0.0, 2.0 }, { 8.0, 2.0 }, { 16.0, 4.0 } };
    struct Case
    {
        int current, position;
        std::vector<int> lengths;
        double beats;
    };
    // The place is the phrase's start plus the played share of its slot times its beats: 500 of
    // 1000 samples into the phrase at 16 gives 16 + 0.5 * 16 = 24, and 250 of 1000 into the one at
    // 8 gives 10. In the last row the length 0 counts as 1, so sample 1 is already the phrase's
    // end.
    for (const auto& c : { Case { 2, 500, { 1000, 1000, 1000 }, 24.0 }, Case { 0, 0, {}, 0.0 },
                           Case { 0, 0, { 1000 }, 0.0 }, Case { 1, 250, { 1000, 1000 }, 10.0 },
                           Case { 3, 0, { 1000, 1000, 1000 }, 32.0 }, // the queue ran out: the end, no jump back
                           Case { 0, 1, { 0 }, 8.0 } })            // a slot length of at least one sample
        EXPECT_DOUBLE_EQ (jamStripPlayhead (three, c.current, c.position, c.lengths), c.beats) << c.current;
}

TEST (JamStrip, AHumanMarkMadeEarlyColoursItsPhraseWhenItArrives)
{
    JamStrip s;
    s.phrases = { { 0.0, 2.0 }, { 8.0, 2.0 } };
    // Only phrases 0 and 1 exist, so the mark for 3 is kept in humanMarks, which grows to four
    // entries.
    s.markHumanPhrase (3);
    EXPECT_EQ (s.humanMarks, (std::vector<bool> { false, false, false, true }));
    s.markHumanPhrase (1);
    EXPECT_TRUE (s.phrases[1].human);
    s.markHumanPhrase (-1);
    // An index this large has to be refused before the list grows, or it would take over a billion
    // entries; the size of 4 shows that it was.
    s.markHumanPhrase (1 << 30);
    EXPECT_EQ (s.humanMarks.size(), 4u);
}

TEST (JamStrip, PicturesOfIdleWaitingAndLive)
{
    JamStrip s;
    EXPECT_TRUE (blank (paintStrip (s))) << "idle: nothing";

    s.live = true;
    s.phase = 1.0f;
    const auto waiting = paintStrip (s);
    EXPECT_FALSE (blank (waiting));

    s.phrases = { { 0.0, 2.0 }, { 8.0, 2.0, true }, { 16.0, 4.0, false, true } };
    s.punchBeats = { 20.0 };
    s.playheadBeats = 12.0;
    const auto liveImg = paintStrip (s);
    // The first phrase is played through, the second half way, the third not begun.
    const auto inner = jamStripInner ({ 0, 0, 405, 24 });
    const auto at = [&] (double beat) { return (int) (inner.getX() + inner.getWidth() * beat / 32.0); };
    const auto alpha = [&] (double beat) { return liveImg.getPixelAt (at (beat), 16).getAlpha(); };
    EXPECT_GT (alpha (4.0), alpha (24.0)) << "played part filled, the rest not";
    EXPECT_GT (alpha (10.0), alpha (24.0));
    // Both pixels lie in the third phrase, which has not begun, so the difference comes from the
    // punch at beat 20 and not from the fill.
    EXPECT_GT (liveImg.getPixelAt (at (20.0), 8).getAlpha(), liveImg.getPixelAt (at (20.0) + 8, 8).getAlpha()) << "the spark";
}
} // namespace mivodaw::test

// The strip's and the live jam's one-line states the rigs print.
TEST (JamStripStateText, CountsTheBlocksFlagsAndPunchesOfThePlan)
{
    using mivodaw::live::JamPhrase;
    struct Case
    {
        std::vector<JamPhrase> phrases;
        std::vector<double> punches;
        double played;
        // The cases give the view's values in the order the text prints them. A default view
        // prints vibeIdx=-1, because 0 is a valid index.
        mivodaw::live::JamStripView view;
        const char* strip;
    };
    const Case cases[] = {
        { {}, {}, 0.0, {}, "blocks=0 follow=0 repeats=0 punches=0 playedBeats=0.0 liveVis=0 padVis=0 stripVis=0 lanesVisible=0 liveBtn=0 vibeIdx=-1" },
        { { { 0.0, 2.0, false, false }, { 8.0, 1.0, false, true }, { 12.0, 1.0, true, false } }, { 4.0 }, 10.0,
          { true, true, true, 0, true, 2 },
          "blocks=3 follow=1 repeats=1 punches=1 playedBeats=10.0 liveVis=1 padVis=1 stripVis=1 lanesVisible=0 liveBtn=1 vibeIdx=2" },
        // A placeholder counts as a block; played beats round to one decimal.
        { { { 0.0, 0.0, false, false }, { 0.0, 4.0, true, true } }, { 1.0, 2.5 }, 3.26, { false, false, true, 6, false, 0 },
          "blocks=2 follow=1 repeats=1 punches=2 playedBeats=3.3 liveVis=0 padVis=0 stripVis=1 lanesVisible=6 liveBtn=0 vibeIdx=0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mivodaw::live::jamStripState (c.phrases, c.punches, c.played, c.view), c.strip);

    const std::vector<JamPhrase> two { { 0.0, 2.0, false, false }, { 8.0, 1.0, true, true } };
    EXPECT_EQ (mivodaw::live::jamLiveState ("JAM", false, false, 0, {}, {}, {}, 0.0),
               "btn=JAM running=0 ending=0 phrases=0 kept=- blocks=0 follow=0 repeats=0 punches=0 playedBeats=0.0");
    EXPECT_EQ (mivodaw::live::jamLiveState ("ENDING", true, true, 4, "jam_house_2", two, { 6.0 }, 12.0),
               "btn=ENDING running=1 ending=1 phrases=4 kept=jam_house_2 blocks=2 follow=1 repeats=1 punches=1 playedBeats=12.0");
}
