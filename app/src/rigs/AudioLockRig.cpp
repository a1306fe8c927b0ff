// The audio-lock self-test: while a take is auditioned, a lane's colour
// request and its selection request are refused; the first track keeps its
// colour and the note selection keeps its tracks.
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include <cstdio>

namespace mivodaw
{
void SnapshotHarness::audioLockSelfTest (juce::Component& main)
{
    auto* w = dynamic_cast<::MainComponent*> (&main);
    if (w == nullptr)
        return notBuilt ("audioLockSelfTest", {}, false);
    auto& song = w->session.song;
    if (song.tracks.empty() || w->lanes.isEmpty())
    {
        std::printf ("[audlock] no song\n");
        std::fflush (stdout);
        return;
    }
    const auto colour = song.tracks.front().color;
    auto& selection = w->laneStack.binder.selection;
    const auto selectedTracks = selection.noteSelection.size();
    auto& stand = w->takeStand;
    const bool wasAuditioning = stand.auditioningTake;
    stand.auditioningTake = true;

    auto* lane = w->lanes[0];
    if (lane->onColour)
        lane->onColour ("#ff00ff");
    if (lane->onLaneClicked)
        lane->onLaneClicked (false);

    stand.auditioningTake = wasAuditioning;
    const bool colourKept = w->session.song.tracks.front().color == colour;
    const bool noteSelKept = selection.noteSelection.size() == selectedTracks;
    std::printf ("[audlock] colour_kept=%d notesel_kept=%d ok=%d\n", (int) colourKept, (int) noteSelKept,
                 (int) (colourKept && noteSelKept));
    std::fflush (stdout);
}
} // namespace mivodaw
