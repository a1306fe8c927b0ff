#pragma once
// Helpers shared by the plug-in tests: small hand-written Faust designs,
// capture of standard error, and audio measures.
#include "TestSupport.h"
#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>
#include <faust/gui/meta.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mivodaw::test
{
// Redirects file descriptor 2 into a file while alive; text() ends the capture
// and answers what was written.
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    std::string text();
    // What was written so far, capture going on.
    std::string sofar();

private:
    int savedFd = -1;
    juce::File file;
    bool restored = false;
    void restore();
};

// A voice design following the instrument contract: a sine at "freq" x
// "gain", enveloped by "gate" (instant attack, exponential release), plus
// optional noise from a generator that runs every sample.
struct TestVoiceConfig
{
    int inputs = 0;
    int outputs = 2;
    bool hasFreq = true, hasGain = true, hasGate = true, hasLegato = false, hasCutoff = true;
    bool noise = false;
    float releaseSeconds = 0.005f;
    std::map<std::string, std::string> meta;
    std::string boxName = "test_voice";
    // Shared by every clone: samples computed and compute calls.
    std::shared_ptr<std::atomic<long long>> computedSamples = std::make_shared<std::atomic<long long>>(0);
    std::shared_ptr<std::atomic<long long>> computeCalls = std::make_shared<std::atomic<long long>>(0);
    // A voice that leaves its range: the instance numbered `faultyInstance`
    // (in order of making, shared by every clone: 0 is the first made; -1:
    // every instance) turns its state non-finite once, after
    // `nanAfterGatedSamples` samples computed with its gate up, and stays so
    // until its state is cleared. nanAfterGatedSamples -1: never.
    long long nanAfterGatedSamples = -1;
    int faultyInstance = 0;
    // With runawayGain set, the faulty instance does not turn non-finite: its
    // output grows by that factor instead (finite), until its state is cleared.
    float runawayGain = 0.0f;
    std::shared_ptr<std::atomic<int>> instancesMade = std::make_shared<std::atomic<int>>(0);
};

class TestVoice : public ::dsp
{
public:
    explicit TestVoice (TestVoiceConfig c) : config (std::move (c)), instance (config.instancesMade->fetch_add (1)) {}

    int getNumInputs() override { return config.inputs; }
    int getNumOutputs() override { return config.outputs; }
    void buildUserInterface (UI* ui) override
    {
        ui->openVerticalBox (config.boxName.c_str());
        if (config.hasCutoff) ui->addHorizontalSlider ("cutoff", &cutoff, 1000.0f, 20.0f, 20000.0f, 1.0f);
        if (config.hasFreq) ui->addHorizontalSlider ("freq", &freq, 440.0f, 20.0f, 20000.0f, 0.01f);
        if (config.hasGain) ui->addHorizontalSlider ("gain", &gain, 0.5f, 0.0f, 1.0f, 0.01f);
        if (config.hasGate) ui->addButton ("gate", &gate);
        if (config.hasLegato) ui->addHorizontalSlider ("legato", &legato, 0.0f, 0.0f, 1.0f, 1.0f);
        ui->closeBox();
    }
    int getSampleRate() override { return rate; }
    void init (int r) override { instanceInit (r); }
    void instanceInit (int r) override
    {
        instanceConstants (r);
        instanceResetUserInterface();
        instanceClear();
    }
    void instanceConstants (int r) override { rate = r; }
    void instanceResetUserInterface() override
    {
        cutoff = 1000.0f; freq = 440.0f; gain = 0.5f; gate = 0.0f; legato = 0.0f;
    }
    void instanceClear() override { phase = 0.0; env = 0.0f; noiseState = 12345u; runaway = 1.0f; }
    ::dsp* clone() override { return new TestVoice (config); }
    void metadata (Meta* m) override
    {
        for (const auto& [k, v] : config.meta)
            m->declare (k.c_str(), v.c_str());
    }
    void compute (int count, FAUSTFLOAT** in, FAUSTFLOAT** out) override
    {
        config.computedSamples->fetch_add (count);
        config.computeCalls->fetch_add (1);
        const float fall = std::exp (-1.0f / (config.releaseSeconds * static_cast<float> (rate)));
        for (int i = 0; i < count; ++i)
        {
            noiseState = noiseState * 1664525u + 1013904223u;
            const bool faulty = instance == config.faultyInstance || config.faultyInstance < 0;
            if (gate > 0.5f && faulty && config.nanAfterGatedSamples >= 0 && ! blownUp
                && ++gatedSamples > config.nanAfterGatedSamples)
            {
                blownUp = true;
                if (config.runawayGain > 0.0f)
                    runaway = config.runawayGain;
                else
                    phase = std::numeric_limits<double>::quiet_NaN();
            }
            env = gate > 0.5f ? 1.0f : env * fall;
            if (env < 1.0e-9f) env = 0.0f;
            phase += (config.hasFreq ? freq : 440.0f) / static_cast<double> (rate);
            if (phase >= 1.0) phase -= 1.0;
            float v = static_cast<float> (std::sin (2.0 * M_PI * phase)) * (config.hasGain ? gain : 0.5f) * env * runaway;
            if (config.noise)
                v += (static_cast<float> (noiseState >> 8) / 16777216.0f - 0.5f) * 0.2f * (gate > 0.5f ? 1.0f : 0.0f);
            if (config.inputs > 0 && in != nullptr)
                v += in[0][i];
            for (int c = 0; c < config.outputs; ++c)
                out[c][i] = v;
        }
    }

