#pragma once
// Read-only wavetables shared by the built-in designs.
//
// Every table's contents are independent of the sample rate, so one copy per
// process serves every design class that reads it. A design's class
// initialisation calls the matching ensure...() function, which fills the
// table exactly once (std::call_once); after that the storage is never written
// again, so an instance may compute while another class initialises. The
// accessors return the static storage directly (zeros until the first fill)
// and cost nothing inside a compute loop.
#include <array>
#include <cstdint>

namespace mivodaw::faust::blocks
{
// Sine table: T[j] = sinf((j mod 65536) * 9.58738e-5) for j = 0..65536, so
// T[0] = T[65536] = 0. Read with linear interpolation (sineRead).
constexpr int sineTableSize = 65537;
void ensureSineTable();
const float* sineTable() noexcept;

// Band-limited banks: 20 levels back to back in 16180 floats. Level b holds
// one period of length bankLengths[b] at offset bankOffsets[b] with
// floor(2^(b/2)) harmonics (the square and triangle banks keep the odd ones).
constexpr int bankSize = 16180;
constexpr int bankLevels = 20;
inline constexpr std::array<int, 22> bankOffsets { 0,    0,    256,  512,  768,  1024, 1280, 1536,
                                                   1792, 2048, 2304, 2560, 2816, 3072, 3432, 3944,
                                                   4668, 5692, 7140, 9188, 12084, 16180 };
inline constexpr std::array<int, 22> bankLengths { 0,   256, 256, 256,  256,  256,  256,  256,
                                                   256, 256, 256, 256,  256,  360,  512,  724,
                                                   1024, 1448, 2048, 2896, 4096, 4096 };

// The same banks with guard entries: level b (b >= 1) is stored at
// guardedBankOffsets[b] as its last entry, its bankLengths[b] entries, then
// its first two, so the four neighbours of a cubic read around entry i
// (i - 1, i, i + 1, i + 2, each wrapped around the period) are the four
// consecutive entries from guardedBankOffsets[b] + i: one load, no wrap.
constexpr int bankGuard = 3;
constexpr int guardedBankSize = bankSize + bankGuard * bankLevels;
inline constexpr std::array<int, 22> guardedBankOffsets = [] {
    std::array<int, 22> o {};
    for (size_t b = 1; b < o.size(); ++b)
        o[b] = bankOffsets[b] + bankGuard * static_cast<int> (b - 1);
    return o;
}();

// Every bank entry j is the previous entry plus a midpoint-rule integral over
// sixteen points; designs round that step in one of two orders, and a bank
// filled in the other order differs in the last bits of some entries (up to
// about 4e-7). Each order has its own storage, filled on first use:
//   stepTimesSum     entry += ((pi/8) / n) * sum   (the landed fill)
//   sumTimesStep     entry += ((pi/8) * sum) / n
enum class BankFill
{
    stepTimesSum,
    sumTimesStep
};

// The triangle bank's double integral comes in three orders (p the running
// first integral, W the weighted sum of (15.5 - k) D(x_k), S the plain sum):
//   stepFirst  v += (2 pi p - ((pi^2/64) / n) W) / n, p -= ((pi/8) / n) S
//              (the landed fill; pi^2/64 formed as pi * pi / 64)
//   sumFirst   v += (2 pi p - (0.15421256 W) / n) / n, p -= (0.3926991 S) / n
//   expanded   v = v + (2 pi / n) p - (0.15421256 / (n n)) W, p -= (0.3926991 / n) S
// sumFirst and expanded differ from stepFirst by up to 4e-7 and 2.5e-5.
enum class TriangleFill
{
    stepFirst,
    sumFirst,
    expanded
};

// Falling band-limited sawtooth, peak about pi/2 (a rising saw of peak 1 is
// -(2/pi) times a read).
void ensureSawBank (BankFill fill = BankFill::stepTimesSum);
const float* sawBank (BankFill fill = BankFill::stepTimesSum) noexcept;

// Band-limited square of the odd harmonics, peak about pi/4, positive in the
// first half period.
void ensureSquareBank (BankFill fill = BankFill::stepTimesSum);
const float* squareBank (BankFill fill = BankFill::stepTimesSum) noexcept;

// Band-limited triangle (double integral of the odd-harmonic kernel): level b
// runs from 0 at phase 0 down to about -2 * triangleGain()[b] at mid-period.
// Adding triangleGain()[b] to a read centres it (peak about pi^2/8).
void ensureTriangleBank (TriangleFill fill = TriangleFill::stepFirst);
const float* triangleBank (TriangleFill fill = TriangleFill::stepFirst) noexcept;
// Sum of 1/(2k-1)^2 over the odd harmonics of each level (22 entries; entry 0
// is 0 and entry 21 repeats entry 20), the single-precision value of the exact
// sum. Filled by ensureTriangleBank() in any fill order.
const float* triangleGain() noexcept;

// The guarded copy of a bank returned by sawBank(), squareBank() or
// triangleBank() (filled by the same ensure...() call), or nullptr for any
// other table.
const float* guardedBank (const float* bank) noexcept;

// Carrier tables of the two-operator FM voice: 65536 entries each, read
// without interpolation. sin(2 pi i / 65536) and cos(2 pi i / 65536).
constexpr int carrierTableSize = 65536;
void ensureCarrierTables();
const float* carrierSine() noexcept;
const float* carrierCosine() noexcept;
} // namespace mivodaw::faust::blocks
