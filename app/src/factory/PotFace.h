#pragma once
// The face-picture key of a factory pot (theme::FacePicture): besides its
// value and hover, the readout, title, colours and marks its paint reads.
// Message thread.
#include "theme/FacePicture.h"
#include <optional>

namespace factory
{
// The pot's key, or nothing for a component that is not a pot.
std::optional<theme::FacePicture::Key> potFaceKey (juce::Component&);
} // namespace factory
