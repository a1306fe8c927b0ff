// The lanes' hooks into the window: the canvas's width less the side
// columns, the hear strip and the song summary following the canvas, the
// route glow, the take's records, the mixer's desks following the song's
// mute and solo, the take preview's refusal and the roll's own zoom; the
// overlays kept over the lanes a rebuild added.
#include "mainwindow/MainComponent.h"
#include "lanes/CanvasView.h"
#include "mixer/MixerBindings.h"
#include "roll/RollBindings.h"

using namespace mivodaw;

void MainComponent::wireCanvas()
{
    laneStack.canvasWidth = [this] { return mivodaw::lanes::canvasWidth (getWidth(), headerBar.agentButton.getToggleState(), headerBar.libraryButton.getToggleState()); };
    laneStack.hearStripFollows = [this] (double lengthBeats, std::pair<double, double> shown) { hearStrip.followCanvas (lengthBeats, shown); };
    laneStack.summaryFollows = headerBar.songSummaryFollower (views.songSummaryLabel);
}

void MainComponent::wireLanes()
{
    // The lanes know whether the agent still composes the take.
    laneBinder.agentComposing = &agentBusy;
    laneBinder.afterRebuild = [this] {
        showRouteGlow();         // new lanes keep the glow
        laneStack.applyFolds(); // a take that landed or went may open or close families
    };
    listening.push_back (mixer::followMuteSolo (views.mixerPanel, views.mixDockPanel, studio)); // a family's M or S shows on the desks
    laneStack.previewRefusal = [this]
    {
        if (takeReview != nullptr)
            takeReview->takePreviewGuardAction();
    };
    laneBinder.windowSteps.raiseOverlays = [this] { raiseOverlays(); };
    laneStack.addLensCommands();
    laneStack.pageZoom = [this] (double factor) { return roll::zoomWhileShown (pianoRoll, factor); };
    browserDesk.bindLoopItems (studio.agentHooks); // the agent's loop variations become the desk's cards
}

// New lanes are added on top: while the stage's veil shows (or still fades)
// the main area goes back under it, the card rails stay above it, then the
// ghost panes follow the new lanes and the song picker and the console end on top.
void MainComponent::raiseOverlays()
{
    if (stageVeil.isVisible() && stageVeil.getAlpha() > 0.001f)
    {
        keepMainAreaUnderTheVeil();
        for (auto* rail : { &actionRail, &actionRailB })
            if (rail->isVisible())
                rail->toFront (false);
    }
    layoutGhostPanes();
    raiseWindowOverlays();
}

void MainComponent::raiseWindowOverlays()
{
    if (songPicker != nullptr)
        songPicker->toFront (false);
    if (agentConsole != nullptr)
        agentConsole->toFront (false);
}
