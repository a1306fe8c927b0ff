#pragma once
// The connector bay as plain geometry and rules: the tile tables, where the
// card, the close button, the clock-source selector and every tile lie for a
// bay size, the hit test (half-open rectangles, the first in paint order
// wins) and what a click means. ConnectorBay paints this. Message thread.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace connectorbay
{
struct Tile
{
    const char* id;
    const char* badge;
    const char* title;
    const char* subtitle;
};
const std::vector<Tile>& importTiles();
const std::vector<Tile>& exportTiles();
const char* syncLabel (int mode); // "INT", "LINK", "CLK"

struct Column
{
    juce::Rectangle<float> area, header;
    std::vector<juce::Rectangle<float>> rows;
};

struct Layout
{
    juce::Rectangle<float> card, close, sync, hint;
    bool hasSync = false;
    Column imports, exports;
};

// Tiles of a column within its area: a 20 px header strip, then rows of at
// most 48 px with 7 px between.
Column layoutColumn (juce::Rectangle<float> area, int count);
Layout layoutBay (float width, float height, bool hasSync);

struct Hit
{
    juce::Rectangle<float> area;
    juce::String id;
};
// In paint order: "close", "sync" (when present), the imports, the exports.
std::vector<Hit> hitsOf (const Layout&);
// The id under the point ("" when none).
juce::String hitAt (const std::vector<Hit>&, juce::Point<float>);

// A mouse release: the clock steps on "sync", "close" and a click outside the
// card close, a tile picks.
struct Click
{
    enum class Kind
    {
        nothing,
        stepSync,
        close,
        pick
    } kind = Kind::nothing;
    juce::String id;
};
Click clickAt (const std::vector<Hit>&, const juce::Rectangle<float>& card, juce::Point<float>);
} // namespace connectorbay
