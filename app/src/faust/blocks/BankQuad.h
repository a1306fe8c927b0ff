#pragma once
// Four bank oscillators read at once. Stacked-saw designs read up to seven
// band-limited saws per sample; reading them four lanes at a time with SSE2
// gives, lane by lane, exactly the value bankRead() gives (the same
// single-precision operations in the same order), at a fraction of the cost.
// Builds without SSE2 fall back to four scalar reads.
#include "faust/blocks/Oscillators.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstring>

namespace mivodaw::faust::blocks
{
class BankQuad
{
public:
    // The levels of each lane, chosen per block. Unused lanes keep level 1.
    void setLevels (int lane, const BankLevels& l) noexcept
    {
        levels[(size_t) lane] = l;
        prepared = false;
    }

    // Reads the four lanes at the given phases into out[0..3].
    void read (const float* table, const float* phases, float* out) noexcept
    {
#if defined(__SSE2__)
        if (! prepared)
            prepare();
        const __m128 p = _mm_loadu_ps (phases);
        const __m128 v0 = readLevel (table, p, length0, lengthInt0, offset0);
        if (! anySecond)
        {
            _mm_storeu_ps (out, v0);
            return;
        }
        const __m128 v1 = readLevel (table, p, length1, lengthInt1, offset1);
        const __m128 blend = _mm_add_ps (_mm_mul_ps (v0, weight0), _mm_mul_ps (v1, weight1));
        // Lanes that read one level alone return that read untouched.
        _mm_storeu_ps (out, _mm_or_ps (_mm_and_ps (single, v0), _mm_andnot_ps (single, blend)));
#else
        for (size_t lane = 0; lane < 4; ++lane)
            out[lane] = bankRead (table, levels[lane], phases[lane]);
#endif
    }

private:
    std::array<BankLevels, 4> levels {};
    bool prepared = false;

#if defined(__SSE2__)
    __m128 length0 {}, length1 {}, weight0 {}, weight1 {}, single {};
    __m128i lengthInt0 {}, lengthInt1 {}, offset0 {}, offset1 {};
    bool anySecond = false;

    void prepare() noexcept
    {
        alignas (16) float l0[4], l1[4], w0[4], w1[4], s[4];
        alignas (16) int li0[4], li1[4], o0[4], o1[4];
        anySecond = false;
        for (size_t i = 0; i < 4; ++i)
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
        length0 = _mm_load_ps (l0);
        length1 = _mm_load_ps (l1);
        weight0 = _mm_load_ps (w0);
        weight1 = _mm_load_ps (w1);
        single = _mm_load_ps (s);
        lengthInt0 = _mm_load_si128 (reinterpret_cast<const __m128i*> (li0));
        lengthInt1 = _mm_load_si128 (reinterpret_cast<const __m128i*> (li1));
        offset0 = _mm_load_si128 (reinterpret_cast<const __m128i*> (o0));
        offset1 = _mm_load_si128 (reinterpret_cast<const __m128i*> (o1));
        prepared = true;
    }

    // i >= length ? i - length : i, per lane.
    static __m128i wrap (__m128i i, __m128i length) noexcept
    {
        return _mm_sub_epi32 (i, _mm_andnot_si128 (_mm_cmplt_epi32 (i, length), length));
    }

    // cubicLevelRead() on four lanes.
    static __m128 readLevel (const float* table, __m128 phase, __m128 len, __m128i length, __m128i offset) noexcept
    {
        const __m128 x = _mm_min_ps (_mm_max_ps (_mm_mul_ps (len, phase), _mm_setzero_ps()), len);
        const __m128i i = _mm_cvttps_epi32 (x);
        const __m128 t = _mm_sub_ps (x, _mm_cvtepi32_ps (i));
        const __m128i one = _mm_set1_epi32 (1);
        const __m128i i0 = wrap (i, length);
        const __m128i atStart = _mm_cmpeq_epi32 (i0, _mm_setzero_si128());
        const __m128i im1 = _mm_add_epi32 (_mm_sub_epi32 (i0, one), _mm_and_si128 (atStart, length));
        const __m128i i1 = wrap (_mm_add_epi32 (i0, one), length);
        const __m128i i2 = wrap (_mm_add_epi32 (i1, one), length);

        alignas (16) int a[4], b[4], c[4], d[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (a), _mm_add_epi32 (im1, offset));
        _mm_store_si128 (reinterpret_cast<__m128i*> (b), _mm_add_epi32 (i0, offset));
        _mm_store_si128 (reinterpret_cast<__m128i*> (c), _mm_add_epi32 (i1, offset));
        _mm_store_si128 (reinterpret_cast<__m128i*> (d), _mm_add_epi32 (i2, offset));
        const __m128 ym1 = _mm_setr_ps (table[a[0]], table[a[1]], table[a[2]], table[a[3]]);
        const __m128 y0 = _mm_setr_ps (table[b[0]], table[b[1]], table[b[2]], table[b[3]]);
        const __m128 y1 = _mm_setr_ps (table[c[0]], table[c[1]], table[c[2]], table[c[3]]);
        const __m128 y2 = _mm_setr_ps (table[d[0]], table[d[1]], table[d[2]], table[d[3]]);

        // y0 + 0.5 t (y1 - ym1 + t (2 ym1 - 5 y0 + 4 y1 - y2 + t (3 (y0 - y1) + y2 - ym1))),
        // evaluated in the scalar read's order.
        const __m128 inner = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (3.0f), _mm_sub_ps (y0, y1)), y2), ym1);
        const __m128 middle = _mm_add_ps (
            _mm_sub_ps (_mm_add_ps (_mm_sub_ps (_mm_mul_ps (_mm_set1_ps (2.0f), ym1), _mm_mul_ps (_mm_set1_ps (5.0f), y0)),
                                    _mm_mul_ps (_mm_set1_ps (4.0f), y1)),
                        y2),
            _mm_mul_ps (t, inner));
        const __m128 outer = _mm_add_ps (_mm_sub_ps (y1, ym1), _mm_mul_ps (t, middle));
        return _mm_add_ps (y0, _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (0.5f), t), outer));
    }
#endif
};
} // namespace mivodaw::faust::blocks
