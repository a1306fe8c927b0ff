#pragma once
// The voice shared by kick_punch and kick_punch_tight: a constant-pitch sine
// tail, a sine body whose pitch drops from (1 + drop) times freq to freq, and
// an 8 ms click of noise high-passed at 2500 Hz, summed into a tanh drive. A
// noise value held at each hit varies the drop, the drive and the click
// ("drift"). The two designs differ only in the length of the pitch drop and
// in two defaults.
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

namespace mivodaw::faust::drums
{
class PunchKick
{
public:
    // Zones in the designs' label order.
    struct Zones
    {
        enum
        {
            decay,
            drift,
            drive,
            drop,
            freq,
            gain,
            gate,
            punch,
            tail,
            count
        };
    };

    void computeConstants (float fs, float pitchDropSeconds);
    void clear() { state = {}; }
    void render (const float* zones, int count, float* left, float* right);

private:
    float fs = 1.0f;
    blocks::Resonator clickFilter;                  // Butterworth high-pass at 2500 Hz
    float tailRelease = 1.0f;                       // 1/N(0.1)
    float tailAttack = 1.0f, tailAttackStep = 1.0f; // N(0.005)
    float tailDecay = 1.0f;                         // 1/N(0.55)
    float invRate = 1.0f;
    float rampStep = 1.0f; // the retrigger ramp
    float bodyRelease = 1.0f;                         // 1/N(0.06)
    float bodyAttack = 1.0f, bodyAttackStep = 1.0f;   // N(0.001)
    float dropRelease = 1.0f;                         // 1/N(pitch drop)
    float clickAttack = 1.0f, clickAttackStep = 1.0f; // N(0.0004)
    float clickRelease = 1.0f;                        // 1/N(0.008)

    struct State
    {
        int started = 0;
        blocks::GateCounters gate;
        float tailPhase = 0.0f, bodyPhase = 0.0f;
        blocks::NoiseSource noise;
        blocks::SampleHold held;
        blocks::Section2 click;
        blocks::RetriggerRamp tailRetrigger, bodyRetrigger; // a hit on a sounding kick ramps from its levels
        blocks::VelocityRamp velocity;                      // and from its velocity
    } state;
};
} // namespace mivodaw::faust::drums
