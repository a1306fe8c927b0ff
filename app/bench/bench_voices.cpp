// Cost of every built-in synth design: one held note (default controls, gate
// up) rendered for 10 s at 48 kHz in blocks of 256. The "voices_per_core"
// counter is how many such voices one core renders in real time.
#include "faust/synths/SynthDesigns.h"

#include <benchmark/benchmark.h>
#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int sampleRate = 48000;
constexpr int blockSize = 256;
constexpr double secondsPerNote = 10.0;

// Finds the gate zone while the design declares its controls.
struct GateFinder : UI
{
    float* gate = nullptr;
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
    void addHorizontalSlider (const char*, float*, float, float, float, float) override {}
    void addNumEntry (const char*, float*, float, float, float, float) override {}
    void addHorizontalBargraph (const char*, float*, float, float) override {}
    void addVerticalBargraph (const char*, float*, float, float) override {}
    void addSoundfile (const char*, const char*, Soundfile**) override {}
};

void renderHeldNote (benchmark::State& state, const mivodaw::faust::DesignEntry& entry)
{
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
            voice->compute (std::min (blockSize, total - done), nullptr, outputs);
            benchmark::DoNotOptimize (left.data());
            benchmark::ClobberMemory();
        }
    }
    // Seconds of audio per second of CPU time: voices one core keeps up with.
    state.counters["voices_per_core"] = benchmark::Counter (secondsPerNote * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
}
} // namespace

int main (int argc, char** argv)
{
    for (const auto& entry : mivodaw::faust::synthDesigns())
        benchmark::RegisterBenchmark (entry.name, [&entry] (benchmark::State& s) { renderHeldNote (s, entry); })
            ->Unit (benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
