#pragma once
// The window's key path as plain functions of the key and the state it reads,
// so each rule is testable without a window: the three shortcuts that act
// even in a text box, the prompt history under Up and Down, and the window's
// own key handler, whose steps run in a fixed order and stop at the first
// that applies (one Escape does one thing). Message thread.
#include "studio/KeySteps.h"
#include "studio/WindowActions.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mivodaw::commands
{
//==============================================================================
// Ctrl+Z undoes, ctrl+shift+Z and ctrl+Y redo, ctrl+S saves, whatever the
// focus and whatever the key map binds; every other key is none of these.
enum class GlobalShortcut
{
    none,
    undo,
    redo,
    save
};
GlobalShortcut globalShortcutFor (const juce::KeyPress&);

// The three shortcuts as a key listener the window puts on itself and on the
// prompt box: undo and redo through the window's operations, save through
// `save` (the File menu's save now).
class GlobalKeys : public juce::KeyListener
{
public:
    GlobalKeys (studio::WindowActions& a, std::function<void()> s) : actions (a), save (std::move (s)) {}
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

private:
    studio::WindowActions& actions;
    std::function<void()> save;
};

//==============================================================================
// The prompts the user sent, oldest first: at most 50, no two equal, trimmed,
// never a "/" command. Browsing walks them with Up and Down from the newest;
// the text typed before browsing comes back past the newest or on Escape.
class PromptHistory
{
public:
    static constexpr int capacity = 50;

    void remember (const juce::String& prompt);
    // The history cleared and the asks remembered in order (a conversation's load).
    void refill (const juce::StringArray& asks);
    const juce::StringArray& entries() const noexcept { return history; }

    // The prompt box as the keys see it, and what they do to it.
    struct Box
    {
        juce::String text;
        int caret = 0;
        bool paletteShown = false;
        int paletteHits = 0, paletteSelection = 0;
    };
    struct Result
    {
        bool consumed = false;
        bool setText = false;        // put `text` in the box (no change notice), caret at the end
        juce::String text;
        bool hidePalette = false;
        bool movedPaletteSelection = false;
    };
    // Up, Down and Escape on the focused prompt box; any other key is not consumed.
    Result key (const juce::KeyPress&, Box& box);

    // Typing into the box ends browsing (the history's own writes do not).
    void textEdited();
    // A loaded conversation, a sent prompt: browsing is over.
    void stopBrowsing();

    int index() const noexcept { return browsingIndex; }
    bool browsing() const noexcept { return browsingIndex >= 0; }
    const juce::String& unsent() const noexcept { return draft; }
    // "3/7" while browsing; empty otherwise.
    juce::String badgeText() const;

private:
    juce::StringArray history;
    int browsingIndex = -1;
    juce::String draft;
};

// The badge's place inside the prompt box's top right corner.
juce::Rectangle<int> promptHistoryBadgeBounds (juce::Rectangle<int> promptBox);

//==============================================================================
// The window's own key handler: its steps (studio/KeySteps) run in a fixed
// order and the first that applies consumes the key.
using WindowKeySteps = studio::WindowKeySteps;

// Which step took the key ("closeHelp", "walk" ...); empty when none did.
juce::String runWindowKey (const juce::KeyPress&, const WindowKeySteps&);

// The steps the services answer, and the table's prompt test: the face
// window's veil (shown while `veil` is; Escape closes the face window through
// its own close), the prompt box's focus (held by `promptBox` or a child of
// it: the prompt step, and the table's promptUnfocused keys wait while it
// holds), the roll on show (the view's) and the way back to the song (the
// take desk's), and the command table's walk.
void bindServiceSteps (WindowKeySteps&, studio::Studio&, studio::WindowActions&, const juce::Component& veil, const juce::Component& promptBox);
} // namespace mivodaw::commands
