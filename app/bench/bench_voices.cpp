// Cost of every built-in synth, drum, keys, wind and string design: one held
// note (default controls, gate up) rendered for 10 s at 48 kHz in blocks of
// 256. The "voices_per_core" counter is how many such voices one core renders
// in real time. A second set releases the note after 0.25 s and renders the
// rest of the 10 s; for the drum, keys, wind and string designs a third set
// does the same with denormals flushed by the host (the designs themselves
// never flush them). For the keys designs a "/chord" row renders an A major
// chord (A3, C#4, E4) on three voices for 2 s and reports its peak, RMS and
// the root's measured fundamental; before the runs, tables give each wind and
// string design's peak, RMS and measured fundamental over a one-phrase render.
// A last table gives, for every design of the five families, the host's
// runaway guard (the check of a computed block for a non-finite sample or one
// past +60 dBFS, plugins/FaustCoreCommon) as a share of the voice's own
// compute time for the same block. First of all, a table of the step a note
// makes when it lands on a sounding voice (ReHitSteps.h); "--rehit" prints
// that table alone.
#include "ReHitSteps.h"
#include "faust/drums/DrumDesigns.h"
#include "faust/keys/KeysDesigns.h"
#include "faust/strings/StringDesigns.h"
#include "faust/synths/SynthDesigns.h"
#include "faust/winds/WindDesigns.h"
#include "plugins/FaustCoreCommon.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int sampleRate = 48000;
constexpr int blockSize = 256;
constexpr double secondsPerNote = 10.0;

// Finds the gate and freq zones while the design declares its controls.
struct GateFinder : UI
{
    float* gate = nullptr;
    float* freq = nullptr;
    void openTabBox (const char*) override {}
    void openHorizontalBox (const char*) override {}
    void openVerticalBox (const char*) override {}
    void closeBox() override {}
    void addButton (const char* label, float* zone) override
    {
        if (std::strcmp (label, "gate") == 0)
            gate = zone;
    }
    void addCheckButton (const char*, float*) override {}
    void addVerticalSlider (const char*, float*, float, float, float, float) override {}
    void addHorizontalSlider (const char* label, float* zone, float, float, float, float) override
    {
        if (std::strcmp (label, "freq") == 0)
            freq = zone;
    }
    void addNumEntry (const char*, float*, float, float, float, float) override {}
    void addHorizontalBargraph (const char*, float*, float, float) override {}
    void addVerticalBargraph (const char*, float*, float, float) override {}
    void addSoundfile (const char*, const char*, Soundfile**) override {}
};

// Every slider's zone by label, for the phrase render.
struct ZoneFinder : GateFinder
{
    std::map<std::string, std::pair<float*, float>> sliders; // zone, init
    void addHorizontalSlider (const char* label, float* zone, float init, float, float, float) override
    {
        sliders[label] = { zone, init };
    }
};

double componentAt (const std::vector<float>& x, size_t from, size_t to, double hz)
{
    double re = 0.0, im = 0.0;
    const double n = (double) (to - from);
    for (size_t i = from; i < to; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) (i - from) / n);
        re += w * x[i] * std::cos (2.0 * M_PI * hz * (double) i / sampleRate);
        im += w * x[i] * std::sin (2.0 * M_PI * hz * (double) i / sampleRate);
    }
    return std::sqrt (re * re + im * im);
}

