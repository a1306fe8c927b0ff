#pragma once
// What the window paints over its children, between the status strip and the
// key help: the machined frame, the shadows under the page panels, the
// indicator lamps on header controls, the bridges between neighbouring
// header controls, the keyboard focus ring, the rubber band, the block-drag
// ghost and the lane-reorder marker. The window gathers what shows into a
// `WindowOverlays` value; painting is a function of that value and the area
// being painted, so it is tested into an image without a window.
#include "lanes/LaneReorder.h"
#include <juce_graphics/juce_graphics.h>
#include <array>
#include <optional>
#include <vector>

namespace mainwindow
{
// The header controls that carry a lamp, in the order of the lamp table.
enum class Lamp
{
    loop,       // a loop region is set and the loop button is off
    bpm,        // the song has a tempo map
    send,       // an ask is running
    prompt,     // a take is on the stand
    exportJob,  // an export is running (on the export button)
    connectors, // a connector job is running
};
inline constexpr int lampCount = 6;

struct LampRow
{
    Lamp lamp;
    const juce::Colour* colour; // a palette constant (the colour-safe switch rewrites it)
    float radius;
    bool fromLeft; // the centre is measured from the control's left edge, else its right
    float inset;   // the centre's distance from that edge and from the top
};
const std::array<LampRow, lampCount>& lampTable();
// Where a lamp sits on its control.
juce::Point<float> lampCentre (Lamp, juce::Rectangle<int> control);

struct IndicatorLamp
{
    juce::Rectangle<int> control; // empty: the control is not showing
    bool lit = false;
};

// The marker of a lane being dragged to a new place (the lane stack's).
using LaneReorder = mivodaw::lanes::LaneReorder;

struct WindowOverlays
{
    int width = 0, height = 0;
    // Where a picture under the children already holds the machined frame
    // (the logo's): the frame is not drawn there again.
    juce::Rectangle<int> frameHeld;
    std::vector<juce::Rectangle<int>> panels; // visible page panels (direct children)
    juce::Rectangle<int> rulerBand;           // ruler and hear strip; empty while the ruler is hidden
    juce::Rectangle<int> glow;                // the glow rectangle; empty when none is set
    std::array<IndicatorLamp, lampCount> lamps;
    std::vector<std::pair<juce::Rectangle<int>, juce::Rectangle<int>>> bridgePairs; // (left, right) controls
    juce::Rectangle<int> focused; // the keyboard-focused control; empty: no ring
    std::optional<juce::Rectangle<int>> rubberBand;
    std::vector<juce::Rectangle<float>> blockGhosts;
    std::optional<LaneReorder> reorder;
};

// Paints every layer in order, each only where the area being painted needs it.
void paintWindowOverlays (juce::Graphics&, const WindowOverlays&);

//==============================================================================
// The machined frame: only on a window at least 1400 wide and more than 600
// high, and only when the area being painted reaches within 12 pixels of the
// left or top edge or within 11 of the right or bottom edge.
bool machinedFrameShows (int width, int height, juce::Rectangle<int> painted);
void paintMachinedFrame (juce::Graphics&, int width, int height);
// The same frame drawn from four edge strips `frameStripDepth` deep, baked
// once per window size and display scale; only the strips the clip meets.
constexpr int frameStripDepth = 16;
std::array<juce::Rectangle<int>, 4> machinedFrameStrips (int width, int height);
void drawMachinedFrame (juce::Graphics&, int width, int height);
// The frame's 96 x 96 grain tile, made once from a fixed seed.
const juce::Image& frameGrainTexture();

// The shadow layer's rule: frame-sized windows only; panels of at least 60 by
// 40 whose bounds grown by 2 meet the painted area; the glow drawn as a glow
// frame from 1560 wide, as a shadow below that.
bool panelShadowShows (juce::Rectangle<int> panel, juce::Rectangle<int> painted);
bool glowFrameStyle (int width);

// The piece across the gap between two header controls: when the right one
// starts 4 to 34 pixels after the left one ends, their centres are at most 8
// pixels apart vertically and they overlap by at least 6; nothing otherwise.
std::optional<juce::Rectangle<float>> bridgeBetween (juce::Rectangle<int> left, juce::Rectangle<int> right);

// The block-drag ghost of one lane. Without a positive pixels-per-beat the
// lane's own is estimated from its width (less the header, at most 210, and 8
// more) over its length in beats when that exceeds 1; at least 0.01.
float blockGhostPixelsPerBeat (double lanePixelsPerBeat, int laneWidth, double lengthBeats);
juce::Rectangle<float> blockGhostBox (juce::Rectangle<int> lane, float startX, double spanBeats, float pixelsPerBeat,
                                      juce::Point<int> dragOffset);
} // namespace mainwindow
