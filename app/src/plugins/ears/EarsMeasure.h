#pragma once
// The ears tap's measurement of the master mix and its wire format: one JSON
// line per measuring cycle in ears.jsonl, kept to its newest lines.
#include <juce_core/juce_core.h>
#include <array>

namespace mivodaw::plugins
{
// Levels of one cycle, in dB (20 log10 (x + 1e-12)).
struct EarsLevels
{
    std::array<double, 2> rmsDb { -120.0, -120.0 };
    std::array<double, 2> peakDb { -120.0, -120.0 };
    double truePeakDb = -120.0; // quick estimate: samples and the midpoints between them
    std::array<double, 4> bandsDb { -120.0, -120.0, -120.0, -120.0 }; // low, low-mid, high-mid, high of the mono mix
    double crestDb = 0.0;
};

// The four band filters (second-order, transposed direct form II) whose
// states carry from cycle to cycle.
class EarsBands
{
public:
    // Builds the filters for a rate and zeroes their states.
    void prepare (double sampleRate);
    double getRate() const noexcept { return rate; }
    // One mono sample through band b.
    double process (int band, double x) noexcept;

    struct Coefficients
    {
        double b0, b1, b2, a1, a2;
    };
    const Coefficients& coefficients (int band) const noexcept { return coeffs[static_cast<size_t> (band)]; }

private:
    double rate = 0.0;
    std::array<Coefficients, 4> coeffs {};
    std::array<std::array<double, 2>, 4> state {};
};

// Measures `frames` interleaved stereo frames.
EarsLevels measureEars (const float* interleaved, int frames, EarsBands& bands) noexcept;

// The line, ended by "\n". A silent line (no audio arrived) passes levels
// of default EarsLevels and playing false.
juce::String formatEarsLine (double wallSeconds, double beat, double seconds, bool playing, const EarsLevels& levels,
                             int xruns, double cpu);

// ears.jsonl: counts its lines once, keeps the newest 1500 when more than
// 2000, appends one line per call.
class EarsLineLog
{
public:
    void setFile (const juce::File& f) { file = f; }
    const juce::File& getFile() const noexcept { return file; }
    void append (const juce::String& line);
    int getLineCount() const noexcept { return lineCount; }

    // Entries of a text: LF, CR or CR LF end a line; a text ending in a line
    // break has one final empty entry; an empty text has none.
    static juce::StringArray splitEntries (const juce::String& text);

private:
    juce::File file;
    int lineCount = -1;
};

// The exchange folder of the project the program runs with: MIVODAW_IPC,
// else agent/ipc under that root (the engine's project root; the program's
// root, appRoot, when the engine knows none). Created when missing.
juce::File resolveEarsFolder (const juce::File& projectRoot);
} // namespace mivodaw::plugins