// One phrase at the design's default pitch: four notes of 0.45 s (1, 9/8,
// 5/4, 3/2 times the default), 0.05 s apart, then 0.5 s of release. Peak and
// RMS over the whole phrase; the fundamental of the first note from the
// strongest component within 6 % of its pitch.
void printPhraseTable (std::span<const mivodaw::faust::DesignEntry> designs)
{
    std::printf ("%-14s %8s %8s %10s %10s\n", "design", "peak", "rms", "note Hz", "measured");
    for (const auto& entry : designs)
    {
        std::unique_ptr<dsp> voice (entry.create());
        voice->init (sampleRate);
        ZoneFinder ui;
        voice->buildUserInterface (&ui);
        auto* freq = ui.sliders.count ("freq") ? ui.sliders["freq"].first : nullptr;
        const float base = ui.sliders.count ("freq") ? ui.sliders["freq"].second : 0.0f;
        std::vector<float> out, left (blockSize), right (blockSize);
        float* outputs[2] = { left.data(), right.data() };
        auto run = [&] (double seconds)
        {
            for (int done = 0, total = (int) (seconds * sampleRate); done < total; done += blockSize)
            {
                const int n = std::min (blockSize, total - done);
                voice->compute (n, nullptr, outputs);
                out.insert (out.end(), left.begin(), left.begin() + n);
            }
        };
        for (float ratio : { 1.0f, 1.125f, 1.25f, 1.5f })
        {
            if (freq != nullptr)
                *freq = base * ratio;
            *ui.gate = 1.0f;
            run (0.45);
            *ui.gate = 0.0f;
            run (0.05);
        }
        run (0.5);
        double peak = 0.0, sum = 0.0;
        for (float v : out)
        {
            peak = std::max (peak, (double) std::fabs (v));
            sum += (double) v * v;
        }
        const size_t from = (size_t) (0.15 * sampleRate), to = (size_t) (0.45 * sampleRate);
        double best = base, bestA = -1.0;
        for (double step : { 0.5, 0.05, 0.005 })
        {
            const double lo = step == 0.5 ? base * 0.94 : best - 10.0 * step, hi = step == 0.5 ? base * 1.06 : best + 10.0 * step;
            for (double hz = lo; hz <= hi; hz += step)
                if (const double a = componentAt (out, from, to, hz); a > bestA)
                {
                    bestA = a;
                    best = hz;
                }
        }
        std::printf ("%-14s %8.4f %8.4f %10.2f %10.2f\n", entry.name, peak, std::sqrt (sum / (double) out.size()), base, best);
    }
    std::fflush (stdout);
}

// heldSeconds < 0 holds the note for the whole render; otherwise the gate
// falls after heldSeconds and the rest is the voice's release and tail.
void renderNote (benchmark::State& state, const mivodaw::faust::DesignEntry& entry, double heldSeconds,
                 bool flushDenormals = false)
{
    std::optional<juce::ScopedNoDenormals> noDenormals;
    if (flushDenormals)
        noDenormals.emplace();
    std::unique_ptr<dsp> voice (entry.create());
    voice->init (sampleRate);
    GateFinder ui;
    voice->buildUserInterface (&ui);
    std::vector<float> left (blockSize), right (blockSize);
    float* outputs[2] = { left.data(), right.data() };
    const int total = (int) (secondsPerNote * sampleRate);

    for (auto _ : state)
    {
        voice->instanceClear();
        if (ui.gate != nullptr)
            *ui.gate = 1.0f;
        for (int done = 0; done < total; done += blockSize)
        {
            if (heldSeconds >= 0.0 && ui.gate != nullptr && done >= (int) (heldSeconds * sampleRate))
                *ui.gate = 0.0f;
            voice->compute (std::min (blockSize, total - done), nullptr, outputs);
            benchmark::DoNotOptimize (left.data());
            benchmark::ClobberMemory();
        }
    }
    // Seconds of audio per second of CPU time: voices one core keeps up with.
    state.counters["voices_per_core"] = benchmark::Counter (secondsPerNote * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
}
// Amplitude of the component at hz (Hann-windowed single-bin DFT).
double amplitudeAt (const std::vector<float>& x, size_t from, size_t to, double hz)
{
    const size_t n = to - from;
    double re = 0.0, im = 0.0;
    for (size_t k = 0; k < n; ++k)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) k / (double) (n - 1));
        const double a = 2.0 * M_PI * hz * (double) k / sampleRate;
        re += w * x[from + k] * std::cos (a);
        im -= w * x[from + k] * std::sin (a);
    }
    return std::sqrt (re * re + im * im) * 4.0 / (double) n;
}

// The strongest component within 6 % of hz, to 0.05 Hz.
double measuredFundamental (const std::vector<float>& x, size_t from, size_t to, double hz)
{
    double best = hz, bestAmplitude = -1.0;
    for (double step : { 1.0, 0.05 })
    {
        const double lo = step == 1.0 ? hz * 0.94 : best - 1.0, hi = step == 1.0 ? hz * 1.06 : best + 1.0;
        for (double f = lo; f <= hi; f += step)
            if (const double a = amplitudeAt (x, from, to, f); a > bestAmplitude)
            {
                bestAmplitude = a;
                best = f;
            }
    }
    return best;
}

