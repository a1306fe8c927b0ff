#pragma once
// What the window answers when a panel asks through one of its hooks, as
// plain functions: a track's colour past the last track, the bus lane of a
// return bus, stepping the live deck's selection, the sync source, the scope
// feed from the ears ring, the factory's title and loudness texts, the tune
// panel's go-to with one beat of runway, the pad grid's scene count, and the
// chat panel's card lists. Any thread unless a function says otherwise.
#include "song/Song.h"
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <optional>
#include <vector>

namespace mivodaw::studio
{
// The colour of track i: the track's own colour while i names a track, past
// the end the (i mod 10)-th default colour. Callers pass no negative index.
juce::Colour hookTrackColour (const Song&, int index);

// The same, but the accent colour for an index that names no track.
juce::Colour trackColourOrAccent (const Song&, int index);

// The lane that carries return bus `bus` (the lanes end with one lane per
// return bus); empty when there is none.
std::optional<int> busLaneIndex (int bus, int busCount, int laneCount) noexcept;

// A meter level of lane `index` among `levels`; -100 dB for no such lane.
float laneLevelDb (const std::vector<float>& levels, int index) noexcept;

// The live deck's TRACK < and >: the track whose rack opens, wrapping both
// ways; empty when the song has no tracks.
std::optional<int> steppedSelection (int trackCount, int selected, int step) noexcept;

// The selection counts only when it names a track.
inline bool isSelection (int trackCount, int selected) noexcept { return selected >= 0 && selected < trackCount; }

// The connector bay's sync state: 1 Link, else 2 MIDI clock out, else 0.
int syncSourceFor (bool linkEnabled, bool midiClockOut) noexcept;

//==============================================================================
// The scope feed: the newest `count` frames of the ears ring (interleaved
// left/right slots, `writeIndex` the next slot written) into two arrays. At
// most 262,144 frames; none for a count of 0 or less. Returns the frames copied.
inline constexpr int maxScopeFrames = 1 << 18;
int copyScopeFrames (const float* ring, int ringSize, int writeIndex, int count, float* left, float* right) noexcept;

//==============================================================================
// "MIVO CORE  -  <name>  -  <bpm> BPM[  -  <key>]", "untitled" without a name.
juce::String factoryTitleText (const Song&, const juce::String& songName);
// "-14.0 LUFS" below -0.5, else "--".
juce::String loudnessText (double lufs);

// The tune panel's go-to: the song beat one beat before `beat`, not below 0,
// and the status it leaves ("-> b0.5 (one beat of runway)").
double runwayBeat (double beat) noexcept;
juce::String runwayStatusText (double beat);

// The pad grid's scene count for the song the live grid shows (null: none):
// the most of its scene names and any track's launcher slots, at least 4.
int sceneCountFor (const Song*) noexcept;

//==============================================================================
// The chat panel's cards as the window indexes them: the MIDI cards, the
// cards by key, the rack cards and the current rack card. A card the panel
// is about to delete is forgotten everywhere; forgetting it twice changes
// nothing.
template <typename Card>
struct CardIndex
{
    std::vector<Card*> midiCards;
    std::map<juce::String, Card*> cardsByKey;
    std::vector<Card*> rackCards;
    Card* currentRackCard = nullptr;

    void forget (Card* card)
    {
        std::erase (midiCards, card);
        std::erase_if (cardsByKey, [card] (const auto& entry) { return entry.second == card; });
        std::erase (rackCards, card);
        if (currentRackCard == card)
            currentRackCard = nullptr;
    }
};
} // namespace mivodaw::studio
