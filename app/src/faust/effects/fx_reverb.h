#pragma once
// fx_reverb: a stereo eight-line feedback delay network. A fixed 20 ms
// pre-delay feeds each line (+/- left or right) through an allpass comb; an
// unnormalised 8 x 8 Hadamard matrix mixes the lines' outputs back into them
// through a two-band decay filter (60 dB in "size" seconds below 200 Hz, in
// 0.6 "size" above) and a damping low-pass per line. A 1e-20 floor added in
// every line keeps the recursion away from denormals. The mix is smoothed.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Diffusion.h"
#include "faust/blocks/Filters.h"

#include <array>
#include <cstdint>

namespace fg_fx_reverb
{
class FxReverb final : public mivodaw::faust::DesignFrame<FxReverb, 2, 2>
{
public:
    static constexpr const char* designName = "fx_reverb";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "damp", 5000.0f, 1000.0f, 12000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "mix", 0.25f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "size", 2.5f, 0.5f, 8.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    // The network's geometry at the current rate, for tests.
    int totalDelay (int line) const noexcept { return lineTotal[line]; }
    int feedbackDelay (int line) const noexcept { return feedback[line]; }
    int allpassDelay (int line) const noexcept { return allpass[line]; }
    int preDelay() const noexcept { return pre; }

private:
    friend class mivodaw::faust::DesignFrame<FxReverb, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { damp, mix, size }; };
    std::array<float, controls.size()> zones {};

    static constexpr int lines = 8;
    int lineTotal[lines] = {}, feedback[lines] = {}, allpass[lines] = {};
    int pre = 0;
    float lowExponent[lines] = {}, midExponent[lines] = {};
    mivodaw::faust::blocks::OnePoleCoefficients crossover; // 200 Hz
    float angleStep = 0.0f;                                // 2 pi / fs
    float smoothGain = 0.0f;

    // Feedback rings of 32768 (lines 0, 2, 4, 5, 6) or 65536 samples (1, 3,
    // 7); allpass rings of 4096 (0, 6, 7) or 8192 (1 to 5).
    template <int Size>
    struct Ring
    {
        float data[Size] = {};
        static constexpr std::uint32_t mask = Size - 1;
    };

    struct State
    {
        std::uint32_t counter = 0;
        Ring<4096> preLeft, preRight;
        Ring<32768> feedback0, feedback2, feedback4, feedback5, feedback6;
        Ring<65536> feedback1, feedback3, feedback7;
        mivodaw::faust::blocks::AllpassComb<4096> allpass0, allpass6, allpass7;
        mivodaw::faust::blocks::AllpassComb<8192> allpass1, allpass2, allpass3, allpass4, allpass5;
        mivodaw::faust::blocks::OnePole lowBand[lines];
        float damped[lines] = {};
        float matrix[lines] = {}; // m_k of the previous sample
        float mix = 0.0f;
    } state;
};
} // namespace fg_fx_reverb
