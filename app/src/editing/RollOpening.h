#pragma once
// The song side of opening the piano roll: the guard and the undo step
// (opening a track counts as the start of an edit), the drum layout, the
// scale the song's key gives, and the back button's text. A take layer is
// only shown: no guard, no undo step.
#include "editing/EditContext.h"
#include "song/KeyScale.h"

namespace mivodaw::editing
{
// The key's scale: the song's one rule (song/KeyScale.h).
using RollScale = SongScale;
using mivodaw::scaleFromKey;

// A drum word ("kick", "snare", .. "kit", "conga", "bongo") anywhere in the
// lower-cased source reference, on a track that is not audio. The name is
// not read.
bool usesDrumLayout (const SongTrack&);

struct RollOpening
{
    bool opened = false;
    bool drumLayout = false;
    RollScale scale;
    juce::String backText; // "< <name>", "< <name> (take)" for a layer
};

// The roll on a track of the edited song: refused while a take is pending
// (unless forced) with "[ui] resolve the take before editing"; otherwise one
// undo step. An index past the tracks opens with no drum layout.
RollOpening openRollOnTrack (EditContext&, int track, bool force);

// The roll on a layer the pending take adds, shown read-only; not opened
// for an index outside the take's tracks.
RollOpening openRollOnTakeLayer (const Song& take, int takeTrack);

// Where a chat card's title leads. A frozen card (`live` false) names a
// track of the edited song; a live card a track of the song, else a layer
// only the take on show has (`take` null when there is none), else, with no
// name, the song track at its index. Neither set: the track is gone.
struct CardRollTarget
{
    int songTrack = -1;
    int takeLayer = -1;
};
CardRollTarget cardRollTarget (const Song& song, const Song* take, int index, const juce::String& name, bool live);
} // namespace mivodaw::editing
