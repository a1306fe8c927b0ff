#pragma once
// The song document: songToVar / saveSong write it, songFromVar / loadSong
// read it. The same text is the song file, a pending take, a journal copy and
// an undo snapshot; two songs are equal exactly when their texts are equal.
#include "song/Song.h"

namespace mivodaw
{
//==============================================================================
// Writer

// The document of a song as a var tree (keys in the file's fixed order).
juce::var songToVar (const Song& song);

// The song's text: juce::JSON's multi-line layout (at most 15 decimal places),
// CRLF line ends. This is exactly what saveSong puts in the file. Empty, with
// one "[song] ..." line, when there is not enough memory to build it.
juce::String songToText (const Song& song);

// Writes the song's text to the file as UTF-8 without a byte-order mark, whole:
// into a temporary file beside the target that then replaces it, so a crash
// never leaves half a song. False (target untouched) when that fails, and
// for a file its owner marked read-only, and when the song is beyond the song limits below (more tracks, notes or clips
// than the reader takes, or a text longer than maxSongFileBytes): a song the
// program writes it can always open again. A refusal prints one
// "[song] not saved: ..." line and, when `whyNot` is given, puts the reason there.
bool saveSong (const Song& song, const juce::File& file, juce::String* whyNot = nullptr);
// The same for a song of the project root: a file that is a link leading out
// of `root` is not written through (whyNot says where it leads).
bool saveSong (const Song& song, const juce::File& file, juce::String* whyNot, const juce::File& root);

// Fragments shared with other parts of the program.
juce::var fxListToVar (const std::vector<SongFx>& chain);   // track and bus chains
juce::var autoToVar (const std::vector<SongAuto>& lanes);   // automation lanes
juce::var notesToVar (const juce::String& name, const std::vector<SongNote>& notes); // a banked take

//==============================================================================
// Reader

// Reads a song file. True: `song` now holds the file's song. False (missing,
// unreadable, empty, not JSON, beyond a limit below, a slot loop shorter than
// SongSlot::shortestLoopBeats, or no track): `song` is untouched. A file
// refused by a limit, by a slot's loop (or by running out of memory) is
// reported as one "[song] refused: ..." line on stderr naming the file, and
// `refusal` (when given) says why in a few words; it stays empty for the
// other failures.
bool loadSong (const juce::File& file, Song& song);
bool loadSong (const juce::File& file, Song& song, juce::String& refusal);
// The same for a song of the project root, opened only within it
// (base::ProducerFile::openInRoot): a link out of `root`, a pipe or a device
// is refused, `refusal` naming it. With no root (an empty file) as above.
bool loadSong (const juce::File& file, Song& song, juce::String& refusal, const juce::File& root);

// Fills `song` from a parsed document; every field is replaced whatever the
// result. True when the song ends with at least one track and reaches no
// further than maxSongBars (songPositionBreach).
bool songFromVar (const juce::var& document, Song& song);

// Parses song text (a file's content, an undo snapshot, a pending take) with
// the program's JSON reader within the song limits. Void when refused (one
// "[song] refused: ..." line) or not JSON.
juce::var parseSongText (const juce::String& text);

// Why a parsed song document is beyond the song limits (too many tracks, too
// many notes once its pattern clips are expanded, too many clips); empty when
// it is within them.
juce::String songLimitBreach (const juce::var& document);

// Why a parsed song document holds a slot loop shorter than
// SongSlot::shortestLoopBeats (naming the track, the slot and the length);
// empty when none does. loadSong refuses such a file.
juce::String slotLengthBreach (const juce::var& document);

// The same count for a song in memory, as the writer checks it before it
// writes: tracks, notes (the tracks', the patterns' and the slots') and clips.
juce::String songSizeBreach (const Song& song);

// The slot check for a song in memory.
juce::String slotLengthBreach (const Song& song);

// The song limits for a song in memory, the same the reader applies to a
// file: its reach (songPositionBreach), its size (songSizeBreach) and its
// launcher loops (slotLengthBreach). Empty when the song is one the writer
// saves and the reader opens again. Every hand edit, paste, drop, loop
// placement and take meets it before its change stays.
// With `changedTracks`, only those tracks' positions are read (the edit
// changed no other track of a song that was within the limits before).
juce::String songLimitBreach (const Song& song, const std::vector<int>* changedTracks = nullptr);

// Reads a song from UTF-8 bytes (a producer's file read through its guarded
// opener) within the song limits. False (the song untouched) with the reason
// when the bytes are not a song or break a limit (then `beyondLimit`, when
// given, is set); `what` names the source in the reason.
bool songFromBytes (const void* utf8, std::size_t numBytes, Song& song, const juce::String& what, juce::String& whyNot,
                    bool* beyondLimit = nullptr);

void fxListFromVar (const juce::var& list, std::vector<SongFx>& chain);   // appends
// The master chain's own rule (a "limiter" entry is the master limiter with
// its ceiling, types other than "eq" and "comp" are Faust effects); appends.
void masterListFromVar (const juce::var& list, std::vector<SongFx>& chain);
void autoFromVar (const juce::var& list, std::vector<SongAuto>& lanes);   // appends
std::vector<SongNote> notesFromVar (const juce::var& take);

//==============================================================================
// Limits that keep a hostile or broken file from exhausting the program.

// The largest song file read, in bytes.
constexpr std::size_t maxSongFileBytes = std::size_t (512) << 20;

// Deepest nesting of arrays and objects a song text may have. A song itself
// nests about eight levels; the rest is headroom for kept free-form values.
constexpr int maxSongNestingDepth = 256;

// Most tracks, most notes (once pattern clips are expanded; the tracks' own
// notes, the patterns' and the launcher slots' included) and most clips
// (audio clips, pattern placements and launcher slots, over the whole song)
// that loadSong accepts and saveSong writes. They agree with the file
// limit: every note the writer prints takes at most about 230 bytes (every
// number at its longest), a clip about 650 with a file path of 200
// characters, a track about 1.6 KB with ordinary names and chains, so a song
// at all three limits at once (some 505 MB) still fits in maxSongFileBytes. What the
// counts cannot see (long ids, names, kept free-form values) is caught by
// the writer's own size check before the old file is replaced.
constexpr int maxSongTracks = 10000;
constexpr juce::int64 maxSongNotes = 2000000;
constexpr juce::int64 maxSongClips = 50000;

// The furthest a song reaches, in bars: its lengthBars, and every start,
// length and end it holds (notes, audio clips, pattern clips and patterns,
// automation points, sections, tempo, meter and chord positions) as bars
// of its meter map, before or after its start. A song past it is refused
// by the reader and by every edit.
constexpr double maxSongBars = 100000.0;

// The first position of the song past maxSongBars, or that is no number,
// with what it is ("lengthBars 1e+09 is past the limit of 100000 bars");
// empty when the whole song is within it.
juce::String songPositionBreach (const Song&);

// The same after an edit that changed only these tracks of a song that was
// within the reach before: the song's own positions and those tracks'.
juce::String songPositionBreach (const Song&, const std::vector<int>& changedTracks);

// The same for one span an edit is about to place in the song (a pasted note
// or clip): its start, length or end past maxSongBars of the song's meter
// map, said as "<what> start 4e+09 beats is past the limit of 100000 bars".
juce::String spanPositionBreach (const Song&, const juce::String& what, double startBeat, double lengthBeats);

// How far songFromVar lets pattern clips expand, for callers that hand it a
// tree directly (loadSong refuses a song beyond maxSongNotes before that): a
// clip's repeats are lowered (to at least 1) so that one track gets at most
// notesPerTrack generated notes and the song at most notesPerSong; clips past
// the budget stay unexpanded, with one "[song] ... cut" line.
struct SongExpansionLimits
{
    juce::int64 notesPerTrack = maxSongNotes;
    juce::int64 notesPerSong = maxSongNotes;
};

// songFromVar with other expansion bounds.
bool songFromVar (const juce::var& document, Song& song, const SongExpansionLimits& expansion);
} // namespace mivodaw
