/*
 * Sorts device, track and parameter names by the words they contain. categoryOf turns a name into
 * a category word, which deviceStyleFor pairs with colours, trackStyleFor refines with the track's
 * name and effectRankCategory adapts for effects. rankParameters takes such a word and puts a
 * device's parameters in order by their mainParamScore. Nothing is kept between calls but the
 * constant word lists.
 */
#include "theme/DeviceStyle.h"
#include "theme/SoundCategories.h"
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace mivodaw
{
namespace
{
// The words are plain ASCII: a byte search of the name's UTF-8 finds them
// exactly where juce::String::contains would, at a fraction of its cost (a
// mixer desk ranks the parameters of every strip's devices again and again).
bool has (const juce::String& lowerName, const char* word) noexcept
{
    // Case counts here, so callers pass a name already in lower case and words written in lower
    // case.
    return std::strstr (lowerName.toRawUTF8(), word) != nullptr;
}

bool containsAny (const juce::String& s, std::initializer_list<const char*> words) noexcept
{
    for (auto* w : words)
        if (has (s, w))
            return true;
    return false;
}

// The category word of a device name (the rule of deviceStyleFor).
const char* categoryOf (const juce::String& name)
{
    // The first match wins, so the order of the tests is part of the rule: "Bass Limiter" is
    // dynamics and "Sub Kick" is a drum. "clave" must be tried before "clav", or a clave would
    // count as keys. "eq" has to be the whole name or its first word, which keeps "Sequencer" out.
    const auto n = name.toLowerCase();
    if (has (n, "equal") || n == "eq" || n.startsWith ("eq "))
        return "eq";
    if (has (n, "compress") || has (n, "limit"))
        return "dynamics";
    if (has (n, "sampler"))
        return "sampler";
    if (containsAny (n, { "volume", "trim", "gain", "pan", "level" }))
        return "utility";
    if (n.startsWith ("fx_"))
        return "effect";
    if (containsAny (n, { "kick", "snare", "hat", "clap", "perc", "drum", "ride", "crash", "cymbal", "tom", "rim", "shaker",
                          "cowbell", "clave", "conga", "bongo" }))
        return "drum";
    if (containsAny (n, { "bass", "sub", "reese" }))
        return "bass";
    if (containsAny (n, { "pad", "string", "vox" }))
        return "pad";
    if (containsAny (n, { "key", "organ", "clav", "rhodes", "piano" }))
        return "keys";
    return "voice";
}
} // namespace

DeviceStyle deviceStyleFor (const juce::String& name)
{
    DeviceStyle style;
    const auto base = theme::soundCategoryColour (name);
    style.colour = base.brighter (0.1f);
    style.darkColour = base.withRotatedHue (0.09f).darker (0.15f);
    style.tint = juce::Colours::transparentBlack;
    style.category = categoryOf (name);
    return style;
}

// Scores by the word's place in the category's list, not in the name: for "bass", "Filter Cutoff"
// gets 100, "Amp Decay" 70 and "Volume" 0. An unlisted category, such as "voice", uses the last
// list. A list must stay at ten words or fewer, since an eleventh would score 0, the same as no
// match.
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
        if (has (lower, word))
            return 100 - 10 * position;
        ++position;
    }
    return 0;
}

juce::String trackStyleFor (const juce::String& trackName, const juce::String& sourceRef)
{
    // The source decides alone unless it falls through to "voice"; the track's name counts only
    // then. A source "Warm Strings" gives "pad" whatever the track is called, while "Synth 1" on a
    // track "Strings" gives "strings".
    const juce::String c (categoryOf (sourceRef));
    if (c != "voice")
        return c;
    const auto t = (trackName + " " + sourceRef).toLowerCase();
    if (containsAny (t, { "string", "violin", "cello", "orch" }))
        return "strings";
    if (containsAny (t, { "vox", "vocal", "sing", "choir" }))
        return "vocal";
    if (has (t, "lead"))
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
    // Indices are sorted, not names, and equal scores keep the device's own order. For "bass",
    // Volume, Decay, Cutoff score 0, 70, 100 and give 2, 1, 0; a sampler scores 0 throughout and
    // stays as it was.
    std::stable_sort (order.begin(), order.end(), [&] (int a, int b) { return score[(size_t) a] > score[(size_t) b]; });
    return order;
}

juce::String effectRankCategory (const juce::String& id, const juce::String& type)
{
    const juce::String c (categoryOf (id.isNotEmpty() ? id : type));
    // An effect without a known word would be ranked by the list for voices; this sends it to the
    // one with mix and wet. A recognised one, such as a compressor, keeps its category.
    return c == "voice" ? juce::String ("effect") : c;
}
} // namespace mivodaw
