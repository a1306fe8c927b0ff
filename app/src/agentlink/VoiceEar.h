#pragma once
// Voice input as plain logic, the state behind the mic button: the gestures
// (click toggles, a 360 ms hold talks until released, a click while words
// are still being transcribed cancels them), switching voice mode on and
// off, the hard abort, the 24 Hz tick over the take's newest bytes (level,
// utterance onset and end, interim and final slices, the silent-microphone
// warning, the stalled recorder, the take's recycle), the slices sent to the
// speech-to-text server and their results. The button paints it and routes
// gestures to it; tests drive it with a fake clock and synthetic PCM.
// Message thread, but each slice job runs on a thread of its own with copies
// and hands its result back through a posted message.
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace mivodaw
{
class VoiceEar
{
public:
    static constexpr int tickMs = 41;
    static constexpr int onsetTicks = 5;
    static constexpr std::int64_t preRollBytes = 24000;
    static constexpr int endQuietTicks = 25;         // more than this ends an utterance
    static constexpr std::int64_t cutSpeaking = 704000, cutPausing = 448000;
    static constexpr std::uint32_t sendGapMs = 2500, silenceCheckMs = 3500, stallMs = 2200;
    static constexpr std::int64_t recycleBytes = 39845888;
    static constexpr int finalWaitMs = 30000, interimWaitMs = 6000, oneShotWaitMs = 20000;

    VoiceEar();
    ~VoiceEar();

    // The owner's sinks; each may be empty.
    std::function<void (const juce::String&)> onPartial;
    std::function<void (int id)> onCommit;
    std::function<void (int id, const juce::String&)> onWords;
    std::function<void (const juce::String&)> onMessage;
    std::function<void()> onStateChanged;

    // Seams: the clock, the recorder's (re)start (kills a running one first;
    // true when it records or MIVODAW_VOICE_FAKEREC holds), the 24 Hz timer,
    // the slice job's thread, a repaint.
    std::function<std::uint32_t()> nowMs;
    std::function<bool()> startRecorder;
    std::function<void (bool run)> setTimer;
    std::function<void (std::function<void()>)> launchJob;
    std::function<void()> repaint;
    std::function<juce::String()> findSource;

    juce::File root, ipcDir, takeFile;
    juce::String recorderLabel;
    base::ChildProcess recorder, sttServer;
    bool timerRunning = false;

    // State (initial values as when the button is built).
    bool holdMode = false, swallowClick = false, voiceOn = false;
    std::uint32_t pressTime = 0;
    int vadState = 0, pendingSlices = 0;
    std::int64_t scanPos = 0, uttStart = -1, lastSize = 0;
    std::uint32_t modeStartMs = 0, lastSendMs = 0, lastGrowthMs = 0;
    float meter = 0, noiseFloor = 0.004f, peakRms = 0;
    int loudTicks = 0, quietTicks = 0, ticksSinceInterim = 0, interimCount = 0;
    int shownId = 0, inFlightId = -1;
    bool silenceWarned = false, restartTried = false;
    std::atomic<int> sliceCounter { 0 }, generation { 0 };

    //==============================================================================
    // Gestures.
    void pressed();
    // The check 360 ms after a press, carrying that press's time.
    void holdCheck (std::uint32_t carriedPressTime, bool mouseStillDown);
    void released();
    void clicked();

    void setVoiceMode (bool on);
    void abortVoice (bool announce);

    // The timer's tick.
    void tick();

    //==============================================================================
    // Slices.
    void sendSlice (std::int64_t start, std::int64_t end, bool final);

    struct SliceJob
    {
        int id = 0, generation = 0;
        bool final = false;
        juce::File slice, root, ipcDir;
    };
    struct SliceResult
    {
        int id = 0, generation = 0;
        bool final = false, ok = false;
        juce::String text, error;
    };

    // The job's body: waits for the server's answer (30 s final, 6 s
    // interim), else for a final slice runs the one-shot tool (20 s for the
    // whole run); deletes the slice files. Any thread; touches only files.
    static SliceResult runSliceJob (const SliceJob&, int finalWait = finalWaitMs, int interimWait = interimWaitMs);

    void handleResult (const SliceResult&);

private:
    void say (const juce::String& m) { if (onMessage) onMessage (m); }
    void changed() { if (onStateChanged) onStateChanged(); if (repaint) repaint(); }
    void timer (bool run);
    void stopRecorder();
    bool recycleTake();
    bool watchGrowth (std::int64_t size, std::uint32_t now);
    void utteranceTick (bool loud, std::int64_t size, std::uint32_t now);
    float measureNewBytes (std::int64_t size);

    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (VoiceEar)
};
} // namespace mivodaw
