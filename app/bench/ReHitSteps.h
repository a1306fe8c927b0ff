#pragma once
// The re-hit table of bench_voices: for every design with a gate, a note
// landed on the voice while it still sounds, as the host lands it (the gate
// lowered for 8 samples, then raised with the new velocity), 30 ms and
// 125 ms after a first note, at the velocity pairs 1 -> 0.25, 0.25 -> 1 and
// 0.95 -> 0.85 (the demo kick's). For each design: the largest sample-to-
// sample step from the gate's drop to 5 ms after the re-hit over those six
// cases, beside the design's own step at the louder velocity (its fresh
// attack, oscillators at several phases, on top of its ringing at that
// moment), and their ratio: above 1 the re-hit clicks.
#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rehit
{
constexpr int rate = 48000;
constexpr int window = rate / 200;
constexpr int gap = 8;

struct Zones : UI
{
    std::map<std::string, float*> zones;
    void openTabBox (const char*) override {}
    void openHorizontalBox (const char*) override {}
    void openVerticalBox (const char*) override {}
    void closeBox() override {}
    void addButton (const char* l, float* z) override { zones[l] = z; }
    void addCheckButton (const char* l, float* z) override { zones[l] = z; }
    void addVerticalSlider (const char* l, float* z, float, float, float, float) override { zones[l] = z; }
    void addHorizontalSlider (const char* l, float* z, float, float, float, float) override { zones[l] = z; }
    void addNumEntry (const char* l, float* z, float, float, float, float) override { zones[l] = z; }
    void addHorizontalBargraph (const char*, float*, float, float) override {}
    void addVerticalBargraph (const char*, float*, float, float) override {}
    void addSoundfile (const char*, const char*, Soundfile**) override {}
};

// A first note at v1 after lead silent samples, and (rehitAt > 0) a second at
// v2 at that sample; length samples after the last note. Empty without a gate.
template <typename Create>
std::vector<float> hits (Create create, int lead, float v1, int length, int rehitAt = 0, float v2 = 0.0f)
{
    std::unique_ptr<dsp> voice (create());
    voice->init (rate);
    Zones ui;
    voice->buildUserInterface (&ui);
    if (ui.zones.count ("gate") == 0)
        return {};
    float* gate = ui.zones["gate"];
    float* gain = ui.zones.count ("gain") != 0 ? ui.zones["gain"] : nullptr;
    std::vector<float> out, left (64), right (64);
    float* outputs[2] = { left.data(), right.data() };
    auto run = [&] (int n)
    {
        for (int done = 0; done < n; done += 64)
        {
            const int k = std::min (64, n - done);
            voice->compute (k, nullptr, outputs);
            out.insert (out.end(), left.begin(), left.begin() + k);
        }
    };
    run (lead);
    out.clear();
    if (gain != nullptr)
        *gain = v1;
    *gate = 1.0f;
    if (rehitAt > 0)
    {
        run (rehitAt - gap);
        *gate = 0.0f;
        run (gap);
        if (gain != nullptr)
            *gain = v2;
        *gate = 1.0f;
    }
    run (length);
    return out;
}

inline float largestStep (const std::vector<float>& x, int from, int to)
{
    float s = from <= 0 && ! x.empty() ? std::fabs (x[0]) : 0.0f;
    for (int i = std::max (1, from); i < std::min (to, (int) x.size()); ++i)
        s = std::max (s, std::fabs (x[(size_t) i] - x[(size_t) i - 1]));
    return s;
}

inline double db (double x) { return 20.0 * std::log10 (std::max (x, 1.0e-9)); }

template <typename Entry>
void printTable (const char* family, std::span<const Entry> designs)
{
    struct Pair
    {
        float first, second;
    };
    for (const auto& entry : designs)
    {
        auto create = [&entry] { return entry.create(); };
        if (hits (create, 0, 1.0f, 1).empty())
            continue;
        float worstRatio = 0.0f, worstStep = 0.0f, ownAtWorst = 0.0f, demo = 0.0f;
        for (int at : { rate * 3 / 100, rate / 8 })
            for (const auto [v1, v2] : { Pair { 1.0f, 0.25f }, Pair { 0.25f, 1.0f }, Pair { 0.95f, 0.85f } })
            {
                const float loud = std::max (v1, v2);
                float attack = 0.0f;
                for (int lead : { 0, 37, 101, 211 })
                    attack = std::max (attack, largestStep (hits (create, lead, loud, window), 0, window));
                const float own = attack + largestStep (hits (create, 0, loud, at + window), at - gap - window, at + window);
                const float step = largestStep (hits (create, 0, v1, window, at, v2), at - gap, at + window);
                if (v1 == 0.95f)
                    demo = std::max (demo, step);
                if (own > 0.0f && step / own > worstRatio)
                {
                    worstRatio = step / own;
                    worstStep = step;
                    ownAtWorst = own;
                }
            }
        std::printf ("%-8s %-18s %12.4f %12.4f %8.2f %14.1f\n", family, entry.name, worstStep, ownAtWorst, worstRatio, db (demo));
    }
    std::fflush (stdout);
}

inline void printHeader()
{
    std::printf ("\n== re-hit steps (largest step around a note landed on a sounding voice, six cases) ==\n");
    std::printf ("%-8s %-18s %12s %12s %8s %14s\n", "family", "design", "re-hit step", "own step", "ratio", "0.95->0.85 dBFS");
}
} // namespace rehit
