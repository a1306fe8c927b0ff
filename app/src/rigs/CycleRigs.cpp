// The view cycles of the dispatcher: the arrangement captured before and
// after a round trip through the mixer, live and score pages, the agent's
// stage veil, the piano roll, an edit and its undo, a take heard and dropped,
// and another song opened and left. Each capture first settles every
// animated state to its end and prints the layout, the first lanes' state
// and the ghost glass's state, so the two captures compare as text.
#include "rigs/RigArithmetic.h"
#include "rigs/RigTexts.h"
#include "rigs/SnapStaging.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "score/TakeMarks.h"
#include "song/SongChanges.h"
#include "takes/TakeReview.h"
#include "theme/StatusLed.h"
#include <cstdio>
#include <iostream>

namespace mivodaw
{
namespace
{
// Reads the bottom edge of the lane area from the last layout, so it is current only after
// `resized()`. With an empty lane rectangle the window's own height stands in, and the "[layout]"
// line still gets a number.
int cycleLaneBottom (MainComponent& w)
{
    const auto r = w.views.lanesRect;
    return r.isEmpty() ? w.getHeight() : r.getBottom();
}

// Every fade of the lanes and the glass reads as finished long ago.
void settleForCycleShot (MainComponent& w)
{
    // Passing true drops moving components at their final positions instead of freezing them
    // halfway. It comes before the two layout calls so that these have the last word on bounds.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    w.resized();
    w.layoutGhostPanes();
    for (auto* lane : w.lanes)
    {
        const auto* changes = lane->changes();
        // A lane counts as ghosted only when it has changes that add or remove something; a null
        // change list or one with both parts empty settles to no ghosts.
        const bool ghosts = changes != nullptr && (! changes->added.empty() || ! changes->removed.empty());
        auto& cache = lane->paintCache;
        cache.animateUntil = 0.0;
        cache.ghostSinceMs = 0.0;
        cache.ghostTarget = ghosts ? 1 : 0;
        // Start, current mix and target all get the same value, so a paint finds no distance left
        // to fade. A lane with one added note settles at 1.0, an unchanged lane at 0.0.
        cache.ghostFrom = cache.ghostMix = ghosts ? 1.0f : 0.0f;
        lane->pictureStale = true;
        // The meters follow live audio, so they are pinned to one low reading; otherwise two
        // captures of the same arrangement could differ by a meter bar.
        lane->meterLevel = lane->meterPeak = -100.0f;
    }
    auto& glass = w.ghostGlass;
    // 100 seconds back on the millisecond counter. The arithmetic is unsigned and wraps, so a
    // difference taken in the same 32-bit counter still comes out as 100000, even soon after the
    // machine has started.
    const auto past = juce::Time::getMillisecondCounter() - 100000u;
    glass.phaseChangedAtMs = past;
    glass.verdictStartMs = past;
    for (auto& [name, at] : glass.arrivedAt)
        at = past;
    glass.verdictPanes.clear();
    // With both phases equal there is no earlier phase left to blend from.
    glass.previousPhase = glass.phase;
    glass.repaint();
    // The two still-frame switches go on last and are not turned off here, so they stay on after
    // the capture.
    theme::stillFrames = true;
    setSnapStillFrame (true);
}

void cycleShot (MainComponent& w, const juce::File& target)
{
    // Settling happens inside every shot, so no rig has to remember it and both halves of a pair
    // start from the same rested state.
    settleForCycleShot (w);
    const auto image = w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f);
    // A JUCE file stream opens an existing file at its end, so an image left by an earlier run has
    // to go first or the new PNG would be appended to it.
    target.deleteFile();
    {
        // The inner scope closes the stream, and so flushes the image to disk, before the text
        // lines are printed. If the file can't be opened the image is skipped, but the text lines
        // still come out.
        juce::FileOutputStream out (target, 16384);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }
    const auto name = target.getFileName();
    std::cout << "[layout] " << name << " laneBottom=" << cycleLaneBottom (w) << "\n";
    // At most three lanes are described: a song with two lanes prints lane0 and lane1, one with
    // ten stops at lane2.
    for (int i = 0; i < std::min (w.lanes.size(), 3); ++i)
        std::cout << "[state] " << name << " lane" << i << " " << snapLaneState (w.lanes[i]) << "\n";
    std::cout << "[glass] " << name << " " << snapGlassState (w.ghostGlass) << "\n";
}

// The shots print through `std::cout` and this line goes through stdio. Flushing the first before
// writing to the second keeps the closing line after the lines it closes, even when the output is
// piped.
void cycleSaysLine (const char* line)
{
    std::cout.flush();
    std::puts (line);
    std::fflush (stdout);
}

// Call this before the rig changes anything: from here on the session names a file in the rig's
// folder instead of the song that was opened. The same name must later go to `deleteRigJournal`,
// which clears the journal kept under it.
void redirectCycleSaves (MainComponent& w, const juce::File& folder, const juce::String& name)
{
    w.session.songFile = folder.getChildFile (name + ".json");
    w.session.songName = name;
    // An opening phase still pending is run now, under the new name, so that it is not left
    // outstanding while the captures are taken.
    if (w.session.songOpenPhasePending)
        w.afterSongOpened();
}
} // namespace