// An A major chord held for 2 s on three voices of the design, mixed; the
// counters carry the mix's peak and RMS over the whole render and the root
// measured in the root voice alone over 0.2 .. 1.2 s.
void renderChord (benchmark::State& state, const mivodaw::faust::DesignEntry& entry)
{
    constexpr double notes[] = { 220.0, 277.1826, 329.6276 };
    const int total = 2 * sampleRate;
    std::vector<float> mix, root;
    for (auto _ : state)
    {
        mix.assign ((size_t) total, 0.0f);
        root.assign ((size_t) total, 0.0f);
        for (double hz : notes)
        {
            std::unique_ptr<dsp> voice (entry.create());
            voice->init (sampleRate);
            GateFinder ui;
            voice->buildUserInterface (&ui);
            if (ui.freq != nullptr)
                *ui.freq = (float) hz;
            if (ui.gate != nullptr)
                *ui.gate = 1.0f;
            std::vector<float> left (blockSize), right (blockSize);
            float* outputs[2] = { left.data(), right.data() };
            for (int done = 0; done < total; done += blockSize)
            {
                const int n = std::min (blockSize, total - done);
                voice->compute (n, nullptr, outputs);
                for (int i = 0; i < n; ++i)
                {
                    mix[(size_t) (done + i)] += left[(size_t) i];
                    if (hz == notes[0])
                        root[(size_t) (done + i)] = left[(size_t) i];
                }
            }
        }
    }
    double peak = 0.0, sum = 0.0;
    for (float v : mix)
    {
        peak = std::max (peak, (double) std::fabs (v));
        sum += (double) v * v;
    }
    state.counters["peak"] = peak;
    state.counters["rms"] = std::sqrt (sum / (double) mix.size());
    state.counters["f0"] = measuredFundamental (root, (size_t) (0.2 * sampleRate), (size_t) (1.2 * sampleRate), notes[0]);
}
// The guard's cost against the voice's: one held note computed for 4 s in
// blocks of 256 (after 0.5 s of warm-up), timed alone; then the guard run
// over the last computed block many times, timed alone (the block is in the
// cache, as it is right after compute). Five runs of each, sorted.
struct GuardCost
{
    std::vector<double> voiceNs, guardNs; // per block, sorted
};

GuardCost guardCostOf (const mivodaw::faust::DesignEntry& entry)
{
    using clock = std::chrono::steady_clock;
    std::unique_ptr<dsp> voice (entry.create());
    voice->init (sampleRate);
    GateFinder ui;
    voice->buildUserInterface (&ui);
    if (ui.gate != nullptr)
        *ui.gate = 1.0f;
    std::vector<float> left (blockSize), right (blockSize);
    float* outputs[2] = { left.data(), right.data() };
    const int outs = std::min (2, voice->getNumOutputs());
    for (int done = 0; done < sampleRate / 2; done += blockSize)
        voice->compute (blockSize, nullptr, outputs);
    const int blocks = 4 * sampleRate / blockSize;
    GuardCost cost;
    for (int run = 0; run < 5; ++run)
    {
        const auto t0 = clock::now();
        for (int b = 0; b < blocks; ++b)
        {
            voice->compute (blockSize, nullptr, outputs);
            benchmark::DoNotOptimize (left.data());
            benchmark::ClobberMemory();
        }
        const auto t1 = clock::now();
        constexpr int checks = 20000;
        for (int k = 0; k < checks; ++k)
        {
            benchmark::DoNotOptimize (mivodaw::plugins::silenceIfRunaway (*voice, outputs, outs, blockSize));
            benchmark::ClobberMemory();
        }
        const auto t2 = clock::now();
        cost.voiceNs.push_back (std::chrono::duration<double, std::nano> (t1 - t0).count() / blocks);
        cost.guardNs.push_back (std::chrono::duration<double, std::nano> (t2 - t1).count() / checks);
    }
    std::sort (cost.voiceNs.begin(), cost.voiceNs.end());
    std::sort (cost.guardNs.begin(), cost.guardNs.end());
    return cost;
}

