#pragma once
// The plain arithmetic the arrangement rigs share: how a switch's value is
// cut into tokens and read as numbers, the lane family probe's text, the
// bar the ripple rig opens and closes, the bar count the placement rig
// grows a song to; and the clean-up of a rig's journal copies.
#include "song/Song.h"
#include <set>
#include <vector>

namespace mivodaw
{
// A switch's value cut at every comma, no quote characters (an empty text: no token).
juce::StringArray rigTokens (const juce::String& value);

// A token read as a number: the string's integer or double conversion (a non-number reads 0).
int rigInt (const juce::String& token);
double rigDouble (const juce::String& token);

// One lane family as the probe sees it: its name and member count.
struct ProbedFamily
{
    juce::String name;
    int members = 0;
};

// "groups=<n>" then " <name>:<members>" (with "(folded)" after the count
// when the name is folded) per family, then " lanes=<n> vis=<n> hidden=<n>"
// over the lanes' heights (shown: above 0).
juce::String laneFoldProbe (const std::vector<ProbedFamily>& families, const std::set<juce::String>& folded,
                            const std::vector<int>& laneHeights);

// The beats of one bar at bar `bar`: 4 x numerator / denominator of the last
// meter point at or before it (within 1e-9), 4 without one.
double rigBarLength (const Song&, double bar);

// The whole bar count a song grows to when material is placed 32 beats past
// its end: ceil(beatToBar(end + 32)), a negative target counting as 0.
int placementBars (const Song&);

// Deletes a rig's crash-journal copies, <rigName>-*.json in the journal folder.
void deleteRigJournal (const juce::File& journalFolder, const juce::String& rigName);
} // namespace mivodaw
