/*
 * Plays short notes from four saws plus a filtered noise bite, both shaped by one envelope and
 * then trimmed at the bottom and top of the spectrum. classInit() must have run before render()
 * takes the saw bank, and computeConstants() before the filters are used. render() reads the
 * controls and picks the saw levels once per call, while phases and filter states carry over
 * between calls so that blocks join without a break.
 */
#include "faust/strings/strings_stacc.h"

#include "faust/blocks/BankQuad.h"
#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_strings_stacc
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;


std::span<const mivodaw::faust::MetaEntry> StringsStacc::metadataEntries() { return strings::strings_staccMetadata(); }

void StringsStacc::classInit() { blocks::ensureSawBank(); }

void StringsStacc::computeConstants()
{
    biteShape = strings::ArShape::of (0.002f, 0.02f, fs);
    const float piOverRate = blocks::pi / fs;
    // The bite band and the top cut stay below the Nyquist frequency at low
    // rates (under 6.2 and 15.6 kHz).
    biteBand = blocks::resonBandpass (std::tan (piOverRate * blocks::belowNyquist (2800.0f, fs)), 0.5f, 1.0f); // Q 2
    lowCut = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 140.0f));
    topCut = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * blocks::belowNyquist (7000.0f, fs)), blocks::sqrt2);
    // Folds a fixed output level of 0.551 into the scale handed to the lowpass, which saves a
    // multiplication per sample. It depends on topCut and must be set after it.
    topScale = 0.551f * topCut.invA0;
    nyquist = 0.5f * fs;
    invRate = 1.0f / fs;
}

void StringsStacc::clearState()
{
    gate = {};
    noise = {};
    phases = {};
    running = 0.0f;
    biteFilter = {};
    lowFilter = {};
    topFilter = {};
}

void StringsStacc::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float f = zones[C::freq];
    const float bite = zones[C::bite];
    const float gain = zones[C::gain];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    // The third value is the sustain level. At zero, decay sets the note's length while the gate
    // is held, and the 0.09 s release matters if the gate falls earlier.
    const auto amp = blocks::adsrShape (0.008f, zones[C::decay], 0.0f, 0.09f, fs);

    blocks::BankQuad section;
    std::array<float, 4> increments {};
    for (size_t v = 0; v < 4; ++v)
    {
        const float hz = ratios[v] * f;
        section.setLevels ((int) v, blocks::chooseBankLevels (hz, nyquist));
        // Each step is a fraction of a cycle per sample. The ratios 1.003 and 0.997 put two voices
        // 0.66 Hz either side of a 220 Hz note, which makes them beat slowly.
        increments[v] = hz * invRate;
    }

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float envelope = blocks::adsr (gate, amp);
        for (size_t v = 0; v < 4; ++v)
            phases[v] = blocks::advancePhase (phases[v], increments[v], running);
        // Set once all four phases have advanced, so they share the same first sample after a
        // clear.
        running = 1.0f;
        std::array<float, 4> read;
        section.read (saw, phases.data(), read.data());
        float sum = 0.0f;
        for (size_t v = 0; v < 4; ++v)
            sum += gains[v] * (read[v] * blocks::sawNormal);
        // One over the sum of the gains: 0.25 + 1 + 1 + 1 = 3.25, and 1 / 3.25 = 0.3077.
        const float s = sum * 0.30769232f;

        // The noise is shaped before the band filter, so the filter's ringing rounds off the bite.
        const float bitten = biteFilter.process (noise.next() * bite * biteShape (gate), biteBand);
        // The bite passes through the note envelope as well as its own shape, so a short decay
        // shortens it too.
        const float v = (bitten - s) * envelope * gain;
        const float out = topFilter.lowpass (lowFilter.highpass (v, lowCut), topCut, topScale);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_strings_stacc