// Per design the medians (and minima) of five runs, and the guard's share of
// the voice's time from the medians; per family and over all, the median and
// the largest share.
void printGuardTable (std::initializer_list<std::pair<const char*, std::span<const mivodaw::faust::DesignEntry>>> families)
{
    std::printf ("\n== runaway guard: share of a voice's own time (%d-sample stereo blocks at %d Hz) ==\n", blockSize, sampleRate);
    std::printf ("%-8s %-18s %16s %16s %8s\n", "family", "design", "voice ns med/min", "guard ns med/min", "share %");
    auto summary = [] (const char* what, std::vector<double> shares)
    {
        std::sort (shares.begin(), shares.end());
        if (! shares.empty())
            std::printf ("%s median share %.2f %%, largest %.2f %%\n", what, shares[shares.size() / 2], shares.back());
    };
    std::vector<double> all;
    for (const auto& [family, designs] : families)
    {
        std::vector<double> shares;
        for (const auto& entry : designs)
        {
            const auto c = guardCostOf (entry);
            const double share = 100.0 * c.guardNs[2] / c.voiceNs[2];
            shares.push_back (share);
            std::printf ("%-8s %-18s %8.0f/%-7.0f %8.0f/%-7.0f %8.2f\n", family, entry.name, c.voiceNs[2], c.voiceNs[0],
                         c.guardNs[2], c.guardNs[0], share);
        }
        summary (family, shares);
        all.insert (all.end(), shares.begin(), shares.end());
    }
    summary ("all", all);
    std::fflush (stdout);
}

// Held, released after 0.25 s, and released with denormals flushed.
void registerNoteCases (const std::string& name, const mivodaw::faust::DesignEntry& entry)
{
    const auto add = [] (const std::string& caseName, auto body)
    {
        benchmark::RegisterBenchmark (caseName.c_str(), body)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
    };
    add (name, [&entry] (benchmark::State& s) { renderNote (s, entry, -1.0); });
    add (name + "/released", [&entry] (benchmark::State& s) { renderNote (s, entry, 0.25); });
    add (name + "/released/ftz", [&entry] (benchmark::State& s) { renderNote (s, entry, 0.25, true); });
}
} // namespace

int main (int argc, char** argv)
{
    rehit::printHeader();
    rehit::printTable ("drum", mivodaw::faust::drumDesigns());
    rehit::printTable ("string", mivodaw::faust::stringDesigns());
    rehit::printTable ("keys", mivodaw::faust::keysDesigns());
    rehit::printTable ("synth", mivodaw::faust::synthDesigns());
    rehit::printTable ("wind", mivodaw::faust::windDesigns());
    if (argc > 1 && std::strcmp (argv[1], "--rehit") == 0)
        return 0;
    printPhraseTable (mivodaw::faust::windDesigns());
    printPhraseTable (mivodaw::faust::stringDesigns());
    const std::span<const mivodaw::faust::DesignEntry> families[] = { mivodaw::faust::synthDesigns(),
                                                                        mivodaw::faust::windDesigns(),
                                                                        mivodaw::faust::stringDesigns() };
    for (const auto& family : families)
        for (const auto& entry : family)
            benchmark::RegisterBenchmark (entry.name, [&entry] (benchmark::State& s) { renderNote (s, entry, -1.0); })
                ->Unit (benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
    // The same voices released after 0.25 s: the cost of a decaying tail
    // (the designs do not flush denormals; the host decides).
    for (const auto& family : families)
        for (const auto& entry : family)
            benchmark::RegisterBenchmark ((std::string (entry.name) + "/released").c_str(),
                                          [&entry] (benchmark::State& s) { renderNote (s, entry, 0.25); })
                ->Unit (benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
    // The wind and string tails again with denormals flushed, as a host that
    // sets the flag would run them: the difference is what denormals cost.
    for (const auto& family : { mivodaw::faust::windDesigns(), mivodaw::faust::stringDesigns() })
        for (const auto& entry : family)
            benchmark::RegisterBenchmark ((std::string (entry.name) + "/released_ftz").c_str(),
                                          [&entry] (benchmark::State& s) { renderNote (s, entry, 0.25, true); })
                ->Unit (benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
    // The drums, under "drum/" (held, released, released with denormals flushed).
    for (const auto& entry : mivodaw::faust::drumDesigns())
        registerNoteCases (std::string ("drum/") + entry.name, entry);
    for (const auto& entry : mivodaw::faust::keysDesigns())
    {
        const std::string name (entry.name);
        registerNoteCases (name, entry);
        benchmark::RegisterBenchmark ((name + "/chord").c_str(), [&entry] (benchmark::State& s) { renderChord (s, entry); })
            ->Unit (benchmark::kMillisecond)
            ->Iterations (1);
    }
    printGuardTable ({ { "synth", mivodaw::faust::synthDesigns() },
                       { "drum", mivodaw::faust::drumDesigns() },
                       { "keys", mivodaw::faust::keysDesigns() },
                       { "string", mivodaw::faust::stringDesigns() },
                       { "wind", mivodaw::faust::windDesigns() } });
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
