// Every registered design played the way a song plays it, through the
// instrument or effect core with parameters that hold their range as the
// engine's do: notes across the whole keyboard held for seconds, and every
// control at its ends and far past them as a stored song value. Whatever a
// design does, the mix it hands on never passes the host guard's bound, and
// the guard's line comes at most once a second.
//
// These tables render over 40 hours of audio in all, so they are a test
// program of their own (label "levels"): `ctest -LE levels` leaves them out.
#include "TestSupport.h"
#include "plugins/FaustDesignRegistry.h"
#include "plugins/FaustFxCore.h"
#include "plugins/FaustInstrumentCore.h"
#include "plugins/OwnPluginSupport.h"
#include <faust/dsp/dsp.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <gtest/gtest.h>
#include <chrono>
#include <span>

using namespace mivodaw;
using namespace mivodaw::plugins;

namespace
{
// Engine parameters as the plug-ins make them: every value set is held to
// the control's range.
struct RangeHoldingHost : FaustParameterHost
{
    std::vector<FaustControl> controls;
    std::vector<float> values;

    void bindControls (const std::vector<FaustControl>& c, std::vector<bool>& bound) override
    {
        controls = c;
        values.clear();
        for (size_t i = 0; i < c.size(); ++i)
        {
            bound[i] = true;
            values.push_back (juce::jlimit (c[i].rangeStart, c[i].rangeEnd, c[i].value));
        }
    }
    float currentValue (int i) noexcept override { return values[static_cast<size_t> (i)]; }
    void pushStoredValue (int i, float v) noexcept override
    {
        const auto& c = controls[static_cast<size_t> (i)];
        values[static_cast<size_t> (i)] = juce::jlimit (c.rangeStart, c.rangeEnd, v);
    }
};

// The guard's lines go to standard error; a table keeps them out of the log.
struct QuietStderr
{
    QuietStderr() { testing::internal::CaptureStderr(); }
    ~QuietStderr() { testing::internal::GetCapturedStderr(); }
};

constexpr int blockSize = 512;
constexpr float statedBound = 1000.0f; // +60 dBFS
const int keyboard[] = { 0, 9, 64, 113, 120, 127 };

// What one run of a design handed on.
struct DesignRun
{
    float peak = 0.0f;          // largest magnitude of any block (non-finite: infinity)
    std::uint32_t silenced = 0; // pieces the guard silenced
    std::string what;           // the setting, for the failure text
};

float peakOfBlock (const juce::AudioBuffer<float>& b, int length)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < length; ++i)
        {
            const float x = std::fabs (b.getSample (c, i));
            peak = std::isfinite (x) ? std::max (peak, x) : std::numeric_limits<float>::infinity();
        }
    return peak;
}

// The guard's line rule, watched over a run: polled after every block.
struct LineWatch
{
    LineWatch (std::function<std::uint32_t()> count, const std::string& name)
        : reporter (std::move (count), [name] { return juce::String (name); }, 1 << 30)
    {
    }
    void poll() { reporter.poll(); }
    // Lines allowed: one, and one more per second since the start.
    bool withinRate() const
    {
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        return reporter.linesPrinted() <= 1 + static_cast<int> (seconds);
    }

    NonFiniteReporter reporter;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

std::vector<std::string> labelsOf (const FaustZoneUI& zones)
{
    std::vector<std::string> labels;
    for (const auto& [label, range] : zones.rangeMap)
        if (label != "gate")
            labels.push_back (label);
    return labels;
}

// Plays notes one after another, each held `holdSeconds` and followed by
// `afterSeconds`, with `stored` written as song values first, on the design's
// voice pool or (voices 1) on one voice.
DesignRun playNotes (const std::string& design, int rate, std::span<const int> notes, double holdSeconds, double afterSeconds,
                     const std::map<std::string, float>& stored, int voices = 0)
{
    RangeHoldingHost host;
    FaustInstrumentCore core (&host);
    for (const auto& [label, value] : stored)
        core.setParameterByName (label, value);
    FaustInstrumentSettings s;
    s.dspName = design;
    s.voiceCount = voices;
    core.setSettings (s);
    core.initialise (rate, blockSize);
    LineWatch lines ([&core] { return core.getRunawayCount(); }, design);

    DesignRun run;
    const juce::ScopedNoDenormals flushed; // as the engine renders
    juce::AudioBuffer<float> out (2, blockSize);
    const int held = static_cast<int> (holdSeconds * rate / blockSize), after = static_cast<int> (afterSeconds * rate / blockSize);
    for (int note : notes)
        for (int b = 0; b < held + after; ++b)
        {
            out.clear();
            core.beginBlock();
            if (b == 0)
                core.addMidi (juce::MidiMessage::noteOn (1, note, 1.0f), 0.0);
            if (b == held)
                core.addMidi (juce::MidiMessage::noteOff (1, note), 0.0);
            core.processBlock (out, 0, blockSize, true, true);
            run.peak = std::max (run.peak, peakOfBlock (out, blockSize));
            lines.poll();
        }
    run.silenced = core.getRunawayCount();
    EXPECT_TRUE (lines.withinRate()) << design << ": " << lines.reporter.linesPrinted() << " lines";
    return run;
}

// Feeds an effect a hot signal (a 0 dBFS sine pair with noise) for `seconds`.
DesignRun feedEffect (const std::string& design, int rate, double seconds, const std::map<std::string, float>& stored)
{
    RangeHoldingHost host;
    FaustFxCore fx (&host);
    fx.setDspName (design);
    for (const auto& [label, value] : stored)
        fx.setParameterByName (label, value);
    fx.initialise (rate, blockSize);
    LineWatch lines ([&fx] { return fx.getRunawayCount(); }, design);

    DesignRun run;
    const juce::ScopedNoDenormals flushed; // as the engine renders
    juce::AudioBuffer<float> io (2, blockSize);
    juce::Random noise (7);
    const int blocks = static_cast<int> (seconds * rate / blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = (b * blockSize + i) / static_cast<double> (rate);
            const float x = static_cast<float> (0.6 * std::sin (2.0 * M_PI * 110.0 * t) + 0.3 * std::sin (2.0 * M_PI * 2500.0 * t))
                            + 0.1f * (noise.nextFloat() - 0.5f);
            io.setSample (0, i, x);
            io.setSample (1, i, -x);
        }
        fx.processBlock (io, 0, blockSize, true);
        run.peak = std::max (run.peak, peakOfBlock (io, blockSize));
        lines.poll();
    }
    run.silenced = fx.getRunawayCount();
    EXPECT_TRUE (lines.withinRate()) << design << ": " << lines.reporter.linesPrinted() << " lines";
    return run;
}

