#pragma once
// The prompt box's history keys: up and down recall earlier asks (the
// palette's arrows while the palette shows), the badge over the box names
// where the recall stands, and every ask sent is remembered. The rules are
// commands/KeyPath's PromptHistory; this binds them to the prompt box, the
// palette's drop and the badge. Message thread.
#include "commands/KeyPath.h"
#include "commands/PaletteDrop.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mivodaw::studio
{
class WindowActions;
}

namespace mivodaw::commands
{
class PromptHistoryDesk : public juce::KeyListener
{
public:
    PromptHistoryDesk (juce::TextEditor& prompt, PaletteDrop&, juce::Label& badge);
    ~PromptHistoryDesk() override;

    // The prompt box's key listener: true when the history or the palette took the key.
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    void remember (const juce::String& prompt);
    // The hook an ask goes through as it is sent (the agent link's): the
    // history remembers it. Whoever owns the hook empties it at shutdown.
    void bindRemember (std::function<void (const juce::String&)>& hook) { hook = [this] (const juce::String& ask) { remember (ask); }; }
    // Shown over the prompt box while a recall is being browsed, else hidden.
    void showBadge();
    // The badge's look (once, as the window seats it).
    void styleBadge();
    // The asks of a loaded conversation, oldest first: browsing starts afresh.
    void refill (const juce::StringArray& asks);
    // The operations' link a loaded conversation refills the history
    // through (`panelLinks.refillPromptHistory`); the desk empties it as it goes.
    void bind (studio::WindowActions&);
    // The prompt's text changed: typed after a recall, it is a new prompt
    // (the recall's own writes are not typing).
    void textEdited();

    PromptHistory history;
    bool recalling = false; // the prompt's text is being set by a recall, not typed

private:
    studio::WindowActions* actions = nullptr;
    juce::TextEditor& prompt;
    PaletteDrop& drop;
    juce::Label& badge;
};
} // namespace mivodaw::commands
