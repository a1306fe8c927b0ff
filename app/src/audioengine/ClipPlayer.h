#pragma once
// The playback side of clips: what a clip turns into when a playback graph is
// built, and what it is handed on the audio thread for each block.
//
// Extension point for clip types: a Clip subclass implements
// Clip::createPlayer() and returns a ClipPlayer. Players are immutable
// descriptions of the clip for one graph; state that must survive graph
// rebuilds (a file reader's position, a stretcher) belongs in a reference-
// counted object shared by successive players of the same clip.
#include "MidiMessageArray.h"
#include "TempoSequence.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>

namespace mivodaw::audio
{
//==============================================================================
// The notes a track has sent to its instruments and who sent them. Every
// note-on and note-off the engine generates goes through it, so that a stop,
// seek, loop wrap, clip removal or graph rebuild can send the note-offs that
// would otherwise be lost. Audio thread only.
class NoteTracker
{
public:
    static constexpr std::uint64_t liveOwner = ~(std::uint64_t) 0; // injected and guide notes

    NoteTracker() noexcept { owners.fill (0); }

    // midiChannel is 1..16.
    std::uint64_t getOwner (int midiChannel, int note) const noexcept { return owners[index (midiChannel, note)]; }
    int getNumActive() const noexcept { return numActive; }

    // Sends a note-on (after a note-off when the note is already sounding).
    void noteOn (MidiMessageArray&, int midiChannel, int note, juce::uint8 velocity, double time, std::uint64_t owner) noexcept;
    // Sends a note-off if the note is sounding for this owner.
    void noteOff (MidiMessageArray&, int midiChannel, int note, double time, std::uint64_t owner) noexcept;
    // Follows a live message that is passed through as it is.
    void observeLiveMessage (const juce::MidiMessage&) noexcept;

    // Note-offs for everything an owner still holds.
    void releaseAllOwnedBy (MidiMessageArray&, std::uint64_t owner, double time) noexcept;
    // Note-offs for every note that a clip holds (live notes stay).
    void releaseAllClipNotes (MidiMessageArray&, double time) noexcept;

    // Note-offs for the clip notes for which pred (midiChannel, note, owner)
    // answers true.
    template <typename Pred>
    void releaseClipNotesWhere (MidiMessageArray& midi, double time, Pred&& pred) noexcept
    {
        if (numActive == 0)
            return;

        for (size_t i = 0; i < owners.size(); ++i)
        {
            const auto owner = owners[i];

            if (owner != 0 && owner != liveOwner && pred ((int) (i / 128) + 1, (int) (i % 128), owner))
            {
                midi.addMidiMessage (juce::MidiMessage::noteOff ((int) (i / 128) + 1, (int) (i % 128)), time);
                setOwner (i, 0);
            }
        }
    }

    template <typename Fn>
    void forEachClipNote (Fn&& fn) const noexcept
    {
        if (numActive == 0)
            return;

        for (int i = 0; i < 16 * 128; ++i)
            if (owners[(size_t) i] != 0 && owners[(size_t) i] != liveOwner)
                fn (i / 128 + 1, i % 128, owners[(size_t) i]);
    }

private:
    static size_t index (int midiChannel, int note) noexcept
    {
        return (size_t) (juce::jlimit (1, 16, midiChannel) - 1) * 128 + (size_t) (note & 127);
    }

    void setOwner (size_t i, std::uint64_t owner) noexcept;

    std::array<std::uint64_t, 16 * 128> owners;
    int numActive = 0;
};

//==============================================================================
// What a clip player gets for one block.
struct ClipRenderContext
{
    std::int64_t startSample = 0; // edit time of the block, in samples
    int numSamples = 0;
    double sampleRate = 44100.0;

    // The engine beats the block covers: from the beat of sample (start - 0.5)
    // to that of (start + numSamples - 0.5), continuous across contiguous blocks,
    // so that an event at beat b belongs to exactly one block: the one holding
    // the sample nearest to its time.
    double startBeat = 0.0, endBeat = 0.0;

    const TempoTable* tempo = nullptr;
    bool playing = false;
    bool rendering = false;
    bool contiguous = true; // false after a seek, a loop wrap or a start: readers must jump

    juce::AudioBuffer<float>* audio = nullptr; // the track's buffer (add into it)
    MidiMessageArray* midi = nullptr;
    NoteTracker* notes = nullptr;

    // Time stamp (seconds from the block start) of an engine beat inside the block.
    double timeStampForBeat (double beat) const noexcept
    {
        const auto s = timeToSample (tempo->toTime (beat), sampleRate) - startSample;
        return (double) juce::jlimit ((std::int64_t) 0, (std::int64_t) juce::jmax (0, numSamples - 1), s) / sampleRate;
    }
};

struct ClipPlayerBuildInfo
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool rendering = false;
};

class ClipPlayer
{
public:
    ClipPlayer (EditItemID id, TimeRange range) noexcept : clipID (id), time (range) {}
    virtual ~ClipPlayer() = default;

    const EditItemID clipID;
    const TimeRange time; // where the clip sits on the timeline

    // The edit time in which the player wants to be called: the clip's range
    // by default; a player that needs to run ahead of its clip (a stretcher's
    // pre-roll) or has no fixed place (a launched clip) answers a wider range.
    virtual TimeRange getRenderRange() const noexcept { return time; }

    // Called for every block that overlaps the render range while the
    // transport plays (and for the block that holds its end). Real-time safe.
    virtual void render (ClipRenderContext&) noexcept = 0;

    // The same content placed elsewhere: a launched clip plays its content
    // from a start (and up to an end) chosen while the transport runs. Clip
    // types that can be launched override it. Real-time safe.
    virtual void renderAt (ClipRenderContext&, TimeRange /*placement*/) noexcept {}

    // After a graph rebuild: whether a note this clip started is still part of
    // the (possibly edited) clip at the block's start, so that its note-off will
    // come. A note that is not gets its note-off at once.
    virtual bool isNoteStillSounding (int midiChannel, int note, const ClipRenderContext& rc) const noexcept
    {
        return isNoteStillSoundingAt (midiChannel, note, rc, time);
    }

    // The same for the content placed elsewhere (launched clips).
    virtual bool isNoteStillSoundingAt (int /*midiChannel*/, int /*note*/, const ClipRenderContext&, TimeRange /*placement*/) const noexcept { return false; }

    // A player that plays several clips (a track's launcher) answers for the
    // notes of each of them.
    virtual bool ownsNotesOf (std::uint64_t owner) const noexcept { return owner == clipID; }
    virtual bool isNoteStillSoundingFor (std::uint64_t /*owner*/, int midiChannel, int note, const ClipRenderContext& rc) const noexcept
    {
        return isNoteStillSounding (midiChannel, note, rc);
    }

    // The transport has stopped (the block after the last one it played).
    virtual void transportStopped() noexcept {}

    // MIDI messages this player may add to one block at most (for the
    // capacity the graph reserves).
    virtual int getMaxMidiMessagesPerBlock() const noexcept { return 0; }
};
} // namespace mivodaw::audio
