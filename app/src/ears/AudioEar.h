#pragma once
// The mic seat of the live jam: while the band plays, the room (a guitar, a
// voice at the default capture device) is recorded and followed by
// tools/audio_follow.py, which writes what it hears into the jam's
// human-notes file as the live inputs do, so the band follows the room.
// The ear runs in a process group of its own and is ended by that group's
// id: the follow tool and the recorder it started, nothing else. MIC is on
// only while the ear runs: a tool that cannot start, or that ends by
// itself, turns it off with one line.
//
// The ear meets the jam through its seat (studio/JamEarSeat): it reads the
// jam's facts there, the jam starts and stops it there, and MIC goes off
// through the header's side of it. Message thread.
#include "studio/JamEarSeat.h"
#include "studio/PanelContext.h"

namespace mivodaw::ears
{
using JamEarFacts = studio::JamEarFacts;

// The recording limit for a session of `seconds`.
double audioEarLimit (double seconds);

// The follow tool's arguments (each whole).
juce::StringArray audioEarCommand (const juce::File& root, const juce::File& micTake, const JamEarFacts&, double offsetBeat);

class AudioEar
{
public:
    AudioEar (studio::PanelContext&, const juce::File& projectRoot);
    // The window closing ends the ear's whole group, the recorder included.
    ~AudioEar() { stop(); }

    // Its own side filled at construction: start, stop and the MIC click.
    studio::JamEarSeat seat;
    std::function<juce::uint32()> nowMs;            // the millisecond counter (tests: a fake)

    // Starts the ear `offsetBeat` into a running jam (an ear running first stops).
    void start (double offsetBeat);
    // Ends the ear and what it started; harmless when none runs.
    void stop();
    // MIC clicked: on starts the ear at the jam's current beat (or leaves it
    // to the first phrase), off stops it.
    void toggle (bool on);
    // The pulse's look at a started ear: once its tool has ended by itself
    // (no recorder, no capture device, its time up), MIC goes off with one
    // line that says why, in the tool's own words.
    void poll();

    // The line of an ear whose tool ended by itself.
    static juce::String endedLine (int exitCode, const juce::String& output);

    juce::File micTakeFile;         // while an ear has been started
    juce::StringArray lastCommand;  // the arguments of the last start

private:
    studio::PanelContext& context;
    const juce::File root;
};
} // namespace mivodaw::ears
