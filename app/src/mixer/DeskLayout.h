#pragma once
// The mixer desk's geometry as a plain value: for one panel size, the song's
// track and bus counts, the strip width, the horizontal scroll and whether
// the signal view is open, where every strip, the bus area, the scroll bar,
// the SIGNAL button and the routing window lie, and the rows inside a strip.
// All in panel coordinates; no state, so the panel, its tests and the
// benchmarks ask the same questions.
//
// Track strips run from the left and scroll; the return buses and the master
// stand at the right. A panel at least 420 tall is "tall" (bridge meters,
// strips from y 38); tall and at least 1150 wide is "wide" (wooden cheeks,
// wider margins). In the tall layout the room kept under the strips (46 px,
// 112 px with the signal view open) is counted from the strips' top, so the
// SIGNAL button, 4 px under the strips or the routing window, lies inside
// the panel.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace mivodaw::mixer
{
// The rows of one strip, top to bottom; a row a strip of that height does not
// have is empty (0 x 0).
struct StripRows
{
    juce::Rectangle<int> nameRow, panRow, toggleRow, knobsA, knobsB, sendRow, chipRow, scopeRow, faderZone, dbWell;
    // Under the send knobs of a tall track or bus strip (8 px): each send's
    // bus and level. Not a place the gestures know: the send cells keep their row.
    juce::Rectangle<int> sendCaption;
};

struct DeskLayout
{
    int width = 0, height = 0;
    int tracks = 0, buses = 0; // the song's (0 without a song)
    int stripWidth = 76;
    int scrollX = 0;
    bool signalOpen = false;

    // 76..128 px: the panel's width shared by every strip, 6 px apart.
    static int stripWidthFor (int width, int height, int tracks, int buses);

    bool tall() const noexcept { return height >= 420; }
    bool wide() const noexcept { return width >= 1150 && tall(); }
    int top() const noexcept { return tall() ? 38 : 8; }
    int left() const noexcept { return wide() ? 23 : 8; }      // track strip 0 at scroll 0
    int rightGap() const noexcept { return wide() ? 25 : 10; } // right of the master strip
    int pitch() const noexcept { return stripWidth + 6; }

    int stripHeight() const;
    juce::Rectangle<int> stripBounds (int track) const;
    juce::Rectangle<int> busBounds (int bus) const;
    juce::Rectangle<int> masterBounds() const;
    // The add-bus column starts here; the track strips are clipped at busAreaX - 4.
    int busAreaX() const;
    int scrollRange() const;
    // The length the scroll thumb travels along, and the thumb (empty while
    // nothing scrolls).
    int trackLength() const;
    juce::Rectangle<float> scrollThumb() const;
    // Whether track strip i shows in the track area.
    bool trackVisible (int track) const;

    int clampScroll (int x) const;
    // Horizontal scroll after a wheel move (deltaX when not 0, else deltaY;
    // 0.5 moves 70 px toward the first track).
    int scrollAfterWheel (float deltaX, float deltaY) const;
    // The scroll that puts the thumb's left edge at x.
    int scrollForThumbAt (float x) const;

    // The SIGNAL button and the routing window below the strips (tall panels).
    juce::Rectangle<int> signalButton() const;
    juce::Rectangle<int> signalWindow() const;
    // The top of the send trough and whether there is room for it (more than
    // 46 px below that top).
    int troughBase() const;
    int troughTop() const { return troughBase() + 14; }
    bool hasTrough() const { return height - troughTop() > 46; }
};

StripRows stripLayout (juce::Rectangle<int> strip, bool isMaster);

// The knob slot 0..5 under a point already found inside a knob row.
int knobAt (const StripRows&, juce::Point<int>);

// What a strip's timer repaints: the parts that move with the audio (the
// name band and lamps, the knob rows, the fader and meter with the dB well,
// the master's scope), and once a second its header (from the top down to
// 4 px below the lowest of the name, chip and knob rows, at least 26 px).
std::vector<juce::Rectangle<int>> liveRegions (juce::Rectangle<int> strip, bool isMaster);
juce::Rectangle<int> headerRegion (juce::Rectangle<int> strip, bool isMaster);

// One 20 Hz tick of the desk: whether to rebuild the knob sets (every 24th
// tick, on tick % 24 == 1, or when the song's track count differs from the
// sets), and what to repaint. Active: some level above -90 dB. While active,
// 19 ticks of 20 repaint the live regions of every visible strip (and the
// bridge band in the tall layout); every 20th tick repaints the headers, the
// only repaint of a silent desk. `drawnTracks` is the number of track strips
// the desk draws.
struct TickPlan
{
    bool rebuildKnobSets = false;
    std::vector<juce::Rectangle<int>> repaints;
};
TickPlan planTick (const DeskLayout&, int drawnTracks, int tick, bool active, int knobSets);
} // namespace mivodaw::mixer
