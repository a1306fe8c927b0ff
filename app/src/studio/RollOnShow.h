#pragma once
// What the piano roll page shows, as a plain value: whether the page is up,
// the song its rows are bound to (the edited song, or a take layer's
// one-track preview song shown read-only) and its track of that song. The
// roll's own binding keeps it (roll/RollBindings: a track bound or followed,
// the page shown or hidden), so the desks that act on "the roll's track"
// (copy and paste, a dropped file, musical typing, the note capture, the
// key conditions) read it here instead of asking the roll. No notice: the
// readers ask when they act. Message thread.
#include "song/Song.h"

namespace mivodaw::studio
{
struct RollOnShow
{
    bool shown = false;          // the roll's page is up
    const Song* song = nullptr;  // not owned; null: bound to none
    int track = -1;              // the bound track of `song`

    // The roll shows a track of `edited` (not a take layer's preview).
    bool showsOver (const Song& edited) const noexcept { return shown && song == &edited; }
    // The roll's track while it shows over `edited`, else -1.
    int trackOver (const Song& edited) const noexcept { return showsOver (edited) ? track : -1; }
    // The name of the bound track while the roll is bound to `edited`
    // (shown or not), empty for none.
    juce::String trackNameOf (const Song& edited) const
    {
        const bool bound = song == &edited && juce::isPositiveAndBelow (track, (int) edited.tracks.size());
        return bound ? edited.tracks[(size_t) track].name : juce::String();
    }
};
} // namespace mivodaw::studio
