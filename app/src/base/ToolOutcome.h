#pragma once
// How every tool job of the program is judged, one way for all of them (the
// connector jobs, the master export, the master check, the tune lab, the
// audio ear): a job whose tool is not there is refused before it starts,
// with the tool named; a job that ran has worked only when its tool exited 0
// and what it promised is there (a file or folder written since it
// started); otherwise the reason is the tool's own error lines, else its
// last line, else its exit. Any thread (files and texts only).
#include <juce_core/juce_core.h>

namespace mivodaw::base
{
// Why the argument vector cannot work, before it is tried; empty when it
// may. The interpreter's script that is not there ("needs tools/x.py,
// which this build does not ship"), a program given by its path that is not
// an executable file (the renderer: "needs the renderer (app/build/...),
// which is not built here"), a program name not on the search path ("needs
// python3, which is not installed").
juce::String missingToolReason (const juce::StringArray& args);

// The lines of a tool's output that say what went wrong: every line holding
// (ignoring case) "error", "killed", "out of memory", "traceback" or "no
// such file", trimmed and cut to `pieceChars`, joined by " | ".
juce::String toolErrorLines (const juce::String& output, int pieceChars = 120);

// The output's last line, trimmed, cut to `chars`.
juce::String toolLastLine (const juce::String& output, int chars = 140);

// The reason a finished tool run failed, whole enough to read: its error
// lines, else its last line (an overlong one as "..." and its last 137
// characters), else "it exited with code N and said nothing" (for code 127
// with no output: "<program> could not be run").
juce::String toolFailureReason (int exitCode, const juce::String& output, const juce::String& program);

// What a promised output looks like now: a file's modification time, a
// folder's newest file's time (milliseconds since the epoch), 0 when there
// is nothing. A job kept its promise when the stamp grew while it ran.
juce::int64 outputStamp (const juce::File&);
} // namespace mivodaw::base
