/*
 * Copies what the take, engine, selection and session hold into the port's fields once a tick. The
 * order matters: the fields are refreshed first, then the level history and the held peak, then
 * the content signature is compared, and the phases, the turn and the repaint come last. A hidden
 * port stops before those last steps, though its history, peak and dirty mark stay current.
 */
#include "factory/PortFeed.h"
#include "base/SameText.h"
#include "theme/UiClock.h"

namespace factory
{
void FlipPeak::step (float levelDb)
{
    if (levelDb >= peakDb)
    {
        // An equal level restarts the hold too. From a peak of -6 dB, 36 quieter ticks leave it
        // there and the 37th gives -6.45.
        peakDb = levelDb;
        holdCount = 0;
    }
    else if (++holdCount > 36)
        peakDb = std::max (-100.0f, peakDb - 0.45f);
    if (levelDb > -0.15f)
        over = true;
}

[[gnu::hot]] void feedPort (FactoryPort& p, mivodaw::studio::PanelContext& context, const PortFeedSeams& seams)
{
    using mivodaw::base::sameText;
    const auto& ts = context.takeStand();
    auto& engine = context.engineLink();
    auto& session = context.session();
    const auto& selection = context.selection();
    p.state = ts.takeHeard() ? 3 : ts.hasPendingTake ? 2 : ts.takeStreaming ? 1 : 0;
    const bool edit = engine.getEdit() != nullptr;
    p.playing = edit && engine.isPlaying();
    p.playheadBeat = edit ? engine.playheadBeat() : -1.0;
    if (selection.pointedTrack != p.selectedTrack)
    {
        p.selectedTrack = selection.pointedTrack;
        p.screenDirty = true;
    }
    if (p.selectedTracks != selection.laneSelection || p.soloTracks != engine.soloedTracks)
    {
        p.selectedTracks = selection.laneSelection;
        p.soloTracks = engine.soloedTracks;
        p.screenDirty = true;
    }

    p.loopStart = engine.loopStart;
    p.loopEnd = engine.loopEnd;
    // This pointer and the next are borrowed from the take stand or the session, so they are good
    // only while those objects live.
    p.song = ts.takeHeard() ? &ts.takeSong : &session.song;
    p.takeNotes = ts.takeStreaming || ts.hasPendingTake ? &ts.takeChanges : nullptr;
    p.songLengthBeats = seams.songLengthBeats ? seams.songLengthBeats() : 0.0;
    p.bpm = session.song.bpm;
    p.levelDb = seams.outputLevelDb ? seams.outputLevelDb() : -100.0f;
    // Texts still shared with the session compare at once; taken only when moved.
    if (! sameText (p.songName, session.songName))
        p.songName = session.songName;
    if (! sameText (p.songKey, session.song.key))
        p.songKey = session.song.key;

    p.levelHistory[(size_t) p.levelHistoryIndex] = p.levelDb;
    p.levelHistoryIndex = (p.levelHistoryIndex + 1) % (int) p.levelHistory.size();
    // The port keeps the peak's state between ticks; this value lends it the rule and is written
    // back whole.
    FlipPeak peak { p.peakHoldDb, p.peakHoldTicks, p.clipLatched };
    peak.step (p.levelDb);
    p.peakHoldDb = peak.peakDb;
    p.peakHoldTicks = peak.holdCount;
    p.clipLatched = peak.over;

    if (const auto signature = p.contentSignature(); signature != p.signature)
    {
        p.signature = signature;
        p.screenDirty = true;
    }

    if (! p.isVisible())
        return;
    p.glowPhase = theme::advancePhase (p.glowPhase, 0.05f, juce::MathConstants<float>::twoPi);
    p.sweepPhase = theme::advancePhase (p.sweepPhase, 0.0035f, 1.0f);
    // Moving at most 0.11 a tick, a full turn takes ten ticks: nine reach 0.99 and the tenth lands
    // on 1.
    const float target = p.flipTarget ? 1.0f : 0.0f;
    if (std::abs (target - p.flipProgress) > 0.001f)
        p.flipProgress += juce::jlimit (-0.11f, 0.11f, target - p.flipProgress);
    if ((p.flipProgress > 0.5f) != p.renderedBack)
        p.screenDirty = true;
    p.repaint();
}

void addPortFeed (mivodaw::studio::Pulse& p, FactoryPort& port, mivodaw::studio::PanelContext& context, PortFeedSeams seams)
{
    // The part holds the port and context by reference, so both must outlive its ticks; the seams
    // are moved in because the parameter ends with this call.
    p.addPart ("flip panel, rails, wires, stage", mivodaw::studio::Pulse::everyTick(),
               [&port, &context, seams = std::move (seams)] (juce::uint32) { feedPort (port, context, seams); });
}
} // namespace factory
