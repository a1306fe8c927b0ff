#pragma once
// The live jam and its mic seat meet here: the jam (live/) and the audio ear
// (ears/) are panels on one floor and do not include each other. The ear
// owns the seat and fills its own side; the jam fills the facts it reads of
// the session and calls the ear through the seat; the header turns its MIC
// button off through it. Message thread.
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw::studio
{
// What the ear reads of the jam.
struct JamEarFacts
{
    bool running = false;
    juce::uint32 firstPhraseMs = 0; // millisecond counter at the first phrase; 0: none yet
    double bpm = 120.0;
    double expectedSeconds = 0.0;   // the session's length; 0 when unknown
    juce::File humanFile;
};

struct JamEarSeat
{
    // The jam's side: its facts as the session has them (empty: no jam).
    std::function<JamEarFacts()> facts;
    // The header's side: the MIC button off, without notification.
    std::function<void()> micOff;
    // The ear's side: start `offsetBeat` into a running jam, stop, a MIC click.
    std::function<void (double offsetBeat)> start;
    std::function<void()> stop;
    std::function<void (bool on)> toggle;
};
} // namespace mivodaw::studio
