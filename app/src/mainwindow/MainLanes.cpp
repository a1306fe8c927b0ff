// The lanes' hooks into the window: the status line and the layout pass.
#include "mainwindow/MainComponent.h"

void MainComponent::wireLanes()
{
    laneBinder.setStatus = [this] (const juce::String& text) { setStatus (text); };
    laneBinder.layoutWindow = [this] { resized(); };
}

