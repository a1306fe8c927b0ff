// The FX rack opened on a chain: from the menus, a lane's rack button, the
// mixer's strips and at start-up.
#include "mainwindow/MainComponent.h"
#include "studio/HookRules.h"

using namespace mivodaw;

// Opens the panel, points it at the target, then lays out again; the overload by code and
// openTrackRackAt both end here.
void MainComponent::openRack (FxRackPanel::Kind kind, int index)
{
    viewState.setPanel (studio::Panel::fxRack, true);
    fxRack.showTarget (kind, index);
    // The meters read the target the rack shows now, so a switch in its
    // header moves them along.
    fxRack.targetLevel = [this]() -> float
    {
        const auto kind = fxRack.kind;
        const int target = fxRack.targetIndex;
        if (kind == FxRackPanel::Kind::master)
            return engineLink.masterLevelDb;
        if (kind == FxRackPanel::Kind::bus)
        {
            // A bus has no level of its own here: it is read from the lane it maps to, and a bus
            // without a lane reads -100 dB.
            const auto lane = studio::busLaneIndex (target, (int) session.song.buses.size(), lanes.size());
            return lane ? lanes[*lane]->levelDb : -100.0f;
        }
        // Checked on each call, since the lane list can change while the rack stays open.
        return juce::isPositiveAndBelow (target, lanes.size()) ? lanes[target]->levelDb : -100.0f;
    };
    resized();
    fxRack.repaint();
    setStatus (rack::openStatusText (fxRack.targetLabel()));
}

void MainComponent::openRack (int code)
{
    // Buses count down from -2: -2 is bus 0, -5 is bus 3.
    if (code <= -2)
        openRack (FxRackPanel::Kind::bus, -2 - code);
    else if (code == -1)
        openRack (FxRackPanel::Kind::master, 0);
    else
        openRack (FxRackPanel::Kind::track, code);
}

void MainComponent::openTrackRackAt (int track, int fx)
{
    // A track index out of range leaves the rack as it is.
    if (! juce::isPositiveAndBelow (track, (int) session.song.tracks.size()))
        return;
    openRack (FxRackPanel::Kind::track, track);
    fxRack.revealModule (fx);
}

void MainComponent::openSelectedRack (int code)
{
    openRack (code);
    chainSelected = code < 0;
    // Both rails are cleared because a master or bus card goes on one and a track card on the
    // other.
    actionRail.removeSelectionCards();
    actionRailB.removeSelectionCards();
    if (code < 0)
        actionRailB.showChainCards (session.song, true);
    else if (code < (int) session.song.tracks.size())
    {
        // Adds to the lane selection; lanes already in it stay selected.
        laneBinder.selection.laneSelection.insert (code);
        rollTrackIndex = code;
        actionRail.showRackCard (session.song, laneBinder.selection.laneSelection);
    }
    actionRail.layoutCards();
    actionRailB.layoutCards();
}
