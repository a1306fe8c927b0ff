#pragma once
// What changed between two songs, in plain words: the song-level lines and,
// per track position, the lines and the notes that came, went and moved.
#include "song/Song.h"

namespace mivodaw
{
struct NoteMove
{
    SongNote before; // the removed note
    SongNote after;  // the added note it was matched to
};

struct TrackChanges
{
    std::vector<SongNote> added;   // new track's notes whose key the old track lacks
    std::vector<SongNote> removed; // old track's notes whose key the new track lacks
    std::vector<NoteMove> moved;   // removed notes matched to a nearby added note of the same pitch
    juce::StringArray lines;
    std::vector<SongAuto> automation; // the new track's lanes when its automation changed
};

struct SongChanges
{
    std::vector<TrackChanges> tracks; // one entry per track position of the longer song
    juce::StringArray lines;          // song-level lines
};

// Compares the song on show (`before`) with a proposal (`after`). Tracks are
// paired by position.
SongChanges describeSongChanges (const Song& before, const Song& after);

// The identity of a note: start x 1000, pitch, len x 1000 and vel x 100, each
// rounded, joined by ":" ("1500:60:250:80"). Equal keys mean the same note.
juce::String noteKey (const SongNote& note);

// The same identity as numbers, for sets and lookups that need no text:
// two notes have equal ids exactly when their keys are equal.
struct NoteId
{
    juce::int64 start = 0, len = 0, vel = 0;
    int pitch = 0;

    bool operator== (const NoteId&) const = default;
    bool operator< (const NoteId& o) const noexcept
    {
        return start != o.start ? start < o.start : pitch != o.pitch ? pitch < o.pitch : len != o.len ? len < o.len : vel < o.vel;
    }
};
NoteId noteId (const SongNote& note);
// The id a key stands for; false when the text is no key noteKey makes.
bool noteIdFromKey (const juce::String& key, NoteId& id);

// Text helpers of the summary. The signatures are compared, the texts shown.
juce::String compactNumber (double value); // 2 decimals, trailing zeros and "." dropped
juce::String fxChainSignature (const std::vector<SongFx>& chain);
juce::String busesSignature (const std::vector<SongBus>& buses);
juce::String automationSignature (const std::vector<SongAuto>& lanes);
juce::String audioClipsSignature (const std::vector<SongAudioClip>& clips);
juce::String sourceSignature (const SongTrack& track);
juce::String fxChainText (const std::vector<SongFx>& chain);      // "reverb+eq"
juce::String automationText (const std::vector<SongAuto>& lanes); // "pan(3),gainDb(2)"
juce::String sendsText (const std::vector<SongSend>& sends);      // "verb-6.0,dly-12.0"
} // namespace mivodaw
