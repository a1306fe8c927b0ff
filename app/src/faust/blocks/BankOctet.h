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
        if (! prepared || table != preparedTable)
            prepare (table);
        __m256 v0, v1;
        if (guarded != nullptr)
        {
            v0 = readGuardedLevel (guarded, phases, length0, lengthInt0, guardedOffset0);
            if (! anySecond)
                return v0;
            v1 = readGuardedLevel (guarded, phases, length1, lengthInt1, guardedOffset1);
        }
        else
        {
            v0 = readLevel (table, phases, length0, lengthInt0, offset0);
            if (! anySecond)
                return v0;
            v1 = readLevel (table, phases, length1, lengthInt1, offset1);
        }
        const __m256 blend = _mm256_add_ps (_mm256_mul_ps (v0, weight0), _mm256_mul_ps (v1, weight1));
        // Lanes that read one level alone return that read untouched.
        return _mm256_or_ps (_mm256_and_ps (single, v0), _mm256_andnot_ps (single, blend));
    }

private:
    std::array<BankLevels, 8> levels {};
    bool prepared = false, anySecond = false;
    const float* preparedTable = nullptr;
    // The table's guarded copy when it has one and every lane reads whole
    // levels of it; nullptr reads the table itself through gathers.
    const float* guarded = nullptr;
    __m256 length0 {}, length1 {}, weight0 {}, weight1 {}, single {};
    __m256i lengthInt0 {}, lengthInt1 {}, offset0 {}, offset1 {}, guardedOffset0 {}, guardedOffset1 {};

    // Where the level at (offset, length) starts in a guarded bank, or -1
    // when no level sits there.
    static int guardedOffsetOf (int offset, int length) noexcept
    {
        for (size_t b = 1; b <= (size_t) bankLevels; ++b)
            if (bankOffsets[b] == offset && bankLengths[b] == length)
                return guardedBankOffsets[b];
        return -1;
    }

    MIVODAW_WIDE_LANES void prepare (const float* table) noexcept
    {
        alignas (32) float l0[8], l1[8], w0[8], w1[8], s[8];
        alignas (32) int li0[8], li1[8], o0[8], o1[8], g0[8], g1[8];
        anySecond = false;
        preparedTable = table;
        guarded = guardedBank (table);
        for (size_t i = 0; i < 8; ++i)
        {
            const auto& l = levels[i];
            g0[i] = guardedOffsetOf (l.offset0, l.length0);
            g1[i] = guardedOffsetOf (l.offset1, l.length1);
            if (g0[i] < 0 || g1[i] < 0)
                guarded = nullptr;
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
        guardedOffset0 = _mm256_load_si256 (reinterpret_cast<const __m256i*> (g0));
        guardedOffset1 = _mm256_load_si256 (reinterpret_cast<const __m256i*> (g1));
        prepared = true;
    }

    // i >= length ? i - length : i, per lane.
    MIVODAW_WIDE_LANES static __m256i wrap (__m256i i, __m256i length) noexcept
    {
        return _mm256_sub_epi32 (i, _mm256_andnot_si256 (_mm256_cmpgt_epi32 (length, i), length));
    }

    // The cubic read's position: the entry i0 in [0, length) and the
    // fraction t, as cubicLevelRead() finds them.
    MIVODAW_WIDE_LANES static __m256i position (__m256 phase, __m256 len, __m256i length, __m256& t) noexcept
    {
        const __m256 x = _mm256_min_ps (_mm256_max_ps (_mm256_mul_ps (len, phase), _mm256_setzero_ps()), len);
        const __m256i i = _mm256_cvttps_epi32 (x);
        t = _mm256_sub_ps (x, _mm256_cvtepi32_ps (i));
        return wrap (i, length);
    }

    // The Catmull-Rom polynomial of cubicLevelRead(), in the scalar read's order.
    MIVODAW_WIDE_LANES static __m256 cubic (__m256 ym1, __m256 y0, __m256 y1, __m256 y2, __m256 t) noexcept
    {
        const __m256 inner = _mm256_sub_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_set1_ps (3.0f), _mm256_sub_ps (y0, y1)), y2), ym1);
        const __m256 middle = _mm256_add_ps (
            _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (_mm256_mul_ps (_mm256_set1_ps (2.0f), ym1), _mm256_mul_ps (_mm256_set1_ps (5.0f), y0)),
                                          _mm256_mul_ps (_mm256_set1_ps (4.0f), y1)),
                           y2),
            _mm256_mul_ps (t, inner));
        const __m256 outer = _mm256_add_ps (_mm256_sub_ps (y1, ym1), _mm256_mul_ps (t, middle));
        return _mm256_add_ps (y0, _mm256_mul_ps (_mm256_mul_ps (_mm256_set1_ps (0.5f), t), outer));
    }

    // cubicLevelRead() on eight lanes from a guarded bank: each lane's four
    // neighbours are consecutive there, so one four-entry load per lane and a
    // transpose replace the four gathers (which are slow on some processors)
    // and give the same four values.
    MIVODAW_WIDE_LANES static __m256 readGuardedLevel (const float* guardedTable, __m256 phase, __m256 len, __m256i length,
                                                       __m256i guardedOffset) noexcept
    {
        __m256 t;
        const __m256i i0 = position (phase, len, length, t);
        alignas (32) int start[8];
        _mm256_store_si256 (reinterpret_cast<__m256i*> (start), _mm256_add_epi32 (i0, guardedOffset));
        // Rows of lanes k and k + 4: (ym1, y0, y1, y2) in each half.
        const __m256 a = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (guardedTable + start[0])), _mm_loadu_ps (guardedTable + start[4]), 1);
        const __m256 b = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (guardedTable + start[1])), _mm_loadu_ps (guardedTable + start[5]), 1);
        const __m256 c = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (guardedTable + start[2])), _mm_loadu_ps (guardedTable + start[6]), 1);
        const __m256 d = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (guardedTable + start[3])), _mm_loadu_ps (guardedTable + start[7]), 1);
        const __m256 abLow = _mm256_unpacklo_ps (a, b), abHigh = _mm256_unpackhi_ps (a, b);
        const __m256 cdLow = _mm256_unpacklo_ps (c, d), cdHigh = _mm256_unpackhi_ps (c, d);
        const __m256 ym1 = _mm256_shuffle_ps (abLow, cdLow, _MM_SHUFFLE (1, 0, 1, 0));
        const __m256 y0 = _mm256_shuffle_ps (abLow, cdLow, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 y1 = _mm256_shuffle_ps (abHigh, cdHigh, _MM_SHUFFLE (1, 0, 1, 0));
        const __m256 y2 = _mm256_shuffle_ps (abHigh, cdHigh, _MM_SHUFFLE (3, 2, 3, 2));
        return cubic (ym1, y0, y1, y2, t);
    }

    // cubicLevelRead() on eight lanes, in the scalar read's order.
    MIVODAW_WIDE_LANES static __m256 readLevel (const float* table, __m256 phase, __m256 len, __m256i length, __m256i offset) noexcept
    {
        __m256 t;
        const __m256i one = _mm256_set1_epi32 (1);
        const __m256i i0 = position (phase, len, length, t);
        const __m256i atStart = _mm256_cmpeq_epi32 (i0, _mm256_setzero_si256());
        const __m256i im1 = _mm256_add_epi32 (_mm256_sub_epi32 (i0, one), _mm256_and_si256 (atStart, length));
        const __m256i i1 = wrap (_mm256_add_epi32 (i0, one), length);
        const __m256i i2 = wrap (_mm256_add_epi32 (i1, one), length);
        const __m256 ym1 = _mm256_i32gather_ps (table, _mm256_add_epi32 (im1, offset), 4);
        const __m256 y0 = _mm256_i32gather_ps (table, _mm256_add_epi32 (i0, offset), 4);
        const __m256 y1 = _mm256_i32gather_ps (table, _mm256_add_epi32 (i1, offset), 4);
        const __m256 y2 = _mm256_i32gather_ps (table, _mm256_add_epi32 (i2, offset), 4);
        return cubic (ym1, y0, y1, y2, t);
    }
};
#endif
} // namespace mivodaw::faust::blocks
