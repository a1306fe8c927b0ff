// The device row under the lanes: attached once, folded and paged, its clip
// fields written into the song. The rules are DeviceRow.h's.
#include "mainwindow/MainComponent.h"
#include "mainwindow/DeviceRow.h"
#include "base/Env.h"

using namespace mivodaw;

// Ties the device row to the session's song and to the window's fold, page and reveal state. The
// hooks are attached once, and later calls return at the flag. A clip edit opens with beginEdit,
// writes its values through setDeviceRowClipParamAction and closes in deviceRowChangedAction,
// which saves and rebuilds the engine. Folding and showing lay the window out first and only then
// check whether the devices had room.
void MainComponent::syncDeviceRowHooks()
{
    if (deviceRowHooked)
        return;
    deviceRowHooked = true;
    // The page's callbacks, copied: later changes to the page's hooks stay there.
    static_cast<factory::RackHooks&> (deviceRow) = static_cast<const factory::RackHooks&> (factoryPanel);
    // These follow the copy above, which would overwrite any of them that belong to RackHooks.
    deviceRow.song = &session.song;
    deviceRow.isDeviceRow = true;
    deviceRowFolded = mainwindow::readDeviceRowFolded();
    deviceRow.toggleFold = [this] { toggleDeviceRowFoldAction(); };
    deviceRow.cycleRow = [this] { rebuildFactoryAction(); };
    deviceRow.setClipParam = [this] (int t, int c, const juce::String& name, float value) { setDeviceRowClipParamAction (t, c, name, value); };
    deviceRow.beginEdit = [this] { session.beginEdit(); };
    deviceRow.endEdit = [this] { deviceRowChangedAction(); };
    deviceRowPage = mainwindow::deviceRowPageFromSwitch (base::envLong ("MIVODAW_SNAP_ROWMODE"), deviceRowPage);
    if (deviceRow.getParentComponent() != this)
        addChildComponent (deviceRow);
}

void MainComponent::toggleDeviceRowFoldAction()
{
    deviceRowFolded = ! deviceRowFolded;
    mainwindow::writeDeviceRowFolded (deviceRowFolded);
    // Unfolding starts the reveal from zero; folding leaves the value alone.
    if (! deviceRowFolded)
        deviceRowReveal = 0.0f;
    resized();
    sayWhenDevicesHaveNoRoom();
}

void MainComponent::sayWhenDevicesHaveNoRoom()
{
    if (! deviceRowFolded && views.area.deviceRowSqueezed)
        setStatus (devicesNeedRoomText);
}

void MainComponent::rebuildFactoryAction()
{
    deviceRowPage = mainwindow::nextDeviceRowPage (deviceRowPage, session.song, rollTrackIndex);
    const auto key = mainwindow::deviceRowKeyFor (deviceRowPage, rollTrackIndex);
    // The row already shows this page and track, so nothing is rebuilt.
    if (deviceRow.keyValid && deviceRow.rowKind == key.view && deviceRow.rowTrack == key.track)
        return;
    deviceRow.rowKind = key.view;
    deviceRow.rowTrack = key.track;
    // Stays false while the row is hidden or has no song, so the early return above can't take old
    // contents for current ones.
    deviceRow.keyValid = false;
    if (deviceRow.isVisible() && deviceRow.song != nullptr)
    {
        deviceRow.rebuild();
        deviceRow.keyValid = true;
    }
}

void MainComponent::setDeviceRowClipParamAction (int trackIndex, int clipIndex, const juce::String& name, float value)
{
    // The guard is asked first: if it refuses, the song is not touched and nothing repaints.
    if (session.editGuard() && factory::applyClipParam (session.song, trackIndex, clipIndex, name, value))
        deviceRow.repaint();
}

void MainComponent::deviceRowChangedAction()
{
    using After = studio::AfterEdit;
    session.finishEdit ("clip", { After::Save::now, After::Engine::rebuild, After::Lanes::none });
}

void MainComponent::showDevicesAction (int trackIndex)
{
    // With three tracks 0 to 2 pass; any other index leaves page, fold and status as they were.
    if (trackIndex < 0 || trackIndex >= (int) session.song.tracks.size())
        return;
    deviceRowPage = 0;
    if (deviceRowFolded)
    {
        deviceRowFolded = false;
        mainwindow::writeDeviceRowFolded (false);
        deviceRowReveal = 0.0f;
    }
    resized();
    deviceRow.repaint();
    setStatus ("devices: " + session.song.tracks[(size_t) trackIndex].name
               + "  -  the lane's chain with faces under the lanes; knobs edit live AND persist");
    // Comes after the status text above, so the message about missing room replaces it.
    sayWhenDevicesHaveNoRoom();
}
