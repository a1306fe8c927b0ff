#pragma once
// One sheet that shows every painter, look-and-feel style, overlay and widget
// of the drawing kit in realistic states, for visual review (written as a PNG
// by the kit's tests) and for the paint benchmark. The gallery keeps its
// components alive between paints, so a second paint reuses every cached
// sprite and stage image. MivoLookAndFeel must be the default look and feel
// before the first paint.
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace mainwindow
{
class KitGallery
{
public:
    KitGallery();
    ~KitGallery();

    static constexpr int width = 1500;
    static constexpr int height = 2580;

    // Paints the whole sheet at the context's origin.
    void paint (juce::Graphics& g);

    // Renders the sheet into a new image at a display scale.
    juce::Image render (float scale);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};
} // namespace mainwindow
