// The lanes' hooks into the window: the status line, the layout pass and the
// lane stack the height and wheel hooks act on.
#include "mainwindow/MainComponent.h"

void MainComponent::wireLanes()
{
    laneBinder.setStatus = [this] (const juce::String& text) { setStatus (text); };
    laneBinder.layoutWindow = [this] { resized(); };
    laneBinder.afterRebuild = [this] { showRouteGlow(); }; // new lanes keep the glow
    laneBinder.stack.heights = &views.laneHeights;
    laneBinder.stack.scale = &views.laneScale;
    laneBinder.stack.scrollBar = &views.vScrollBar;
    wireSpanJump();
}
