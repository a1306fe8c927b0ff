#pragma once
// Writing a song track's notes into an engine MIDI clip. Each note passes a
// deterministic play-chance filter, the round-robin remap of a sample kit,
// swing and the song-beat to engine-beat conversion; velocities go out as
// plain 7-bit values or as 14-bit values carried by controller 88 before
// each note (MIVODAW_VEL14, on unless "0"). The notes become one item list in
// the engine's playing order, which replaces the clip's content in one step
// (MIVODAW_BULK_MIDI, on unless "0"; off: item by item through the clip's
// note list, giving the same clip). Both switches are read once per process.
// Message thread.
#include "audioengine/MidiClip.h"
#include "bridge/SampleKit.h"
#include "song/Song.h"

namespace mivodaw
{
// The process-wide switches (read once, on first use).
bool bulkMidiEnabled();
bool fourteenBitVelocityEnabled();

// The play-chance draw of note i (its index in its list): r in 0..1; the note
// plays when its chance is above r (chance >= 0.999 always, <= 0.001 never).
double notePlayChanceDraw (int index, int pitch, double start);
bool notePlays (int index, const SongNote&);

// A note start after swing (the song's swing grid and amount).
double swungStart (const Song&, double start);

// Velocities: the 14-bit value of a 0..1 velocity, the controller-88 value
// that carries its low 7 bits, and the note velocity that goes with it.
struct NoteVelocity
{
    int noteVelocity = 1;     // 1..127
    int controllerValue = -1; // controller 88 value, -1 with 7-bit velocities
};

NoteVelocity noteVelocityFor (double velocity, bool fourteenBit);

// Appends one note (after its controller, with 14-bit velocity) to a
// sequence tree (audio::makeMidiSequenceState); start and length are in the
// clip's beats.
void appendSequenceNote (juce::ValueTree& sequence, int pitch, double start, double length, double velocity);

// A note, or the controller 88 that carries the low bits of its velocity.
using SequenceItem = audio::MidiItem;

// The items a track's notes become (chance, kit remap, swing, engine beats),
// in the engine's playing order.
std::vector<SequenceItem> trackSequenceItems (const Song&, const SongTrack&, const KitNoteMap* kitNotes);

// Puts items (in playing order) into a clip in place of what it held: in one
// step, or item by item through the clip's note list. Both give the same clip.
enum class MidiFillPath { bulk, itemByItem };
void putItemsInClip (audio::MidiClip&, const std::vector<SequenceItem>&, MidiFillPath);

// Writes every surviving note of the track into the clip (replacing what it held).
void fillMidiClip (audio::MidiClip&, const Song&, const SongTrack&, const KitNoteMap* kitNotes);

// A launcher slot's notes: chance and swing, no kit remap and no engine-beat
// conversion (slot beats are written as they are). The clip is new.
void fillSlotClip (audio::MidiClip&, const Song&, const SongSlot&);
} // namespace mivodaw
