// The lanes' hooks into the window: the status line, the layout pass and the
// lane stack the height and wheel hooks act on; the lane view kept per song.
#include "mainwindow/MainComponent.h"
#include "base/UiSettings.h"
#include "mainwindow/SnapshotMode.h"
#include "studio/ViewState.h"

namespace
{
juce::File viewStateFile() { return mivodaw::uiSettingsFile().getSiblingFile ("view_state.json"); }
} // namespace

void MainComponent::wireLanes()
{
    laneBinder.setStatus = [this] (const juce::String& text) { setStatus (text); };
    laneBinder.layoutWindow = [this] { resized(); };
    laneBinder.afterRebuild = [this] { showRouteGlow(); }; // new lanes keep the glow
    laneBinder.stack.heights = &views.laneHeights;
    laneBinder.stack.scale = &views.laneScale;
    laneBinder.stack.scrollBar = &views.vScrollBar;
    laneBinder.stack.saveViewState = [this] { saveViewState(); };
    laneBinder.stack.loadViewState = [this] { loadViewState(); };
    wireSpanJump();
}

void MainComponent::saveViewState()
{
    if (mivodaw::snapshotMode() || session.songName.isEmpty())
        return;
    mivodaw::studio::LaneViewState state;
    state.folds = views.foldedFamilies;
    state.scale = views.laneScale;
    state.view = std::pair { viewStartBeat, pixelsPerBeat };
    mivodaw::studio::writeViewState (viewStateFile(), session.songName, state);
}

void MainComponent::loadViewState()
{
    views.foldedFamilies.clear();
    views.laneScale = 1.0f;
    if (mivodaw::snapshotMode() || session.songName.isEmpty())
        return;
    const auto state = mivodaw::studio::readViewState (viewStateFile(), session.songName);
    views.foldedFamilies = state.folds;
    views.laneScale = (float) state.scale;
    if (state.view.has_value()) // otherwise the view stays as it is
    {
        viewStartBeat = state.view->first;
        pixelsPerBeat = state.view->second;
        syncHorizontalScroll();
    }
}
