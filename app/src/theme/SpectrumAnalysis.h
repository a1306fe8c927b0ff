#pragma once
// The analysis behind the 72-band spectrum: a radix-2 transform, the band
// edges for a sample rate, and one analysis step over a plain view of a ring
// of interleaved stereo samples (the ears tap's, read without a lock while
// the audio thread writes it; the result is for display only).
#include "theme/Spectrum.h"
#include <complex>
#include <vector>

namespace mivodaw
{
// Forward, unscaled, in place; the length must be a power of two (0 and 1
// are left unchanged).
void fftInPlace (std::vector<std::complex<float>>& data);
void fftInPlace (std::complex<float>* data, size_t length);

struct SpectrumRing
{
    const float* ring = nullptr;  // interleaved left/right
    int size = 0;                 // floats, a power of two
    int writeIndex = 0;
    double sampleRate = 0.0;
    bool prepared = false;
};

// Rebuilds binEdge for sampleRate: every band owns at least one bin until the
// edges reach the Nyquist bin (1024).
void rebuildBandEdges (SpectrumAnalyser& s);

// Bands fall by 0.05 and peaks by 0.012; `ready` clears once no band is above 0.01.
void decaySpectrum (SpectrumAnalyser& s);

// Every band and peak at 0 and `ready` clear: the state of an analyser that
// has seen nothing yet (the bands, the rate and the band edges stay).
void clearSpectrum (SpectrumAnalyser& s);

// The ring, write index and rate of the last step whose frame was silent. A
// ring nobody writes to (an engine at rest) holds the same frame step after
// step; the next step over it is the decay alone, and reads no sample.
struct SpectrumQuiet
{
    const float* ring = nullptr;
    int writeIndex = -1;
    double sampleRate = 0.0;
};

// One analysis step over the 2048 newest stereo frames of the ring; `mono`
// lives between steps (grown once to 2048), and so does `quiet` when given.
void analyseSpectrum (SpectrumAnalyser& s, const SpectrumRing& ring, std::vector<float>& mono, SpectrumQuiet* quiet = nullptr);

// A band's target (0..1 over 72 dB) for a band amplitude a (1 = full scale).
float spectrumTarget (double amplitude);
} // namespace mivodaw
