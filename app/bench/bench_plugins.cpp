// Faust instrument cost: one instrument with 16 voices held, rendering 512-sample
// blocks at 48 kHz, with the design compiled into the program (generated C++) and
// the same design compiled at run time by the libfaust interpreter. Reports the
// cost of one voice as a share of the block's real-time budget, and the ratio of
// the two.
#include "plugins/FaustDsp.h"
#include "plugins/FaustInstrumentCore.h"
#include "plugins/FaustJit.h"
#include <benchmark/benchmark.h>
#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>
#include <faust/gui/meta.h>
#include <juce_core/juce_core.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wunused-parameter"
 #pragma GCC diagnostic ignored "-Wshadow"
#endif
#include "BenchVoice.h"
#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif

namespace
{
const char* kBenchVoiceSource = R"(declare name "bench_voice";
import("stdfaust.lib");

freq = hslider("freq", 220, 20, 20000, 0.01);
gain = hslider("gain", 0.5, 0, 1, 0.01);
gate = button("gate");
cutoff = hslider("cutoff", 2000, 50, 16000, 1);
res = hslider("res", 0.4, 0, 0.95, 0.01);

env = en.adsr(0.005, 0.2, 0.7, 0.3, gate);
osc = (os.sawtooth(freq) + os.sawtooth(freq * 1.007)) * 0.5;
voice = osc : fi.resonlp(cutoff * (0.3 + 0.7 * env), 1 + res * 8, 1) * env * gain;
process = voice <: _, _;
)";

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int voices = 16;

double nsPerBlock[2] = { 0.0, 0.0 }; // built-in, interpreted

void runHeld (benchmark::State& state, bool builtIn)
{
    mivodaw::plugins::FaustInstrumentCore core;
    if (builtIn)
        core.setDesignSource ([] (const std::string&)
        {
            mivodaw::FaustDspBuild b;
            b.dsp.reset (new BenchVoice());
            b.builtIn = true;
            return b;
        });
    mivodaw::plugins::FaustInstrumentSettings s;
    s.dspName = "bench_voice";
    s.voiceCount = voices;
    core.setSettings (s);
    core.initialise (sampleRate, blockSize);
    if (core.getNumSlots() != voices)
    {
        state.SkipWithError ("the voice pool was not built");
        return;
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    core.beginBlock();
    for (int v = 0; v < voices; ++v)
        core.addMidi (juce::MidiMessage::noteOn (1, 40 + 2 * v, static_cast<juce::uint8> (100)), 0.0);
    buffer.clear();
    core.processBlock (buffer, 0, blockSize, true, false);

    const auto start = std::chrono::steady_clock::now();
    std::int64_t blocks = 0;
    for (auto _ : state)
    {
        buffer.clear();
        core.beginBlock();
        core.processBlock (buffer, 0, blockSize, true, false);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
        ++blocks;
    }
    const double ns = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count() / static_cast<double> (blocks);
    nsPerBlock[builtIn ? 0 : 1] = ns;
    const double budgetNs = blockSize / sampleRate * 1.0e9;
    state.counters["voice_share_pct"] = 100.0 * (ns / voices) / budgetNs;
    state.counters["block_share_pct"] = 100.0 * ns / budgetNs;
}

void BM_FaustInstrument16Voices_BuiltIn (benchmark::State& state) { runHeld (state, true); }
void BM_FaustInstrument16Voices_Interpreted (benchmark::State& state) { runHeld (state, false); }
} // namespace

BENCHMARK (BM_FaustInstrument16Voices_BuiltIn)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FaustInstrument16Voices_Interpreted)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The interpreted side compiles instruments/bench_voice.dsp from a scratch project root.
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("mivodaw-bench-" + juce::String (juce::Time::currentTimeMillis()));
    root.getChildFile ("instruments").createDirectory();
    root.getChildFile ("instruments/bench_voice.dsp").replaceWithText (kBenchVoiceSource);
    ::setenv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8(), 1);
    ::setenv ("MIVODAW_NOISE_DECOR", "0", 1);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (nsPerBlock[0] > 0.0 && nsPerBlock[1] > 0.0)
    {
        const double budgetNs = blockSize / sampleRate * 1.0e9;
        std::printf ("per voice, share of a %d-sample block at %.0f Hz: built-in %.3f%%, interpreted %.3f%%; "
                     "interpreted / built-in = %.1fx\n",
                     blockSize, sampleRate, 100.0 * nsPerBlock[0] / voices / budgetNs, 100.0 * nsPerBlock[1] / voices / budgetNs,
                     nsPerBlock[1] / nsPerBlock[0]);
    }
    root.deleteRecursively();
    return 0;
}
