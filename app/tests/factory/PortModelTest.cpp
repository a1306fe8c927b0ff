// The flip panel's plain model: layout by size, hit regions, the timeline,
// and the gestures as the calls they make.
#include "factory/PortModel.h"
#include <gtest/gtest.h>

using namespace factory::port;
using mivodaw::Song;

namespace
{
// Four beats make a bar here, so 64 beats give a song of 16 bars.
Song songOfBeats (double beats, int tracks)
{
    Song s;
    s.lengthBars = beats / 4.0;
    for (int t = 0; t < tracks; ++t)
    {
        mivodaw::SongTrack track;
        track.name = "T" + juce::String (t);
        s.tracks.push_back (track);
    }
    return s;
}

// A Pointer stands for a left press unless told otherwise, which is why the right click further
// down has to clear left as well as set right.
Pointer at (juce::Rectangle<float> r, bool shift = false)
{
    Pointer p;
    p.at = r.getCentre();
    p.shift = shift;
    return p;
}

Pointer at (float x, float y)
{
    Pointer p;
    p.at = { x, y };
    return p;
}
} // namespace

TEST (PortModel, TheKnobRadiusDecidesTheButtonsAndTheWidthTheSidePanel)
{
    struct Case
    {
        float w, h;
        bool buttons, flipTab, side;
    };
    const Case cases[] {
        { 1600, 198, true, true, true },   // radius 0.62 x 76 = 47
        { 1600, 116, false, false, true }, // radius 0.62 x 49 / ... below 36
        { 760, 198, true, true, false },   // centre at most 640 wide
        { 1600, 15, false, false, false }, // no room inside at all
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        const auto l = layoutFor (c.w, c.h);
        EXPECT_EQ (! l.playButton.isEmpty(), c.buttons);
        EXPECT_EQ (! l.diveButton.isEmpty(), c.buttons);
        EXPECT_EQ (! l.flipTab.isEmpty(), c.flipTab);
        EXPECT_EQ (! l.side.isEmpty(), c.side);
        // Ties the buttons to the radius in each row, so a change to the layout's sizes can't pass
        // by moving only one of the two.
        EXPECT_EQ (c.buttons, l.knobRadius >= 36.0f);
    }
    // At the edge: radius 35 has no buttons, 36 has them.
    EXPECT_LT (layoutFor (1600, 140).knobRadius, 36.0f);
    EXPECT_TRUE (layoutFor (1600, 140).playButton.isEmpty());
    EXPECT_GE (layoutFor (1600, 150).knobRadius, 36.0f);
    EXPECT_FALSE (layoutFor (1600, 150).playButton.isEmpty());
}

TEST (PortModel, RegionsAnswerInOrderAndTheClipLampOnlyWhenLit)
{
    const auto l = layoutFor (1600, 198);
    EXPECT_EQ (hitRegion (l, l.playButton.getCentre(), false), playRegion);
    EXPECT_EQ (hitRegion (l, l.stopButton.getCentre(), false), stopRegion);
    EXPECT_EQ (hitRegion (l, l.diveButton.getCentre(), false), diveRegion);
    EXPECT_EQ (hitRegion (l, l.flipTab.getCentre(), false), flipRegion);
    EXPECT_EQ (hitRegion (l, { l.inner.getRight() - 10.0f, l.inner.getY() + 5.0f }, false), cornerRegion);
    // The lamp's spot is 3 px in from the side panel's right edge and 40 px down. The same point
    // answers noRegion while the lamp is dark, so an unlit lamp takes no clicks.
    const juce::Point<float> lamp (l.side.getRight() - 3.0f, l.side.getY() + 40.0f);
    EXPECT_EQ (hitRegion (l, lamp, false), noRegion);
    EXPECT_EQ (hitRegion (l, lamp, true), clipRegion);
    EXPECT_EQ (hitRegion (l, l.centre.getCentre(), true), noRegion);
}

TEST (PortModel, TheButtonsActOnTheirOwnReleaseAndADoubleClickPlaysOnce)
{
    View v;
    v.layout = layoutFor (1600, 198);
    // One Press runs through all the gestures of this test, so each release has to leave it ready
    // for the next press.
    Press s;
    mouseDown (s, v, at (v.layout.playButton));
    EXPECT_TRUE (mouseUp (s, v, at (v.layout.stopButton)).empty()) << "pressed on play, released over stop";

    mouseDown (s, v, at (v.layout.playButton));
    EXPECT_EQ (mouseUp (s, v, at (v.layout.playButton)), (std::vector<Call> { { Call::playPause } }));
    EXPECT_TRUE (doubleClick (v, at (v.layout.playButton)).empty()) << "no dive";
    auto second = at (v.layout.playButton);
    // The flag marks the second press of a double click. Its release must stay silent, because a
    // second playPause would undo the first and the double click would leave playback as it was.
    second.doubleClick = true;
    mouseDown (s, v, second);
    EXPECT_TRUE (mouseUp (s, v, second).empty()) << "the double click's release plays nothing more";
    EXPECT_EQ (doubleClick (v, at (v.layout.centre)), (std::vector<Call> { { Call::dive } }));

    mouseDown (s, v, at (v.layout.flipTab));
    EXPECT_EQ (mouseUp (s, v, at (v.layout.flipTab)), (std::vector<Call> { { Call::toggleFlip } }));
}

