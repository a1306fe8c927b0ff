// The arrangement canvas rigs of the dispatcher: the view range, the chart,
// the ruler's tempo chips, the note toggle under a marquee, a track moved, a
// track's colour, lane families open, folded and tall, and an automation
// point moved. Each drives what the gesture, key or menu drives.
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "editing/TrackCommands.h"
#include "mainwindow/MainComponent.h"
#include "editing/EditContext.h"
#include <cstdio>
#include <iostream>

namespace mivodaw
{
namespace
{

int selectedNoteTotal (const studio::Selection& selection) { return (int) selection.noteCount(); }

std::vector<ProbedFamily> probedFamilies (const MainComponent& w)
{
    std::vector<ProbedFamily> families;
    for (const auto& f : w.views.laneFamilies)
        families.push_back ({ f.key, f.laneCount });
    return families;
}

// The heights are read from the lanes as they stand now, so a new folding or scale shows in the
// probe only after the window has been laid out again.
juce::String foldProbeOf (const MainComponent& w)
{
    std::vector<int> heights;
    for (auto* lane : w.lanes)
        heights.push_back (lane->getHeight());
    return laneFoldProbe (probedFamilies (w), w.views.foldedFamilies, heights);
}

// The fold set applied to the lanes and the window laid out again with its ghost panes.
void relayFolds (MainComponent& w)
{
    // The folds go in before the layout so that the lanes are placed with the new folding, and the
    // ghost panes follow once the lanes have their places.
    w.laneStack.applyFolds();
    w.resized();
    w.layoutGhostPanes();
}
} // namespace

void SnapshotHarness::zoomRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("zoomRig", value, false);
    // Takes exactly two tokens, the start beat and the pixels per beat; with any other count the
    // view stays as it was. Tokens 16 and 24 ask for a view from beat 16 in which four beats take
    // 96 pixels.
    const auto tokens = rigTokens (value);
    if (tokens.size() != 2)
        return;
    // As given: the canvas's own sync clamps the start by its rule.
    w->viewState.viewStartBeat = rigDouble (tokens[0]);
    w->viewState.pixelsPerBeat = rigDouble (tokens[1]);
    w->laneStack.syncHorizontalScroll();
}

void SnapshotHarness::chartRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("chartRig", value, false);
    auto& page = w->views.scorePage;
    page.chartMode = true;
    // Scrolled back to the top, so the chart shows from its start and not from where the page was
    // last left.
    page.scrollY = 0;
    page.repaint();
}

void SnapshotHarness::tempoChipsRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("tempoChipsRig", value, false);
    // Prints the size of the song's tempo map beside the number of chips the ruler holds, so a
    // ruler out of step with the song shows as two different counts. With no chips, first_bar and
    // first_bpm are both -1.0.
    const auto& chips = w->views.ruler.tempoPoints;
    const double firstBar = chips.empty() ? -1.0 : chips.front().bar;
    const double firstBpm = chips.empty() ? -1.0 : chips.front().bpm;
    std::printf ("[tempochips] model=%d ruler=%d first_bar=%.1f first_bpm=%.1f\n", (int) w->session.song.tempoMap.size(),
                 (int) chips.size(), firstBar, firstBpm);
    std::fflush (stdout);
}

void SnapshotHarness::noteToggleRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("noteToggleRig", value, false);
    auto& binder = w->laneStack.binder;
    auto& selection = binder.selection;
    const int before = selectedNoteTotal (selection);
    // The rig needs a selection made beforehand. Without one there is no first entry to read
    // below, so it prints its empty line and stops.
    if (before == 0 || selection.noteSelection.empty())
    {
        std::printf ("NOTETOGGLE empty\n");
        std::fflush (stdout);
        return;
    }
    const int lane = selection.noteSelection.begin()->first;
    // The note is copied out of the set, not referenced, because the first toggle takes it out of
    // the selection and the second one still needs its value. With five notes lit the line reads
    // before=5 after=4 back=5.
    const auto note = *selection.noteSelection.begin()->second.begin();
    // A ctrl-click on a lit note, twice.
    selection.toggleNote (lane, note);
    binder.syncSelection();
    const int after = selectedNoteTotal (selection);
    selection.toggleNote (lane, note);
    binder.syncSelection();
    const int back = selectedNoteTotal (selection);
    std::printf ("NOTETOGGLE before=%d after=%d back=%d lane=%d note=%d\n", before, after, back, lane, (int) note);
    std::fflush (stdout);
}

