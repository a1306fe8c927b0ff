#pragma once
// The row of file chips attached to the next request to the agent: up to 12
// chips in at most two rows, each with an optional thumbnail, the file name and
// a close mark, then a "+N MORE" marker. The painting writes each chip's bounds
// and close box, which the mouse handling tests. The window nests it as
// MainComponent::AttachTray.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

namespace mainwindow
{
class AttachTray : public juce::Component
{
public:
    struct Chip
    {
        juce::File file;
        juce::Image thumbnail;              // invalid for non-images
        juce::Rectangle<float> bounds;      // written by the painting; zero when hidden
        juce::Rectangle<float> closeBounds; // the close mark's square
    };

    std::vector<Chip> chips; // at most 12
    int moreCount = 0;       // attachments beyond those 12

    std::function<void (const Chip&)> onOpen;
    std::function<void (const Chip&)> onRemove;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // Lists the attachment inbox (newest first, no dot files): 12 chips, the rest counted.
    void refresh (const juce::File& folder);

    // Rows the chips take in a tray of this width (the painting's own rule, at most 2).
    static int rowsNeeded (const std::vector<Chip>& chips, int width);

    // Chip width for a file name and thumbnail.
    static float chipWidth (const Chip& chip);
};
} // namespace mainwindow
