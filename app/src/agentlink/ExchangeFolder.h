#pragma once
// Where the program and its helper processes meet on disk: the agent exchange
// folder, the interpreter that runs the project's Python tools, and the
// sidecar's process-id file.
#include <juce_core/juce_core.h>

namespace mivodaw
{
// MIVODAW_IPC when it is set, else agent/ipc under the project root.
juce::File exchangeFolder (const juce::File& projectRoot);

// The interpreter for the project's tools and the sidecar: the full path of
// .venv/bin/python under the root when that file exists, else "python3"
// (found on the search path).
juce::String pythonExe (const juce::File& projectRoot);

// agent/sidecar.py under the root.
juce::File sidecarScript (const juce::File& projectRoot);

// The producer's own files, which live in agent/ipc under the root whatever
// MIVODAW_IPC says (the exchange folder may be elsewhere): its process id,
// its crash report and its which-track question.
juce::File rootIpcFolder (const juce::File& projectRoot);
juce::File sidecarPidFile (const juce::File& projectRoot);
juce::File sidecarCrashLog (const juce::File& projectRoot);
juce::File candidatesFile (const juce::File& projectRoot);

// What the window may signal at shutdown. `pidFileText` is sidecar.pid's
// content. Answers the pid only when it is a positive decimal number (white
// space around it allowed) of a process that is a child of `ownPid` and whose
// command line has the full path of `script` as one of its arguments; 0
// otherwise (another window's or another project's sidecar, an unrelated
// program that took the number over, text that is no pid). `procRoot` is
// /proc outside tests.
int sidecarPidToSignal (const juce::String& pidFileText, const juce::File& script,
                        int ownPid, const juce::File& procRoot = juce::File ("/proc"));

// True when one argument of the process's command line is the full path of
// `script` (an empty command line, a zombie's or a kernel thread's, is not).
bool processRunsScript (int pid, const juce::File& script, const juce::File& procRoot = juce::File ("/proc"));

// The liveness test of the pid file: the pid when it names a process running
// `script`, else 0 (whoever's child it is).
int sidecarPidIfRunning (const juce::String& pidFileText, const juce::File& script,
                         const juce::File& procRoot = juce::File ("/proc"));

// The parent pid in a /proc/<pid>/stat text; -1 when it cannot be read.
int parentPidFromStat (const juce::String& statText);
} // namespace mivodaw
