// The arrangement canvas in the window: the lane stack's canvas (lanes/
// LaneStack.h) given the window's side columns, the hear strip and the song
// summary; the zoom keys shared with the piano roll; the scroll bars; the
// wheel between the lanes.
#include "mainwindow/MainComponent.h"
#include "lanes/CanvasView.h"
#include "header/HeaderReadouts.h"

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
    laneStack.summaryFollows = [this]
    {
        const auto& shown = studio.songOnShow();
        const SummaryInputs summary { header::songLengthSeconds (shown), shown.lengthBars, (int) shown.tracks.size() };
        // Made again when its inputs moved, or when another step wrote the label.
        if (summary != summaryShown || views.songSummaryLabel.getText() != summaryText)
        {
            summaryShown = summary;
            summaryText = header::songSummaryText (shown);
            if (views.songSummaryLabel.getText() != summaryText)
                views.songSummaryLabel.setText (summaryText, juce::dontSendNotification);
        }
    };
}

void MainComponent::scrollBarMoved (juce::ScrollBar* bar, double start)
{
    if (bar == &views.vScrollBar)
    {
        resized();
        return;
    }
    if (bar == &views.hScrollBar)
        laneStack.scrollCanvasTo (start);
}

void MainComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto here = e.getEventRelativeTo (this);
    if (auto* lane = laneStack.laneNearest (here.getPosition(), views.lanesRect))
        lane->mouseWheelMove (here.getEventRelativeTo (lane), wheel);
}
