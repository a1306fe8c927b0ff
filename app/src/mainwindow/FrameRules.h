#pragma once
// The window frame's small rules as plain functions: what the title, the
// status line and the machine readouts say, the start-up notices, the audio
// buffer request, the stall guard and the scheduled jam start. Each is a
// function of its inputs so it is tested without a window.
#include "header/HeaderReadouts.h"
#include "header/MachineReadouts.h"
#include "studio/StallGuard.h"
#include <juce_core/juce_core.h>
#include <functional>
#include <optional>

namespace mainwindow
{
// The window's title is the header's (header/HeaderReadouts.h).
using header::windowTitleText;

// The status line's machine text and the strip's device readouts are the header's (header/MachineReadouts.h).
using header::statusLineText;
using header::DeviceReadouts;
using header::deviceReadouts;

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

// The transport stall guard is the services' (studio/ServiceWatches.h).
using mivodaw::studio::StallGuard;
using mivodaw::studio::stallActivityLine;
using mivodaw::studio::stallErrorLine;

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
