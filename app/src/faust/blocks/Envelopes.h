#pragma once
// Gate-driven envelopes and smoothers shared by the built-in designs.
//
// The gate is a block-rate control; a sample is a rising edge when the gate
// of the previous sample was lower. Three counters follow the gate, updated
// once per sample before any envelope reads them.
#include <algorithm>
#include <climits>
#include <cmath>

namespace mivodaw::faust::blocks
{
struct GateCounters
{
    float previousGate = 0.0f;
    float attack = 0.0f; // grows by the gate per sample while held, restarts at each rising edge
    int release = 0;     // samples since the gate fell to exactly 0
    int trigger = 0;     // samples since the last rising edge (0 before the first)

    // Advances the counters by one sample; gateIsOff is (gate == 0), tested
    // once per block. Returns whether this sample is a rising edge. The
    // integer counters stop at INT_MAX instead of wrapping, which changes no
    // output (every envelope has long reached its end by then).
    bool step (float gate, bool gateIsOff) noexcept
    {
        const bool rising = previousGate < gate;
        attack = rising ? gate : attack + gate;
        release = gateIsOff ? release + (release != INT_MAX ? 1 : 0) : 0;
        trigger = rising ? 1 : (trigger > 0 ? trigger + (trigger != INT_MAX ? 1 : 0) : 0);
        previousGate = gate;
        return rising;
    }
};

// How an envelope divides a counter by a segment length in samples: by
// multiplying with the stored reciprocal, or by dividing by the length
// itself. The two differ only in the last bit; each design uses the form its
// own arithmetic is written in.
enum class Divide
{
    byReciprocal,
    byLength
};

// Linear ADSR: rises to 1 in attackLength samples, falls to the sustain level
// with decaySlope per sample ((1 - sustain) / decay samples) and, once the gate
// is 0, is scaled by a line from 1 to 0 with releaseStep per sample.
struct AdsrShape
{
    float attackLength = 1.0f, attackStep = 1.0f; // n(attack) and its reciprocal
    float decaySlope = 0.0f;
    float sustain = 0.0f;
    float releaseStep = 1.0f;
    float releaseLength = 1.0f; // n(release), read by the byLength form only
};

// The shape from times in seconds and the sustain level (lengths at least
// one sample).
inline AdsrShape adsrShape (float attackSeconds, float decaySeconds, float sustain, float releaseSeconds, float rate) noexcept
{
    AdsrShape s;
    s.attackLength = std::max (1.0f, attackSeconds * rate);
    s.attackStep = 1.0f / s.attackLength;
    s.decaySlope = (1.0f - sustain) / std::max (1.0f, decaySeconds * rate);
    s.sustain = sustain;
    s.releaseLength = std::max (1.0f, releaseSeconds * rate);
    s.releaseStep = 1.0f / s.releaseLength;
    return s;
}

// byLength divides the attack and release counters by their lengths
// (attack / na, release / nr); the decay always uses the slope.
template <Divide D = Divide::byReciprocal>
inline float adsr (const GateCounters& g, const AdsrShape& s) noexcept
{
    const float attack = D == Divide::byReciprocal ? g.attack * s.attackStep : g.attack / s.attackLength;
    const float ads = std::min (attack, std::max (1.0f - (g.attack - s.attackLength) * s.decaySlope, s.sustain));
    const float release = static_cast<float> (g.release);
    const float fade = D == Divide::byReciprocal ? release * s.releaseStep : release / s.releaseLength;
    return std::max (0.0f, (1.0f - fade) * ads);
}

// Trigger AR: from each rising edge, a linear rise to 1 over attackLength
// samples, then a linear fall to 0 with releaseStep per sample, whatever the
// gate does meanwhile; 0 before the first rising edge.
inline float ar (const GateCounters& g, float attackLength, float attackStep, float releaseStep) noexcept
{
    const float t = static_cast<float> (g.trigger);
    return std::max (0.0f, std::min (t * attackStep, 1.0f + (attackLength - t) * releaseStep));
}

// Attack-sustain-release at sustain level 1 (times in seconds, lengths in
// samples, each at least one sample): rises linearly to 1 over the attack
// while the gate is held, and once the gate is 0 falls by 1 per release
// length from the value reached: max(0, min(1, attack / na) - release / nr).
struct AsrShape
{
    float attackLength = 1.0f, attackStep = 1.0f;   // na and 1/na
    float releaseLength = 1.0f, releaseStep = 1.0f; // nr and 1/nr
};

inline AsrShape asrShape (float attackSeconds, float releaseSeconds, float rate) noexcept
{
    AsrShape s;
    s.attackLength = std::max (1.0f, attackSeconds * rate);
    s.attackStep = 1.0f / s.attackLength;
    s.releaseLength = std::max (1.0f, releaseSeconds * rate);
    s.releaseStep = 1.0f / s.releaseLength;
    return s;
}

template <Divide D = Divide::byReciprocal>
inline float asr (const GateCounters& g, const AsrShape& s) noexcept
{
    const float release = static_cast<float> (g.release);
    if constexpr (D == Divide::byReciprocal)
        return std::max (0.0f, std::min (1.0f, g.attack * s.attackStep) - release * s.releaseStep);
    else
        return std::max (0.0f, std::min (1.0f, g.attack / s.attackLength) - release / s.releaseLength);
}

// A retrigger that ramps from where the sound was instead of dropping to the
// start of a new attack (which clicks): from each rising edge the envelope
// crosses in a straight line from its last level to the new envelope over the
// ramp. The first hit, and a hit after the sound has ended, are left exactly
// as they were.
struct RetriggerRamp
{
    float from = 0.0f, last = 0.0f;
    float weight = 1.0f; // of the new envelope; 1 once the ramp is over

