/*
 * Renders the shared acid voice one block at a time. A gliding pitch drives a saw read from a
 * band-limited bank, which then goes through the swept filter, the velocity and amplitude
 * envelope, and the saturator. computeConstants() must have run for the current sample rate, and
 * the saw bank must exist, before render() is called.
 */
#include "faust/synths/AcidBassCore.h"

#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Rate.h"

namespace mivodaw::faust::synths
{
void AcidBassCore::computeConstants (float rate)
{
    fs = rate;
    attackLength = blocks::samplesOf (0.005f, fs);
    attackStep = 1.0f / attackLength;
    filterRelease = 1.0f / blocks::samplesOf (0.1f, fs);
    // The amplitude falls from 1 to its sustain of 0.6, a drop of 0.4, in 0.3 s.
    ampDecay = 0.4f / blocks::samplesOf (0.3f, fs);
    ampRelease = 1.0f / blocks::samplesOf (0.15f, fs);
    piOverRate = blocks::pi / fs;
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    rampStep = blocks::retriggerRampStep (fs);
}

void AcidBassCore::render (const Controls& c, int count, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const bool gateIsOff = c.gate == 0.0f;
    // Accent sharpens the resonance: res 8 with accent 0.6 gives 1/12.8, about 0.078, against
    // 0.125 without accent.
    const float damping = 1.0f / (c.res + 8.0f * c.accent);
    // Decay covers the 0.9 between the peak and the 0.1 sustain; the floor of one sample avoids
    // dividing by zero for a decay of 0.
    const blocks::AdsrShape filterShape { attackLength, attackStep, 0.9f / std::max (1.0f, c.decay * fs), 0.1f, filterRelease };
    const blocks::AdsrShape ampShape { attackLength, attackStep, ampDecay, 0.6f, ampRelease };
    const float pole = blocks::glidePole (c.glideSeconds, fs);
    // Scaling the input by 1 - pole makes the glide settle exactly on freq.
    const float glideInput = (1.0f - pole) * c.freq;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    blocks::MovingBankLevels levels;
    // tan() of the cutoff is recomputed only when the cutoff moves.
    float lastCutoff = -1.0f, g = 0.0f;
    s.velocity.aim (c.gain);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = s.gate.step (c.gate, gateIsOff);
        const float filterEnv = s.filterRamp.apply (rising, blocks::adsr (s.gate, filterShape), rampStep);
        const float cutoff = std::min (12000.0f, c.cutoff + c.sweepDepth * filterEnv);
        if (cutoff != lastCutoff)
        {
            g = std::tan (piOverRate * cutoff);
            lastCutoff = cutoff;
        }
        // glided is 0 after clear(), so the first note rises to its pitch from 0 Hz.
        s.glided = pole * s.glided + glideInput;
        s.phase = blocks::advancePhase (s.phase, s.glided * invRate, running);
        running = 1.0f;
        const float osc = -0.63661975f * blocks::bankRead (saw, levels.choose (s.glided, nyquist), s.phase);
        const float low = s.filter.process (osc, g, damping);
        // Level is applied ahead of the saturator, so a louder note is also driven harder.
        const float x = low * s.velocity.next (rampStep) * s.ampRamp.apply (rising, blocks::adsr (s.gate, ampShape), rampStep);
        const float y = 0.4f * s.saturator.process (x);
        s.velocity.hear (y);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace mivodaw::faust::synths
