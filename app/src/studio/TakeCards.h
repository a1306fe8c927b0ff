#pragma once
// The take's cards in the chat as plain values: what a MIDI card shows of a
// take's track (bound live to the chat flow's mirror of the take, or frozen
// with its own song, changes and verdict mark), and what the rack card shows
// (sections of rows, the ear readings, its state and mode). The card
// components show these; the chat's rules fill them. The components are the
// piano roll's and the rack's; the chat reaches them through the card maker
// the window installs in the panel context. Message thread.
#include "song/SongChanges.h"
#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace mivodaw::studio
{
// The frozen runs of a song's conversation: songs/.chat/<song>.cards.jsonl
// for main (or an empty id), else <song>~<id>.cards.jsonl. Every verdict
// appends its record there; the conversation's replay reads it back.
juce::File chatCardsFile (const juce::File& projectRoot, const juce::String& song, const juce::String& conversationId);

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

    // A live card's binding: the refresh mode, the last snapshot of its track
    // (what it shows once it retires), the added notes that just arrived
    // (with the clock at their arrival), the change lines and lanes.
    int mode = 1;
    bool snapshotValid = false;
    Song snapshotSong;
    TrackChanges snapshotChanges;
    std::vector<std::pair<SongNote, juce::uint32>> flashNotes;
    // The added notes at the last binding by identity (start and length in
    // thousandths of a beat, pitch, velocity in hundredths), sorted.
    std::vector<std::pair<std::int64_t, std::int64_t>> seenAddedKeys;
    juce::StringArray lines;
    std::vector<SongAuto> automation;
    // The added notes held back from the take (indexes into the roll's added
    // notes, ascending).
    std::vector<size_t> heldNotes;
    double addedEnd = 0.0;
    bool userScrolled = false, fitPending = false;

    // What the card's roll shows: a song, a track of it and its changes
    // (none: nothing), the key's scale and the view.
    struct Roll
    {
        const Song* song = nullptr;
        int track = -1;
        const TrackChanges* changes = nullptr;
        bool shown = true;
        juce::Colour colour;
        bool scaleKnown = false;
        std::array<bool, 12> scaleMask {};
        double viewStart = 0.0, pixelsPerBeat = 0.0;
    } roll;
};

// A MIDI card component over its state, with the actions the chat wires:
// the header click (track index, name), a held-back take note (name, index
// among the added notes), the hear button (name) and the pointer entering or
// leaving (name, true on enter).
class TakeCardView : public juce::Component
{
public:
    TakeCardState state;
    float pulse = 0.0f; // the live frame's animation phase (radians), stepped by the chat's card pulse
    std::function<void (int, const juce::String&)> onOpen;
    std::function<void (const juce::String&, size_t)> onHold;
    std::function<void (const juce::String&)> onHear;
    std::function<void (const juce::String&, bool)> onHover;

    // The width of the card's roll in pixels (the view fit needs it).
    virtual int rollWidth() const = 0;
    // The state changed: lay the roll out again and repaint.
    virtual void stateChanged() = 0;
};

// The rack card component over its state.
class RackCardView : public juce::Component
{
public:
    RackCardState state;
    float phase = 0.0f; // the live frame's animation phase (radians), stepped by the chat's card pulse
    virtual void stateChanged() = 0;
};

// What makes the card components (the window installs both).
struct CardMaker
{
    std::function<std::unique_ptr<TakeCardView>()> midiCard;
    std::function<std::unique_ptr<RackCardView>()> rackCard;
};
} // namespace mivodaw::studio
