#pragma once
// Eight bank oscillators read at once, with the AVX2 instructions where the
// processor has them (see hasWideLanes): the seven saws of a supersaw voice
// fit in one read. Lane by lane it gives exactly the value bankRead() and
// BankQuad give (the same single-precision operations in the same order);
// only the width differs. The methods are compiled for AVX2 alone, so they
// may only be called from code compiled for it (a function marked
// MIVODAW_WIDE_LANES), and only after hasWideLanes() answered true.
#include "faust/blocks/Oscillators.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MIVODAW_WIDE_LANES_AVAILABLE 1
#define MIVODAW_WIDE_LANES __attribute__ ((target ("avx2")))
#else
#define MIVODAW_WIDE_LANES_AVAILABLE 0
#define MIVODAW_WIDE_LANES
#endif

namespace mivodaw::faust::blocks
{
// Whether this processor runs the eight-lane reads (asked once). Tests can
// turn them off to compare the two.
bool hasWideLanes() noexcept;
void setWideLanesForTesting (bool allowed) noexcept;

#if MIVODAW_WIDE_LANES_AVAILABLE
class BankOctet
{
public:
    // The levels of each lane, chosen per block. Unused lanes keep level 1.
    void setLevels (int lane, const BankLevels& l) noexcept
    {
        levels[(size_t) lane] = l;
        prepared = false;
    }

    // Reads the eight lanes at the given phases.
    MIVODAW_WIDE_LANES __m256 read (const float* table, __m256 phases) noexcept
    {
        if (! prepared)
            prepare();
        const __m256 v0 = readLevel (table, phases, length0, lengthInt0, offset0);
        if (! anySecond)
            return v0;
        const __m256 v1 = readLevel (table, phases, length1, lengthInt1, offset1);
        const __m256 blend = _mm256_add_ps (_mm256_mul_ps (v0, weight0), _mm256_mul_ps (v1, weight1));
        // Lanes that read one level alone return that read untouched.
        return _mm256_or_ps (_mm256_and_ps (single, v0), _mm256_andnot_ps (single, blend));
    }

private:
    std::array<BankLevels, 8> levels {};
    bool prepared = false, anySecond = false;
    __m256 length0 {}, length1 {}, weight0 {}, weight1 {}, single {};
    __m256i lengthInt0 {}, lengthInt1 {}, offset0 {}, offset1 {};

    MIVODAW_WIDE_LANES void prepare() noexcept
    {
        alignas (32) float l0[8], l1[8], w0[8], w1[8], s[8];
        alignas (32) int li0[8], li1[8], o0[8], o1[8];
        anySecond = false;
        for (size_t i = 0; i < 8; ++i)
        {
            const auto& l = levels[i];
            l0[i] = static_cast<float> (l.length0);
            l1[i] = static_cast<float> (l.length1);
            li0[i] = l.length0;
            li1[i] = l.length1;
            o0[i] = l.offset0;
            o1[i] = l.offset1;
            w0[i] = l.weight0;
            w1[i] = l.weight1;
            const bool alone = l.weight1 == 0.0f;
            int bits = alone ? -1 : 0;
            std::memcpy (&s[i], &bits, sizeof (float));
            anySecond = anySecond || ! alone;
        }
        length0 = _mm256_load_ps (l0);
        length1 = _mm256_load_ps (l1);
        weight0 = _mm256_load_ps (w0);
        weight1 = _mm256_load_ps (w1);
        single = _mm256_load_ps (s);
        lengthInt0 = _mm256_load_si256 (reinterpret_cast<const __m256i*> (li0));
        lengthInt1 = _mm256_load_si256 (reinterpret_cast<const __m256i*> (li1));
        offset0 = _mm256_load_si256 (reinterpret_cast<const __m256i*> (o0));
        offset1 = _mm256_load_si256 (reinterpret_cast<const __m256i*> (o1));
        prepared = true;
    }

    // i >= length ? i - length : i, per lane.
    MIVODAW_WIDE_LANES static __m256i wrap (__m256i i, __m256i length) noexcept
    {
        return _mm256_sub_epi32 (i, _mm256_andnot_si256 (_mm256_cmpgt_epi32 (length, i), length));
    }

    // cubicLevelRead() on eight lanes, in the scalar read's order.
    MIVODAW_WIDE_LANES static __m256 readLevel (const float* table, __m256 phase, __m256 len, __m256i length, __m256i offset) noexcept
    {
        const __m256 x = _mm256_min_ps (_mm256_max_ps (_mm256_mul_ps (len, phase), _mm256_setzero_ps()), len);
        const __m256i i = _mm256_cvttps_epi32 (x);
        const __m256 t = _mm256_sub_ps (x, _mm256_cvtepi32_ps (i));
        const __m256i one = _mm256_set1_epi32 (1);
        const __m256i i0 = wrap (i, length);
        const __m256i atStart = _mm256_cmpeq_epi32 (i0, _mm256_setzero_si256());
        const __m256i im1 = _mm256_add_epi32 (_mm256_sub_epi32 (i0, one), _mm256_and_si256 (atStart, length));
        const __m256i i1 = wrap (_mm256_add_epi32 (i0, one), length);
        const __m256i i2 = wrap (_mm256_add_epi32 (i1, one), length);
        const __m256 ym1 = _mm256_i32gather_ps (table, _mm256_add_epi32 (im1, offset), 4);
        const __m256 y0 = _mm256_i32gather_ps (table, _mm256_add_epi32 (i0, offset), 4);
        const __m256 y1 = _mm256_i32gather_ps (table, _mm256_add_epi32 (i1, offset), 4);
        const __m256 y2 = _mm256_i32gather_ps (table, _mm256_add_epi32 (i2, offset), 4);

        const __m256 inner = _mm256_sub_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_set1_ps (3.0f), _mm256_sub_ps (y0, y1)), y2), ym1);
        const __m256 middle = _mm256_add_ps (
            _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (_mm256_mul_ps (_mm256_set1_ps (2.0f), ym1), _mm256_mul_ps (_mm256_set1_ps (5.0f), y0)),
                                          _mm256_mul_ps (_mm256_set1_ps (4.0f), y1)),
                           y2),
            _mm256_mul_ps (t, inner));
        const __m256 outer = _mm256_add_ps (_mm256_sub_ps (y1, ym1), _mm256_mul_ps (t, middle));
        return _mm256_add_ps (y0, _mm256_mul_ps (_mm256_mul_ps (_mm256_set1_ps (0.5f), t), outer));
    }
};
#endif
} // namespace mivodaw::faust::blocks
