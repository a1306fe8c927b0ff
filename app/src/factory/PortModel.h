#pragma once
// The flip panel's plain model: its layout from its size, the hit regions,
// the timeline, and every pointer gesture as a step from (event, state) to
// the calls it makes, so the component only forwards events and the calls
// can be tested without one. Message thread.
#include "song/Song.h"
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace factory::port
{
struct Layout
{
    juce::Rectangle<float> frame, inner, centre, side, playButton, stopButton, diveButton, flipTab;
    float pad = 0.0f, half = 0.0f, knobRadius = 0.0f;
};
// The layout of a panel w x h (buttons only when the knob radius is 36 or
// more; the side panel only when the centre would be wider than 640).
Layout layoutFor (float w, float h);

enum Region
{
    noRegion = 0,
    playRegion = 1,
    stopRegion = 2,
    diveRegion = 3,
    cornerRegion = 4,
    flipRegion = 5,
    clipRegion = 6
};
// The region under a point, in the order play, stop, dive, flip tab, corner
// tab, clip lamp (only while it is lit).
int hitRegion (const Layout&, juce::Point<float>, bool clipLatched);

bool inRulerBand (const Layout&, juce::Point<float>);
bool inSectionBand (const Layout&, juce::Point<float>);

// The beats the timeline spans (at least 1) and the beat under an x.
double totalBeats (const mivodaw::Song*, double songLengthBeats);
double beatAtX (const Layout&, float x, double total);

// A call the panel makes.
struct Call
{
    enum Kind
    {
        dive,
        playPause,
        stop,
        seek,
        selectTrack,
        toggleMute,
        toggleSolo,
        loop,
        stripGain,
        gestureStart,
        toggleFlip,
        clearClip
    } kind;
    int track = -1;
    double a = 0.0, b = 0.0;
    bool add = false;
    bool operator== (const Call&) const = default;
};

// What the gestures read of the panel.
struct View
{
    Layout layout;
    const mivodaw::Song* song = nullptr;
    double songLengthBeats = 0.0, playheadBeat = -1.0;
    bool clipLatched = false;
    float flipProgress = 0.0f;
    std::vector<juce::Rectangle<float>> stripRects, faderRects;
    std::vector<int> stripTracks, faderTracks;
    struct SectionChip
    {
        float x0 = 0.0f, x1 = 0.0f;
        double startBeat = 0.0;
    };
    std::vector<SectionChip> sectionChips;
};

// The press in progress.
struct Press
{
    int pressedRegion = -1;
    bool scrubbing = false, loopDragging = false, dragged = false;
    double loopAnchor = 0.0, dragLoopStart = -1.0, dragLoopEnd = -1.0;
    int faderTrack = -1;
    float faderStartY = 0.0f;
    double faderStartGainDb = 0.0;
    juce::Point<float> pressedAt;
};

struct Pointer
{
    juce::Point<float> at;
    bool left = true, right = false, middle = false, shift = false, ctrl = false;
    bool doubleClick = false; // the release of a double click
};

std::vector<Call> mouseDown (Press&, const View&, const Pointer&);
std::vector<Call> mouseDrag (Press&, const View&, const Pointer&);
std::vector<Call> mouseUp (Press&, const View&, const Pointer&);
std::vector<Call> doubleClick (const View&, const Pointer&);
// A trunk plate's effect chain: the first three ids (without "fx_", upper
// case, 9 characters) joined by " > ", then " +" and how many more.
juce::String chainText (const std::vector<mivodaw::SongFx>&);

// The headline's "BAR n.m" for a beat: through the song's meter map, or
// 4/4 without a song.
juce::String barReadout (const mivodaw::Song*, double beat);

// The meter well's bar: the share of its height (0 when it is too small to
// draw) and whether its top turns pink (above -6 dB).
float levelBarShare (float levelDb);
bool levelBarHot (float levelDb);

// The wheel: 4 beats a notch (16 with Shift), away from the user goes back.
std::vector<Call> wheel (const View&, float deltaY, bool shift);
} // namespace factory::port
