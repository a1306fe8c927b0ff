#pragma once
// "EVERY GESTURE": the key-help overlay over a frosted picture of the window.
// It lists every listed command of the command table with its current key
// text, then the mouse and panel gestures of a fixed list, grouped by
// section into three columns. A function of the window size, the table, the
// gesture list and the clock; the window paints it last over its children.
#include "studio/CommandTable.h"
#include "theme/Backdrops.h"
#include <vector>

namespace mivodaw::commands
{
struct KeyHelpGesture
{
    int column;
    const char* section;
    const char* keyText;
    const char* text;
};
// The 65 gestures that are not key commands, in order.
const std::vector<KeyHelpGesture>& keyHelpGestures();

// A row of the overlay; an empty key text is drawn as a header.
struct KeyHelpRow
{
    int column = 0;
    juce::String keyText, text;
    juce::String section; // the section the row belongs to (its colour)
};
// Headers and rows per section: the table's sections first (in table order),
// then the gestures'; each section's commands, then its gestures.
std::vector<KeyHelpRow> keyHelpRows (const studio::CommandTable&);

juce::Colour keyHelpSectionColour (const juce::String& section);

// The panel's measures for a window size and its rows, and the rows as they
// are placed: in their own columns where those fit the panel at the smallest
// scale; otherwise flowed through the three columns in turn, a section that
// runs out of room going on at the top of the next column under its header
// again, so the rows stay inside the card.
struct KeyHelpLayout
{
    float columnWidth = 0, scale = 1, textScale = 1, headerGap = 10, rowHeight = 22;
    float contentHeight = 0;
    juce::Rectangle<float> panel;
    std::vector<KeyHelpRow> rows; // as placed (column set, continuation headers added)
    bool flowed = false;
};
KeyHelpLayout keyHelpLayout (int width, int height, const std::vector<KeyHelpRow>&);

// Where each placed row is drawn: its column's left edge and its top, in order.
std::vector<juce::Point<float>> keyHelpRowPlaces (const KeyHelpLayout&);

// The overlay's opacity: 1 without an opening time, else the share of the
// 150 ms fade-in gone.
float keyHelpOpacity (juce::uint32 openedAt, juce::uint32 now);

// Paints the overlay over a width x height window: the backdrop (stretched
// when its size differs; a dim fill when it is not valid), the panel, the
// title, the rows and the footer, at the opacity.
void paintKeyHelp (juce::Graphics&, int width, int height, const studio::CommandTable&, const juce::Image& backdrop,
                   float opacity);
} // namespace mivodaw::commands
