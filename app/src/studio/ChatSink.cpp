/*
 * Forwards the chat calls to one sink held in a file-local pointer, which is not owned, so a sink
 * has to be unregistered with setChatSink (nullptr) before it is destroyed.
 */
#include "studio/ChatSink.h"
#include "base/ActivitySink.h"

namespace mivodaw::studio
{
namespace
{
ChatSink* registered = nullptr;
}

ChatSink* chatSink() { return registered; }
void setChatSink (ChatSink* sink) { registered = sink; }

void chatAddLine (int kind, const juce::String& text, const juce::StringArray& items)
{
    if (registered != nullptr)
        registered->addLine (kind, text, items);
    else
        activitySink().addLine (kind, text, items);
}

void chatStreamingText (const juce::String& text, bool thinking)
{
    // Without a sink this text is dropped, as it has no meaning as a finished entry.
    if (registered != nullptr)
        registered->setStreamingText (text, thinking);
}

void chatEntryLevels (int kind, const std::vector<float>& levels)
{
    if (registered != nullptr)
        registered->setEntryLevels (kind, levels);
}

void chatAddCard (std::unique_ptr<juce::Component> card, int height)
{
    // With no sink registered the unique_ptr still owns the card, which is destroyed when the call
    // ends.
    if (registered != nullptr)
        registered->addCard (std::move (card), height);
}
void chatMarkVariantPicked (const juce::String& label)
{
    if (registered != nullptr)
        registered->markVariantPicked (label);
}

void chatSetBusy (bool busy)
{
    if (registered != nullptr)
        registered->setBusy (busy);
}
} // namespace mivodaw::studio
