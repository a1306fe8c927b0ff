#pragma once
// The chord vote: for a song that holds no chord symbols, tools/chordvote.py
// names one chord per bar from the notes that sound there, and the chord
// lane shows them. The tool runs as a child process (its output drained),
// polled every 150 ms on the window's pulse; each new vote counts a new
// generation, so a poll of an older vote does nothing. A vote still running
// at its 81st poll is killed. Message thread.
#include "agentlink/PipeDrain.h"
#include "base/ChildProcess.h"
#include "song/Song.h"

namespace mivodaw
{
class ChordVote
{
public:
    static constexpr juce::uint32 pollMs = 150;
    static constexpr int maxPolls = 80;

    ~ChordVote();

    base::ChildProcess process;
    PipeDrain drain;
    juce::uint32 generation = 0;

    // Kills a vote that still runs and starts
    // [python, <root>/tools/chordvote.py, <song name>, "--all"] (one argument
    // each); true when it started. No tool, no name or no start: nothing.
    bool start (const juce::File& projectRoot, const juce::String& python, const juce::String& songName, juce::uint32 now);

    enum class Step
    {
        idle,    // no vote waits
        waiting, // the tool still runs (or the poll is not due yet)
        ended    // the vote is over: `chords` holds what it found (nothing when it was killed or said nothing usable)
    };
    // One pulse tick at `now`: polls when a poll is due.
    Step tick (juce::uint32 now, std::vector<SongChord>& chords);

    // The poll itself, for a vote of `forGeneration` at its `retry`th poll
    // (from 0): stale votes are idle; a running tool is polled again (or
    // killed once the count passes maxPolls).
    Step poll (juce::uint32 forGeneration, int retry, std::vector<SongChord>& chords);

    // The chords of the output's last "CHORDS_JSON " line: its "chords" list
    // of {"bar": n (from 1), "chord": text} objects, in bar order; entries
    // without a bar from 1 up to the song reach, or whose text (at most 32
    // characters) is no chord symbol ("N.C."), are left out.
    static std::vector<SongChord> parseChords (const juce::String& output);

    // The chords the vote found for the song, shown while the song has none of its own.
    juce::String votedSong;
    std::vector<SongChord> voted;

private:
    bool pending = false;
    int retries = 0;
    juce::uint32 nextPollMs = 0;
};
} // namespace mivodaw
