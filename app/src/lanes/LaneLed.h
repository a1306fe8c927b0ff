#pragma once
// The lane LED's stored pictures: on whole pixels a lane copies its LED from a
// picture made once per look (lit or dark), shared by every lane; off, it draws
// the LED from its paths on every paint (as at other display scales). Tests
// compare the two. Message thread.

namespace mivodaw::lanes
{
void setLedPictures (bool on) noexcept;
int ledPictureCount() noexcept; // pictures made so far
} // namespace mivodaw::lanes
