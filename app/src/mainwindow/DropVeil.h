#pragma once
// Covers the main window while files are dragged over it: dims the window and
// shows a centred panel telling where each dragged file will go. The window
// fills the members on drag enter and move; the veil takes no mouse input.
// The window nests it as MainComponent::DropVeil.
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace mainwindow
{
class DropVeil : public juce::Component
{
public:
    struct Item
    {
        juce::String name;  // the file name
        juce::String route; // where the file will go
        bool routable = false;
    };

    DropVeil();

    std::vector<Item> items; // the first five dragged files
    int moreCount = 0;       // files beyond those five
    bool audioIncoming = false;
    bool overChat = false;

    void paint (juce::Graphics&) override;

    // The centred panel for the current items in a veil of this size.
    juce::Rectangle<float> panelBounds() const;
};
} // namespace mainwindow