TEST (PortModel, FadersRulerLoopsAndTheWheel)
{
    const auto song = songOfBeats (64.0, 2);
    View v;
    v.layout = layoutFor (1600, 198);
    v.song = &song;
    const juce::Rectangle<float> fader (v.layout.centre.getX() + 100.0f, v.layout.centre.getY() + 30.0f, 20.0f, 60.0f);
    v.faderRects = { fader };
    // faderRects and faderTracks run in parallel: the fader at index 0 belongs to track 1.
    v.faderTracks = { 1 };

    struct FaderCase
    {
        float dy;
        double gain;
    };
    // Up is negative y. The last row's 10 px for 2.2 dB fits 0.22 dB a pixel from 0 dB; at that
    // rate 100 px up would be 22 and stops at 6, and 400 px down would be -88 and stops at -60.
    for (const auto& c : { FaderCase { -100.0f, 6.0 }, FaderCase { 400.0f, -60.0 }, FaderCase { -10.0f, 2.2 } })
    {
        Press s;
        EXPECT_EQ (mouseDown (s, v, at (fader)), (std::vector<Call> { { Call::gestureStart } }));
        auto to = at (fader);
        to.at.y += c.dy;
        const auto calls = mouseDrag (s, v, to);
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].kind, Call::stripGain);
        EXPECT_NEAR (calls[0].a, c.gain, 1e-9) << c.dy;
        EXPECT_TRUE (mouseUp (s, v, to).empty());
    }
    // On the back the faders are inert; a left click still selects the row.
    v.flipProgress = 1.0f;
    v.stripRects = { fader };
    v.stripTracks = { 1 };
    {
        Press s;
        // A left press on a row makes no call yet; the selection comes with the release, and Ctrl
        // sets the call's last field to add to it. The right button differs: it mutes on the
        // press.
        EXPECT_TRUE (mouseDown (s, v, at (fader)).empty());
        auto up = at (fader);
        up.ctrl = true;
        EXPECT_EQ (mouseUp (s, v, up), (std::vector<Call> { { Call::selectTrack, 1, 0.0, 0.0, true } }));
        auto right = at (fader);
        right.right = true;
        right.left = false;
        EXPECT_EQ (mouseDown (s, v, right), (std::vector<Call> { { Call::toggleMute, 1 } }));
    }

    // A Shift-drag on the ruler under half a beat clears the loop; a longer one sets it.
    const float rulerY = v.layout.inner.getY() + 10.0f;
    // A quarter of the width is beat 16 of 64, the start that both the loop and the seek below
    // expect.
    const float x0 = v.layout.centre.getX() + 0.25f * v.layout.centre.getWidth();
    const float beatWidth = v.layout.centre.getWidth() / 64.0f;
    // A drag of 0.3 beats is under the half-beat limit and gives -1 to -1, which means no loop.
    // One of 8 beats gives 16 to 24.
    for (const auto& [beats, expected] : { std::pair { 0.3f, Call { Call::loop, -1, -1.0, -1.0 } }, std::pair { 8.0f, Call { Call::loop, -1, 16.0, 24.0 } } })
    {
        Press s;
        auto press = at (x0, rulerY);
        press.shift = true;
        EXPECT_TRUE (mouseDown (s, v, press).empty());
        // The drag and the release carry no Shift: the press alone decides that this is a loop
        // drag, so letting go of the key midway doesn't turn it into a seek.
        auto drag = at (x0 + beats * beatWidth, rulerY);
        mouseDrag (s, v, drag);
        const auto calls = mouseUp (s, v, drag);
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_NEAR (calls[0].a, expected.a, 1e-3);
        EXPECT_NEAR (calls[0].b, expected.b, 1e-3);
    }
    // A plain press on the ruler seeks there.
    {
        Press s;
        const auto calls = mouseDown (s, v, at (x0, rulerY));
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_NEAR (calls[0].a, 16.0, 1e-3);
    }

    v.playheadBeat = 2.0;
    EXPECT_EQ (wheel (v, 1.0f, false), (std::vector<Call> { { Call::seek, -1, 0.0 } }));
    v.playheadBeat = 40.0;
    // Rolling up goes back and rolling down goes forward. With the last argument true a step is 16
    // beats, so 40 becomes 24 or 56.
    EXPECT_EQ (wheel (v, 1.0f, true), (std::vector<Call> { { Call::seek, -1, 24.0 } }));
    EXPECT_EQ (wheel (v, -1.0f, true), (std::vector<Call> { { Call::seek, -1, 56.0 } }));
    v.song = nullptr;
    EXPECT_TRUE (wheel (v, 1.0f, false).empty()) << "no song: the wheel does nothing";
    // Without a song the length is 1 and not 0, so dividing a position by it stays defined.
    EXPECT_DOUBLE_EQ (totalBeats (nullptr, 0.0), 1.0);
}
