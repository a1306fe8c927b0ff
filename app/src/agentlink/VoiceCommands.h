#pragma once
// How voice input's two child processes start, from argument vectors (no
// shell sees a device name or a path): the recorder, a capture program whose
// output the program itself opens on the take file (truncated, so every
// start begins a new take), and the speech-to-text server with
// MIVODAW_STT_IDLE_S in its environment and its output appended to
// voice_ear.log. Also the warm-up rules and the routing of "[voice] "
// messages. Message thread.
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw
{
struct RecorderCommand
{
    juce::StringArray argv;
    base::ChildProcess::Output output = base::ChildProcess::Output::nullDevice;
    juce::File outputFile; // the take, when the program writes to its standard output
    juce::String label;    // "parec" [" <- " source], "arecord" or "ffmpeg"
};

// parec when /usr/bin/parec exists (with --device=<source> when a capture
// source was found), else arecord when /usr/bin/arecord exists, else ffmpeg
// (which is given the take as its output argument).
RecorderCommand voiceRecorderCommand (const juce::File& takeFile, const std::function<bool (const juce::File&)>& exists,
                                      const std::function<juce::String()>& findSource);

// Starts the recorder: its standard error goes to the null device.
bool startRecorder (base::ChildProcess&, const RecorderCommand&);

// The server: interpreter, tools/voice_dictate.py, "--serve", "--dir", the exchange folder.
juce::StringArray voiceServerCommand (const juce::File& projectRoot, const juce::File& exchangeDir);

// MIVODAW_STT_IDLE_S as the user set it, 86400 when unset or empty.
juce::String sttIdleSeconds();

// Starts the server unless it runs or there is no root; its output (both
// streams) appended to voice_ear.log in the exchange folder. True when this
// call started a new server.
bool startVoiceServer (base::ChildProcess& server, const juce::File& projectRoot, const juce::File& exchangeDir);

// Whether the window warms the server at start-up.
struct PrewarmFacts
{
    bool rootEmpty = false, voiceOn = false, sandbox = false;
    bool prewarmSet = false;
    juce::String prewarm;           // MIVODAW_STT_PREWARM
    bool voiceUsed = false;         // ~/.config/mivodaw/voice_used exists
    bool takeLeft = false;          // voice_take.raw exists in the exchange folder
};
bool shouldPrewarm (const PrewarmFacts&);
PrewarmFacts prewarmFacts (const juce::File& projectRoot, const juce::File& exchangeDir, bool voiceOn);

// A "[voice] " message: its short form (after the first "] ") for the status
// line, and whether it also goes to the transcript (all but the warming ones).
struct VoiceMessageRoute
{
    juce::String shortForm;
    bool toTranscript = true;
};
VoiceMessageRoute routeVoiceMessage (const juce::String& message);
} // namespace mivodaw
