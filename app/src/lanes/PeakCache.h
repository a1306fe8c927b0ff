#pragma once
// The program-wide cache of waveform peaks. A lane asks for the peaks of an
// audio file and gets them at once: ready, failed, or pending while one
// worker thread decodes the file. A pending request names a component to
// repaint when the peaks arrive (held weakly: one deleted meanwhile is
// skipped). Files are opened only through the guarded reader, so a forged
// header ends failed at once instead of keeping the worker busy.
//
// The map, the entries and their waiter lists are touched on the message
// thread only; the worker decodes into its own copies and posts them back.
// The worker is stopped (a decode in flight is dropped) when the cache is
// deleted at shutdown, before the message loop ends.
#include "lanes/LanePaint.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>
#include <map>

namespace mivodaw::lanes
{
class PeakCache : private juce::DeletedAtShutdown
{
public:
    static constexpr int binCount = 1024;
    static constexpr int blockSamples = 65536;

    PeakCache();
    ~PeakCache() override;

    // Message thread. Never waits for a decode. `requester` (may be null)
    // is repainted when a pending decode ends.
    std::shared_ptr<Peaks> peaksFor (const juce::File&, juce::Component* requester);

    // The version stamp of a file: last-modified ms XOR (size << 20); -1 when missing.
    static juce::int64 stampOf (const juce::File&);

    // Any thread. Decodes the left channel of a file into `binCount` bins (state 1), or
    // fails (state -1). `shouldStop` is asked between blocks.
    struct Decoded
    {
        std::vector<float> bins;
        double lengthSeconds = 0.0;
        int state = -1;
    };
    static Decoded decode (const juce::File&, juce::AudioFormatManager&, const std::function<bool()>& shouldStop);

    // Stops the worker (a decode in flight is dropped; its result is never delivered).
    void stop();

    // Decodes queued and not yet delivered, and decodes that ran on the message thread.
    int pendingDecodes() const noexcept { return inFlight; }
    int decodesOnMessageThread() const noexcept { return onMessageThread; }

    JUCE_DECLARE_SINGLETON (PeakCache, false)

private:
    struct Alive;
    void deliver (const std::shared_ptr<Peaks>&, Decoded, const juce::File&, bool proof);

    std::map<juce::String, std::shared_ptr<Peaks>> entries;
    juce::AudioFormatManager formats;
    juce::ThreadPool pool { 1 };
    std::shared_ptr<Alive> alive;
    int inFlight = 0, onMessageThread = 0;
};
} // namespace mivodaw::lanes
