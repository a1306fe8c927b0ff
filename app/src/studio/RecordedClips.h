#pragma once
// What the engine captured on one lane during a recording, read after the
// transport stopped: MIDI clips with their passes and audio files with the
// beats their clips cover. Plain values; the engine link fills them and the
// recording's finishing steps turn them into song data.
#include <juce_core/juce_core.h>
#include <vector>

namespace mivodaw::studio
{
// One captured note: start in beats within its clip, length in beats, MIDI
// note number and velocity (0..127).
struct CapturedNote
{
    double start = 0.0, length = 0.0;
    int pitch = 60, velocity = 100;
};

// A captured MIDI clip: its start in the engine's beats (units of the
// meter's denominator) and its passes, oldest first (one pass unless it was
// looped).
struct CapturedMidiClip
{
    double startEngineBeats = 0.0;
    std::vector<std::vector<CapturedNote>> passes;
};

// A captured audio file and where its clip lies in song beats.
struct CapturedAudioClip
{
    juce::File file;
    double startBeat = 0.0, endBeat = 0.0;
};
} // namespace mivodaw::studio
