// The arrangement canvas in the window: the lane stack's canvas (lanes/
// LaneStack.h) given the window's side columns, the hear strip and the song
// summary.
#include "mainwindow/MainComponent.h"
#include "lanes/CanvasView.h"

using namespace mivodaw;

namespace
{
bool hearMoved (double a, double b, double eps) { return std::abs (a - b) >= eps; }
} // namespace

void MainComponent::wireCanvas()
{
    laneStack.canvasWidth = [this]
    {
        return mivodaw::lanes::canvasWidth (getWidth(), headerBar.agentButton.getToggleState(), headerBar.libraryButton.getToggleState());
    };
    laneStack.hearStripFollows = [this] (double L, std::pair<double, double> hearWindow)
    {
        if (L > 0.5 && hearMoved (hearStrip.songLengthBeats, L, 1.0e-6))
        {
            hearStrip.setSongLength (L);
            hearStrip.repaint();
        }
        if (hearMoved (hearStrip.windowStart, hearWindow.first, 0.0005) || hearMoved (hearStrip.windowEnd, hearWindow.second, 0.0005))
        {
            hearStrip.setVisibleWindow (hearWindow.first, hearWindow.second);
            hearStrip.repaint();
        }
    };
    laneStack.summaryFollows = headerBar.songSummaryFollower (views.songSummaryLabel);
}
