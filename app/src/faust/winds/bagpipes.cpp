/*
 * Renders one mono bagpipe voice, with three drones and one chanter read together from a shared
 * saw bank, and writes it to both channels. classInit has to set up the bank and computeConstants
 * the rate-dependent values before render runs. For each sample the chanter passes through the
 * saturator and a fixed resonance, joins the drones in a common low-pass, and is then shaped by
 * the envelope. Phases, gate counters, saturator and filter memory are kept in state across
 * blocks.
 */
#include "faust/winds/bagpipes.h"

#include "faust/blocks/BankQuad.h"

#include <cmath>

namespace fg_bagpipes
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Bagpipes -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "bagpipes.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/resonbp:author", "Julius O. Smith III" },
    { "filters.lib/resonbp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonbp:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "interpolators.lib/interpolate_cubic:author", "Stéphane Letz" },
    { "interpolators.lib/interpolate_cubic:licence", "MIT" },
    { "interpolators.lib/name", "Faust Interpolator Library" },
    { "interpolators.lib/version", "1.3.0" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "bagpipes" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

// The returned view points at static data, so it can be kept for as long as the program runs.
std::span<const mivodaw::faust::MetaEntry> Bagpipes::metadataEntries() { return metadataTable; }

void Bagpipes::classInit() { blocks::ensureSawBank(); }

void Bagpipes::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    piOverRate = blocks::pi / fs;
    // The resonance has fixed settings and so depends only on the rate. Its Q of 2 is passed as
    // the reciprocal, 0.5.
    resonance = blocks::resonBandpass (winds::tangent (1400.0f, piOverRate), winds::damping (2.0), 0.6f);
}

// Besides silencing the filters, this returns all four oscillators to phase 0 and marks the voice
// as not started.
void Bagpipes::clearState() { state = {}; }

void Bagpipes::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float drone = zones[C::drone];
    const float droneLevel = 0.3f * zones[C::dronelevel];
    // The minus sign inverts the chanter, and the drones are subtracted further down, so both
    // enter the mix inverted. Changing only one of the two signs would alter how they add up.
    const float drive = -zones[C::reed];
    const auto lowpass = winds::butterworthLowpass (winds::tangent (zones[C::bright], piOverRate));
    // Attack and release follow the controls, while the decay of 0.08 s and sustain of 0.95 are
    // fixed.
    const auto amp = blocks::adsrShape (zones[C::attack], 0.08f, 0.95f, zones[C::release], fs);
    const float outputScale = 0.4f * zones[C::gain];

    // The order matters, since phases, increments and reads share these indices: 0 to 2 are the
    // drones and 3 is the chanter. The default drone of 116.5 gives 116.5, 58.25 and 233 Hz.
    const float hz[4] = { drone, 0.5f * drone, 2.0f * drone, zones[C::freq] };
    float increments[4];
    blocks::BankQuad quad;
    for (int k = 0; k < 4; ++k)
    {
        increments[k] = hz[k] * invRate;
        // Rows are chosen per oscillator from its own frequency, so a high chanter does not cost
        // the low drones their upper harmonics.
        quad.setLevels (k, blocks::chooseBankLevels (hz[k], nyquist));
    }

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        // All four phases advance whether or not the gate is on, so the drones run on beneath a
        // closed envelope and do not restart with a new note.
        for (int k = 0; k < 4; ++k)
            s.phases[k] = blocks::advancePhase (s.phases[k], increments[k], running);
        running = 1.0f;
        float reads[4];
        // One call reads all four oscillators, so every phase has to be advanced before it.
        quad.read (saw, s.phases, reads);
        // The drone at pitch has weight 1, the lower octave 0.5 and the upper 0.6. At the default
        // dronelevel of 0.5 the whole group is scaled by 0.15.
        const float drones = droneLevel * (blocks::sawNormal * reads[0] + 0.5f * (blocks::sawNormal * reads[1])
                                           + 0.6f * (blocks::sawNormal * reads[2]));
        // The saturator keeps memory in state, so it has to run exactly once per sample and in
        // order.
        const float sat = s.saturator.saturate (drive * (blocks::sawNormal * reads[3]));
        // The resonance adds to 40 percent of the plain saturated signal, so the chanter keeps its
        // content away from 1400 Hz.
        const float body = 0.7f * (s.resonance.bandpass (sat, resonance.k, resonance.out) + 0.4f * sat);
        // Drones join after the saturator and resonance, so the reed control leaves them
        // undistorted and only the bright low-pass colours them.
        const float tone = s.lowpass.lowpass (body - drones, lowpass.k, lowpass.out);
        // The envelope multiplies after the low-pass, so when it reaches zero the output is zero
        // at once, with no filter tail and no drones leaking through.
        const float out = outputScale * winds::adsr (s.gate, amp) * tone;
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    // Without this write-back the next block would repeat from the old phases and filter memory,
    // causing a click at the boundary.
    state = s;
}
} // namespace fg_bagpipes
