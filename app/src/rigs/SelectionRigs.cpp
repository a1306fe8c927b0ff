// Two rigs over a note selection that must outlive changes under it: notes
// 0 and 1 of track 0 picked in the model and lit on the first lane, then the
// lanes rebuilt (both must hold), or an edit made with the first lane's
// gain control and undone (the model must hold).
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
const std::set<size_t> pickedPair { 0, 1 };

bool modelHoldsPair (const studio::Selection& selection)
{
    const auto at = selection.noteSelection.find (0);
    return at != selection.noteSelection.end() && at->second.size() == 2 && at->second.contains (0) && at->second.contains (1);
}

// The common start: false (after the skip line) when there is nothing to pick.
bool pickFirstTwoNotes (MainComponent& w, const char* skipLine)
{
    const auto& song = w.session.song;
    if (song.tracks.empty() || w.lanes.isEmpty() || song.tracks.front().notes.size() < 2)
    {
        std::printf ("%s\n", skipLine);
        std::fflush (stdout);
        return false;
    }
    auto& selection = w.laneStack.binder.selection;
    selection.noteSelection.clear();
    selection.noteSelection[0] = { 0, 1 };
    auto* lane = w.lanes.getFirst();
    if (lane->selectedNotes != pickedPair)
    {
        lane->selectedNotes = pickedPair;
        lane->pictureStale = true;
        lane->repaint();
    }
    return true;
}
} // namespace

void SnapshotHarness::selectionRebuildSelfTest (juce::Component& main)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr)
        return notBuilt ("selectionRebuildSelfTest", {}, false);
    if (! pickFirstTwoNotes (*w, "[selrebuild] no notes"))
        return;
    w->laneStack.rebuild();
    const bool model = modelHoldsPair (w->laneStack.binder.selection);
    const bool lit = ! w->lanes.isEmpty() && w->lanes.getFirst()->selectedNotes == pickedPair;
    std::printf ("[selrebuild] model=%d lit=%d ok=%d\n", model ? 1 : 0, lit ? 1 : 0, model && lit ? 1 : 0);
    std::fflush (stdout);
}

void SnapshotHarness::selKeepScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("selKeepScenarioAction", {}, true);
    if (pickFirstTwoNotes (*w, "[selkeep] no notes"))
    {
        // The edit a user makes with the first lane's gain control, then undo.
        auto* lane = w->lanes.getFirst();
        if (lane->onEditStart)
            lane->onEditStart();
        if (lane->onVolume)
            lane->onVolume (w->session.song.tracks.front().gainDb - 3.0);
        w->session.undo();
        const auto& selection = w->laneStack.binder.selection;
        const bool ok = modelHoldsPair (selection);
        const auto at = selection.noteSelection.find (0);
        const int first = at != selection.noteSelection.end() ? (int) at->second.size() : 0;
        std::printf ("[selkeep] tracks=%d sel0=%d ok=%d\n", (int) selection.noteSelection.size(), first, ok ? 1 : 0);
        std::fflush (stdout);
    }
    juce::Timer::callAfterDelay (150, [] { requestQuit(); });
}
} // namespace mivodaw
