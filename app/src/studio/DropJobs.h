#pragma once
// Audio dropped on the arrangement lands after a listen: the tempo probe
// (tools/loop_bpm.py, a child process) reports the file's tempo and whether
// it is a whole-bar loop, and the clip is placed warped or raw. A file the
// program cannot read is decoded first (the media decoder's jobs, stage 0);
// a decoded file goes on to the probe (stage 1). The drop clock polls the
// jobs every 150 ms while any is pending; each stage is killed after 180 s.
//
// Every job belongs to the song it was dropped on: when another song is
// open by the time it finishes, it is dropped with a transcript line rather
// than landing in a song it was never meant for. Message thread.
#include "agentlink/MediaDecode.h"
#include "studio/SongSession.h"
#include <juce_events/juce_events.h>
#include <map>

namespace mivodaw::studio
{
// The probe's answer; all zero and false for none.
struct LoopProbe
{
    double bpm = 0.0, confidence = 0.0, bars = 0.0;
    bool fromName = false, loopLike = false;
};

// The JSON object from the output's first "{" (the whole output without
// one); anything but an object gives the empty answer.
LoopProbe parseLoopProbe (const juce::String& output);

// MIVODAW_NO_WARP_PROBE, or a snapshot run without MIVODAW_SNAP_WARPDROP.
bool warpProbeOff();

class DropJobs : private juce::Timer
{
public:
    DropJobs (SongSession&, MediaDecoder&);
    ~DropJobs() override;

    static constexpr int clockMs = 150;
    static constexpr juce::uint32 stageLimitMs = 180000;

    juce::File root;   // the project root (tools/loop_bpm.py)
    juce::String python { "python3" };
    // The root and the project's own python under it.
    void setProjectRoot (const juce::File&);
    std::function<juce::uint32()> nowMs;   // empty: theme::nowMs()
    // Lands the file (the placement): the dropped file, the file to
    // reference, the target lane (-1 none) and beat, the answer.
    std::function<void (const juce::File& source, const juce::File& audio, int lane, double beat, const LoopProbe&)> place;

    // [python, <root>/tools/loop_bpm.py, <full path>]: one argument each.
    juce::StringArray probeCommand (const juce::File& audio) const;

    // A readable file dropped on lane `lane` (-1 none) at `beat`: probed,
    // or placed at once when probing is off or the probe cannot start.
    void probeLoopTempo (const juce::File& source, const juce::File& audio, int lane, double beat);

    // The decoder just started a job: tie it to the open song, start the clock.
    void decodeStarted();

    // An audio file dropped on lane `lane` (-1 none) at `beat`, which moves
    // back to the start of its bar: probed when the program reads it (or its
    // decoded copy), else decoded first; without ffmpeg an error card
    // "can't read <name> (install ffmpeg for mp3/m4a)".
    void importAudio (const juce::File& file, int lane, double beat);
    std::function<bool (const juce::File&)> exists; // the decoder's program lookup (tests)

    // One pass over the jobs (the clock's tick).
    void poll();

    bool clockRunning() const { return isTimerRunning(); }
    size_t pending() const { return decoder.jobs.size(); }

private:
    void timerCallback() override { poll(); }
    void startClock();
    juce::uint32 now() const;
    void drain (DropJob&);
    int laneNamed (const juce::String& trackName) const;
    bool startProbe (DropJob&);

    struct Extra
    {
        juce::String song;        // the song file the drop was made on
        juce::MemoryBlock output; // the probe's standard output so far
    };
    Extra& extraOf (const DropJob&);

    SongSession& session;
    MediaDecoder& decoder;
    std::map<const base::ChildProcess*, Extra> extras;
};
} // namespace mivodaw::studio
