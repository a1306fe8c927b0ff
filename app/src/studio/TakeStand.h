#pragma once
// The take on the stand: the agent's proposal (a whole song) under review,
// whether it is heard instead of the song, and the partial take the agent
// streams while the user listens live. The review itself (verdicts, hunks,
// audition) belongs to the takes issue; this holds the state every service
// reads to know which song is on show. Message thread.
#include "song/Song.h"
#include <map>
#include <set>

namespace mivodaw::studio
{
class TakeStand
{
public:
    Song takeSong;               // the pending take
    bool hasPendingTake = false; // a take is on the stand
    bool auditioningTake = false; // the engine plays the take instead of the song
    bool listeningTake = false;   // listen-live mode plays the take too
    bool takeStreaming = false;   // takeSong holds a partial take being streamed
    bool takeSwapPending = false; // a newer partial take waits for the next bar line
    double lastListenBeat = 0.0;  // playhead beat at the previous live-listen tick
    int takeAuditionBar = 0;

    // The notes the last merge brought in (note keys per track name) and when.
    std::map<juce::String, std::set<juce::String>> mergedNotes;
    juce::uint32 mergedAtMs = 0;

    // Whether the engine plays the take.
    bool takeHeard() const noexcept { return auditioningTake || listeningTake; }

    // The song on show: the take while it is heard, else `song`.
    const Song& songOnShow (const Song& song) const noexcept { return takeHeard() ? takeSong : song; }
};

// Whether a streamed take may be swapped in now: only on a bar line or at a
// loop wrap, so the listener never hears a change in the middle of a bar.
// Due when the playhead jumped back more than half a beat, or when the bars
// (over the take's meter map, rounded down) of the last and the current
// playhead differ.
bool liveSwapDue (const Song& take, double lastListenBeat, double playheadBeat);
} // namespace mivodaw::studio
