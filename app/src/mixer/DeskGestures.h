#pragma once
// The desk's mouse as plain functions: a press, a drag, a release or a double
// click at a point, with its buttons and modifiers, over the desk as it
// stands (its geometry, the song, which knobs and hooks there are) gives the
// changes and hook calls to make, in order. The gesture's own state (which
// strip the press took, the fader's grab, the knob's start, the send being
// dragged, the scroll thumb held) lives in `GestureState` between the calls.
//
// A press decides the gesture and drags then act on that strip wherever the
// pointer goes; a track strip's drag pauses while the pointer is over the
// bus area (at or right of busAreaX - 4). A gesture asks for at most one
// undo step at its start (`gestureStart`, `sendGestureStart`); bus faders
// ask for none. The panel (MixerPanel) makes the calls and checks every
// index against the song and the lanes as they are when it does.
#include "mixer/DeskLayout.h"
#include "song/Song.h"
#include <functional>
#include <optional>
#include <vector>

namespace mivodaw::mixer
{
struct GestureState
{
    int dragStrip = -1; // track index, 999 the master, 1000 + j bus j, -1 none
    int dragKnobSlot = -1, dragStartY = 0;
    float dragStartValue = 0.0f;
    int faderGrab = 0;
    int dragSendBus = -1;
    bool draggingSend = false;
    bool panDragging = false, faderDragging = false;
    bool scrollHot = false;
    float scrollGrab = 0.0f;
};

struct Pointer
{
    juce::Point<int> pos;
    bool right = false, shift = false, ctrl = false;
};

// The desk as a gesture sees it.
struct GestureDesk
{
    DeskLayout layout;
    const Song* song = nullptr;
    int laneCount = 0;   // 0: no lanes (nothing is played)
    int knobSets = 0;    // tracks with knob sets in both rows
    // A knob's normalised value; nothing when the track's set has no entry there.
    std::function<std::optional<float> (int track, int slot)> knobValue;
    const std::vector<std::uint8_t>* hotFlags = nullptr; // per strip: tracks, buses, master
    bool canOpenRack = false, canMidiLearn = false;
    bool scopeLive = false; // peaks and a live analyser: the scope switches
    bool scopeImage = false; // the scope shows the stereo image now

    // Track strips a press or drag serves: the song's tracks that have a lane.
    int servedTracks() const;
    int buses() const { return song != nullptr ? (int) song->buses.size() : 0; }
};

enum class DeskDo
{
    busMenu,          // the NEW RETURN BUS menu
    stripMenu,        // the strip menu at the pointer
    toggleSignal,     // the SIGNAL button
    toggleScope,      // the master scope: spectrum <-> stereo image
    clearHot,         // index: the strip whose lamp went out
    scrollTo,         // value: the thumb's left edge
    scrollEnd,
    producerContext,  // flip whether the producer hears the master
    openRack,         // index: track, -1 master, -2 - j bus j
    openFace,         // index: track
    midiLearn,        // index: track; slot 1: pan
    gestureStart,     // one undo step for a fader, pan or knob
    sendGestureStart, // one undo step for a send
    laneGain,         // index: lane row; value dB
    busGain,          // index: bus j without a lane; value dB (its song value alone)
    lanePan,          // index: lane row; value -1..1
    toggleMute,       // index: lane row (bus rows follow the tracks)
    toggleSolo,
    masterGain,       // value dB
    knob,             // index track, slot 0..5, value normalised
    knobDefault,      // index track, slot 0..5
    sendLevel,        // index track, text the bus id, value dB
    sendsChanged,     // the send gesture let go: the engine and the file follow
    repaint,
};

struct DeskEffect
{
    DeskDo what;
    int index = -1, slot = -1;
    double value = 0.0;
    juce::String text;
};
using DeskEffects = std::vector<DeskEffect>;

// The fader's travel as gains: a track or bus -24..+6 dB, the master -12..+6 dB.
double trackGainAt (double f);
double masterGainAt (double f);
// A send cell's level at y: 1.4 dB a pixel up from 14 px under the row's
// bottom, -60..0 dB.
double sendLevelAt (juce::Rectangle<int> sendRow, int y);
// The absolute pan under x along a pan row, -1..+1.
double panAt (juce::Rectangle<int> panRow, int x);

DeskEffects pressDesk (GestureState&, const GestureDesk&, const Pointer&);
DeskEffects dragDesk (GestureState&, const GestureDesk&, const Pointer&);
DeskEffects releaseDesk (GestureState&);
DeskEffects doubleClickDesk (const GestureDesk&, const Pointer&);

// The knob under the pointer for hover: (track strip, slot 0..5) or (-1, -1).
std::pair<int, int> knobUnder (const DeskLayout&, int tracks, juce::Point<int>);
// What else a hover over a track strip names: a send cell (its row or the
// caption under it; `bus` by the same cells a press uses) or the pan row.
struct StripControl
{
    enum class Kind
    {
        none,
        send,
        pan
    } kind = Kind::none;
    int strip = -1, bus = -1;
    bool operator== (const StripControl&) const = default;
};
StripControl sendOrPanUnder (const DeskLayout&, int tracks, juce::Point<int>);

// The hot lamp of a strip at x (the strip's right 26 px, 22 px from the top).
juce::Rectangle<int> lampBox (const DeskLayout&, juce::Rectangle<int> strip);
} // namespace mivodaw::mixer
