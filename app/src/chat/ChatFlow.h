#pragma once
// The chat flow of a take as plain rules: the light mirror of the take that
// the live MIDI cards' rolls point into, which changed tracks get a live card
// (at most 6), which cards are bound again without changes and which retire
// because their track left the take, whether the take gets a rack card, and
// the cards' heights for the chat's width. The window creates, binds and
// retires the card components by this plan. Message thread.
#include "song/SongChanges.h"
#include <vector>

namespace mivodaw::chat
{
inline constexpr int maxLiveFlowCards = 6;
inline constexpr size_t maxMirroredNotes = 4000;

// The card mode: 3 heard (auditioned or listened to), 2 on the stand, else 1 streaming.
int flowMode (bool auditioning, bool listening, bool onStand) noexcept;

// The take's tempo, length and key, one track per take position with the
// take track's name and colour; a position whose name changed starts again
// from a default track.
void mirrorTakeShape (Song& flowSong, const Song& take);

// What a carded position mirrors of the take track: source, preset,
// parameters, voices, one-shot, gain, pan and the notes (above 4000 notes,
// every k-th note from the first, k = ceil(n / 4000)).
void mirrorTakeTrack (SongTrack& mirror, const SongTrack& take);

// Whether a change entry changes anything (notes came or went, or lines).
bool changesSomething (const TrackChanges&) noexcept;

struct FlowPlan
{
    struct Bind
    {
        int position = 0;
        juce::String name;
        bool create = false; // no live card of that name yet
    };
    std::vector<Bind> bind;                             // in position order
    std::vector<std::pair<juce::String, int>> unchanged; // live cards rebound without changes (name, position)
    juce::StringArray retire;                           // live cards whose track left the take
};

// One refresh's plan over the mirrored take, its changes and the names of
// the live cards (in key order). Positions past the mirrored tracks never get
// a card; retiring is decided after creating, so a freed slot is filled on
// the next refresh.
FlowPlan planChatFlow (const Song& flowSong, const SongChanges&, const juce::StringArray& liveCards);

// A rack card is wanted for song-level lines, or a track line naming a
// "source" or a "NEW TRACK".
bool wantsRackCard (const SongChanges&);

// A new MIDI card's height by the chat's width: 118 up to 425, 150 up to 605, 178 above.
int flowCardStartHeight (int chatWidth) noexcept;
// A bound card's height: (72, 46) settings-only, else by width (144, 118),
// (176, 150) or (204, 178); the tall one with automation lanes.
int flowCardHeight (int chatWidth, bool settingsOnly, bool automation) noexcept;
} // namespace mivodaw::chat
