#pragma once
// Asking about the selected notes: how many there are (the piano roll's
// selection while it shows, else the block's notes), where the small ask
// box opens beside them and what the status line says. A plain rule; the
// window places and shows the box.
#include "song/Song.h"
#include "studio/IndexSet.h"
#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <map>
#include <optional>

namespace mivodaw::studio
{
struct InlineAsk
{
    int count = 0;
    bool open = false;              // false: only the status line
    juce::String status;
    juce::Rectangle<int> bounds;    // the box, in window coordinates (400 x 30)
};

struct InlineAskInput
{
    const Song* song = nullptr;
    bool rollVisible = false;
    std::size_t rollSelected = 0;
    juce::Point<int> rollTopLeft;   // window coordinates
    const std::map<int, IndexSet<std::size_t>>* block = nullptr;
    int laneCount = 0;
    // The window point of a beat on a lane (y: the lane's top); no beat: the
    // lane's own horizontal middle.
    std::function<juce::Point<int> (int lane, std::optional<double> beat)> laneAt;
    int windowWidth = 0, windowHeight = 0;
};

InlineAsk inlineAskFor (const InlineAskInput&);
} // namespace mivodaw::studio
