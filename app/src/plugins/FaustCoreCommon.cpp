#include "FaustCoreCommon.h"
#include "audioengine/SideBySide.h"
#include "faust/StateCopy.h"
#include <faust/dsp/dsp.h>
#include <algorithm>
#include <bit>
#include <cstdint>

namespace mivodaw::plugins
{
FaustDesignSource defaultDesignSource (const juce::File& projectRoot)
{
    return [projectRoot] (const std::string& name) { return buildFaustDsp (name, projectRoot); };
}

std::pair<float, float> parameterRangeFor (const FaustZoneUI::ZoneRange& r)
{
    if (r.max > r.min)
        return { r.min, r.max };
    return { 0.0f, r.init > 1.0f ? r.init : 1.0f };
}

std::vector<FaustControl> controlsToBind (const FaustZoneUI& zones, const std::map<juce::String, float>& storedValues,
                                          const std::vector<std::string>& excluded)
{
    std::vector<FaustControl> controls;
    for (const auto& [label, range] : zones.rangeMap)
    {
        if (std::find (excluded.begin(), excluded.end(), label) != excluded.end())
            continue;
        FaustControl c;
        c.label = label;
        std::tie (c.rangeStart, c.rangeEnd) = parameterRangeFor (range);
        const auto stored = storedValues.find (juce::String::fromUTF8 (label.c_str()));
        c.value = stored != storedValues.end() ? stored->second : (range.zone != nullptr ? *range.zone : range.init);
        c.init = range.init;
        controls.push_back (std::move (c));
    }
    return controls;
}

FaustStoredControls::FaustStoredControls (std::initializer_list<const char*> labels, StoredValueWrite w)
    : coreLabels (labels.begin(), labels.end()), write (w)
{
}

void FaustStoredControls::writeInto (FaustZoneUI& zones) const
{
    for (const auto& [name, value] : values)
        writeValue (zones, name.toStdString(), value);
}

void FaustStoredControls::writeValue (FaustZoneUI& zones, const std::string& label, float value) const
{
    if (write == holdToRange)
    {
        const auto r = zones.rangeMap.find (label);
        if (r != zones.rangeMap.end() && r->second.min < r->second.max)
            value = juce::jlimit (r->second.min, r->second.max, value);
    }
    zones.setValue (label.c_str(), value);
}

void FaustStoredControls::bind (FaustParameterHost* host, const FaustZoneUI& zones)
{
    boundLabels.clear();
    if (host == nullptr)
        return;
    const auto controls = controlsToBind (zones, values, coreLabels);
    std::vector<bool> bound (controls.size(), false);
    host->bindControls (controls, bound);
    for (size_t i = 0; i < controls.size(); ++i)
        if (i < bound.size() && bound[i])
            boundLabels.push_back (controls[i].label);
}

void FaustStoredControls::pushOnce (FaustParameterHost* host) noexcept
{
    if (pushed)
        return;
    pushed = true;
    if (host == nullptr)
        return;
    for (const auto& [name, value] : values)
        for (size_t i = 0; i < boundLabels.size(); ++i)
            if (name == boundLabels[i].c_str())
                host->pushStoredValue (static_cast<int> (i), value);
}

namespace
{
    // A throw-away output buffer of whole warm-up blocks for a design.
    struct WarmUpScratch
    {
        static constexpr int block = 256;

        explicit WarmUpScratch (::dsp& d)
            : channels (juce::jmax (1, d.getNumOutputs())),
              samples (static_cast<size_t> (channels) * block),
              outs (static_cast<size_t> (channels))
        {
            for (int c = 0; c < channels; ++c)
                outs[static_cast<size_t> (c)] = samples.data() + c * block;
        }

        // Runs `d` from sample `from` to `to` in the blocks warmUpDsp uses:
        // whole blocks counted from 0, the last one cut short.
        void run (::dsp& d, int from, int to)
        {
            while (from < to)
            {
                const int n = juce::jmin (block, to - from);
                d.compute (n, nullptr, outs.data());
                from += n;
            }
        }

        int channels;
        std::vector<float> samples;
        std::vector<float*> outs;
    };

