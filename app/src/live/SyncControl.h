#pragma once
// Keeping time with outside gear. Following: a tempo measured from incoming
// MIDI clock (kept to one decimal) or asked by the Ableton Link session
// (unrounded, 40..220 BPM) becomes the song's tempo without an undo step, the
// save countdown armed; MIDI start and stop, and the session's start and
// stop, start the transport from the top (never rewinding one that plays) or
// stop it; the session's beat adjustments nudge the transport. Leading: the
// engine's MIDI outputs send clock, one by one from the menu or all at once
// through the sync source (INT, LINK, MIDI CLK), and Link shares the
// transport's own starts and stops.
//
// The current source is derived: LINK while Link is on, else MIDI CLK while
// some enabled output sends clock, else INT. Message thread.
#include "studio/PanelContext.h"
#include <functional>

namespace mivodaw::live
{
class SyncControl
{
public:
    explicit SyncControl (studio::PanelContext&);

    // The window's side (each may be empty).
    std::function<void (const juce::String&)> status; // the status line, then the panel under it
    std::function<void()> refreshReadouts;            // BPM, swing and the song summary
    std::function<void (std::function<void()>)> post; // runs a task on a later turn (dropped when the window has gone)

    static constexpr int internal = 0, link = 1, midiClock = 2;

    // "INT", "LINK", "MIDI CLK".
    static juce::String sourceLabel (int source);
    int currentSource() const;
    // Chooses the source (the sync chip cycles (current + 1) mod 3); says
    // "[ui] SYNC -> <label>", with " (no MIDI outputs on this box)" when MIDI
    // CLK finds no output.
    void setSource (int source);
    // The menu's item for one output, by name (every output of that name).
    void toggleClockOut (const juce::String& outputName);
    // The menu's Link item: Link on or off, and its line.
    void toggleLink();

    // Incoming MIDI clock.
    void clockInTempo (double bpm);
    void clockInStartStop (bool start);

    // The Link session.
    void linkTempo (double bpm);
    void linkPosition (double beatAdjustment); // posted once more, then applied
    void linkStartStop (bool playing);
    void linkPeersChanged();

    // Halves away from zero: 119.96 -> 120.0, 119.94 -> 119.9.
    static double oneDecimal (double bpm);

private:
    void takeTempo (double bpm);
    void say (const juce::String& text) const;
    void log (const juce::String& line) const;

    studio::PanelContext& context;
};
} // namespace mivodaw::live
