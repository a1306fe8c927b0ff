#pragma once
// The ears tap: copies every block of the master mix into a lock-free ring on
// the audio thread; its own consumer thread ("mivodaw-ears") drains the ring
// about ten times a second, measures it, appends one line to ears.jsonl in the
// exchange folder and keeps the last 60 seconds as a room log that can be
// written to a WAV file. The audio thread never waits for the consumer: what
// does not fit the ring is dropped.
#include "EarsMeasure.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <functional>
#include <vector>

namespace mivodaw::plugins
{
struct EarsDeviceStats
{
    int xruns = 0;
    double cpu = 0.0; // share of the callback's time budget in use
};

class EarsTap : private juce::Thread
{
public:
    static constexpr int ringCapacity = 1048576; // floats: 524288 stereo frames

    EarsTap();
    ~EarsTap() override;

    // The device figures each line carries (consumer thread); default zeros.
    void setStatsSource (std::function<EarsDeviceStats()> source);

    // ---- message thread, or the render thread offline (initialise) ---------
    // Stores the rate, reads MIVODAW_EARS_STALL_MS and MIVODAW_EARS_DEBUG,
    // resolves the exchange folder and starts the consumer (unless told not to:
    // tests drive cycles by hand).
    void initialise (double sampleRate, bool startConsumer = true);
    // The project root the measurement file goes under (the engine's).
    juce::File projectRoot;
    // Stops the consumer (20 s at most), folds the ring into the room log and
    // writes the MIVODAW_ROOMLOG_DUMP file when that is set.
    void deinitialise();

    // ---- message thread -----------------------------------------------------
    // Asks the consumer for a room-log dump; poll dumpStatus for 2 (written) or 3 (failed).
    void requestDump (const juce::File& file, double seconds);

    // ---- audio thread -------------------------------------------------------
    void pushBlock (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples, bool playingOrRendering,
                    double editSeconds, double editBeats) noexcept;

    // ---- any thread: the newest k floats (left/right pairs), oldest first ----
    // A sample may be replaced by a newer one while it is copied.
    void readNewest (float* out, int floats) const noexcept;

    // One consumer cycle without the wait (the thread's body calls it; tests
    // call it directly with the consumer not started).
    void runCycle (juce::int64 nowMs);
    // Writes the newest `seconds` (1..60) of the room log as a 24-bit WAV.
    void dumpRoomLog (const juce::File& file, double seconds);

    const juce::File& getEarsFile() const noexcept { return lineLog.getFile(); }
    int getLineCount() const noexcept { return lineLog.getLineCount(); }
    int getStallMs() const noexcept { return stallMs; }
    bool isConsumerRunning() const { return isThreadRunning(); }

    // Read by the main window.
    std::vector<float> ringData;
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<double> editSeconds { 0.0 }, editBeats { 0.0 };
    std::atomic<bool> playing { false };
    std::atomic<int> writeHead { 0 };
    std::atomic<std::int64_t> roomValid { 0 };
    std::atomic<int> dumpStatus { 0 }; // 0 idle, 1 pending, 2 written, 3 failed

private:
    void run() override;
    void appendToRoomLog (const float* data, size_t count, double rate);
    void drainRing (std::vector<float>& into);

    juce::AbstractFifo ringFifo { ringCapacity };
    bool debug = false;
    EarsLineLog lineLog;
    std::function<EarsDeviceStats()> statsSource;

    std::vector<float> roomLog;
    size_t roomWriteIndex = 0;
    double roomRate = 0.0;

    std::atomic<bool> dumpRequested { false };
    juce::CriticalSection dumpLock;
    juce::File dumpFile;
    double dumpSeconds = 60.0;
    bool consumerKilled = false;
    int stallMs = 0;

    // consumer-cycle state (one thread run)
    std::vector<float> scratch;
    EarsBands bands;
    juce::int64 lastSilentMs = 0;
    int debugCount = 0;
};

// MIVODAW_EARS_STALL_MS: the leading integer clamped to 0..20000 (no digits read 0).
int parseEarsStall (const juce::String& text);
} // namespace mivodaw::plugins
