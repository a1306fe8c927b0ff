/*
 * Decides which plan steps one action covers, by searching the lowercased step text for the
 * action's words and then for the vocabulary of its tool's family. The caller owns the ticked set:
 * it is read to skip steps and extended in place, while the returned vector holds just this call's
 * additions, in ascending order. receiptTrackWords cuts track names out of changed-field strings,
 * giving a list in the form tickPlanSteps takes as words.
 */
#include "agentlink/PlanTicks.h"

namespace mivodaw
{
namespace
{
    struct Family
    {
        juce::StringArray tools, stepWords;
    };

    const std::vector<Family>& families()
    {
        static const std::vector<Family> all {
            { { "write_lyrics", "sing_lyrics", "hum_topline", "tune_vocal", "real_singer", "add_topline", "align_lyrics" },
              { "lyric", "vocal", "sing", "sung", "topline" } },
            { { "auto_master", "automix", "finish", "set_buses", "set_track_fx", "prescribe" },
              { "mix", "master", "squash", "pump", "level", "space" } },
            { { "render_song", "analyze_wav", "hear", "master_report" }, { "render", "verify", "check" } },
        };
        return all;
    }
} // namespace

std::vector<int> tickPlanSteps (const juce::StringArray& steps, std::set<int>& ticked, const juce::StringArray& words,
                                const juce::String& tool)
{
    std::vector<int> newlyTicked;
    if (steps.isEmpty())
        return newlyTicked;

    // Stays null for a tool outside the table; the words alone can then tick a step.
    const Family* family = nullptr;
    for (const auto& f : families())
        if (f.tools.contains (tool))
            family = &f;

    juce::StringArray lowerWords;
    for (const auto& w : words)
        if (w.length() >= 3)
            lowerWords.add (w.toLowerCase());

    for (int i = 0; i < steps.size(); ++i)
    {
        if (ticked.count (i) > 0)
            continue;
        const auto step = steps[i].toLowerCase();
        bool tick = false;
        for (const auto& w : lowerWords)
            tick = tick || step.contains (w);
        // Vocabulary is matched as a substring too, so "master" ticks "Mastering pass" after an
        // automix.
        if (! tick && family != nullptr)
            for (const auto& w : family->stepWords)
                tick = tick || step.contains (w);
        if (tick)
        {
            ticked.insert (i);
            newlyTicked.push_back (i);
        }
    }
    return newlyTicked;
}

juce::StringArray receiptTrackWords (const juce::StringArray& changedFields)
{
    juce::StringArray words;
    // "track:Bass:volume" gives "Bass", and so does "track:Bass", because a missing second colon
    // keeps the rest of the text.
    for (const auto& field : changedFields)
        if (field.contains ("track:"))
            words.addIfNotAlreadyThere (field.fromFirstOccurrenceOf ("track:", false, false).upToFirstOccurrenceOf (":", false, false));
    return words;
}
} // namespace mivodaw
