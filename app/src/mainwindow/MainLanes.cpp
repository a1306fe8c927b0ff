// The lanes' hooks into the window: the ruler's copies, the route glow, the
// take's records, the mixer's panels, the take preview's refusal and the
// roll's own zoom; the overlays kept over the lanes a rebuild added.
#include "mainwindow/MainComponent.h"
#include "roll/RollBindings.h"

void MainComponent::wireLanes()
{
    laneStack.afterLanes = [this] { rulerDesk.refreshCopies(); };
    // The lanes know whether the agent still composes the take.
    laneBinder.agentComposing = &agentBusy;
    laneBinder.afterRebuild = [this] {
        showRouteGlow();         // new lanes keep the glow
        laneStack.applyFolds(); // a take that landed or went may open or close families
    };
    laneStack.mixersFollow = [this]
    {
        views.mixerPanel.repaint();
        views.mixDockPanel.repaint();
    };
    laneStack.previewRefusal = [this]
    {
        if (takeReview != nullptr)
            takeReview->takePreviewGuardAction();
    };
    laneBinder.windowSteps.raiseOverlays = [this] { raiseOverlays(); };
    laneStack.addLensCommands();
    laneStack.pageZoom = [this] (double factor) { return roll::zoomWhileShown (pianoRoll, factor); };
    wireLoopCards();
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
