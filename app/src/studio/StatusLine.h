#pragma once
// The window's status line, its notices and the activity transcript's lines
// as one service. Whoever has something to say says it here; what shows it
// listens (the header's status label, the window's error cards).
//
// - set(): the status line's text, kept (text()) and told to the listeners.
// - hold(): a line that stays in front of every later status until it is
//   let go (a save that has not reached the disk), so no routine status hides it.
// - notify(): a notice by level. Level 2 and up is an error card (with an
//   optional action button) and an "[error] " line in the transcript; below
//   that the status line says it ("! " before a warning).
// - log(): one line of the activity transcript ("[ui] ...").
// Message thread.
#include "studio/Listeners.h"
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw::studio
{
// What the status line shows for a text while a line is held: the held line
// in front ("could not save ...  |  <text>"); the text alone when nothing is
// held, when it already says it, or when it is empty (the header paints a
// running job there).
juce::String statusLineText (const juce::String& text, const juce::String& held);

struct StatusNotice
{
    enum class Kind
    {
        status, // the status line's text changed (text)
        card,   // an error card to show (text, and a button when actionLabel is set)
    };
    Kind kind = Kind::status;
    juce::String text, actionLabel;
    std::function<void()> action;
};

class StatusLine
{
public:
    Connection listen (Listeners<StatusNotice>::Listener listener) { return listeners.add (std::move (listener)); }

    void set (const juce::String& text);
    const juce::String& text() const noexcept { return shown; }
    // Held from the next set() on; an empty line lets it go.
    void hold (const juce::String& line) { held = line; }

    void notify (int level, const juce::String& text, const juce::String& actionLabel = {}, std::function<void()> action = {});

    void log (const juce::String& line) const;

    // The service as the hooks of a part that cannot see it (a job of the
    // agent link, a plain model): each calls back into this line.
    std::function<void (const juce::String&)> setter();
    std::function<void (int level, const juce::String& text)> notifier();
    std::function<void (const juce::String&)> logger();

private:
    juce::String shown, held;
    Listeners<StatusNotice> listeners;
    JUCE_DECLARE_WEAK_REFERENCEABLE (StatusLine)
};
} // namespace mivodaw::studio