void SnapshotHarness::pageCyclesRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("pageCyclesRig", value, false);
    const juce::File folder (value);
    // The page buttons' clicks are posted: they run once the dispatcher is back in the message loop.
    for (auto [button, name] : { std::pair { &w->views.mixerViewButton, "mix" }, std::pair { &w->views.liveViewButton, "live" } })
    {
        cycleShot (*w, folder.getChildFile (juce::String (name) + "_pre.png"));
        button->triggerClick();
        button->triggerClick();
        cycleShot (*w, folder.getChildFile (juce::String (name) + "_post.png"));
    }
    cycleShot (*w, folder.getChildFile ("score_pre.png"));
    w->showScore (true);
    w->showScore (false);
    w->resized();
    cycleShot (*w, folder.getChildFile ("score_post.png"));
    // The count is three pairs, and ok=1 only says that the rig got to its end. Whether a pair
    // matches is for the reader of the images and the text lines.
    cycleSaysLine ("[pagecycles] shots=6 ok=1");
}

void SnapshotHarness::agentCycleRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("agentCycleRig", value, false);
    const juce::File folder (value);
    cycleShot (*w, folder.getChildFile ("agent_pre.png"));
    w->showStageVeil (true);
    // Blend and reveal are set by hand because no pulse runs inside this call to fade them in.
    w->stageBlend = 1.0f;
    w->stageVeil.reveal = 1.0f;
    // Out of the agent's view as its key leaves it: the lanes shown again.
    w->setAgentMode (false);
    for (auto* lane : w->lanes)
        lane->setVisible (true);
    w->raiseOverlays();
    // The way out needs the same treatment: the pulse would fade the veil over time, but the shot
    // follows at once. The layout reads the blend, so `resized()` must come after these two
    // values.
    w->stageBlend = 0.0f;
    w->stageVeil.reveal = 0.0f;
    w->resized();
    cycleShot (*w, folder.getChildFile ("agent_post.png"));
    cycleSaysLine ("[agentcycle] shots=2 ok=1");
}

void SnapshotHarness::rollCycleRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("rollCycleRig", value, false);
    // The roll is opened on track index 0, so at least one track has to exist.
    if (w->session.song.tracks.empty())
        return cycleSaysLine ("[rollcycle] no tracks");
    const juce::File folder (value);
    cycleShot (*w, folder.getChildFile ("roll_pre.png"));
    w->openPianoRoll (0, true);
    w->closePianoRoll();
    cycleShot (*w, folder.getChildFile ("roll_post.png"));
    cycleSaysLine ("[rollcycle] shots=2 ok=1");
}

void SnapshotHarness::undoCycleRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("undoCycleRig", value, false);
    auto& song = w->session.song;
    // The harmony edit below starts at the second section, so a song with fewer than two sections
    // stops here, before the session is redirected.
    if (song.tracks.empty() || song.sections.size() < 2)
        return cycleSaysLine ("[undocycle] need a sectioned song");
    const juce::File folder (value);
    redirectCycleSaves (*w, folder, "_rig_undocycle");
    cycleShot (*w, folder.getChildFile ("undo_pre.png"));
    // A copy, not a reference: the edits and undos below change the song, and the final check
    // needs the gain from before them.
    const double g = song.tracks[0].gainDb;
    // The engine room's fader: an undo point, then the strip's gain.
    if (w->factoryPort.onGestureStart)
        w->factoryPort.onGestureStart();
    if (w->factoryPort.onStripGain)
        w->factoryPort.onStripGain (0, g - 9.0);
    // Section starts count from 0 and the range handed on begins one higher. With sections at bars
    // 0, 4 and 8 this gives 5 and 8; with only two sections the end is the song's length, rounded
    // to a whole bar.
    const int a = (int) song.sections[1].startBar + 1;
    const int b = song.sections.size() >= 3 ? (int) song.sections[2].startBar : (int) std::lround (song.lengthBars);
    w->actions.applyHarmonyEdit (a, b, "Fm - C7");
    // Two undos for two edits, the harmony first and then the fader. From a gain of -3 dB the
    // strip goes to -12 and has to be back at -3 afterwards.
    w->session.undo();
    w->session.undo();
    w->laneStack.rebuild();
    cycleShot (*w, folder.getChildFile ("undo_post.png"));
    // Only the first track's gain is compared, with a tiny tolerance for floating point; the
    // restored harmony shows in the captures alone.
    const int back = std::abs (w->session.song.tracks[0].gainDb - g) < 1e-9 ? 1 : 0;
    std::cout.flush();
    std::printf ("[undocycle] shots=2 model_back=%d ok=%d\n", back, back);
    std::fflush (stdout);
    deleteRigJournal (w->session.journalFolder(), "_rig_undocycle");
}