    TestVoiceConfig config;
    const int instance;
    float cutoff = 1000.0f, freq = 440.0f, gain = 0.5f, gate = 0.0f, legato = 0.0f;

private:
    long long gatedSamples = 0; // not cleared with the state: a voice blows up once
    bool blownUp = false;
    int rate = 44100;
    double phase = 0.0;
    float env = 0.0f;
    float runaway = 1.0f;
    unsigned noiseState = 12345u;
};

// An effect: each output is an input times "gain" (output c reads input
// min(c, inputs - 1), or input `crossInput` when set).
struct TestEffectConfig
{
    int inputs = 2;
    int outputs = 2;
    int crossInput = -1;
    std::map<std::string, std::string> meta;
    bool extraControls = true; // adds a check button "flip" and a number entry "mix"
};

class TestEffect : public ::dsp
{
public:
    explicit TestEffect (TestEffectConfig c) : config (std::move (c)) {}
    int getNumInputs() override { return config.inputs; }
    int getNumOutputs() override { return config.outputs; }
    void buildUserInterface (UI* ui) override
    {
        ui->openVerticalBox ("test_fx");
        ui->addHorizontalSlider ("gain", &gain, 1.0f, 0.0f, 2.0f, 0.01f);
        if (config.extraControls)
        {
            ui->addCheckButton ("flip", &flip);
            ui->addNumEntry ("mix", &mix, 1.0f, 0.0f, 1.0f, 0.01f);
        }
        ui->closeBox();
    }
    int getSampleRate() override { return rate; }
    void init (int r) override { instanceInit (r); }
    void instanceInit (int r) override { rate = r; instanceResetUserInterface(); }
    void instanceConstants (int r) override { rate = r; }
    void instanceResetUserInterface() override { gain = 1.0f; flip = 0.0f; mix = 1.0f; }
    void instanceClear() override {}
    ::dsp* clone() override { return new TestEffect (config); }
    void metadata (Meta* m) override
    {
        for (const auto& [k, v] : config.meta)
            m->declare (k.c_str(), v.c_str());
    }
    void compute (int count, FAUSTFLOAT** in, FAUSTFLOAT** out) override
    {
        for (int c = 0; c < config.outputs; ++c)
        {
            const int src = config.crossInput >= 0 ? config.crossInput : std::min (c, config.inputs - 1);
            for (int i = 0; i < count; ++i)
                out[c][i] = (src >= 0 ? in[src][i] : 0.0f) * gain * (flip > 0.5f ? -1.0f : 1.0f);
        }
    }

    TestEffectConfig config;
    float gain = 1.0f, flip = 0.0f, mix = 1.0f;

private:
    int rate = 44100;
};

// Root mean square and peak of a channel range.
float rmsOf (const juce::AudioBuffer<float>& b, int channel, int start, int length);
float peakOf (const juce::AudioBuffer<float>& b, int channel, int start, int length);

// Frequency by counting rising zero crossings (a clean tone).
double zeroCrossingHz (const float* data, int length, double sampleRate);
} // namespace mivodaw::test
