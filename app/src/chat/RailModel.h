#pragma once
// The plain side of the action rails: what a card holds (its kind, texts,
// lifecycle state and its snapshot of the song), the rule that merges an
// event into the newest card, each card's height, the rail's layout from
// the cards and the viewport, the slide-in frame, and the small value rules
// the card bodies paint by (knob values, parameter picks, titles, pan and
// send texts). No component here: ActionRail and ActionCard paint and route
// clicks, this file decides. Message thread.
#include "song/Song.h"
#include <juce_graphics/juce_graphics.h>
#include <array>
#include <vector>

namespace rails
{
enum Kind { fx = 0, sound = 1, mix = 2, sends = 3, motion = 4, master = 5, buses = 6, ears = 7, band = 8 };
enum State { live = -1, settled = 0, kept = 1, passed = 2, selection = 3 };

constexpr int maxCards = 48;

// Everything a card shows, copied from the song by value (the card never
// reads the song while painting).
struct CardData
{
    int kind = fx;
    bool isSelectionCard = false;
    juce::String verb, subject, summary;
    int repeats = 1;
    int state = live;
    float pulsePhase = 0.0f;     // radians
    juce::uint32 addedAtMs = 0;  // start of the slide-in
    float slideFrom = 0.0f;      // px, sideways at the start of the slide-in
    juce::uint32 touchedAtMs = 0; // creation or last merge: the flash and the pulse window
    juce::uint32 copiedAtMs = 0;  // last copy to the clipboard
    // One more on every change of what the card shows apart from its state
    // and animation (a snapshot, a merge, a producer's fields): the key of
    // the card's cached picture.
    juce::uint32 version = 0;

    std::vector<mivodaw::SongFx> fxChain;
    std::vector<mivodaw::SongBus> buses;
    std::vector<mivodaw::SongSend> sends;
    std::vector<mivodaw::SongAuto> automation;
    juce::String sourceKind, sourceRef, preset;
    mivodaw::ParamMap params;
    std::vector<std::array<float, 3>> notePoints; // start (beats), pitch, velocity
    float notesEnd = 0.0f;                        // beats
    double gainDb = 0.0, pan = 0.0;
    bool hasLevels = false;

    juce::String earsTarget;
    double peakDb = 0.0, lufs = 0.0;
    int clippedCount = 0;

    int bandInside = 0, bandJudged = 0;
    juce::StringArray bandFactors; // "name|value|band|verdict"

    bool isLive() const noexcept { return state < 0; }
};

// The kind's header label ("FX", "EARS"; empty for an unknown kind).
juce::String kindLabel (int kind);
// The tint of a state (live violet, settled faint, kept green, passed pink,
// selection accent).
juce::Colour stateTint (int state);

//==============================================================================
// Merging and snapshots.

// True when an event of this kind, verb and subject merges into `newest`:
// it is live and has the same kind, verb and subject (exact text).
bool mergesInto (const CardData& newest, int kind, const juce::String& verb, const juce::String& subject);
// The merge itself: one more repeat, the summary replaced unless the new one
// is empty, touched now.
void mergeEvent (CardData&, const juce::String& summary, juce::uint32 now);
// Copies what the card's kind shows from the song (nothing unless live). A
// subject naming no track keeps the old snapshot, except master and buses
// (song-wide) and motion (the song-level lanes).
void snapshotFromSong (CardData&, const mivodaw::Song&);
// A step through a track's notes that keeps at most 319 of them.
int noteSampleStep (int noteCount);

// The clipboard text of a card: verb, " ", subject, ": ", summary.
juce::String copyText (const CardData&);
// The verb as the header shows it: " x" and the repeats from two on.
juce::String verbText (const CardData&);
// Whether a live card draws its dot: wider than 150 px and 6 px a verb
// character leaving 60 px.
bool showsLiveDot (const CardData&, int cardWidth);
// Whether the card still pulses: live and touched at most 45 s ago.
bool pulses (const CardData&, juce::uint32 now);

//==============================================================================
// Layout.

// Module columns of a rack grid in a card of this width.
int rackColumns (int cardWidth);
// A line's verdict: the text after its last "|" (the whole line without one).
juce::String bandVerdict (const juce::String& line);
int outOfBandCount (const juce::StringArray& factors);
// A card's height (its step is 10 more).
int cardHeight (const CardData&, int cols);

struct RailLayout
{
    std::vector<juce::Rectangle<int>> bounds; // one per card, oldest first
    int contentWidth = 0, contentHeight = 0;
    bool pinned = false; // the view follows the newest card
    int viewY = 0;       // the view position after the layout
};
// The rail's layout: cards stacked at the bottom 4 px above the edge, 10 px
// apart, the view pinned to the bottom when it showed everything or was
// within 80 px of it.
RailLayout layoutRail (const std::vector<const CardData*>& cards, int viewW, int viewH, int contentH, int viewY);

// One frame of a card's slide-in, `elapsed` ms after it was added: alpha and
// a scale about the card's centre followed by an offset; identity from
// 420 ms on.
struct CardFrame
{
    float alpha = 1.0f, scale = 1.0f, dx = 0.0f, dy = 0.0f;
    bool moving = false; // false: the identity transform
};
CardFrame slideFrame (juce::uint32 elapsed, float slideFrom);

//==============================================================================
// Body rules.

// A stored parameter value mapped to 0..1 for a knob, by the parameter's name.
float knobValue (const juce::String& name, float p);
// Up to three knobs of an effect module: the favoured names first, then key order.
juce::StringArray chainKnobs (const mivodaw::ParamMap&);
// Up to four knobs of a sound plate: keys containing the favoured words first.
juce::StringArray soundKnobs (const mivodaw::ParamMap&);
// A sound knob's label: the key after its last space, 8 characters.
juce::String soundKnobLabel (const juce::String& key);
// A module's title: the id without "fx_" or "vst3:" or a path, upper-cased, 13 characters.
juce::String moduleTitle (const juce::String& fxId);
// "pan C", "pan L25", "pan R50".
juce::String panText (double pan);
// A send bar's fill, 0.06 .. 1, from its gain.
float sendFill (double gainDb);
// A fader thumb's position 0..30 from a gain in dB.
double faderPosition (double gainDb);
// The master gain row draws in orange once the gain is off 0 by more than 0.01 dB.
bool masterGainChanged (double gainDb);
// The chain text of a bus row ("(reverb) > comp .3").
juce::String busChainText (const mivodaw::SongBus&);
// The rows of a master card's grid (1 for an empty chain).
int masterRows (int effects, int cols);
} // namespace rails
