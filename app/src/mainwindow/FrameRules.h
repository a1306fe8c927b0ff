#pragma once
// The window frame's small rules as plain functions: what the title, the
// status line and the machine readouts say, the start-up notices, the audio
// buffer request, the stall guard and the scheduled jam start. Each is a
// function of its inputs so it is tested without a window.
#include <juce_core/juce_core.h>
#include <functional>
#include <optional>

namespace mainwindow
{
// "● " while an autosave is pending, the song name (or "MIVO DAW"), then
// " — <bpm>bpm" (an integer within 0.05 of it, else one decimal) when the bpm
// is above 0, " <key>" when there is one, and " — MIVO DAW".
juce::String windowTitleText (bool savePending, const juce::String& songName, double bpm, const juce::String& key);

// "A minor · 4/4 · 48k·256": the key, the edit's first time signature, the
// device rate and block; parts that are missing are left out.
juce::String statusLineText (const juce::String& key, int numerator, int denominator, double sampleRate, int blockSize);

// "48k · 256" and "5.3 ms" for a device; both empty without a rate or block.
struct DeviceReadouts
{
    juce::String rateText, latencyText;
};
DeviceReadouts deviceReadouts (double sampleRate, int blockSize);

// MIVODAW_BUFFER: its leading integer when above 63; nothing otherwise.
std::optional<int> bufferSizeRequest (const std::optional<juce::String>& text);

// The chat panel's knowledge status from skills/registry.json's text:
// "<n> skills - KG online" for an object "skills" with n >= 1 keys, else "KG online".
juce::String knowledgeStatusText (const juce::String& registryText);

// Whether the producer-login notice is due: no ~/.claude folder, no
// agent/.byok, no ANTHROPIC_API_KEY text and no ~/.codex/auth.json.
bool loginNoticeDue (const juce::File& home, const juce::File& projectRoot, const juce::String& apiKey);

// The start-up notices of the chat, in order.
extern const char* const readyNotice;
extern const char* const loginNotice;
juce::String welcomeNotice();

// The probe line: [audioprobe] {"open":true,"output":"<name>"}.
juce::String audioProbeLine (bool deviceOpen, const juce::String& outputName);

// The transport stall guard: run every eighth tick while an edit exists. A
// position that does not move while playing is reported once, on the eighth
// unmoved check; moving again (or stopping) re-arms it.
struct StallGuard
{
    double stallLastPos = -1.0;
    int stallChecks = 0;
    bool stallReported = false;

    // True when this check reports the stall.
    bool check (bool playing, double position);
};

// The lines a stall report writes: the activity line and the standard-error line.
juce::String stallActivityLine (const juce::String& flight);
juce::String stallErrorLine (const juce::String& flight);

// Whether a jam scheduled at `startBeat` starts now: transport stopped, a
// negative playhead, the start reached (within 0.02), or more than 4.5
// beats before it; inside the last 4.5 beats it waits.
bool jamStartDue (double startBeat, bool playing, double playheadBeat);

// The play-edit window the play bench arms with its live edit: while armed
// (start in high-resolution ticks, not 0) every tick's own cost counts; the
// 45th tick answers "PLAYEDIT tick max=<ms>ms over 45 ticks (<window> ms
// window)" and closes the window. Empty for every other tick.
struct PlayEditWindow
{
    juce::int64 start = 0;
    double maxMs = 0.0;
    int ticks = 0;
};
juce::String playEditTick (PlayEditWindow&, double tickMs, double windowMs);
} // namespace mainwindow
