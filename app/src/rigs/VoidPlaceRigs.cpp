// Two timed rigs over the canvas's horizontal view: a zoomed-in canvas may
// scroll past the song's end and the fit zoom brings it home to beat 0; a
// song grown past its end keeps the zoom and the scroll position.
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
namespace
{
void quitSoonAfterLine()
{
    juce::Timer::callAfterDelay (150, [] { requestQuit(); });
}

double voidSongEnd (const Song& song) { return song.barToBeat (song.lengthBars); }
} // namespace

void SnapshotHarness::voidScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("voidScenarioAction", {}, true);
    const auto& song = w->session.song;
    w->viewState.pixelsPerBeat = 40.0;
    w->viewState.viewStartBeat = voidSongEnd (song);
    w->laneStack.syncHorizontalScroll();
    const double start = w->viewState.viewStartBeat;
    const double end = voidSongEnd (song);
    const double visible = w->laneStack.visibleBeats();
    const bool pastEnd = start > end - visible + 0.000001;

    w->viewState.viewStartBeat = 99.0;
    w->viewState.pixelsPerBeat = 0.0;
    w->laneStack.syncHorizontalScroll();
    const bool home = w->viewState.viewStartBeat == 0.0;
    std::printf ("[void] zoomed_past_end=%d fit_home=%d ok=%d\n", pastEnd ? 1 : 0, home ? 1 : 0, pastEnd && home ? 1 : 0);
    std::fflush (stdout);
    quitSoonAfterLine();
}

void SnapshotHarness::placeScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("placeScenarioAction", {}, true);
    w->viewState.viewStartBeat = 6.0;
    w->viewState.pixelsPerBeat = 40.0;
    w->laneStack.syncHorizontalScroll();
    const double start = w->viewState.viewStartBeat, zoom = w->viewState.pixelsPerBeat;

    auto& song = w->session.song;
    const int bars = placementBars (song);
    bool grew = false;
    if (song.lengthBars < bars)
    {
        // On the value only, as placing material past the end grows it: no undo step, no save.
        song.lengthBars = bars;
        w->laneStack.syncHorizontalScroll();
        grew = true;
    }
    const bool kept = ! grew || (std::abs (w->viewState.pixelsPerBeat - zoom) < 0.000000001 && std::abs (w->viewState.viewStartBeat - start) < 0.000001);
    std::printf ("[place] grew=%d kept=%d ppb=%.1f start=%.2f\n", grew ? 1 : 0, kept ? 1 : 0, w->viewState.pixelsPerBeat, w->viewState.viewStartBeat);
    std::fflush (stdout);
    quitSoonAfterLine();
}
} // namespace mivodaw
