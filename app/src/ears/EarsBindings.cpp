/*
 * Joins three panels to the services by storing closures: a press or a question on a panel goes
 * out through the window's actions, while samples, curves, sketches and renders come in through
 * the meters, the take stand and the session. The closures hold the panels, the context and the
 * actions by reference, so these must outlive the hooks. Lengths and bar maps are looked up when a
 * closure runs, so a song or take that changes later is followed without binding again. For a
 * song's render the strip is emptied first and then asked to hear the file.
 */
#include "ears/EarsBindings.h"
#include "base/Env.h"
#include "ears/HearStrip.h"
#include "ears/ReferencePlayer.h"
#include "ears/RoundStrip.h"
#include "studio/HookRules.h"
#include "studio/Positions.h"
#include "studio/PreviewRules.h"

namespace mivodaw::ears
{
namespace
{
// The song's length in beats; the take's when a take is up and longer.
double heardLengthBeats (studio::PanelContext& context)
{
    // Both lengths are measured in beats through each song's own bar map, so a take with other
    // bars than the song compares correctly. With 128 beats of song and 160 of take the result is
    // 160; a shorter take leaves it at 128.
    const auto& song = context.song();
    const auto& stand = context.takeStand();
    const double own = song.barToBeat (song.lengthBars);
    if (! (stand.hasPendingTake || stand.auditioningTake || stand.takeStreaming))
        return own;
    return std::max (own, stand.takeSong.barToBeat (stand.takeSong.lengthBars));
}
} // namespace

void bindMasterSamples (studio::PanelContext& context)
{
    context.meters().masterSamples = [&context] (float* left, float* right, int count)
    {
        // The tap is a local filled anew for each call, so no ring pointer outlives one read.
        // Without a tap the reader gets 0 frames and left and right stay untouched.
        MasterTapRing tap;
        if (! context.masterTap().ringNow (tap))
            return 0;
        return studio::copyScopeFrames (tap.ring, tap.size, tap.writeIndex, count, left, right);
    };
}

void bindRoundStrip (RoundStrip& round, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    hooks.bind ("round.onPlay", "playRoundAction", round.onPlay, [&actions] (const juce::File& f) { actions.playRoundAction (f); }, juce::File());
    hooks.bind ("round.onStatus", "", round.onStatus, context.status().setter(), juce::String());
}

void bindReferencePlayer (ReferencePlayer& ref, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    hooks.bind ("reference.onPlayFile", "auditionSampleAction", ref.onPlayFile,
                [&actions] (const juce::File& f, float gainDb) { actions.auditionSampleAction (f, gainDb); }, juce::File(), 0.0f);
    hooks.bind ("reference.onStop", "endAuditionAction", ref.onStop, [&actions] { actions.endAuditionAction(); });
    hooks.bind ("reference.onGainDb", "previewGainAction", ref.onGainDb, [&actions] (float dB) { actions.previewGainAction (dB); }, 0.0f);
    hooks.bind ("reference.onMuteMix", "setMasterMuteAction", ref.onMuteMix, [&actions] (bool on) { actions.setMasterMuteAction (on); }, false);
    hooks.bind ("reference.getPlayPosition", "previewFractionAction", ref.getPlayPosition, [&actions] { return actions.previewFractionAction(); });
    hooks.bind ("reference.isPlaying", "previewPlayingAction", ref.isPlaying, [&actions] { return actions.previewPlayingAction(); });
    hooks.bind ("reference.getRenderFile", "songRenderFileAction", ref.getRenderFile, [&actions] { return actions.songRenderFileAction(); });
    hooks.bind ("reference.getPeaks", "previewLevelsAction", ref.getPeaks, [&actions] { return actions.previewLevelsAction(); });
    hooks.bind ("reference.onStatus", "", ref.onStatus, context.status().setter(), juce::String());
    // The reference curve the desks and the factory draw over the mix: the player's, one reading for all three.
    context.meters().referenceSpectrum = [&ref] (float* bands)
    {
        // Whether a reference is loaded and whether its bands are valid are handed on as they
        // stand at the call, together with the match switch and both loudness readings, so the
        // curve follows the deck without being told of a change.
        return studio::referenceCurve (ref.loaded(), ref.refBandsValid, ref.refBands.data(), ref.matchOn(), ref.refLufs, ref.mixLufs, bands);
    };
    hooks.bind ("reference.onAsk", "sendTextAction", ref.onAsk, [&actions] (const juce::String& t) { actions.sendTextAction (t); }, juce::String());
    hooks.bind ("reference.onLayoutChanged", "", ref.onLayoutChanged, [&context] { context.view().layout.relayout(); });
    hooks.bind ("reference.onSeek", "previewSeekAction", ref.onSeek, [&actions] (double f) { actions.previewSeekAction (f); }, 0.0);
}

void bindHearStrip (HearStrip& strip, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    // The strip follows the canvas's length and the beats it shows (the lane stack calls it).
    actions.panelLinks.hearStripFollows = [&strip] (double length, std::pair<double, double> shown) { strip.followCanvas (length, shown); };
    hooks.bind ("hear.onSeekBeat", "auditionFromBarAction", strip.onSeekBeat, [&actions] (double b) { actions.auditionFromBarAction (b); }, 0.0);
    // The fraction becomes a beat at the press, against the length heard then: 0.25 is beat 32 in
    // a song of 128 beats, but beat 40 while a take stretches it to 160.
    hooks.bind ("hear.onSeekFraction", "auditionFromBarAction", strip.onSeekFraction,
                [&actions, &context] (double f) { actions.auditionFromBarAction (f * heardLengthBeats (context)); }, 0.0);
    hooks.bind ("hear.secondsToBeats", "", strip.secondsToBeats, [&context] (double t)
    {
        // Without an edit each time maps to beat 0. In song mode the columns then all collapse
        // onto the left edge, and the strip's paint skips them.
        auto& engine = context.engineLink();
        return engine.getEdit() != nullptr ? engine.secondsToBeats (t) : 0.0;
    }, 1.0);
    hooks.bind ("hear.beatOfBar", "", strip.beatOfBar, [&context] (int bar)
    {
        const auto& stand = context.takeStand();
        return studio::barsToBeats (stand.auditioningTake ? stand.takeSong : context.song(), bar);
    }, 2);
    // The take review's sketch of a take, until its render is there.
    context.takeStand().hearFeed.showSketch = [&strip] (studio::TakeSketch k)
    {
        // The two level lists are moved rather than copied. Setting a sketch also makes a hearing
        // that is already running stale, so its late result cannot replace the sketch.
        strip.setSketch (std::move (k.levels), std::move (k.onsets), k.seconds, k.bpm, k.title);
    };
}

void hearSongRender (HearStrip& strip, studio::PanelContext& context, const juce::File& root)
{
    // Called for each song the session opens or adopts. The caption is the session's name in each
    // of the three cases, also when no render follows.
    const auto& session = context.session();
    const auto render = studio::findMasterRender (root, session.songName, session.songFile, base::envIsSet ("MIVODAW_SNAPSHOT"));
    if (session.songName.isNotEmpty())
        context.takeStand().hearStripSource = 0; // the strip hears the song, not a take
    // The reset has to come before the request: it clears the pending files, so after it the
    // request would be lost. It also takes the previous song's picture off at once, instead of
    // leaving it up until the new hearing ends.
    strip.reset (session.songName);
    switch (render.kind)
    {
        case studio::MasterRender::Kind::audio:
            strip.request (render.file, session.songName, root, session.song.bpm);
            break;
        // Here the file is the song to be rendered, not audio; the strip renders it to its own
        // temporary file and then hears that.
        case studio::MasterRender::Kind::renderFirst:
            strip.requestRender (render.file, session.songName, root, session.song.bpm);
            break;
        // The strip stays empty under its caption.
        case studio::MasterRender::Kind::none:
            break;
    }
}

void bindSongRender (HearStrip& strip, studio::PanelContext& context, const juce::File& root)
{
    // The root is captured by value because the parameter is a reference that may end with this
    // call; strip and context are captured by reference.
    context.session().hooks.findMasterRender = [&strip, &context, root] { hearSongRender (strip, context, root); };
    context.takeStand().hearFeed.hearTake = [&strip, root] (const juce::File& wav, double bpm, const juce::String& label)
    {
        // No reset here, so a sketch already on show stays until the hearing of the take's render
        // replaces it. A file that does not exist changes nothing.
        strip.request (wav, label, root, bpm);
    };
}
} // namespace mivodaw::ears
