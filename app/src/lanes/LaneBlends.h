#pragma once
// The small pictures a playing tick draws over a lane (the meter, the LED, the
// playhead's glow, the rims round the lane's opaque middles) are blended straight
// into the window's pixels where the renderer allows it, with the renderer's own
// arithmetic; off, each is drawn by drawImageAt (tests compare the two).
// Message thread.

namespace mivodaw::lanes
{
void setInPlaceBlends (bool on) noexcept;
} // namespace mivodaw::lanes
