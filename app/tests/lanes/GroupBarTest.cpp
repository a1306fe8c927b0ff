// The lane family's bar: its trim window dragged like a VCA (a difference
// per step, 10 px up 1 dB, 0.2 with shift; a double click back to 0 dB), its
// M and S keys (all muted when some are not; all unsoloed when any is), what
// a right click, a drag's release and a click elsewhere do, the wheel, and
// that each flag shows in its picture.
#include "lanes/GroupBar.h"
#include "lanes/FamilyBars.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

namespace
{
juce::Image pictureOf (GroupBar& bar)
{
    juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
    juce::Graphics g (image);
    bar.paintEntireComponent (g, false);
    return image;
}

bool samePicture (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

juce::MouseEvent eventAt (GroupBar& bar, juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                          juce::Point<float> down = { -1, -1 }, int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto start = down.x < 0 ? p : down;
    return juce::MouseEvent (source, p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &bar, &bar, juce::Time(), start, juce::Time(), clicks,
                             start.getDistanceFrom (p) > 4.0f);
}

struct Bar
{
    GroupBar bar;
    juce::StringArray log;
    Bar()
    {
        bar.setBounds (0, 0, 600, 18);
        bar.name = "kit";
        bar.laneCount = 3;
        bar.onFold = [this] { log.add ("fold"); };
        bar.onMute = [this] (bool on) { log.add (on ? "mute" : "unmute"); };
        bar.onSolo = [this] (bool on) { log.add (on ? "solo" : "unsolo"); };
        bar.onTrim = [this] (double d) { log.add ("trim " + juce::String (d, 2)); };
        bar.onGestureStart = [this] { log.add ("start"); };
        bar.onGestureEnd = [this] { log.add ("end"); };
        bar.onWheel = [this] (double d, bool ctrl) { log.add ("wheel " + juce::String (d, 2) + (ctrl ? " ctrl" : "")); };
    }
    void click (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        bar.mouseDown (eventAt (bar, p, mods));
        bar.mouseUp (eventAt (bar, p, mods));
    }
    juce::String said()
    {
        const auto s = log.joinIntoString (" | ");
        log.clear();
        return s;
    }
};
} // namespace

TEST (GroupBar, TheTrimWindowDragsADifferenceAndDoubleClicksBackToZero)
{
    Bar b;
    b.bar.hasGain = true;
    b.bar.gainDb = -3.0;
    const juce::Point<float> gain (130, 9);
    b.bar.mouseDown (eventAt (b.bar, gain));
    b.bar.mouseDrag (eventAt (b.bar, gain.translated (0, -10), juce::ModifierKeys::leftButtonModifier, gain));
    b.bar.mouseDrag (eventAt (b.bar, gain.translated (0, -10), juce::ModifierKeys::leftButtonModifier, gain)); // no move: no step
    b.bar.mouseDrag (eventAt (b.bar, gain.translated (0, -20), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier), gain));
    b.bar.mouseUp (eventAt (b.bar, gain.translated (0, -20), juce::ModifierKeys::leftButtonModifier, gain));
    EXPECT_EQ (b.said(), "start | trim 1.00 | trim 0.20 | end") << "a release after the trim neither folds nor mutes";
    b.bar.mouseDoubleClick (eventAt (b.bar, gain));
    EXPECT_EQ (b.said(), "start | trim 3.00 | end");

    // Without a gain the window is no control: a click there folds.
    b.bar.hasGain = false;
    b.click (gain);
    EXPECT_EQ (b.said(), "fold");
    b.bar.mouseDoubleClick (eventAt (b.bar, gain));
    EXPECT_EQ (b.said(), "");

    struct Text
    {
        double dB;
        const char* text;
    };
    for (const auto& t : { Text { 1.0, "+1.0 dB" }, Text { -3.0, "-3.0 dB" }, Text { 0.0, "0.0 dB" }, Text { 0.04, "0.0 dB" },
                           Text { -0.04, "0.0 dB" }, Text { 24.0, "+24.0 dB" }, Text { std::nan (""), "0.0 dB" } })
        EXPECT_EQ (GroupBar::gainText (t.dB), t.text) << t.dB;
}

