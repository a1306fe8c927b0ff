// What a mapped controller's button asks of the window, by its action name:
// REC as if clicked, the live grid's scenes stepped one at a time.
#include "mainwindow/MainComponent.h"
#include "lanes/grid/GridModel.h"

void MainComponent::dispatchControllerAction (const juce::String& action)
{
    if (action == "transport.record")
    {
        // With notification, so the button's click handler arms or stops as a click does.
        recButton.setToggleState (! recButton.getToggleState(), juce::sendNotificationSync);
        return;
    }
    const int step = action == "scene.next" ? 1 : action == "scene.prev" ? -1 : 0;
    if (step == 0)
        return;
    launchScene (mivodaw::lanes::grid::steppedScene (liveGrid.currentScene, step, liveGrid.sceneCount()));
}

void MainComponent::launchScene (int scene)
{
    actions.launchSceneAction (scene);
    liveGrid.launchScene (scene); // the grid's after-launch hook relights the pads
}
