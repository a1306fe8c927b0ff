#pragma once
// Dropped media the program cannot read itself, decoded in the background by
// ffmpeg into a 44.1 kHz stereo WAV of the media folder: the decoded name (the
// same unchanged file always gives the same target), the work file ffmpeg
// writes, the choice of the ffmpeg program, its argument vector, and the
// decode job that the drop clock later finishes. Message thread.
#include "base/ChildProcess.h"
#include "song/Song.h"
#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include <vector>

namespace mivodaw
{
// The dropped file's name without extension, lower-cased, keeping only
// a-z, 0-9, "_" and "-" ("audio" when nothing is left).
juce::String decodedBaseName (const juce::File& source);

// h = 31 h + code point over the text, in 32-bit two's complement.
juce::uint32 textHash32 (const juce::String& text);

// songs/media/<base>_<hex hash of path + modification ms>.wav under the root.
juce::File decodedTargetFor (const juce::File& projectRoot, const juce::File& source);

// <target without extension>.part.wav beside the target.
juce::File decodeWorkFile (const juce::File& target);

// The ffmpeg argument vector: the first of /usr/bin/ffmpeg,
// /usr/local/bin/ffmpeg, /opt/homebrew/bin/ffmpeg that exists, else
// "/usr/bin/env" "ffmpeg" when env exists, else no program (an empty first
// argument, which the child process leaves out); then -loglevel error
// -nostats -y -i <source> -ar 44100 -ac 2 <work file>.
juce::StringArray ffmpegDecodeCommand (const juce::File& source, const juce::File& work,
                                       const std::function<bool (const juce::File&)>& exists = {});

// One background job of a dropped file (kind 0 decodes; 1 is a loop's tempo
// probe, which the drop clock owns).
struct DropJob
{
    std::unique_ptr<base::ChildProcess> process;
    juce::File source, part, target;
    juce::String trackName;
    double beat = 0;
    juce::uint32 started = 0;
    int kind = 0;
};

class MediaDecoder
{
public:
    std::vector<DropJob> jobs;

    // What the decode start says; each may be empty.
    std::function<void (const juce::String&)> showStatus;
    std::function<void (int level, const juce::String&)> notify;
    std::function<void()> startDropClock; // the drop clock at 150 ms when it is not running
    std::function<bool (const juce::File&)> exists; // ffmpeg's locations (tests)
    std::function<juce::uint32()> nowMs;

    // Starts the decode of a dropped file onto track `trackIndex` of the song
    // (none when out of range) at `beat`. Refused with "already decoding ..."
    // while a job has the same target.
    void decodeMedia (const juce::File& projectRoot, const Song& song, const juce::File& source, int trackIndex, double beat);
};
} // namespace mivodaw