TEST (GroupBar, TheKeysActOnTheWholeFamilyAndOtherClicksFold)
{
    Bar b;
    // M with only some muted mutes all; S with any soloed unsolos all.
    b.click ({ 170, 9 });
    b.bar.allMuted = true;
    b.click ({ 182, 9 });
    b.click ({ 190, 9 });
    b.bar.anySoloed = true;
    b.click ({ 199, 9 });
    EXPECT_EQ (b.said(), "mute | unmute | solo | unsolo");

    // Outside the 16 px band the keys' columns fold; so does the rest of the bar.
    b.click ({ 170, 0 });
    b.click ({ 300, 9 });
    EXPECT_EQ (b.said(), "fold | fold");

    // A right click and a drag's release do nothing.
    b.click ({ 170, 9 }, juce::ModifierKeys::rightButtonModifier);
    b.click ({ 300, 9 }, juce::ModifierKeys::rightButtonModifier);
    b.bar.mouseDown (eventAt (b.bar, { 300, 9 }));
    b.bar.mouseUp (eventAt (b.bar, { 360, 9 }, juce::ModifierKeys::leftButtonModifier, { 300, 9 }));
    b.bar.mouseDown (eventAt (b.bar, { 170, 9 }));
    b.bar.mouseUp (eventAt (b.bar, { 175, 16 }, juce::ModifierKeys::leftButtonModifier, { 170, 2 }));
    EXPECT_EQ (b.said(), "");

    // The wheel: the vertical delta, else the negated horizontal one, with ctrl.
    juce::MouseWheelDetails w {};
    w.deltaY = 0.5f;
    b.bar.mouseWheelMove (eventAt (b.bar, { 300, 9 }), w);
    w.deltaY = 0.0f;
    w.deltaX = 0.25f;
    b.bar.mouseWheelMove (eventAt (b.bar, { 300, 9 }, juce::ModifierKeys::ctrlModifier), w);
    EXPECT_EQ (b.said(), "wheel 0.50 | wheel -0.25 ctrl");
}

TEST (GroupBar, EveryFlagShowsInThePicture)
{
    GroupBar bar;
    bar.setBounds (0, 0, 420, 18);
    bar.name = "kit";
    bar.laneCount = 2;
    bar.memberColours = { juce::Colours::red, juce::Colours::blue };
    const auto plain = pictureOf (bar);
    for (bool GroupBar::*flag : { &GroupBar::folded, &GroupBar::allMuted, &GroupBar::anySoloed, &GroupBar::ghost, &GroupBar::hasGain,
                                  &GroupBar::hover })
    {
        bar.*flag = true;
        EXPECT_FALSE (samePicture (plain, pictureOf (bar)));
        bar.*flag = false;
    }
    EXPECT_TRUE (samePicture (plain, pictureOf (bar)));

    // A trim away from 0 dB is brighter than one at it; a 1,000-character name paints.
    bar.hasGain = true;
    const auto zero = pictureOf (bar);
    bar.gainDb = -3.0;
    EXPECT_FALSE (samePicture (zero, pictureOf (bar)));
    bar.name = juce::String::repeatedString ("x", 1000);
    bar.memberColours.assign (40, juce::Colours::green);
    EXPECT_EQ (pictureOf (bar).getWidth(), 420);
}

TEST (GroupBar, TheBarModelsNameTheirGainAndMemberColours)
{
    using namespace mivodaw;
    Song s;
    for (const char* n : { "Kick", "Snare", "Hat" })
    {
        SongTrack t;
        t.name = n;
        s.tracks.push_back (t);
    }
    s.tracks[1].color = "#123456";
    s.groups.push_back ({ "drums", { "Kick", "Snare", "Hat" }, {}, -3.0 });
    s.groups.push_back ({ "drums", { "Nobody" }, {}, 1.5 });
    const auto bars = lanes::familyBars (s, s, { { "drums", 0, 3 }, { "drums 2", 1, 4 } }, 4);
    ASSERT_EQ (bars.size(), 2u);
    EXPECT_EQ (bars[0].gainDb, std::optional<double> (1.5)) << "the last group of the name";
    EXPECT_FALSE (bars[1].gainDb.has_value()) << "a renumbered run has no gain window";
    ASSERT_EQ (bars[0].memberColours.size(), 3u);
    EXPECT_EQ (bars[0].memberColours[0], juce::Colour (0xff7aa2f7));
    EXPECT_EQ (bars[0].memberColours[1], juce::Colour (0xff123456));
    ASSERT_EQ (bars[1].memberColours.size(), 3u) << "stops at the lane count";
    EXPECT_EQ (bars[1].memberColours[2], theme::orange) << "a row without a track";
}
