#pragma once
// The face-picture keys (theme::FacePicture) of the header's own widgets:
// the icon and gear buttons, the page switch, the socket row and the save
// chip. The Play glow and the armed Record pulse follow the clock, so those
// two icons paint themselves every time. Message thread.
#include "theme/FacePicture.h"
#include <optional>

namespace header
{
// The widget's key, or nothing for a component that is none of these (or
// must paint itself every time).
std::optional<theme::FacePicture::Key> faceKeyOf (juce::Component&);
} // namespace header
