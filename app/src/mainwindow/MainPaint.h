#pragma once
// Everything of the main window that is not a child component: the room
// backdrop, the header band with its logo and product plate, the transport
// plate and header wells, the LINK and CLK lamps, the undo counter, the
// connector job pill, the card behind the agent column and the drop hint in
// the empty canvas. (The output meter, CPU meter and chip are HeaderMeters.h's.)
// Painted from a plain record, so tests render it into an image.
#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <vector>

namespace mainwindow
{
struct JobPillView
{
    juce::String stage, detail, title;
    float progress = -1.0f;       // negative: unknown
    juce::uint32 elapsedMs = 0;
    juce::uint32 nowMs = 0;       // for the sweep of an unknown progress
};

struct MainPaintView
{
    int width = 0, height = 0;
    float breathLevel = 0.0f;
    bool hasPendingTake = false;
    juce::Rectangle<int> dropVeilRect;
    juce::Rectangle<int> transportPlateRect, swingSlider, bpmLabel;
    std::vector<juce::Rectangle<int>> headerWells;

    juce::Rectangle<int> headerStatusRect;
    bool linkEnabled = false, clockOut = false;
    int linkPeers = 0;

    juce::Rectangle<int> undoCountRect;
    int undoDepth = 0;

    bool connectorRunning = false;
    juce::Rectangle<int> statusLabel;
    JobPillView job;

    bool agentOn = false;
    juce::Rectangle<int> agentCardRect;

    bool dropHintAllowed = false;  // the piano roll, mixer and live grid are hidden
    juce::Rectangle<int> dropZoneRect;
    bool fileDragOver = false;
    juce::Point<int> fileDragPos;
    int laneCount = 0;
    // No child covers the logo: its pictures hold the machined frame that the
    // window paints over its children there (see logoHoldsFrame).
    bool logoClearOfChildren = false;
};

// The header band's top: 0 above 1399 px, 26 px (under the menu bar) otherwise.
int headerBandTop (int width);
// The product plate ("MIVO DAW" and its line or TAKE chip) leaves 1400..1599 px windows.
bool productPlateShown (int width);
juce::String linkLampText (bool linkEnabled, int peers);
// "m:ss", then two blanks and the percentage when the progress is known.
juce::String jobClockText (juce::uint32 elapsedMs, float progress);
// The drop hint's area: full (with the "+" and its lines) above 96 px.
bool dropHintShown (juce::Rectangle<int> dropZone);
bool dropHintIsFull (juce::Rectangle<int> dropZone);

void paintWindowBackground (juce::Graphics& g, const MainPaintView& v); // backdrop, veil card, band, logo, plate
void paintHeaderPlates (juce::Graphics& g, const MainPaintView& v);     // transport plate, wells, lamps, undo counter
// The parts of those that change only with the layout (everything but the
// breathing logo, the lamps and the counter), and the rest.
void paintStaticBackground (juce::Graphics& g, const MainPaintView& v);
void paintStaticPlates (juce::Graphics& g, const MainPaintView& v);
void paintLogo (juce::Graphics& g, const MainPaintView& v, float top);
// The logo's area (the window's top-left 48 x 48 below the band's top).
juce::Rectangle<int> logoArea (int width);
// Whether the logo's pictures hold the machined frame over them at this display
// scale, so the frame over the children is not drawn there again: the frame
// shows on this window, nothing covers the logo, and the scale is 1.
bool logoHoldsFrame (const MainPaintView& v, float displayScale);
void paintLampsAndCounter (juce::Graphics& g, const MainPaintView& v);
// Where the LINK and CLK lamps with their texts, and the undo counter, draw
// at most: each is painted only when the repaint reaches its area.
juce::Rectangle<int> lampsReach (juce::Rectangle<int> headerStatusRect);
juce::Rectangle<int> undoCounterReach (juce::Rectangle<int> undoCountRect);

// The static layers baked once per layout into one opaque image, then
// drawn with the live layers over them: what the window paints first. The
// stored image is also what the window's opaque panels draw under themselves.
struct BackgroundCache
{
    juce::Image image;
    std::uint64_t key = 0;
    float scale = 1.0f;
    int bakes = 0;
    void paint (juce::Graphics& g, const MainPaintView& v);
    // Bakes the image again when the layout or the display scale changed.
    void update (const MainPaintView& v, float scale);
    // The stored image alone (origin at the window's top-left).
    void drawStored (juce::Graphics& g) const;
    // What the image is made from, hashed without allocating (every paint
    // of the window and of the panels that draw the image under them asks).
    static std::uint64_t keyFor (const MainPaintView& v, float scale);

    // The LINK and CLK lamps and the undo counter over the stored image, one
    // opaque picture each, baked again when what they show changes.
    struct LivePicture
    {
        juce::Image image;
        std::uint64_t key = 0;
        juce::Rectangle<int> area;
        std::uint32_t shownAt = 0; // of the logo's looks, which went least lately
    };
    LivePicture lampsPicture, counterPicture;
    // The breathing logo likewise, one picture per look it breathes through
    // (its glows' two alphas), the least lately shown made again when a new
    // look needs room.
    static constexpr int logoLooks = 48;
    LivePicture logoPictures[logoLooks];
    std::uint32_t logoClock = 0;
    int logoBakes = 0;
    using LivePainter = void (*) (juce::Graphics&, const MainPaintView&);
    void drawLive (juce::Graphics& g, LivePicture& picture, juce::Rectangle<int> reach, std::uint64_t look, const MainPaintView& v,
                   LivePainter painter);
    LivePicture& logoPictureFor (std::uint64_t look);
    // The look of the logo's picture at a breath level: equal looks draw the same pixels.
    static std::uint64_t logoLook (float breathLevel);
};
void paintJobPill (juce::Graphics& g, juce::Rectangle<int> statusLabel, const JobPillView& job);
void paintAgentCard (juce::Graphics& g, juce::Rectangle<int> card);
void paintDropHint (juce::Graphics& g, const MainPaintView& v);
} // namespace mainwindow
