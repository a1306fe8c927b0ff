#include "theme/DeviceStyle.h"
#include "theme/SoundCategories.h"
#include <algorithm>
#include <numeric>
#include <vector>

namespace mivodaw
{
namespace
{
bool containsAny (const juce::String& s, std::initializer_list<const char*> words)
{
    for (auto* w : words)
        if (s.contains (w))
            return true;
    return false;
}
} // namespace

DeviceStyle deviceStyleFor (const juce::String& name)
{
    DeviceStyle style;
    const auto base = theme::soundCategoryColour (name);
    style.colour = base.brighter (0.1f);
    style.darkColour = base.withRotatedHue (0.09f).darker (0.15f);
    style.tint = juce::Colours::transparentBlack;

    const auto n = name.toLowerCase();
    if (n.contains ("equal") || n == "eq" || n.startsWith ("eq "))
        style.category = "eq";
    else if (n.contains ("compress") || n.contains ("limit"))
        style.category = "dynamics";
    else if (n.contains ("sampler"))
        style.category = "sampler";
    else if (containsAny (n, { "volume", "trim", "gain", "pan", "level" }))
        style.category = "utility";
    else if (n.startsWith ("fx_"))
        style.category = "effect";
    else if (containsAny (n, { "kick", "snare", "hat", "clap", "perc", "drum", "ride", "crash", "cymbal", "tom", "rim",
                               "shaker", "cowbell", "clave", "conga", "bongo" }))
        style.category = "drum";
    else if (containsAny (n, { "bass", "sub", "reese" }))
        style.category = "bass";
    else if (containsAny (n, { "pad", "string", "vox" }))
        style.category = "pad";
    else if (containsAny (n, { "key", "organ", "clav", "rhodes", "piano" }))
        style.category = "keys";
    else
        style.category = "voice";
    return style;
}

int mainParamScore (const juce::String& category, const juce::String& parameterName)
{
    static const std::vector<const char*> bass { "cutoff", "freq", "drive", "decay" };
    static const std::vector<const char*> drum { "punch", "decay", "tune", "snap" };
    static const std::vector<const char*> pad { "attack", "motion", "rate", "width" };
    static const std::vector<const char*> effect { "mix", "wet", "drive", "amount", "cutoff" };
    static const std::vector<const char*> keys { "tone", "bright", "drawbar", "bell" };
    static const std::vector<const char*> eq { "gain", "freq", "q" };
    static const std::vector<const char*> dynamics { "threshold", "ratio", "attack", "release" };
    static const std::vector<const char*> utility { "level", "gain", "pan" };
    static const std::vector<const char*> other { "cutoff", "tone", "decay", "bright" };

    if (category == "sampler")
        return 0;
    const auto& list = category == "bass"       ? bass
                       : category == "drum"     ? drum
                       : category == "pad"      ? pad
                       : category == "effect"   ? effect
                       : category == "keys"     ? keys
                       : category == "eq"       ? eq
                       : category == "dynamics" ? dynamics
                       : category == "utility"  ? utility
                                                : other;
    const auto lower = parameterName.toLowerCase();
    int position = 0;
    for (auto* word : list)
    {
        if (lower.contains (word))
            return 100 - 10 * position;
        ++position;
    }
    return 0;
}

juce::String trackStyleFor (const juce::String& trackName, const juce::String& sourceRef)
{
    const auto c = deviceStyleFor (sourceRef).category;
    if (c != "voice")
        return c;
    const auto t = (trackName + " " + sourceRef).toLowerCase();
    if (containsAny (t, { "string", "violin", "cello", "orch" }))
        return "strings";
    if (containsAny (t, { "vox", "vocal", "sing", "choir" }))
        return "vocal";
    if (t.contains ("lead"))
        return "lead";
    if (containsAny (t, { "guitar", "nylon", "banjo" }))
        return "guitar";
    return c;
}

std::vector<int> rankParameters (const juce::String& category, const juce::StringArray& names)
{
    std::vector<int> order ((size_t) names.size());
    std::iota (order.begin(), order.end(), 0);
    std::vector<int> score ((size_t) names.size());
    for (int i = 0; i < names.size(); ++i)
        score[(size_t) i] = mainParamScore (category, names[i]);
    std::stable_sort (order.begin(), order.end(), [&] (int a, int b) { return score[(size_t) a] > score[(size_t) b]; });
    return order;
}

juce::String effectRankCategory (const juce::String& id, const juce::String& type)
{
    const auto c = deviceStyleFor (id.isNotEmpty() ? id : type).category;
    return c == "voice" ? juce::String ("effect") : c;
}
} // namespace mivodaw
