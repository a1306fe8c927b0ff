#pragma once
// supersaw: seven band-limited saws evenly detuned around the note into a
// third-order low-pass at "cutoff", under an ADSR.
#include "faust/blocks/BankOctet.h"
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>
#include <cstdint>

namespace fg_supersaw
{
class Supersaw final : public mivodaw::faust::DesignFrame<Supersaw>
{
public:
    static constexpr const char* designName = "supersaw";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.02f, 0.001f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "cutoff", 7000.0f, 500.0f, 12000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "detune", 0.02f, 0.0f, 0.1f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "release", 0.3f, 0.02f, 2.0f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Supersaw>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);
    // What a block's samples share: the voices' increments and bank levels,
    // the envelope's shape, the filters' coefficients.
    struct Block
    {
        const float* saw = nullptr;
        float gate = 0.0f;
        bool gateIsOff = true;
        std::array<float, 8> increment {}; // the seven voices and an idle lane
        std::array<mivodaw::faust::blocks::BankLevels, 8> levels {};
        mivodaw::faust::blocks::AdsrShape amp;
        float sumScale = 0.0f;
        mivodaw::faust::blocks::OnePoleCoefficients firstOrder;
        mivodaw::faust::blocks::SectionCoefficients secondOrder;
        float outputScale = 1.0f;
    };
    // The block's values are worked out again only when a control other than
    // the gate, or the rate, has moved since the last block (a tangent and
    // seven logarithms otherwise, for the same numbers).
    const Block& prepareBlock();
    Block block;
    std::array<std::uint32_t, controls.size()> blockControls {};
    bool blockReady = false;
    // The same samples four lanes at a time, or eight with AVX2.
    void renderQuads (const Block&, int count, float* left, float* right);
    void renderOctets (const Block&, int count, float* left, float* right);

    struct C { enum { attack, cutoff, detune, freq, gain, gate, release }; };
    std::array<float, controls.size()> zones {};

    float piOverRate = 0.0f;
    float decaySlope = 0.0f; // 0.2/n(0.2)
    float nyquist = 0.5f, invRate = 1.0f;

#if MIVODAW_WIDE_LANES_AVAILABLE
    // The eight-lane reader, kept from block to block so that it is set up
    // again only when the block's levels have been worked out again.
    mivodaw::faust::blocks::BankOctet octet;
    bool octetStale = true;
#endif

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        std::array<float, 8> phases {}; // seven voices and one idle lane
        mivodaw::faust::blocks::OnePole first;
        mivodaw::faust::blocks::Section2 second;
    } state;
};
} // namespace fg_supersaw
