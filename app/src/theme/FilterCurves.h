#pragma once
// The shelving-filter magnitude the device pictures draw their EQ curves
// with: the cookbook shelf at 44.1 kHz, slope 1, in double precision.
namespace mivodaw
{
// Magnitude in dB at `atHz` of a low (false) or high (true) shelf of
// `gainDb` at `cornerHz` (the corner held within 10 Hz .. 20 kHz).
float biquadMagnitudeDb (bool highShelf, float gainDb, float cornerHz, float atHz);
} // namespace mivodaw
