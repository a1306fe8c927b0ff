/*
 * Works out where a device face puts its knobs, from parameter names and sizes alone. Each of the
 * two face kinds has a plan that sorts parameter indices into groups and a layout that turns the
 * plan into rectangles, indexed by parameter. The plan must come from the same parameter list as
 * the count given to the layout. Spacing numbers recur between the functions and have to change
 * together.
 */
#include "factory/FaceRules.h"
#include "theme/DeviceStyle.h"
#include <algorithm>
#include <map>

namespace factory::faceRules
{
// "Osc Level" gives OSC with prefix length 3. A first word under three letters takes the second
// along when there are at least three words: "LP Filter Cutoff" gives LP FILTER, length 9.
GroupKey vaultGroupKey (const juce::String& parameterName)
{
    juce::StringArray words;
    words.addTokens (parameterName, " ", {});
    words.removeEmptyStrings();
    if (words.size() < 2)
        return { "GLOBAL", 0 };
    auto key = words[0];
    if (key.length() < 3 && words.size() >= 3)
        key = words[0] + " " + words[1];
    return { key.toUpperCase(), key.length() };
}

// Counts all keys before grouping, because a key used once moves to GLOBAL. "Osc Level", "Osc Pan"
// and "Filter Cutoff" give OSC with labels "Level" and "Pan", and GLOBAL with the full "Filter
// Cutoff". Groups keep the order of first appearance.
VaultPlan vaultPlan (const juce::StringArray& names)
{
    std::vector<GroupKey> keys;
    std::map<juce::String, int> counts;
    for (const auto& n : names)
    {
        keys.push_back (vaultGroupKey (n));
        ++counts[keys.back().key];
    }
    VaultPlan plan;
    for (int i = 0; i < names.size(); ++i)
    {
        auto k = keys[(size_t) i];
        if (counts[k.key] < 2)
            k = { "GLOBAL", 0 };
        auto group = std::find_if (plan.groups.begin(), plan.groups.end(), [&] (const VaultGroup& g) { return g.title == k.key; });
        if (group == plan.groups.end())
        {
            plan.groups.push_back ({ k.key, {}, true });
            // Found again after the push, which may have moved the vector's storage.
            group = plan.groups.end() - 1;
        }
        group->parameters.push_back (i);
        // The label drops the group's prefix and the spaces round what is left.
        auto label = names[i].substring (k.prefixLength).trim();
        plan.labels.add (label.isEmpty() ? names[i] : label);
    }
    // Above 40 parameters, just the first two groups start open.
    if (names.size() > 40)
        for (size_t g = 2; g < plan.groups.size(); ++g)
            plan.groups[g].open = false;
    return plan;
}

VaultLayout vaultLayout (const VaultPlan& plan, int parameterCount)
{
    VaultLayout out;
    out.knobs.assign ((size_t) std::max (0, parameterCount), {});
    int y = 66;
    for (const auto& group : plan.groups)
    {
        out.headers.push_back ({ 12, y, 444, 24 });
        // Knobs of a closed group keep their empty rectangles.
        if (! group.open)
        {
            y += 34;
            continue;
        }
        const int n = (int) group.parameters.size();
        for (int i = 0; i < n; ++i)
        {
            const int p = group.parameters[(size_t) i];
            if (juce::isPositiveAndBelow (p, (int) out.knobs.size()))
                out.knobs[(size_t) p] = { 12 + 74 * (i % 6), y + 26 + 100 * (i / 6), 74, 100 };
        }
        // Rounds up to rows of six: seven knobs take two rows, so a group at 66 puts the next
        // header at 66 + 200 + 34 = 300.
        y += 100 * ((n + 5) / 6) + 34;
    }
    out.size = { vaultWidth, parameterCount > 0 ? y + 12 : y + 72 };
    return out;
}

// faustPlan walks this list, so a section title missing here would drop its knobs from the plan.
const juce::StringArray& faustSectionOrder()
{
    static const juce::StringArray order { "ENVELOPE", "TONE", "MOTION", "SPACE / DRIVE", "CHARACTER" };
    return order;
}

juce::String faustSectionFor (const juce::String& parameterName)
{
    static const std::vector<std::pair<const char*, juce::StringArray>> words {
        { "ENVELOPE", { "attack", "decay", "sustain", "release", "env", "hold", "punch", "tail", "drop" } },
        { "TONE", { "cutoff", "res", "bright", "tone", "filter", "formant", "color", "colour", "harm", "timbre", "damp", "sizzle", "snap", "shelf",
                    "freq", " q" } },
        { "MOTION", { "lfo", "rate", "speed", "wow", "flutter", "vib", "trem", "motion", "detune", "spread", "wobble", "glide" } },
        { "SPACE / DRIVE", { "mix", "wet", "room", "size", "feedback", "time", "delay", "drive", "level", "sat", "width", "depth", "ceiling", "amount" } },
    };
    const auto lower = parameterName.toLowerCase();
    // The first matching section wins, by substring: "Filter Env Amount" lands in ENVELOPE through
    // "env", before TONE is tried. The space in " q" keeps it to words that start with q.
    for (const auto& [section, list] : words)
        for (const auto& w : list)
            if (lower.contains (w))
                return section;
    return "CHARACTER";
}

FaustPlan faustPlan (const juce::String& category, const juce::StringArray& names)
{
    FaustPlan plan;
    int best = 0, candidate = -1;
    for (int i = 0; i < names.size(); ++i)
        if (const int score = mivodaw::mainParamScore (category, names[i]); score > best)
            best = score, candidate = i;
    std::map<juce::String, std::vector<int>> sections;
    for (int i = 0; i < names.size(); ++i)
    {
        // A candidate too far down the list stays an ordinary knob in its section.
        if (i == candidate && i < faustMoneyAmong)
            plan.moneyKnob = i;
        else
            sections[faustSectionFor (names[i])].push_back (i);
    }
    // Must match faustLayout: 66 on top and 12 below, 150 for the large knob, and 18 plus 20 round
    // each section. The large knob and one section of seven give 228 + 200 + 38 = 466.
    int height = plan.moneyKnob >= 0 ? 228 : 78;
    for (const auto& name : faustSectionOrder())
        if (auto s = sections.find (name); s != sections.end() && ! s->second.empty())
        {
            height += 100 * (((int) s->second.size() + 4) / 5) + 38;
            plan.sections.emplace_back (name, s->second);
        }
    if (names.isEmpty())
        height += 60;
    plan.size = { faustWidth, height };
    return plan;
}

// R is the height left and each step takes at most that, so a short face stops advancing instead
// of going negative.
FaustLayout faustLayout (const FaustPlan& plan, int parameterCount, int W, int H)
{
    FaustLayout out;
    out.knobs.assign ((size_t) std::max (0, parameterCount), {});
    const int U = std::max (0, W - 24), x0 = 12;
    int y = 66, R = std::max (0, H - 66);
    if (plan.moneyKnob >= 0)
    {
        const int m = std::min (R, 150);
        out.money = { 14, 68, 112, std::max (0, m - 4) };
        if (juce::isPositiveAndBelow (plan.moneyKnob, (int) out.knobs.size()))
            out.knobs[(size_t) plan.moneyKnob] = out.money;
        y += m;
        R -= m;
    }
    for (const auto& [name, knobs] : plan.sections)
    {
        const int t = std::min (R, 18);
        int rowTop = y + t;
        R -= t;
        int r = std::min (R, 100);
        int nextRowTop = rowTop + r;
        R -= r;
        int x = x0, space = U;
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            // Knobs shrink to the width left: at W = 300 a row holds 74, 74, 74, 54 and 0.
            const int w = std::min (space, 74);
            if (juce::isPositiveAndBelow (knobs[i], (int) out.knobs.size()))
                out.knobs[(size_t) knobs[i]] = { x, rowTop, w, 100 };
            // A new row opens only if knobs remain, so exactly five take one row, as faustPlan
            // counts them.
            if (i % 5 == 4 && i + 1 < knobs.size())
            {
                r = std::min (R, 100);
                R -= r;
                rowTop = nextRowTop;
                nextRowTop += r;
                x = x0;
                space = U;
            }
            else
            {
                x += w;
                space -= w;
            }
        }
        const int g = std::min (R, 20);
        R -= g;
        y = nextRowTop + g;
    }
    return out;
}

// -54 dB gives 0, -27 gives 0.5, and 0 or more gives 1.
float meterPoint (float levelDb) { return juce::jlimit (0.0f, 1.0f, (levelDb + 54.0f) / 54.0f); }

ChromeSize chromeSizeFor (int faceWidth, int faceHeight)
{
    // A face of exactly the tallest height still fits without scrolling; beyond it the height is
    // capped and the scroll bar's width is added before the minimum width applies.
    if (faceHeight <= chromeTallest)
        return { { std::max (faceWidth, chromeMinWidth), faceHeight + chromeBar }, false };
    return { { std::max (faceWidth + chromeScrollBar, chromeMinWidth), chromeTallest + chromeBar }, true };
}
} // namespace factory::faceRules
