#include "startup/MainContent.h"
#include "mainwindow/MainComponent.h"

namespace mivodaw
{
std::unique_ptr<juce::Component> makeMainContent (bool windowLess)
{
    auto main = std::make_unique<MainComponent>();
    main->session.saveOnClose = ! windowLess;
    return main;
}
} // namespace mivodaw
