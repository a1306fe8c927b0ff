/*
 * Renders a kick voice block by block, with the same signal in both channels. computeConstants
 * turns the sample rate into envelope steps and filter coefficients, so it has to run before
 * render and again when the rate changes. render reads the zones once per block, works on a copy
 * of the state and stores it back at the end, so phases, envelopes and the held noise carry on
 * into the next block.
 */
#include "faust/drums/PunchKick.h"

#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Rate.h"

#include <cmath>

namespace mivodaw::faust::drums
{
void PunchKick::computeConstants (float rate, float pitchDropSeconds)
{
    fs = rate;
    clickFilter = highpassFactor (std::tan (7853.9814f / fs), blocks::sqrt2, blocks::SumOrder::nested); // pi * 2500
    tailRelease = 1.0f / blocks::samplesOf (0.1f, fs);
    tailAttack = blocks::samplesOf (0.005f, fs);
    tailAttackStep = 1.0f / tailAttack;
    tailDecay = 1.0f / blocks::samplesOf (0.55f, fs);
    invRate = 1.0f / fs;
    rampStep = blocks::retriggerRampStep (fs);
    bodyRelease = 1.0f / blocks::samplesOf (0.06f, fs);
    bodyAttack = blocks::samplesOf (0.001f, fs);
    bodyAttackStep = 1.0f / bodyAttack;
    dropRelease = 1.0f / blocks::samplesOf (pitchDropSeconds, fs);
    clickAttack = blocks::samplesOf (0.0004f, fs);
    clickAttackStep = 1.0f / clickAttack;
    clickRelease = 1.0f / blocks::samplesOf (0.008f, fs);
}

void PunchKick::render (const float* zones, int count, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float gate = zones[Zones::gate];
    const bool gateIsOff = gate == 0.0f;
    const float drift = zones[Zones::drift];
    const float drive = zones[Zones::drive];
    const float drop = zones[Zones::drop];
    const float gain = zones[Zones::gain];
    const float tail = zones[Zones::tail];
    const float step = zones[Zones::freq] * invRate;
    const blocks::AdsrShape tailShape{ tailAttack, tailAttackStep, tailDecay, 0.0f, tailRelease };
    // The floor of one sample keeps the divisor off zero when decay is 0.
    const blocks::AdsrShape bodyShape{ bodyAttack, bodyAttackStep, 1.0f / std::max (1.0f, fs * zones[Zones::decay]),
                                       0.0f, bodyRelease };
    // Gain 1 keeps the full punch and gain 0.5 leaves 0.7 of it, so the click softens faster than
    // the body and tail, which only the velocity scales.
    const float clickLevel = zones[Zones::punch] * (0.6f * gain + 0.4f);
    const float dropDrift = 0.05f * drift;
    const float driveDrift = 0.035f * drift;
    const float clickDrift = 0.08f * drift;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (gain);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = s.gate.step (gate, gateIsOff);
        s.tailPhase = blocks::advancePhase (s.tailPhase, step, running);
        const float tailSine = blocks::sineRead (table, s.tailPhase);
        const float n = s.noise.next();
        // Updated before its first use below, so a hit already varies with its own noise value.
        const float h = s.held.step (rising, n);
        const float pitch = blocks::ar (s.gate, bodyAttack, bodyAttackStep, dropRelease);
        // With drop 3, drift 1 and h 1 the peak is 1 + 3 * 1.05 = 4.15 times freq instead of 4.
        s.bodyPhase =
            blocks::advancePhase (s.bodyPhase, step * (1.0f + drop * pitch * (1.0f + dropDrift * h)), running);
        running = 1.0f;
        const float bodySine = blocks::sineRead (table, s.bodyPhase);
        const float q = s.click.highpass (n, clickFilter.k, clickFilter.out);
        const float tailEnv = s.tailRetrigger.apply (rising, blocks::adsr (s.gate, tailShape), rampStep);
        const float bodyEnv = s.bodyRetrigger.apply (rising, blocks::adsr (s.gate, bodyShape), rampStep);
        const float clickEnv = blocks::ar (s.gate, clickAttack, clickAttackStep, clickRelease);
        const float mix =
            tail * tailEnv * tailSine + 1.6f * bodyEnv * bodySine + clickLevel * (1.0f + clickDrift * h) * clickEnv * q;
        const float out = 0.93f * s.velocity.next (rampStep) * std::tanh ((1.0f + driveDrift * h) * drive * mix);
        // Heard once the output is complete, so this sample can affect the velocity ramp only from
        // the next one on.
        s.velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace mivodaw::faust::drums
