/*
 * Connects the sync menu, incoming MIDI clock and the Link session to the engine. Both kinds of
 * incoming tempo go through takeTempo, which updates the song, then the engine, then the readouts.
 * The source is not stored: currentSource() reads it back from the same engine switches that
 * setSource() and the two toggles change.
 */
#include "live/SyncControl.h"
#include <cmath>

namespace mivodaw::live
{
SyncControl::SyncControl (studio::PanelContext& c) : context (c) {}

void SyncControl::say (const juce::String& text) const
{
    if (status)
        status (text);
}

void SyncControl::log (const juce::String& line) const { context.logLine (line); }

double SyncControl::oneDecimal (double bpm) { return std::round (bpm * 10.0) / 10.0; }

juce::String SyncControl::sourceLabel (int source)
{
    return source == link ? "LINK" : source == midiClock ? "MIDI CLK" : "INT";
}

// Link wins when both are on, which can happen because toggleLink() leaves the outputs' clocks as
// they are.
int SyncControl::currentSource() const
{
    auto& engine = context.engineLink();
    if (engine.linkEnabled)
        return link;
    return engine.anyOutputSendsClock() ? midiClock : internal;
}

void SyncControl::setSource (int source)
{
    // Out-of-range values are clamped, not wrapped: 3 stays MIDI CLK.
    source = juce::jlimit (internal, midiClock, source);
    auto& engine = context.engineLink();
    int sending = 0;
    for (auto* out : engine.midiOutputs())
    {
        if (out->isEnabled() && out->isSendingClock())
        {
            // An output that already sends is only counted for MIDI CLK. For INT and LINK its
            // clock stops, but the output stays enabled.
            if (source == midiClock)
                ++sending;
            else
                out->setSendingClock (false);
        }
        else if (source == midiClock)
        {
            // An output only sends while it is enabled.
            out->setEnabled (true);
            out->setSendingClock (true);
            ++sending;
        }
    }

    // The switch is applied only when it changes, so choosing the same source again does not call
    // the engine's Link switch a second time.
    if ((source == link) != engine.linkEnabled)
    {
        engine.linkEnabled = source == link;
        engine.applyLinkSwitch();
    }
    log ("[ui] SYNC -> " + sourceLabel (source) + (source == midiClock && sending == 0 ? " (no MIDI outputs on this box)" : ""));
}

void SyncControl::toggleClockOut (const juce::String& outputName)
{
    for (auto* out : context.engineLink().midiOutputs())
    {
        if (out->getName() != outputName)
            continue;
        // An output marked as sending but disabled counts as off, so the click turns it on.
        // Outputs that share the name flip one by one, each from its own state.
        if (out->isEnabled() && out->isSendingClock())
        {
            out->setSendingClock (false);
            log ("[ui] MIDI clock off: " + outputName);
        }
        else
        {
            out->setEnabled (true);
            out->setSendingClock (true);
            log ("[ui] MIDI clock -> " + outputName + " (gear follows the transport)");
        }
    }
}

void SyncControl::toggleLink()
{
    auto& engine = context.engineLink();
    engine.linkEnabled = ! engine.linkEnabled;
    engine.applyLinkSwitch();
    log (engine.linkEnabled ? "[ui] Ableton Link ON - apps and gear on this network share tempo + start/stop" : "[ui] Ableton Link off");
}

//==============================================================================
void SyncControl::takeTempo (double bpm)
{
    // The song is changed as a copy and handed back whole. The readouts are refreshed last, when
    // song and engine both hold the new tempo.
    auto& session = context.session();
    auto song = session.song;
    song.bpm = bpm;
    session.replaceWithoutUndo (std::move (song)); // the save countdown armed, no undo step
    context.engineLink().setFirstTempo (bpm);
    if (refreshReadouts)
        refreshReadouts();
}

void SyncControl::clockInTempo (double bpm)
{
    if (context.engineLink().getEdit() == nullptr)
        return;
    // Rounded before it is stored, so small jitter in the measured clock does not reach the song:
    // 127.98 and 128.03 both become 128.0.
    const double tempo = oneDecimal (bpm);
    takeTempo (tempo);
    say ("CLOCK IN -> " + juce::String (tempo, 1) + " (external gear is the conductor)");
}

void SyncControl::clockInStartStop (bool start)
{
    auto& engine = context.engineLink();
    if (engine.getEdit() == nullptr)
        return;
    // A pending open phase is run before the transport is started or stopped.
    if (engine.runPendingOpenPhase)
        engine.runPendingOpenPhase();
    if (start)
        engine.playFromStart(); // one that plays is left alone
    else if (engine.isPlaying())
        engine.stopPlayback();
    say (start ? "CLOCK IN: START" : "CLOCK IN: STOP");
}

void SyncControl::linkTempo (double bpm)
{
    // The range is written negated so that NaN, which fails both comparisons, is turned away too.
    // 40 and 220 themselves pass.
    if (! (bpm >= 40.0 && bpm <= 220.0) || context.engineLink().getEdit() == nullptr)
        return;
    takeTempo (bpm);
    say ("LINK tempo -> " + juce::String (bpm, 1));
}

void SyncControl::linkPosition (double beatAdjustment)
{
    if (! std::isfinite (beatAdjustment))
        return;
    // The engine is asked for when the task runs, not when it is posted. The task holds a plain
    // this pointer, so post has to drop it once this object is gone.
    const auto apply = [this, beatAdjustment] { context.engineLink().nudgeBeats (beatAdjustment); };
    if (post)
        post (apply);
    else
        apply();
}

void SyncControl::linkStartStop (bool playing)
{
    // The same steps as for MIDI start and stop, but without a status message.
    auto& engine = context.engineLink();
    if (engine.getEdit() == nullptr)
        return;
    if (engine.runPendingOpenPhase)
        engine.runPendingOpenPhase();
    if (playing)
        engine.playFromStart();
    else if (engine.isPlaying())
        engine.stopPlayback();
}

void SyncControl::linkPeersChanged()
{
    auto& engine = context.engineLink();
    if (engine.getEdit() == nullptr)
        return;
    say ("LINK: " + juce::String (juce::jmax (0, engine.linkPeers())) + " peer(s) in the session");
}
} // namespace mivodaw::live
