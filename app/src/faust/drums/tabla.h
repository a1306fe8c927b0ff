#pragma once
// tabla: a treble stroke (two drum modes at or above 280 Hz and a slap of
// noise high-passed at 3000 Hz) and a bass stroke (one mode and a sine whose
// pitch drops to the note, held to 60..130 Hz); the played pitch sets the
// balance between them. Modes are resonant band-passes struck by a
// one-sample impulse at the gate's rise. Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_tabla
{
class Tabla final : public mivodaw::faust::DesignFrame<Tabla>
{
public:
    static constexpr const char* designName = "tabla";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "bend", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "freq", 110.0f, 50.0f, 1200.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "ring", 0.5f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Tabla>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            bend,
            freq,
            gain,
            gate,
            ring
        };
    };
    std::array<float, controls.size()> zones{};

    float piOverRate = 1.0f;
    mivodaw::faust::blocks::Resonator slapFilter;       // 3000 Hz high-pass
    float slapAttack = 1.0f, slapAttackStep = 1.0f;     // N(0.0004)
    float slapRelease = 1.0f;                           // 1/N(0.006)
    float trebleAttack = 1.0f, trebleAttackStep = 1.0f; // N(0.0008)
    float attack = 1.0f, attackStep = 1.0f;             // N(0.001)
    float modeRelease = 1.0f;                           // 1/N(0.06)
    float bendRelease = 1.0f;                           // 1/N(0.09)
    float sineAttack = 1.0f, sineAttackStep = 1.0f;     // N(0.002)
    float sineRelease = 1.0f;                           // 1/N(0.32)
    float invRate = 1.0f;
    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 slap, modeA, modeB, modeC;
        float phase = 0.0f;
        // A hit on a sounding drum ramps from the levels of its layers and
        // from its velocity.
        mivodaw::faust::blocks::RetriggerRamp modeRamp, sineRamp, trebleRamp;
        mivodaw::faust::blocks::VelocityRamp velocity;
    } state;
};
} // namespace fg_tabla
