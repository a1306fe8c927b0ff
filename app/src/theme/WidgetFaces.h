#pragma once
// The face-picture keys (theme::FacePicture) of the framework's own widgets:
// what a text button's, a slider's, a label's, a combo box's and the menu
// bar's paint reads besides the state whose changes repaint them. A folder
// with widgets of its own keys them itself from these parts (a button's or
// a slider's common key, a text by its hash). Message thread.
#include "theme/FacePicture.h"
#include "theme/PaintKey.h"
#include <optional>

namespace theme
{
// A text by its hash alone: these keys are asked on every paint of every
// child, and PaintKey's own text step walks the characters once more to count them.
inline std::uint64_t faceTextKey (const juce::String& s) { return (std::uint64_t) s.hashCode64(); }
PaintKey buttonFaceKey (const juce::Button&);
PaintKey sliderFaceKey (const juce::Slider&);

// The key of one of those widgets, or nothing for any other component.
std::optional<FacePicture::Key> widgetFaceKey (juce::Component&);
} // namespace theme
