/*
 * Builds the main component, lets it save on close only in window mode, and applies the start-up
 * switches last.
 */
#include "startup/MainContent.h"
#include "mainwindow/MainComponent.h"
#include "startup/StartupSwitches.h"

namespace mivodaw
{
std::unique_ptr<juce::Component> makeMainContent (bool windowLess)
{
    auto main = std::make_unique<MainComponent>();
    main->session.saveOnClose = ! windowLess;
    startup::applyStartupSwitches (*main);
    return main;
}
} // namespace mivodaw
