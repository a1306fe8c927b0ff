#pragma once
// The interpolation filters of the true-peak detector: for each fraction
// phi = 1/8 .. 7/8 a 32-tap Hamming-windowed sinc h_phi[k] (tap k multiplies
// the sample k steps back) that estimates the signal phi of the way from the
// sample 16 steps back to the sample 15 steps back. Each filter is normalised
// to a sum of 1; h_phi and h_(1-phi) are mirror images. The taps do not depend
// on the sample rate: one class-wide table, filled once.
namespace mivodaw::faust::blocks
{
constexpr int truePeakTapCount = 32;
constexpr int truePeakPhaseCount = 7;

// Fills the table exactly once (thread safe); later calls do nothing.
void ensureTruePeakTable();

// Tap-major layout for a vectorised sum: entry [k][p] is h_((p+1)/8)[k] for
// p = 0..6; lane 7 is 0. Zeros until the first fill.
using TruePeakRow = float[8];
const TruePeakRow* truePeakTaps() noexcept;

// h_(phase/8)[tap], phase 1..7, tap 0..31.
float truePeakTap (int phase, int tap) noexcept;
} // namespace mivodaw::faust::blocks
