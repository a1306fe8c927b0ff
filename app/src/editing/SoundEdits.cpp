/*
 * Changes what a track sounds like: its source, a live retuner on its chain, or a whole new track
 * for a plug-in preset. useSourceOnSelected and addPresetTrack stop while a take is pending,
 * whereas setTrackSource and setLiveRetune make no such check, so their callers must. Each edit
 * pushes its undo step before touching the song and lets finishEdit save it.
 */
#include "editing/SoundEdits.h"
#include "editing/TrackCommands.h"
#include "base/ActivitySink.h"
#include <algorithm>

namespace mivodaw::editing
{
using studio::AfterEdit;

void setTrackSource (EditContext& ctx, int i, const juce::String& category, const juce::String& itemName)
{
    auto& song = ctx.song();
    // Checked before pushUndo, so a bad index leaves no empty undo step behind.
    if (! juce::isPositiveAndBelow (i, (int) song.tracks.size()))
        return;
    ctx.session.pushUndo();
    auto& track = song.tracks[(size_t) i];
    track.sourceKind = sourceKindForCategory (category);
    track.sourceRef = itemName;
    track.params.clear();
    // Finishing is split in two around the rebuild: this call only saves, and the later one only
    // rebuilds the lanes.
    ctx.session.finishEdit ("sound source", { AfterEdit::Save::now, AfterEdit::Engine::none, AfterEdit::Lanes::none });
    // Always the edited song, even while a take is heard: the source is the song's.
    ctx.session.engineLink().rebuildEngine (song);
    // The rebuild just done covers any update still waiting.
    ctx.session.engineLink().engineUpdatePending = false;
    ctx.session.finishEdit ("sound source", { AfterEdit::Save::none, AfterEdit::Engine::none, AfterEdit::Lanes::rebuild });
    logLine ("[ui] " + track.name + " source -> " + itemName);
}

void useSourceOnSelected (EditContext& ctx, const juce::String& kind, const juce::String& reference)
{
    if (! ctx.session.pendingGuard())
        return;
    // The kind travels as a catalogue category, which setTrackSource turns back into a source
    // kind. With nothing selected the index is out of range and setTrackSource returns.
    setTrackSource (ctx, ctx.selection.selectedTrack, kind == "vst3" ? "VST3" : "INSTRUMENTS", reference);
}

void setLiveRetune (EditContext& ctx, bool on, double amount, double retuneMs)
{
    auto& song = ctx.song();
    if (song.tracks.empty())
        return;
    // Clamps rather than refuses: with 4 tracks a selection of 9 means track 3, and -1 means track
    // 0.
    const int i = juce::jlimit (0, (int) song.tracks.size() - 1, ctx.selection.selectedTrack);
    ctx.session.pushUndo();
    auto& track = song.tracks[(size_t) i];
    auto& chain = track.fx;
    // Runs for both on and off, so switching on again replaces the old settings and never stacks a
    // second retuner.
    chain.erase (std::remove_if (chain.begin(), chain.end(), [] (const SongFx& f) { return f.id == "fx_retune"; }), chain.end());
    if (on)
    {
        SongFx retune;
        retune.id = "fx_retune";
        retune.type = "faustfx";
        retune.params["amount"] = (float) amount;
        retune.params["retuneMs"] = (float) retuneMs;
        chain.push_back (retune);
    }
    // Always a full rebuild: the retuner is built with the arrangement's chords.
    ctx.session.finishEdit ("live retune", { AfterEdit::Save::now, AfterEdit::Engine::rebuild, AfterEdit::Lanes::rebuild });
    ctx.session.setStatus (on ? "fx_retune LIVE on " + track.name + " - chord grid follows the arrangement (~140ms, PDC'd)"
                              : "fx_retune off " + track.name);
}

bool addPresetTrack (EditContext& ctx, const juce::String& pluginRef, const juce::String& presetName,
                     const std::function<void (int, const juce::String&, const juce::String&)>& applyPreset)
{
    if (! ctx.session.pendingGuard())
        return false;
    ctx.session.pushUndo();
    auto& song = ctx.song();
    SongTrack t;
    t.name = t.id = clippedTrackName (presetName);
    t.sourceKind = "vst3";
    t.sourceRef = pluginRef;
    t.gainDb = -6.0;
    t.notes.push_back (starterNote (0.0));
    appendTrack (ctx, std::move (t));
    // Loading the preset brings the engine and the lanes along; without it
    // the new track still has to reach both.
    ctx.session.finishEdit ("preset track", { AfterEdit::Save::now, applyPreset ? AfterEdit::Engine::none : AfterEdit::Engine::onShow,
                                              applyPreset ? AfterEdit::Lanes::none : AfterEdit::Lanes::rebuild });

    // Relies on appendTrack putting the new track last.
    const int index = (int) song.tracks.size() - 1;
    // Called once the track is in the song and saved, so the callback can address it by index.
    if (applyPreset)
        applyPreset (index, pluginRef, presetName);
    auto& sel = ctx.selection;
    sel.laneSelection = { index };
    sel.selectedTrack = sel.pointedTrack = index;
    sel.trackSelectionOn = true;
    // Sent after all the selection fields are set, so listeners see the new track everywhere.
    sel.changed ({ studio::SelectionChange::lanes | studio::SelectionChange::pointedTrack | studio::SelectionChange::block });
    if (ctx.showRackCard)
        ctx.showRackCard();
    return true;
}
} // namespace mivodaw::editing
