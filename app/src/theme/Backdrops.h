#pragma once
// Full-page and frame painters: the room backdrop behind large views (from a
// small FIFO cache of rendered images, 64 MiB budget), the frosted picture
// behind overlays, and the bezel and sunken frames round the editing area.
#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <vector>

namespace theme
{
// The frost backdrop's two images: the result and the caller's small, blurred
// snapshot of the window.
struct FrostImages
{
    juce::Image frost;
    juce::Image snapshot;
};

void drawRoomBackdrop (juce::Graphics& g, juce::Rectangle<int> area);
void paintRoom (juce::Graphics& g, juce::Rectangle<int> area);
void frostBackdrop (FrostImages& images, int width, int height);

// A Gaussian blur of the given spread over 7 x 7 pixels, in place, as two
// passes of 7 taps (the same sums as the 7 x 7 kernel, read from the
// unblurred picture); pixels past the edges count as empty.
void blurSeven (juce::Image& image, float spread);

// The bezel frame: ring, edges, four screws and a status LED lit while the
// agent runs. The window form reads the window's agentRunning flag.
void drawBezelFrame (bool agentRunning, juce::Graphics& g, juce::Rectangle<int> area);
template <typename Window>
    requires requires (const Window& w) { bool (w.agentRunning); }
void drawBezelFrame (const Window& window, juce::Graphics& g, juce::Rectangle<int> area)
{
    drawBezelFrame (bool (window.agentRunning), g, area);
}

// The plain sunken frame (narrow windows, the piano roll grid).
void drawSunkenFrame (juce::Graphics& g, juce::Rectangle<int> area);

// The shared 128 x 128 grain tile and 28 x 28 dot tile (seeded, created once).
const juce::Image& grainTile();
const juce::Image& dotTile();

// Bookkeeping of the backdrop cache, for diagnostics and tests.
struct BackdropCacheInfo
{
    std::vector<std::int64_t> order; // keys, oldest first
    std::int64_t bytes = 0;
    int images = 0;
};
BackdropCacheInfo backdropCacheInfo();
std::int64_t backdropKey (int width, int height, float scale);
void backdropCacheClearForTesting();
} // namespace theme
