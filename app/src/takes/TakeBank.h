#pragma once
// A lane's banked takes: the earlier passes of a loop recording kept under
// the track's "takes" key ({"name", "notes"} each, in order). The takes menu
// lists them; a banked take can be made live (the live notes are banked in
// its place) or comped into the live notes over a span of bars. Plain
// functions from a song to a new song and the status line.
#include "song/Song.h"
#include <vector>

namespace mivodaw::takes
{
// The bank of a track: its "takes" entries (none when the key is missing or
// not an array).
juce::Array<juce::var> bankedTakes (const SongTrack&);
// The track's banked takes become these (the track's other stored keys stay).
void setBankedTakes (SongTrack&, const juce::Array<juce::var>&);
// "take <position + 1>" for an entry without a name.
juce::String bankedTakeName (const juce::var& take, int position);
int bankedNoteCount (const juce::var& take);

// "<first>-<last>" bars of a beat span, 1-based, over the song's meter map.
juce::String barSpanText (const Song& meterSong, double from, double to);

struct TakesMenuItem
{
    enum Kind
    {
        header,
        live,  // disabled
        swap,  // make the take live
        comp   // comp the loop's bars from the take
    };
    Kind kind = header;
    juce::String text;
    int take = -1;
};

// The takes menu of a track; empty when it has no bank. Comp items only when
// the loop is a valid range (end after start, start not negative).
std::vector<TakesMenuItem> takesMenuItems (const Song& song, int track, const Song& meterSong, double loopStart, double loopEnd);
juce::String noBankedTakesText (const juce::String& trackName);

struct BankEdit
{
    bool changed = false;
    Song song;
    juce::String status;
};

// The take becomes the lane's notes (sorted by start); the live notes are
// banked at the end as "take <N + 1> (was live)". Unchanged when an index
// or the bank is missing.
BankEdit swapLaneTake (const Song& song, int track, int take);

// The take's notes starting in [from, to) replace the live notes starting
// there (both read with a 1e-6 beat tolerance); the take stays banked.
BankEdit compTakeBars (const Song& song, int track, int take, double from, double to, const Song& meterSong);

} // namespace mivodaw::takes
