#pragma once
// Stand-in voices without a "gate" control, for tests of the instrument host.
// A design may leave out any of the controls notes drive ("freq", "gain",
// "gate", "legato"), and the host must never write through the zone it lacks.
// These voices sound as long as they are computed: a sine at "freq" (440 Hz
// without it) times "gain" (0.2 without it). A voice built with every control
// left out is the shape of the built-in test tone.
#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>
#include <faust/gui/meta.h>
#include <cmath>
#include <string>

namespace mivodaw::test
{
struct GatelessVoiceConfig
{
    bool hasFreq = true;
    bool hasGain = true;
    bool hasLegato = false;
    int outputs = 1;
    std::string name = "gateless_voice";
};

class GatelessVoice : public ::dsp
{
public:
    explicit GatelessVoice (GatelessVoiceConfig c = {}) : config (std::move (c)) {}

    int getNumInputs() override { return 0; }
    int getNumOutputs() override { return config.outputs; }
    void buildUserInterface (UI* ui) override
    {
        ui->openVerticalBox (config.name.c_str());
        if (config.hasFreq) ui->addHorizontalSlider ("freq", &freq, 440.0f, 20.0f, 20000.0f, 0.01f);
        if (config.hasGain) ui->addHorizontalSlider ("gain", &gain, 0.2f, 0.0f, 1.0f, 0.01f);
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
    void instanceConstants (int r) override { rate = r > 0 ? r : 44100; }
    void instanceResetUserInterface() override
    {
        freq = 440.0f;
        gain = 0.2f;
        legato = 0.0f;
    }
    void instanceClear() override { phase = 0.0; }
    ::dsp* clone() override { return new GatelessVoice (config); }
    void metadata (Meta* m) override { m->declare ("name", config.name.c_str()); }
    void compute (int count, FAUSTFLOAT** /*inputs*/, FAUSTFLOAT** outputs) override
    {
        const double step = (config.hasFreq ? freq : 440.0f) / static_cast<double> (rate);
        const float level = config.hasGain ? gain : 0.2f;
        for (int i = 0; i < count; ++i)
        {
            const float v = level * static_cast<float> (std::sin (2.0 * M_PI * phase));
            phase += step;
            phase -= std::floor (phase);
            for (int c = 0; c < config.outputs; ++c)
                outputs[c][i] = v;
        }
    }

    GatelessVoiceConfig config;
    float freq = 440.0f, gain = 0.2f, legato = 0.0f;

private:
    int rate = 44100;
    double phase = 0.0;
};
} // namespace mivodaw::test
