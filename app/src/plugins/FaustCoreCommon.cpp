#include "FaustCoreCommon.h"
#include <faust/dsp/dsp.h>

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
                                          std::initializer_list<const char*> excluded)
{
    std::vector<FaustControl> controls;
    for (const auto& [label, range] : zones.rangeMap)
    {
        bool skip = false;
        for (const char* e : excluded)
            skip = skip || label == e;
        if (skip)
            continue;
        FaustControl c;
        c.label = label;
        std::tie (c.rangeStart, c.rangeEnd) = parameterRangeFor (range);
        const auto stored = storedValues.find (juce::String::fromUTF8 (label.c_str()));
        c.value = stored != storedValues.end() ? stored->second : (range.zone != nullptr ? *range.zone : range.init);
        controls.push_back (std::move (c));
    }
    return controls;
}

void warmUpDsp (::dsp& d, int length)
{
    const int channels = juce::jmax (1, d.getNumOutputs());
    std::vector<float> scratch (static_cast<size_t> (channels) * 256);
    std::vector<float*> outs (static_cast<size_t> (channels));
    for (int c = 0; c < channels; ++c)
        outs[static_cast<size_t> (c)] = scratch.data() + c * 256;
    for (int done = 0; done < length;)
    {
        const int n = juce::jmin (256, length - done);
        d.compute (n, nullptr, outs.data());
        done += n;
    }
}

int designRate (double sampleRate) noexcept { return sampleRate > 0.0 ? static_cast<int> (sampleRate) : 44100; }
} // namespace mivodaw::plugins