    // rampStep: 1 / the ramp's length in samples (retriggerRampStep).
    float apply (bool rising, float level, float rampStep) noexcept
    {
        if (rising && last > 0.0f)
        {
            from = last;
            weight = 0.0f;
        }
        last = weight < 1.0f ? from + (level - from) * weight : level;
        // The ramp ends exactly after its length, whatever the rounding.
        weight = weight + rampStep >= 1.0f - 0.5f * rampStep ? 1.0f : weight + rampStep;
        return last;
    }
};

// The ramp of a retrigger: 3 ms.
inline float retriggerRampStep (float rate) noexcept { return 1.0f / std::max (1.0f, 0.003f * rate); }

// The velocity gain of a voice across a re-hit: a new gain that arrives while
// the voice still sounds crosses in a straight line from the gain in use over
// the retrigger ramp (a gain that jumped would scale the ringing sound in one
// sample: a click), and a gain that arrives while the voice is silent (the
// first hit, or a hit after the sound ended) takes effect at once, so such a
// hit is exactly as before. Sounding: an output above 1e-5 (-100 dBFS, the
// host's own silence) within the last 64 samples.
struct VelocityRamp
{
    float value = 0.0f, from = 0.0f, target = 0.0f;
    float weight = 1.0f; // of the target; 1 once the ramp is over
    int heard = 0;       // samples left in which the voice counts as sounding

    // Once per block, with the block's gain.
    void aim (float gain) noexcept
    {
        if (gain == target)
            return;
        from = heard > 0 ? value : gain;
        target = gain;
        weight = heard > 0 ? 0.0f : 1.0f;
        value = heard > 0 ? value : gain;
    }

    // Per sample: the gain to use (rampStep from retriggerRampStep).
    float next (float rampStep) noexcept
    {
        if (weight < 1.0f)
        {
            value = from + (target - from) * weight;
            weight = weight + rampStep >= 1.0f - 0.5f * rampStep ? 1.0f : weight + rampStep;
        }
        else
            value = target;
        return value;
    }

    // Per sample, with what the voice wrote.
    void hear (float out) noexcept { heard = std::fabs (out) > 1.0e-5f ? 64 : (heard > 0 ? heard - 1 : 0); }
};

// Sample-and-hold: takes its input on a sample where its trigger rises
// (GateCounters::step returns that) and holds it otherwise; 0 after clearing.
struct SampleHold
{
    float value = 0.0f;

    float step (bool rising, float x) noexcept
    {
        value = rising ? x : value;
        return value;
    }
};

// How a one-pole time constant becomes a pole: exp(-1 / (rate tau)), or
// exp(-(1/rate) / tau) with the sample period formed first. Both give 0 (an
// instant step) when |tau| < 2^-23.
enum class PoleForm
{
    rateTimesTau,
    periodOverTau
};

// Pole of a one-pole glide with time constant tau seconds; 0 (no glide) when
// |tau| < 2^-23.
inline float glidePole (float tau, float rate, PoleForm form = PoleForm::rateTimesTau) noexcept
{
    if (std::fabs (tau) < 1.1920929e-7f)
        return 0.0f;
    return form == PoleForm::rateTimesTau ? std::exp (-1.0f / (rate * tau)) : std::exp (-(1.0f / rate) / tau);
}

// One-pole exponential envelope: each sample moves the value towards a target
// (0..1) with a pole from glidePole: value = pole value + (1 - pole) target.
// The design picks target and pole per sample (attack while the gate is
// open, release after); 0 after clearing.
struct ExpEnvelope
{
    float value = 0.0f;

    float step (float target, float pole) noexcept
    {
        value = pole * value + (1.0f - pole) * target;
        return value;
    }
};

// Natural logarithm of a pitch in Hz, for glides that run in log-frequency.
// A pitch of 0 or below (or NaN) has no logarithm and counts as 1 Hz: ln 1 = 0.
inline float logPitch (float hz) noexcept
{
    return hz > 0.0f ? std::log (hz) : 0.0f;
}
} // namespace mivodaw::faust::blocks
