#pragma once
// An undo step: the song as reading its own text back would give it, kept as
// values rather than text. A step holds each track once and shares every
// track an edit did not touch with the step before it, so sixty steps of a
// large song cost little more than the song, and taking a step compares
// tracks instead of writing the song out. What the text would change (a
// number's last digits, values the file does not keep) is worked out per
// track only when a step is restored, and kept. Message thread.
#include "song/Song.h"
#include "studio/IndexRemap.h"
#include <memory>

namespace mivodaw::studio
{
class SongSnapshotData
{
public:
    // The song exactly as songFromVar would read songToText of the song the
    // step was taken of.
    Song song() const;
    // Makes `live` that song, copying only the parts that differ from it.
    void restoreInto (Song& live) const;

    // The song's number of tracks.
    size_t trackCount() const noexcept { return tracks.size(); }
    // Whether track i is held by the same value in both steps.
    bool sharesTrack (const SongSnapshotData& other, size_t i) const noexcept;

    // Who was soloed and which bus rows were muted when the step was taken.
    LaneMarks lanes;

private:
    const SongTrack& trackReadBack (size_t) const;
    const Song& metaAsReadBack() const;

    friend std::shared_ptr<const SongSnapshotData> makeSongSnapshot (const Song&, const SongSnapshotData*, LaneMarks);
    friend std::shared_ptr<const SongSnapshotData> readBackSnapshot (const Song&);

    struct Track
    {
        std::shared_ptr<const SongTrack> live;             // as the song held it
        mutable std::shared_ptr<const SongTrack> readBack; // as its text reads back, once worked out
    };
    std::shared_ptr<const Song> meta; // everything but the tracks, as the song held it
    std::vector<std::shared_ptr<Track>> tracks;
    mutable std::shared_ptr<const Song> metaReadBack;
    bool metaIsReadBack = false;
};

using SongSnapshot = std::shared_ptr<const SongSnapshotData>;

// A step of the song; tracks equal to those of `previous` (as held, or as
// read back) are shared with it. `lanes`: the lane state that goes with it.
SongSnapshot makeSongSnapshot (const Song&, const SongSnapshotData* previous = nullptr, LaneMarks lanes = {});

// A step of a song that was itself just read from its text (opened, or
// restored from a step): it already is as its text reads back.
SongSnapshot readBackSnapshot (const Song&);

// Gives the song's free-form values (kept keys, provenance, loop, clip
// tunings) their own deep copies, so a song copied from a step can be edited
// in place without reaching into the step.
void detachSharedValues (Song&);

// Makes `to` equal to `from`, copying only the tracks (and the rest of the
// song) that differ: an undo of a one-track edit copies one track.
void assignChangedParts (Song& to, const Song& from);

// A number as it reads back from the song text.
double numberAsWritten (double) noexcept;
} // namespace mivodaw::studio