bool isInstrument (const std::string& design)
{
    const FaustDspPtr d (createBuiltInDsp (design));
    return d != nullptr && d->getNumInputs() == 0;
}

std::vector<std::string> controlLabels (const std::string& design)
{
    if (isInstrument (design))
    {
        FaustInstrumentCore probe;
        FaustInstrumentSettings s;
        s.dspName = design;
        probe.setSettings (s);
        probe.initialise (48000.0, blockSize);
        return labelsOf (probe.getPrototypeZones());
    }
    FaustFxCore probe;
    probe.setDspName (design);
    probe.initialise (48000.0, blockSize);
    return labelsOf (probe.getZones());
}

class EveryDesign : public ::testing::TestWithParam<std::string>
{
};

// Every instrument, with the keyboard in four shards of 32 notes, so the
// long renders spread over the test runners.
std::vector<std::pair<std::string, int>> instrumentShards()
{
    std::vector<std::pair<std::string, int>> shards;
    for (const auto& n : faust::builtInDesignNames())
        if (isInstrument (n))
            for (int shard = 0; shard < 4; ++shard)
                shards.emplace_back (n, shard);
    return shards;
}

class EveryInstrument : public ::testing::TestWithParam<std::pair<std::string, int>>
{
};
} // namespace

// Every MIDI note held for 10 s, one after another, at 48 kHz: a design that
// leaves its range on some note, however slowly it runs away, is silenced
// before it hands on anything past the bound.
TEST_P (EveryInstrument, EveryNoteHeldTenSecondsStaysBelowTheBound)
{
    const auto& [design, shard] = GetParam();
    const QuietStderr quiet;
    // One instrument of one voice per note, so earlier notes ringing on do
    // not pile up.
    for (int note = 32 * shard; note < 32 * shard + 32; ++note)
    {
        const int notes[] = { note };
        const auto run = playNotes (design, 48000, notes, 10.0, 0.1, {}, 1);
        EXPECT_LE (run.peak, statedBound) << "note " << note;
    }
}

INSTANTIATE_TEST_SUITE_P (Registered, EveryInstrument, ::testing::ValuesIn (instrumentShards()), [] (const auto& info)
                          { return info.param.first + "_notes_" + std::to_string (32 * info.param.second) + "_to_"
                                   + std::to_string (32 * info.param.second + 31); });

TEST_P (EveryDesign, NeverHandsOnMoreThanTheRunawayLevel)
{
    EXPECT_EQ (runawayLevel, statedBound);
    const auto design = GetParam();
    const bool instrument = isInstrument (design);
    const auto labels = controlLabels (design);
    const QuietStderr quiet; // the guard's lines, counted by the watch

    std::vector<DesignRun> runs;
    // At 48 kHz every note is held 10 s below; here the 44.1 kHz keyboard.
    for (int rate : { 44100, 48000 })
    {
        if (instrument && rate == 48000)
            continue;
        auto run = instrument ? playNotes (design, rate, keyboard, 10.0, 0.5, {}) : feedEffect (design, rate, 10.0, {});
        run.what = "defaults at " + std::to_string (rate);
        runs.push_back (run);
    }
    // Each control at its ends and far past them, stored as a song stores it.
    for (const auto& label : labels)
        for (float value : { -1.0e6f, 1.0e6f, 0.0f, 1.0f })
        {
            std::map<std::string, float> stored;
            if (value == 0.0f || value == 1.0f)
            {
                FaustZoneUI zones;
                const FaustDspPtr d (createBuiltInDsp (design));
                d->init (48000);
                d->buildUserInterface (&zones);
                const auto& r = zones.rangeMap.at (label);
                stored[label] = value == 0.0f ? r.min : r.max;
            }
            else
                stored[label] = value;
            auto run = instrument ? playNotes (design, 48000, keyboard, 0.5, 0.25, stored, 1) : feedEffect (design, 48000, 2.0, stored);
            run.what = label + " = " + std::to_string (stored[label]);
            runs.push_back (run);
        }

    for (const auto& run : runs)
        EXPECT_LE (run.peak, statedBound) << run.what;
}

INSTANTIATE_TEST_SUITE_P (Registered, EveryDesign, ::testing::ValuesIn (faust::builtInDesignNames()),
                          [] (const auto& info) { return info.param; });
