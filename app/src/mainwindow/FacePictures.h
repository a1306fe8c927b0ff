#pragma once
// Which of the window's small children keep their paint as one stored picture
// (theme::FacePicture), and the key of what each one's paint reads besides the
// state whose changes repaint it. Each widget's owner keys its own widgets
// (header/HeaderFaces, factory/PotFace, theme/WidgetFaces); the window asks
// them in turn.
#include "theme/FacePicture.h"
#include <optional>

namespace mainwindow
{
// The key function for c's face picture, or nothing when c must paint itself
// every time (its paint follows a clock, as the Play and Record buttons' glow
// does, or it is a panel or a widget with a caret).
std::optional<theme::FacePicture::Key> faceKeyOf (juce::Component& c);

// Gives every child of `parent` that faceKeyOf accepts its face picture; the
// rest are left as they are.
void keepFacePictures (juce::Component& parent);
} // namespace mainwindow
