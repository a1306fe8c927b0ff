#pragma once
// The live jam's player as the window's feeds read it: its phrases (each a
// length in samples), the phrase playing and the offset into it. The live-play
// work fills it from the jam tool's audio; until then the window holds none.
// The playing side writes the position under the spin lock (a try-lock on
// the audio thread, which never waits); the message thread reads it under
// the same lock.
#include <juce_core/juce_core.h>
#include <atomic>
#include <vector>

struct JamPlayer
{
    juce::SpinLock lock;
    std::vector<double> phraseSamples; // guarded by lock
    int phraseIndex = 0;               // guarded by lock
    double sampleOffset = 0.0;         // guarded by lock
    std::atomic<bool> running { false };
};
