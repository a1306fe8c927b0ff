#pragma once
// The plug-in crash guard's files in ~/.config/mivodaw: before a risky
// plug-in step the program writes a flight marker naming the plug-in; a
// fatal-signal handler leaves a crash receipt beside it; the next start sweeps
// leftover markers, counts a crash as a strike, and a second strike within 14
// days quarantines the plug-in until the user releases it.
//
//   plugin_flight.<pid>.json    {"plugin", "phase", "pid", "receipt", "t"}
//   plugin_flight.<pid>.crash   exactly "crash\n"
//   plugin_strikes.json         {"<name>": {"n": 1, "t": "<ISO 8601>"}}
//   plugin_quarantine.json      ["<name>", ...] (names compared ignoring case)
//
// Everything but the signal handler runs on the message thread.
#include <juce_core/juce_core.h>
#include <csignal>

namespace mivodaw
{
// The guard folder (created first).
juce::File pluginGuardFolder();

juce::File quarantineFile();
bool isPluginQuarantined (const juce::String& plugin);

// Arms the crash receipt (once it is armed this only checks it is still in
// place), then writes this process's flight marker.
void markPluginFlight (const juce::String& plugin, const juce::String& phase);
void clearPluginFlight();

// "<plugin> (<phase>)" from this process's marker, or empty.
juce::String currentPluginFlight();

// Counts one crash against the plug-in; true when it quarantined it.
bool recordPluginStrike (const juce::String& plugin);

// The start-up sweep: the names now quarantined because a dead process died
// inside them, joined with ", ".
juce::String sweepPluginFlights();

// Takes every entry equal to the name (ignoring case) out of the quarantine
// file and writes it back. A missing file counts as an empty list (an empty
// one is written); a file that does not read as a JSON array is left as it
// is, since rewriting it would release every other name it holds: false then.
bool releasePluginFromQuarantine (const juce::String& plugin);

// Installs onCrashReceiptSignal for the six fatal signals, saving the actions
// it replaces (never itself) so the receipt handler passes each signal on.
// Returns whether it is in place for all six. markPluginFlight calls it.
bool armCrashReceipt();

// Writes the receipt, passes the signal on to the previous action, then dies
// by the signal's default action. Async-signal-safe.
void onCrashReceiptSignal (int signalNumber, siginfo_t* info, void* context);
} // namespace mivodaw
