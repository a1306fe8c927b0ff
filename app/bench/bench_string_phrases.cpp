// A one-phrase render of every string design at 48 kHz with its default
// controls: four notes (the default pitch, a fifth up, the octave, the
// default again), each held 0.6 s and followed by 0.4 s with the gate down,
// in blocks of 256. Prints each design's peak, RMS and the fundamental
// measured on the held part of the first note (autocorrelation, refined by a
// parabola) against the pitch it was asked for.
#include "faust/strings/StringDesigns.h"

#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int sampleRate = 48000;
constexpr int blockSize = 256;

struct Zones : UI
{
    std::map<std::string, float*> zone;
    std::map<std::string, float> init;
    void openTabBox (const char*) override {}
    void openHorizontalBox (const char*) override {}
    void openVerticalBox (const char*) override {}
    void closeBox() override {}
    void addButton (const char* label, float* z) override { zone[label] = z; }
    void addCheckButton (const char*, float*) override {}
    void addVerticalSlider (const char*, float*, float, float, float, float) override {}
    void addHorizontalSlider (const char* label, float* z, float i, float, float, float) override
    {
        zone[label] = z;
        init[label] = i;
    }
    void addNumEntry (const char*, float*, float, float, float, float) override {}
    void addHorizontalBargraph (const char*, float*, float, float) override {}
    void addVerticalBargraph (const char*, float*, float, float) override {}
    void addSoundfile (const char*, const char*, Soundfile**) override {}
};

double fundamental (const std::vector<float>& x, size_t from, size_t window, double expected)
{
    auto corr = [&] (int lag) {
        double r = 0.0;
        for (size_t i = from; i < from + window; ++i)
            r += (double) x[i] * x[i + (size_t) lag];
        return r;
    };
    // Lags within a fifth either side of the expected period.
    const int shortest = std::max (2, (int) (sampleRate / (expected * 1.5))), longest = (int) (sampleRate / (expected / 1.5));
    int best = shortest;
    double bestValue = -1.0e300;
    for (int lag = shortest; lag <= longest; ++lag)
        if (const double r = corr (lag); r > bestValue)
        {
            bestValue = r;
            best = lag;
        }
    const double a = corr (best - 1), b = corr (best), c = corr (best + 1);
    const double d = a - 2.0 * b + c;
    return sampleRate / (d != 0.0 ? best + 0.5 * (a - c) / d : (double) best);
}
} // namespace

int main()
{
    std::printf ("| design | peak | RMS | asked Hz | measured Hz |\n|---|---|---|---|---|\n");
    for (const auto& entry : mivodaw::faust::stringDesigns())
    {
        std::unique_ptr<dsp> voice (entry.create());
        voice->init (sampleRate);
        Zones ui;
        voice->buildUserInterface (&ui);
        const float base = ui.init["freq"];
        std::vector<float> out;
        std::vector<float> left (blockSize), right (blockSize);
        float* outputs[2] = { left.data(), right.data() };
        for (float ratio : { 1.0f, 1.5f, 2.0f, 1.0f })
        {
            *ui.zone["freq"] = base * ratio;
            for (int part = 0; part < 2; ++part)
            {
                *ui.zone["gate"] = part == 0 ? 1.0f : 0.0f;
                const int length = part == 0 ? (int) (0.6 * sampleRate) : (int) (0.4 * sampleRate);
                for (int done = 0; done < length; done += blockSize)
                {
                    const int n = std::min (blockSize, length - done);
                    voice->compute (n, nullptr, outputs);
                    out.insert (out.end(), left.begin(), left.begin() + n);
                }
            }
        }
        float peak = 0.0f;
        double sum = 0.0;
        for (float v : out)
        {
            peak = std::max (peak, std::fabs (v));
            sum += (double) v * v;
        }
        const double hz = fundamental (out, sampleRate / 10, sampleRate / 4, base);
        std::printf ("| %s | %.3f | %.4f | %.2f | %.2f |\n", entry.name, peak, std::sqrt (sum / (double) out.size()), base, hz);
    }
    return 0;
}
