/*
 * Searches the transcript from its newest entry back for a blind round and sums it up as text,
 * leaving the model unchanged.
 */
#include "chat/BlindPickStats.h"

juce::String blindPickStats (const ChatModel& model)
{
    const ChatModel::Entry* card = nullptr;
    for (auto it = model.entries.rbegin(); it != model.entries.rend() && card == nullptr; ++it)
        if (it->type == ChatModel::blindRound)
            card = &*it;
    if (card == nullptr)
        return "n=0";

    // Four strings per take: label, audio path, loudness, peak.
    const int count = card->items.size();
    juce::StringArray labels;
    // The bound skips an incomplete last take: 10 strings give the labels at 0 and 4, matching
    // count / 4 = 2.
    for (int i = 0; i + 3 < count; i += 4)
        labels.add (card->items[i]);

    int hitsPlay = 0, hitsPick = 0;
    for (const auto& link : model.links)
    {
        // Play buttons use ids 20 to 27, pick buttons 40 to 47.
        hitsPlay += link.id >= 20 && link.id <= 27 ? 1 : 0;
        hitsPick += link.id >= 40 && link.id <= 47 ? 1 : 0;
    }
    return "n=" + juce::String (count / 4) + " labels=" + labels.joinIntoString (",") + " picked="
           + (card->text.isEmpty() ? juce::String ("-") : card->text) + " hitsPlay=" + juce::String (hitsPlay)
           + " hitsPick=" + juce::String (hitsPick);
}
