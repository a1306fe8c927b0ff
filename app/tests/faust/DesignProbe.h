#pragma once
// Test helpers for the built-in Faust designs: visitors that record what a
// design declares, and a voice wrapper that sets controls by label and
// renders blocks offline.
#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>
#include <faust/gui/meta.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mivodaw::test
{
struct DeclaredControl
{
    std::string label;
    bool isButton = false;
    float init = 0, min = 0, max = 0, step = 0;
    float* zone = nullptr;
};

// Records the boxes and controls a design declares, in order.
struct RecordingUI : UI
{
    std::vector<std::string> events; // "open:<label>", "close", "control:<label>", "other"
    std::vector<DeclaredControl> controls;

    void openTabBox (const char* l) override { events.push_back (std::string ("tab:") + l); }
    void openHorizontalBox (const char* l) override { events.push_back (std::string ("hbox:") + l); }
    void openVerticalBox (const char* l) override { events.push_back (std::string ("open:") + l); }
    void closeBox() override { events.push_back ("close"); }
    void addButton (const char* l, float* z) override { add (l, z, true, 0, 0, 0, 0); }
    void addCheckButton (const char* l, float*) override { events.push_back (std::string ("check:") + l); }
    void addVerticalSlider (const char* l, float*, float, float, float, float) override { events.push_back (std::string ("vslider:") + l); }
    void addHorizontalSlider (const char* l, float* z, float i, float mn, float mx, float s) override { add (l, z, false, i, mn, mx, s); }
    void addNumEntry (const char* l, float*, float, float, float, float) override { events.push_back (std::string ("entry:") + l); }
    void addHorizontalBargraph (const char* l, float*, float, float) override { events.push_back (std::string ("bar:") + l); }
    void addVerticalBargraph (const char* l, float*, float, float) override { events.push_back (std::string ("bar:") + l); }
    void addSoundfile (const char* l, const char*, Soundfile**) override { events.push_back (std::string ("sound:") + l); }
    void declare (float*, const char* key, const char*) override { events.push_back (std::string ("declare:") + key); }

private:
    void add (const char* l, float* z, bool button, float i, float mn, float mx, float s)
    {
        events.push_back (std::string ("control:") + l);
        controls.push_back ({ l, button, i, mn, mx, s, z });
    }
};

// Records metadata declarations in order.
struct RecordingMeta : Meta
{
    std::vector<std::pair<std::string, std::string>> entries;
    void declare (const char* key, const char* value) override { entries.emplace_back (key, value); }
    std::string value (const std::string& key) const;
    bool has (const std::string& key) const;
};

// One design instance with its zones by label.
class Voice
{
public:
    // Creates the named synth design through the family list and init()s it.
    Voice (const std::string& designName, int sampleRate);
    explicit Voice (dsp* instance, int sampleRate, bool callInit = true);

    dsp& design() { return *instance; }
    bool hasControl (const std::string& label) const { return zones.count (label) != 0; }
    void set (const std::string& label, float value);
    float get (const std::string& label) const;

    // Renders count samples in blocks of blockSize; appends to left/right.
    void render (int count, int blockSize = 64);
    std::vector<float> left, right;

    void clearOutput() { left.clear(); right.clear(); }

private:
    void bindZones();
    std::unique_ptr<dsp> instance;
    std::map<std::string, float*> zones;
};

// Creates a named synth design (nullptr when the family has no such name).
std::unique_ptr<dsp> createSynth (const std::string& designName);

// Fundamental frequency of a signal by counting rising zero crossings (linearly
// interpolated) over the given range; the signal should be periodic and
// mostly free of extra crossings (low-passed if needed by the caller).
double zeroCrossingFrequency (const std::vector<float>& x, size_t from, size_t to, double sampleRate);

// Frequency of the strongest spectral peak between minHz and maxHz (a
// Hann-windowed DFT evaluated on a fine grid, then refined).
double peakFrequency (const std::vector<float>& x, size_t from, size_t to, double sampleRate, double minHz, double maxHz);

// Amplitude of the component at a given frequency (Hann-windowed
// single-bin DFT, corrected for the window gain).
double amplitudeAt (const std::vector<float>& x, size_t from, size_t to, double sampleRate, double hz);

double rms (const std::vector<float>& x, size_t from, size_t to);
float peakAbs (const std::vector<float>& x, size_t from, size_t to);
} // namespace mivodaw::test