void SnapshotHarness::audioCycleRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("audioCycleRig", value, false);
    auto& song = w->session.song;
    // The made-up take copies the first track's first note and is marked by the take desk's
    // review, so both must be there before anything is touched.
    if (song.tracks.size() < 2 || song.tracks[0].notes.empty() || w->takeDesk.ownReview == nullptr)
        return cycleSaysLine ("[audcycle] need tracks");
    const juce::File folder (value);
    redirectCycleSaves (*w, folder, "_rig_audcycle");
    auto& stand = w->takeStand;
    // The take begins as a full copy of the song, so the six notes added below are the only
    // difference the change description can find.
    stand.takeSong = song;
    auto& notes = stand.takeSong.tracks[0].notes;
    // Copied by value because `push_back` may move the vector's storage, which would leave a
    // reference to its first note dangling.
    const auto firstNote = notes.front();
    const double bar4 = rigBeatOfBar4 (song);
    // Six short notes half a beat apart. If bar 4 begins at beat 12 they start at 12.0, 12.5 and
    // so on up to 14.5, with pitches 50 to 55; everything not set here comes from the copied note.
    for (int i = 0; i < 6; ++i)
    {
        auto n = firstNote;
        n.start = bar4 + 0.5 * i;
        n.len = 0.25;
        n.pitch = 50 + i;
        n.vel = 0.7;
        notes.push_back (n);
    }
    stand.takeChanges = describeSongChanges (song, stand.takeSong);
    w->takeDesk.ownReview->markHunks();
    stand.hasPendingTake = true;
    w->laneStack.rebuild();
    // The deck shows the take: its buttons, the score's take marks, the proposal deck.
    mivodaw::score::syncScoreTakeMarks (w->views.scorePage, w->takeStand, w->session.song);
    w->takeDesk.showTakeDeck();
    cycleShot (*w, folder.getChildFile ("aud_pre.png"));
    w->takeDesk.ownReview->setListenLive();
    w->takeDesk.ownReview->setListenLive();
    cycleShot (*w, folder.getChildFile ("aud_post.png"));
    // The take is dropped only after the second shot, so both captures are made while it is
    // pending.
    w->takeDesk.ownReview->clearTake();
    w->laneStack.rebuild();
    cycleSaysLine ("[audcycle] shots=2 ok=1");
    deleteRigJournal (w->session.journalFolder(), "_rig_audcycle");
}

void SnapshotHarness::openCycleRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("openCycleRig", value, false);
    const juce::File folder (value);
    // Held by value, since loading the other song changes the session's own file and this path is
    // needed to come back.
    const auto a = w->session.songFile;
    const auto b = w->paths.root.getChildFile ("songs/untitled_50.json");
    // Both songs must exist as files and be different ones, or there would be no switch to test.
    if (! a.existsAsFile() || ! b.existsAsFile() || a.getFullPathName() == b.getFullPathName())
        return cycleSaysLine ("[opencycle] fixtures missing");
    auto open = [w] (const juce::File& f)
    {
        w->loadSong (f);
        w->afterSongOpened();
    };
    // The first song is loaded afresh even though it is already open, so both captures follow the
    // same load path and differ only in the visit to the other song.
    open (a);
    cycleShot (*w, folder.getChildFile ("cycle_a1.png"));
    open (b);
    open (a);
    cycleShot (*w, folder.getChildFile ("cycle_a2.png"));
    cycleSaysLine ("[opencycle] shots=2 ok=1");
}
} // namespace mivodaw