    int wholeBlocksOf (int length) { return juce::jmax (0, length) / WarmUpScratch::block * WarmUpScratch::block; }
} // namespace

void warmUpDsp (::dsp& d, int length)
{
    WarmUpScratch scratch (d);
    scratch.run (d, 0, length);
}

std::vector<std::pair<::dsp*, int>> warmUpSharing (const std::vector<std::pair<::dsp*, int>>& designs)
{
    // The longest warm-up among the designs that can take a state leads; each
    // other such design takes the leader's state where its own last whole
    // block ends, then runs its short rest itself. The blocks fall where
    // warmUpDsp alone puts them, so every design ends in the state it would
    // alone (a design's block boundaries may matter).
    std::vector<std::pair<::dsp*, int>> sharing, left;
    for (const auto& d : designs)
        (dynamic_cast<faust::StateCopy*> (d.first) != nullptr ? sharing : left).push_back (d);
    if (sharing.empty())
        return left;
    std::stable_sort (sharing.begin(), sharing.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });
    ::dsp& leader = *sharing.back().first;
    WarmUpScratch scratch (leader);
    int led = 0;
    for (size_t i = 0; i + 1 < sharing.size(); ++i)
    {
        auto& [design, length] = sharing[i];
        const int whole = wholeBlocksOf (length);
        scratch.run (leader, led, whole);
        led = juce::jmax (led, whole);
        if (design != &leader && design->getNumOutputs() <= scratch.channels
            && dynamic_cast<faust::StateCopy&> (*design).takeStateOf (leader))
            scratch.run (*design, whole, length);
        else
            left.push_back (sharing[i]);
    }
    scratch.run (leader, led, sharing.back().second);
    return left;
}

void warmUpAll (const std::vector<std::pair<::dsp*, int>>& designs)
{
    // A pool of 12 voices warms up about 110,000 samples (4 ms of a supersaw
    // on one core). Below a few thousand samples a job, a thread would cost
    // more than it saves: the designs are then warmed up in turn.
    constexpr long long worthAJob = 20000;
    long long total = 0;
    for (const auto& d : designs)
        total += d.second;
    const int jobs = (int) juce::jlimit ((long long) 1, (long long) juce::jmax ((size_t) 1, designs.size()), total / worthAJob);

    // The longest first, dealt out in turn, so that the jobs are of a size.
    std::vector<std::pair<::dsp*, int>> order (designs);
    std::stable_sort (order.begin(), order.end(), [] (const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::function<void()>> work ((size_t) jobs);
    for (int j = 0; j < jobs; ++j)
        work[(size_t) j] = [&order, j, jobs]
        {
            for (size_t i = (size_t) j; i < order.size(); i += (size_t) jobs)
                warmUpDsp (*order[i].first, order[i].second);
        };
    audio::runSideBySide (work);
}

int designRate (double sampleRate) noexcept { return sampleRate > 0.0 ? static_cast<int> (sampleRate) : 44100; }

namespace
{
    // The samples' magnitudes as bits, against a bound's bits: an infinity or
    // a NaN has every exponent bit set, so one unsigned comparison catches
    // them with every finite value past the bound. The test works on the bits,
    // so no compiler flag can fold it away, and it vectorises.
    bool allBitsWithin (float* const* channels, int numChannels, int numSamples, std::uint32_t boundBits) noexcept
    {
        std::uint32_t bad = 0;
        for (int c = 0; c < numChannels; ++c)
        {
            const float* x = channels[c];
            for (int i = 0; i < numSamples; ++i)
                bad |= static_cast<std::uint32_t> ((std::bit_cast<std::uint32_t> (x[i]) & 0x7fffffffu) > boundBits);
        }
        return bad == 0;
    }

    void silence (float* const* channels, int numChannels, int numSamples) noexcept
    {
        for (int c = 0; c < numChannels; ++c)
            std::fill (channels[c], channels[c] + numSamples, 0.0f);
    }
} // namespace

bool allFinite (float* const* channels, int numChannels, int numSamples) noexcept
{
    return allBitsWithin (channels, numChannels, numSamples, 0x7f7fffffu);
}

bool withinRunawayLevel (float* const* channels, int numChannels, int numSamples) noexcept
{
    return allBitsWithin (channels, numChannels, numSamples, std::bit_cast<std::uint32_t> (runawayLevel));
}

bool silenceIfPastLevel (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numSamples < 1 || withinRunawayLevel (channels, numChannels, numSamples))
        return false;
    silence (channels, numChannels, numSamples);
    return true;
}

bool silenceIfRunaway (::dsp& design, float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! silenceIfPastLevel (channels, numChannels, numSamples))
        return false;
    design.instanceClear();
    return true;
}
} // namespace mivodaw::plugins
