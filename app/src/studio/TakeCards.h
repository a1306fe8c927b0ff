#pragma once
// The take's cards in the chat as plain values: what a MIDI card shows of a
// take's track once it is frozen (its own song, changes and verdict mark),
// and what the rack card shows (sections of rows, the ear readings, its
// state and mode). The card components show these; the chat's rules fill
// them. Message thread.
#include "song/SongChanges.h"
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::studio
{
struct RackCardState
{
    struct Row
    {
        int kind = 3; // 0 module, 1 sound, 2 modulator, 3 line, 4 level
        juce::String label, value1, value2, tag;
        bool changed = false, bypassed = false;
        juce::Colour colour;
    };
    struct Section
    {
        juce::String title;
        juce::Colour colour;
        std::vector<Row> rows;
    };
    std::vector<Section> sections;
    double lufs = 999.0, truePeak = 999.0; // 999: not measured
    int clipped = -1;
    int state = 0; // 0 live, 1 settled, 2 kept, 3 passed
    int mode = 1;
};

struct TakeCardState
{
    Song frozenSong;            // a frozen card's own song: one track
    TrackChanges frozenChanges; // and what the take changed on it
    int trackIndex = 0;
    juce::String trackName, trackSource;
    juce::Colour colour;
    int addedCount = 0, removedCount = 0;
    bool settingsOnly = false, drumLayout = false;
    int frozen = 0; // 0 live, 1 settled, 2 kept, 3 passed
};
} // namespace mivodaw::studio
