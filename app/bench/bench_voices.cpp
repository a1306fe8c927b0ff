// Cost of every built-in synth design: one held note (default controls, gate
// up) rendered for 10 s at 48 kHz in blocks of 256. The "voices_per_core"
// counter is how many such voices one core renders in real time. A second
// set releases the note after 0.25 s and renders the rest of the 10 s.
#include "faust/synths/SynthDesigns.h"

#include <benchmark/benchmark.h>
#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>

#include <cstring>
#include <memory>
#include <string>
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

// heldSeconds < 0 holds the note for the whole render; otherwise the gate
// falls after heldSeconds and the rest is the voice's release and tail.
void renderNote (benchmark::State& state, const mivodaw::faust::DesignEntry& entry, double heldSeconds)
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
} // namespace

int main (int argc, char** argv)
{
    for (const auto& entry : mivodaw::faust::synthDesigns())
        benchmark::RegisterBenchmark (entry.name, [&entry] (benchmark::State& s) { renderNote (s, entry, -1.0); })
            ->Unit (benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    // The same voices released after 0.25 s: the cost of a decaying tail
    // (the designs do not flush denormals; the host decides).
    for (const auto& entry : mivodaw::faust::synthDesigns())
        benchmark::RegisterBenchmark ((std::string (entry.name) + "/released").c_str(),
                                      [&entry] (benchmark::State& s) { renderNote (s, entry, 0.25); })
            ->Unit (benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
