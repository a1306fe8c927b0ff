#pragma once
// The way into the chat transcript for code below the panels: the chat panel
// implements this and the window registers it. Activity lines reach the
// panel through the activity sink (logLine); the agent link's entries, its
// streamed reply, the take levels and card components come through here.
// While no sink is registered (tests, start-up), entries fall back to the
// activity sink and the rest is dropped. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace mivodaw::studio
{
class ChatSink
{
public:
    virtual ~ChatSink() = default;

    // One transcript entry of a kind (3 act chip, 5 error, 7 ears, 8 hears,
    // 11 blind round, ...) with its items.
    virtual void addLine (int kind, const juce::String& text, const juce::StringArray& items) = 0;
    // The producer's reply while it is written; thinking text goes to a dim line.
    virtual void setStreamingText (const juce::String& text, bool thinking) = 0;
    // Levels (0..1) of the newest entry of a kind (6 take card, 7 ears card).
    virtual void setEntryLevels (int kind, const std::vector<float>& levels) = 0;
    // A component that stands in the transcript as an entry of its own.
    virtual void addCard (std::unique_ptr<juce::Component> card, int height) = 0;
    // A run of the producer starts (true) or ends (false): the header and the ledger light follow.
    virtual void setBusy (bool) {}
    // The newest blind round records the take the user picked.
    virtual void markVariantPicked (const juce::String&) {}
};

// The registered sink (nullptr when none).
ChatSink* chatSink();
void setChatSink (ChatSink*);

// Each call goes to the registered sink; addLine falls back to the activity sink.
void chatAddLine (int kind, const juce::String& text, const juce::StringArray& items = {});
void chatStreamingText (const juce::String& text, bool thinking);
void chatEntryLevels (int kind, const std::vector<float>& levels);
void chatAddCard (std::unique_ptr<juce::Component> card, int height);
void chatSetBusy (bool busy);
void chatMarkVariantPicked (const juce::String& label);
} // namespace mivodaw::studio
