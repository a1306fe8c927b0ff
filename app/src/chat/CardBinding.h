#pragma once
// A live MIDI card bound to one track of the chat flow's mirror of the take,
// as plain rules over the card's state: the snapshot it keeps for when the
// track leaves the take, the added notes that are new since the last binding
// (they glow once), full card or settings-only strip, the key's scale for its
// roll, and the view fitted to the changed region. Retiring and settling
// freeze a card on its snapshot. Message thread.
#include "studio/TakeCards.h"

namespace mivodaw::chat
{
inline constexpr size_t maxFlashNotes = 96; // more are cut to the newest 48

// Binds a live card (a frozen one is left alone). `rollWidth` is the card
// roll's width in pixels; its note area is that less the key strip.
void bindTakeCard (studio::TakeCardState&, const Song& flowSong, int index, const TrackChanges* entry, int mode,
                   juce::uint32 nowMs, int rollWidth);

// The key strip of a card's compact roll: 6 px with the drum layout, else 14.
int cardKeyStrip (bool drumLayout) noexcept;

// The roll's scale from a song key (cleared for a key that names no root A to G).
void setRollScale (studio::TakeCardState::Roll&, const juce::String& key);

// Freezes a live card: `frozen` 1 (its track left the take, or the take
// went without a verdict), 2 kept, 3 passed. The card keeps showing its last
// snapshot from its own copies; without one its roll shows nothing. A card
// already frozen keeps its mark.
void freezeTakeCard (studio::TakeCardState&, int frozen);

// The roll of a card minted from a frozen run: its own song's track 0.
void bindFrozenRoll (studio::TakeCardState&);
} // namespace mivodaw::chat
