/*
 * Condenses the difference between a song and a proposed take into what the deck shows: track
 * chips, note and property totals, section names and the span of bars touched. One pass over the
 * changed tracks gathers the figures in locals, which are compared with what the deck still holds
 * before they replace it. That comparison decides whether the deck flashes.
 */
#include "chat/DeckModel.h"
#include "song/SongChanges.h"
#include "theme/TrackColour.h"
#include <cmath>

namespace mivodaw::chat
{
void fillDeckTake (DeckData& d, const Song& song, const Song& take, const SongChanges& changes, juce::uint32 now, bool animated)
{
    std::vector<DeckChip> chips;
    int added = 0, removed = 0, changed = 0, props = changes.lines.size();
    double first = -1.0, last = -1.0;
    auto cover = [&] (const SongNote& n)
    {
        first = first < 0 ? n.start : std::min (first, n.start);
        last = std::max (last, n.start + std::max (0.0, n.len));
    };
    for (size_t i = 0; i < changes.tracks.size(); ++i)
    {
        const auto& t = changes.tracks[i];
        props += t.lines.size();
        const int moved = (int) t.moved.size();
        // A moved note leaves both other counts and is counted once as changed: 5 added, 4 removed
        // and 3 moved give 2, 1 and 3.
        const int a = std::max (0, (int) t.added.size() - moved), r = std::max (0, (int) t.removed.size() - moved);
        added += a;
        removed += r;
        changed += moved;
        for (const auto& n : t.added)
            cover (n);
        for (const auto& n : t.removed)
            cover (n);
        // Beyond eight chips a track still counts in the totals and the span above.
        if (a + r + moved == 0 || chips.size() >= 8)
            continue;
        const SongTrack* track = i < song.tracks.size() ? &song.tracks[i] : i < take.tracks.size() ? &take.tracks[i] : nullptr;
        const auto name = track != nullptr && track->name.isNotEmpty() ? track->name : juce::String ("track");
        chips.push_back ({ trackChipText (name, a, r, moved), track != nullptr ? trackColour (*track, (int) i) : trackColour (juce::String(), (int) i) });
    }

    juce::StringArray sections;
    for (const auto& s : take.sections)
        sections.add (s.name);

    bool differs = added != d.notesAdded || removed != d.notesRemoved || changed != d.notesChanged || props != d.propertyChanges
                   || chips.size() != d.trackChips.size();
    for (size_t i = 0; ! differs && i < chips.size(); ++i)
        differs = chips[i].text != d.trackChips[i].text;

    d.trackChips = std::move (chips);
    d.sectionNames = sections;
    d.notesAdded = added;
    d.notesRemoved = removed;
    d.notesChanged = changed;
    d.propertyChanges = props;
    if (first >= 0)
    {
        d.spanStartBeat = first;
        d.spanEndBeat = last;
        const int firstBar = (int) std::floor (take.beatToBar (first) + 1e-9) + 1;
        // Stepping back a hair keeps a note that ends on a bar line out of the next bar: in 4/4,
        // beats 0 to 4 are bar 1 alone.
        const int lastBar = (int) std::floor (take.beatToBar (std::max (first, last - 1e-6)) + 1e-9) + 1;
        d.spanLabel = spanLabelFor (firstBar, lastBar);
    }
    else
    {
        d.spanStartBeat = d.spanEndBeat = -1.0;
        d.spanLabel = {};
    }
    if (differs && animated)
    {
        d.flash = 1.0f;
        d.flashAt = now;
    }
}
} // namespace mivodaw::chat
