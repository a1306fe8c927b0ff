#pragma once
// The voice shared by acid303 and acid303_slide: one band-limited rising saw
// with an exponential pitch glide, through a resonant state-variable low-pass
// whose cutoff a fast filter envelope sweeps upwards, an amplitude envelope
// and the allpass saturator. The two designs differ only in the glide time
// unit and in whether the sweep depth follows the note level.
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

namespace mivodaw::faust::synths
{
class AcidBassCore
{
public:
    struct Controls
    {
        float accent, cutoff, decay, envmod, freq, gain, gate, res;
        float glideSeconds; // the glide time constant
        float sweepDepth;   // Hz at full filter envelope
    };

    void computeConstants (float fs);
    void clear() { state = {}; }
    void render (const Controls& c, int count, float* left, float* right);

private:
    float fs = 1.0f;
    float attackLength = 1.0f, attackStep = 1.0f; // n(0.005)
    float filterRelease = 1.0f;                   // 1/n(0.1)
    float ampDecay = 0.0f;                        // 0.4/n(0.3)
    float ampRelease = 1.0f;                      // 1/n(0.15)
    float piOverRate = 0.0f, invRate = 1.0f, nyquist = 0.5f;
    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        blocks::GateCounters gate;
        float glided = 0.0f;
        float phase = 0.0f;
        blocks::SvfLowpass filter;
        blocks::AllpassSaturator saturator;
        // A note on a sounding voice ramps from its level, its cutoff and its
        // velocity.
        blocks::RetriggerRamp ampRamp, filterRamp;
        blocks::VelocityRamp velocity;
    } state;
};
} // namespace mivodaw::faust::synths
