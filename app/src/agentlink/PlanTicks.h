#pragma once
// Plan step ticks: which steps of the producer's posted plan one of its
// actions covers. A step is ticked when it mentions one of the action's
// words (3 characters or more, any case, as a substring), or when the
// action's tool belongs to a family (lyrics, mix, render) and the step uses
// that family's vocabulary. Ticks are never taken back. The chat panel keeps
// the steps and the ticked set and calls this with every edit receipt.
// Plain functions.
#include <juce_core/juce_core.h>
#include <set>
#include <vector>

namespace mivodaw
{
// Ticks the steps the action covers into `ticked`; answers the indices newly
// ticked (empty: nothing to repaint).
std::vector<int> tickPlanSteps (const juce::StringArray& steps, std::set<int>& ticked, const juce::StringArray& words,
                                const juce::String& tool);

// The words a receipt's changed fields give: the text between "track:" and
// the next ":" of each field holding "track:", each text once.
juce::StringArray receiptTrackWords (const juce::StringArray& changedFields);
} // namespace mivodaw
