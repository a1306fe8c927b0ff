#pragma once
// The piano roll keeping up with a newly arrived take: the take's version of
// the roll's track becomes the roll's reference, or the roll closes when the
// take has no track of that name. A plain function, tested without a window.
#include "song/Song.h"
#include <optional>

namespace mivodaw::lanes
{
// The take's track named exactly `trackName`, its notes removed, in a song
// with the take's tempo, tempo map and length; none when no track has that name.
std::optional<mivodaw::Song> rollTakeReference (const mivodaw::Song& take, const juce::String& trackName);
} // namespace mivodaw::lanes
