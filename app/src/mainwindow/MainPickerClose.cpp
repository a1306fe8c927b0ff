// Closing the window's on-demand overlays (the song picker, the producer's
// console): hidden at once, deleted later on the message thread, because a
// close usually comes from one of the overlay's own buttons, whose handler
// is still on the stack when the window lets go of it.
#include "mainwindow/MainComponent.h"

bool MainComponent::dismissOverlay (std::unique_ptr<juce::Component> overlay)
{
    if (overlay == nullptr)
        return false;
    // Stopped where it is: a fade or slide still running would keep a
    // pointer to the component the message below deletes.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (overlay.get(), false);
    overlay->setVisible (false);
    removeChildComponent (overlay.get());
    // The message owns it from here; should the loop never deliver it, the
    // component still goes when the message is dropped.
    juce::MessageManager::callAsync ([leaving = std::shared_ptr<juce::Component> (std::move (overlay))] {});
    layoutGhostPanes(); // the lanes are uncovered again
    return true;
}
