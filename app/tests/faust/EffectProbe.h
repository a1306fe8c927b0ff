#pragma once
// Test helpers for the built-in effect designs: a visitor that records the
// controls (sliders and check buttons) a design declares, an effect wrapper
// that sets controls by label and processes stereo signals in blocks, and
// signal generators.
#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mivodaw::test
{
struct EffectControl
{
    std::string label;
    bool isCheck = false;
    float init = 0, min = 0, max = 0, step = 0;
    float* zone = nullptr;
};

// Records the boxes and controls a design declares, in order.
struct EffectUI : UI
{
    std::vector<std::string> events; // "open:<l>", "close", "slider:<l>", "check:<l>", "other:<l>"
    std::vector<EffectControl> controls;

    void openTabBox (const char* l) override { events.push_back (std::string ("other:") + l); }
    void openHorizontalBox (const char* l) override { events.push_back (std::string ("other:") + l); }
    void openVerticalBox (const char* l) override { events.push_back (std::string ("open:") + l); }
    void closeBox() override { events.push_back ("close"); }
    void addButton (const char* l, float*) override { events.push_back (std::string ("other:") + l); }
    void addCheckButton (const char* l, float* z) override
    {
        events.push_back (std::string ("check:") + l);
        controls.push_back ({ l, true, 0, 0, 1, 1, z });
    }
    void addVerticalSlider (const char* l, float*, float, float, float, float) override { events.push_back (std::string ("other:") + l); }
    void addHorizontalSlider (const char* l, float* z, float i, float mn, float mx, float s) override
    {
        events.push_back (std::string ("slider:") + l);
        controls.push_back ({ l, false, i, mn, mx, s, z });
    }
    void addNumEntry (const char* l, float*, float, float, float, float) override { events.push_back (std::string ("other:") + l); }
    void addHorizontalBargraph (const char* l, float*, float, float) override { events.push_back (std::string ("other:") + l); }
    void addVerticalBargraph (const char* l, float*, float, float) override { events.push_back (std::string ("other:") + l); }
    void addSoundfile (const char* l, const char*, Soundfile**) override { events.push_back (std::string ("other:") + l); }
    void declare (float*, const char* key, const char*) override { events.push_back (std::string ("declare:") + key); }
};

// A new effect design by name from the effect family (null when unknown).
std::unique_ptr<dsp> createEffect (const std::string& designName);

// One effect instance with its zones by label.
class Effect
{
public:
    Effect (const std::string& designName, int sampleRate);
    explicit Effect (dsp* instance, int sampleRate, bool callInit = true);

    dsp& design() { return *instance; }
    bool has (const std::string& label) const { return zones.count (label) != 0; }
    void set (const std::string& label, float value);
    float get (const std::string& label) const;
    const std::vector<EffectControl>& controls() const { return declared; }

    // Processes the two inputs (equal lengths) in blocks; appends to left/right.
    void process (const std::vector<float>& inL, const std::vector<float>& inR, int blockSize = 64);
    // The same signal on both inputs.
    void process (const std::vector<float>& in, int blockSize = 64) { process (in, in, blockSize); }
    // count samples of silence.
    void silence (int count, int blockSize = 64);

    std::vector<float> left, right;
    void clearOutput()
    {
        left.clear();
        right.clear();
    }

private:
    void bindZones();
    std::unique_ptr<dsp> instance;
    std::map<std::string, float*> zones;
    std::vector<EffectControl> declared;
};

// Signals.
std::vector<float> sineWave (int count, double hz, double sampleRate, double amplitude = 1.0, double phase = 0.0);
std::vector<float> whiteNoise (int count, unsigned seed, float amplitude = 1.0f);
// A logarithmic sweep from f0 to f1 Hz over count samples.
std::vector<float> sineSweep (int count, double f0, double f1, double sampleRate, double amplitude = 1.0);
std::vector<float> impulseAt (int count, int at, float value = 1.0f);
std::vector<float> constant (int count, float value);
std::vector<float> concat (std::vector<float> a, const std::vector<float>& b);

// Gain of a steady sine through the effect: amplitude at hz of the output
// over [from, to) divided by the input amplitude.
double gainAt (const std::vector<float>& out, size_t from, size_t to, double sampleRate, double hz, double inputAmplitude);
double toDb (double gain);
} // namespace mivodaw::test
