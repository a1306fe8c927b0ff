#include "startup/MainContent.h"
#include "mainwindow/MainComponent.h"

namespace mivodaw
{
std::unique_ptr<juce::Component> makeMainContent()
{
    return std::make_unique<MainComponent>();
}
} // namespace mivodaw
