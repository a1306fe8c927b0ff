// The scenes that play: listen-live (a streaming take staged, the song or the
// take played, the transport moved, and the position heard printed against
// the lengths shown) and the living view (a view captured while it plays).
#include "rigs/AgentStages.h"
#include "rigs/SnapStaging.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "base/Env.h"
#include "takes/TakeReview.h"
#include <cstdio>

namespace mivodaw
{
namespace
{

// Any other value, the empty one included, selects the take.
bool playsSong (const juce::String& v) { return v == "song" || v == "rebuild"; }

// Prints one line per step. Position and lengths are all in quarter beats, so they can be compared
// directly; a beat of -1.0 means there is no edit.
void sayListenLive (MainComponent& w, int step)
{
    const auto& stand = w.takeStand;
    // Kept apart from the listeningTake flag: the line prints both, as listen and hearingProp, so
    // a run where they disagree shows up.
    const bool hearingTake = stand.takeHeard();
    const auto& heard = hearingTake ? stand.takeSong : w.session.song;
    auto* edit = w.engineLink.getEdit();
    const bool playing = edit != nullptr && edit->getTransport().isPlaying();
    // The edit counts beats its own way, so the meter map of whichever song is heard turns them
    // into quarter beats.
    const double beat = edit != nullptr ? rigs::editToQuarterBeat (heard.meterMap, edit->tempoSequence.toBeats (edit->getTransport().getPosition()))
                                        : -1.0;
    std::printf ("LISTENLIVE p%d listen=%d playing=%d beat=%.1f gridTotal=%.0f songTotal=%.0f propTotal=%.0f hearingProp=%d\n", step,
                 stand.listeningTake ? 1 : 0, playing ? 1 : 0, beat, rigs::songTotalQuarterBeats (heard),
                 rigs::songTotalQuarterBeats (w.session.song), rigs::songTotalQuarterBeats (stand.takeSong), hearingTake ? 1 : 0);
    std::fflush (stdout);
}

} // namespace

// Runs as a chain of delayed steps, each starting the next: state set and printed at about 1800
// ms, transport moved at 2400, capture at 3300, then quit. Each step is handed the harness and
// window afresh and keeps no pointer from the step before.
void SnapshotHarness::listenLiveScenarioAction (const SnapContext& context)
{
    if (context.window() == nullptr)
        return notBuilt ("listenLiveScenarioAction", {}, true);
    setStagingKeepsTake (true); // the producer's take stays on the stand through the captures
    snapInjectStage (context, 3);
    const auto v = base::envText ("MIVODAW_SNAP_LISTENLIVE");
    sceneStepLater (*this, context, 1800, [context, v] (SnapshotHarness& h, MainComponent& w)
    {
        if (playsSong (v))
        {
            if (v == "rebuild")
            {
                // Playback stops before the engine is rebuilt, and the edit is fetched only
                // afterwards, so no pointer to the earlier edit is used.
                w.stopPlayback();
                w.rebuildEngine (w.session.song);
            }
            // The check matters because startPlayback on a rolling transport stops it.
            if (auto* edit = w.engineLink.getEdit(); edit != nullptr && ! edit->getTransport().isPlaying())
                w.startPlayback();
        }
        else if (! w.takeStand.listeningTake && w.takeDesk.ownReview != nullptr)
            w.takeDesk.ownReview->setListenLive();
        sayListenLive (w, 0);
        sceneStepLater (h, context, 600, [context, v] (SnapshotHarness& h2, MainComponent& w2)
        {
            if (auto* edit = w2.engineLink.getEdit())
            {
                const auto& heard = w2.takeStand.takeHeard() ? w2.takeStand.takeSong : w2.session.song;
                // Quarter beat 8 for the song, 24 for the take. The target goes from quarter beats
                // to edit beats and then to seconds: at a steady 120 bpm, 24 quarters is 12
                // seconds.
                const double target = rigs::quarterToEditBeat (heard.meterMap, playsSong (v) ? 8.0 : 24.0);
                edit->getTransport().setPosition (edit->tempoSequence.toTime (target));
            }
            sayListenLive (w2, 1);
            sceneStepLater (h2, context, 900, [context] (SnapshotHarness& h3, MainComponent& w3)
            {
                // Printed 900 ms after the move, so a rolling transport should show a later beat
                // than step 1, about 1.8 quarters at 120 bpm.
                sayListenLive (w3, 2);
                h3.snapshotView (context, "arrange", "listenlive.png");
                std::cout.flush();
                juce::Timer::callAfterDelay (200, [] { requestQuit(); });
            });
        });
    });
}

// Without an edit the view is still captured, just not playing.
void SnapshotHarness::livingScenarioAction (const SnapContext& context, const juce::String& view)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("livingScenarioAction", view, true);
    snapStageView (context, view);
    if (auto* edit = w->engineLink.getEdit())
    {
        // The song's pending second phase of opening is finished before playback starts.
        if (w->session.songOpenPhasePending)
            w->afterSongOpened();
        if (! edit->getTransport().isPlaying())
            w->startPlayback();
    }
    sceneStepLater (*this, context, 2600, [context, view] (SnapshotHarness& h, MainComponent& w2)
    {
        // Captured before the stop below, so the picture shows the view while it plays.
        h.snapshotView (context, view, view + "_living.png");
        std::cout.flush();
        if (w2.engineLink.getEdit() != nullptr)
            w2.stopPlayback();
        juce::Timer::callAfterDelay (150, [] { requestQuit(); });
    });
}
} // namespace mivodaw