void SnapshotHarness::reorderRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("reorderRig", value, false);
    const auto tokens = rigTokens (value);
    // A wrong token count returns before both the edit and the capture, so no reorder.png is
    // written.
    if (tokens.size() != 2)
        return;
    auto edit = mivodaw::editing::editContextNow (w->studio, w->actions);
    editing::moveTrack (edit, rigInt (tokens[0]), rigInt (tokens[1]), false);
    snapshotView (context, "arrange", "reorder.png");
}

void SnapshotHarness::colorRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("colorRig", value, false);
    const auto tokens = rigTokens (value);
    if (tokens.size() != 2)
        return;
    const int track = rigInt (tokens[0]);
    // Valid tracks run from 0 to one below the track count: with three tracks, 2 passes, while 3
    // and -1 leave the song alone.
    if (! juce::isPositiveAndBelow (track, (int) w->session.song.tracks.size()))
        return;
    auto edit = mivodaw::editing::editContextNow (w->studio, w->actions);
    editing::setTrackColour (edit, track, tokens[1]);
    // The edit works on the song, so the lanes are rebuilt after it to show the new colour. This
    // rig takes no capture of its own.
    w->laneStack.rebuild();
}

void SnapshotHarness::manyRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("manyRig", value, false);
    auto& views = w->views;

    // The first capture and probe take the folding as it is found; nothing is unfolded for them.
    snapshotView (context, "arrange", "many_open.png");
    std::cout << "[many] open " << foldProbeOf (*w) << "\n";

    // Folding goes by family key, and inserting a key that is already in the set changes nothing.
    for (const auto& f : views.laneFamilies)
        views.foldedFamilies.insert (f.key);
    relayFolds (*w);
    snapshotView (context, "arrange", "many_folded.png");
    std::cout << "[many] folded " << foldProbeOf (*w) << "\n";

    // The families are still folded here, so this step shows the larger scale on folded lanes. The
    // fold set has not changed, so a new layout is enough and the folds need not be applied again.
    views.laneScale = 1.8f;
    w->resized();
    w->layoutGhostPanes();
    snapshotView (context, "arrange", "many_tall.png");
    std::cout << "[many] tall " << foldProbeOf (*w) << "\n";

    // The rig ends at scale 1 with each listed family unfolded, whatever the scale and folding
    // were when it began.
    views.laneScale = 1.0f;
    w->resized();
    for (const auto& f : views.laneFamilies)
        views.foldedFamilies.erase (f.key);
    relayFolds (*w);
}

void SnapshotHarness::autoEditRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("autoEditRig", value, false);
    const auto tokens = rigTokens (value);
    // The five tokens are the track, the automation lane, the point and the two numbers handed to
    // the editor. Tokens 0, 1, 2, 8 and 0.5 take the third point of the second automation lane on
    // the first track and pass 8 and 0.5 for it.
    if (tokens.size() != 5)
        return;
    const int track = rigInt (tokens[0]), laneIndex = rigInt (tokens[1]), point = rigInt (tokens[2]);
    auto& song = w->session.song;
    // The order of the tests matters: each index is checked before the next test uses it to reach
    // deeper into the song. The track is also checked against the lanes, because the lane to
    // redraw is fetched by the same index.
    const bool valid = juce::isPositiveAndBelow (track, (int) song.tracks.size()) && track < w->lanes.size()
                       && juce::isPositiveAndBelow (laneIndex, (int) song.tracks[(size_t) track].automation.size())
                       && juce::isPositiveAndBelow (point, (int) song.tracks[(size_t) track].automation[(size_t) laneIndex].points.size());
    if (valid)
    {
        // One step of a point drag on the lane: the point moves (its curve
        // kept) and the lane redraws; no undo step, nothing saved.
        auto* lane = w->lanes[track];
        lanes::AutomationEditHooks hooks;
        // The picture is marked stale before the repaint is asked for, so the lane draws the moved
        // point and not its earlier picture.
        hooks.redrawLane = [lane] { lane->pictureStale = true; lane->repaint(); };
        auto& editor = w->laneStack.binder.automationEditor;
        editor.pointGrabbed(); // a drag of its own, not the tail of another
        editor.apply (song, track, w->takeStand.hasPendingTake, laneIndex, point, rigDouble (tokens[3]), rigDouble (tokens[4]),
                      lanes::AutomationPointEditor::drag, hooks);
        editor.pointGrabbed(); // the next drag pushes its own undo step
    }
    // Taken even when an index was out of range; the capture then shows the automation unmoved.
    snapshotView (context, "arrange", "autoedit.png");
}
} // namespace mivodaw
