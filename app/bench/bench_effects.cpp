// Cost of every built-in effect design at its default settings: 10 s of
// stereo noise at 48 kHz processed in blocks of 256. The "instances_per_core"
// counter is how many such instances one core keeps up with in real time. Two
// more sets feed silence after the first second (the cost of a decaying
// tail), bare and with the host's denormal guard (juce::ScopedNoDenormals).
#include "faust/effects/EffectDesigns.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>
#include <faust/dsp/dsp.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int sampleRate = 48000;
constexpr int blockSize = 256;
constexpr double seconds = 10.0;

enum class Input
{
    noise,
    tail,           // noise for one second, then silence
    tailNoDenormals // the same under juce::ScopedNoDenormals
};

void process (benchmark::State& state, const mivodaw::faust::DesignEntry& entry, Input input)
{
    std::unique_ptr<dsp> effect (entry.create());
    effect->init (sampleRate);
    const int total = (int) (seconds * sampleRate);
    std::vector<float> inL ((size_t) total), inR ((size_t) total);
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    const int noisy = input == Input::noise ? total : sampleRate;
    for (int i = 0; i < noisy; ++i)
    {
        inL[(size_t) i] = dist (rng);
        inR[(size_t) i] = dist (rng);
    }
    std::vector<float> left (blockSize), right (blockSize);
    float* outputs[2] = { left.data(), right.data() };

    std::optional<juce::ScopedNoDenormals> noDenormals;
    if (input == Input::tailNoDenormals)
        noDenormals.emplace();
    for (auto _ : state)
    {
        effect->instanceClear();
        for (int done = 0; done < total; done += blockSize)
        {
            float* inputs[2] = { inL.data() + done, inR.data() + done };
            effect->compute (std::min (blockSize, total - done), inputs, outputs);
            benchmark::DoNotOptimize (left.data());
            benchmark::ClobberMemory();
        }
    }
    // Seconds of audio per second of CPU time: instances one core keeps up with.
    state.counters["instances_per_core"] = benchmark::Counter (seconds * (double) state.iterations(),
                                                               benchmark::Counter::kIsRate);
    state.counters["instance_bytes"] = (double) mivodaw::faust::effectInstanceBytes (entry.name);
}
} // namespace

int main (int argc, char** argv)
{
    const std::pair<Input, const char*> sets[] = { { Input::noise, "" }, { Input::tail, "/tail" },
                                                   { Input::tailNoDenormals, "/tail_nodenormals" } };
    for (const auto& [input, suffix] : sets)
        for (const auto& entry : mivodaw::faust::effectDesigns())
            benchmark::RegisterBenchmark ((std::string (entry.name) + suffix).c_str(),
                                          [&entry, input = input] (benchmark::State& s) { process (s, entry, input); })
                ->Unit (benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
