/*
 * Works out where a conversation's card records live; it only builds the path and neither creates
 * nor opens anything.
 */
#include "studio/TakeCards.h"

namespace mivodaw::studio
{
juce::File chatCardsFile (const juce::File& root, const juce::String& song, const juce::String& conversationId)
{
    const bool main = conversationId.isEmpty() || conversationId == "main";
    return root.getChildFile ("songs/.chat").getChildFile (song + (main ? juce::String() : "~" + conversationId) + ".cards.jsonl");
}
} // namespace mivodaw::studio
