/*
 * Decides what a key press does: global Ctrl shortcuts, the prompt's history and palette keys, and
 * the window's ordered chain of steps. Each handler reports whether it took the key, so an untaken
 * one can go on to other handlers. The window chain knows its surroundings only through callbacks,
 * and one left empty counts as "no" or does nothing.
 */
#include "commands/KeyPath.h"

namespace mivodaw::commands
{
GlobalShortcut globalShortcutFor (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (! mods.isCtrlDown())
        return GlobalShortcut::none;
    // Upper-casing makes a lower-case key code match too. Shift matters only for Z: Ctrl+Shift+S
    // still saves.
    switch (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()))
    {
        case 'Z': return mods.isShiftDown() ? GlobalShortcut::redo : GlobalShortcut::undo;
        case 'Y': return GlobalShortcut::redo;
        case 'S': return GlobalShortcut::save;
        default: return GlobalShortcut::none;
    }
}

bool GlobalKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    switch (globalShortcutFor (key))
    {
        case GlobalShortcut::undo: actions.undoButtonAction(); return true;
        case GlobalShortcut::redo: actions.redoButtonAction(); return true;
        case GlobalShortcut::save:
            // The key counts as handled even when no save callback is set.
            if (save)
                save();
            return true;
        case GlobalShortcut::none: break;
    }
    return false;
}

//==============================================================================
void PromptHistory::remember (const juce::String& prompt)
{
    const auto text = prompt.trim();
    if (text.isEmpty() || text.startsWith ("/"))
        return;
    // Removing first moves a repeated prompt to the newest end: a, b, c and then a again gives b,
    // c, a.
    history.removeString (text); // exact, case-sensitive
    history.add (text);
    while (history.size() > capacity)
        history.remove (0);
    stopBrowsing();
}

void PromptHistory::refill (const juce::StringArray& asks)
{
    history.clear();
    for (const auto& ask : asks)
        remember (ask);
    // Needed besides the call in remember, which returns early for blank or slash prompts and does
    // not run for an empty list.
    stopBrowsing();
}

void PromptHistory::textEdited() { browsingIndex = -1; }

void PromptHistory::stopBrowsing() { browsingIndex = -1; }

juce::String PromptHistory::badgeText() const
{
    // Index 2 of 7 prompts shows as "3/7".
    return browsing() ? juce::String (browsingIndex + 1) + "/" + juce::String (history.size()) : juce::String();
}

// An open palette takes the arrows and Escape first; otherwise they walk the history. A result
// that is not consumed leaves the key to the text box.
PromptHistory::Result PromptHistory::key (const juce::KeyPress& key, Box& box)
{
    Result r;
    const auto mods = key.getModifiers();
    const bool modified = mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown();
    const int code = key.getKeyCode();
    const bool up = code == juce::KeyPress::upKey, down = code == juce::KeyPress::downKey,
               escape = code == juce::KeyPress::escapeKey;

    if (box.paletteShown)
    {
        if (modified || ! (up || down || escape))
            return r;
        r.consumed = true;
        if (escape)
        {
            r.hidePalette = true;
            box.paletteShown = false;
        }
        else if (box.paletteHits > 0)
        {
            // Adding the count before the second modulo wraps upwards: with 5 hits, up from 0
            // gives (-1 + 5) % 5 = 4.
            box.paletteSelection = ((box.paletteSelection + (up ? -1 : 1)) % box.paletteHits + box.paletteHits) % box.paletteHits;
            r.movedPaletteSelection = true;
        }
        return r;
    }

    if (modified || ! (up || down || escape))
        return r;

    if (escape)
    {
        if (! browsing())
            return r;
        r.consumed = r.setText = true;
        r.text = draft;
        browsingIndex = -1;
        box.text = r.text;
        box.caret = r.text.length();
        return r;
    }

    // Browsing starts only from an empty box or with the caret at the start; elsewhere the arrows
    // keep moving the caret.
    if (! browsing() && ! (box.text.isEmpty() || box.caret == 0))
        return r;
    if (history.isEmpty())
        return r;

    if (up)
    {
        if (! browsing())
        {
            draft = box.text;
            // One past the newest, so the decrement below lands on the newest: 3 prompts give 3,
            // then 2.
            browsingIndex = history.size();
        }
        if (browsingIndex == 0)
        {
            r.consumed = true; // the oldest: stay, the badge shows again
            return r;
        }
        --browsingIndex;
    }
    else
    {
        if (! browsing())
            return r;
        ++browsingIndex;
    }

    r.consumed = r.setText = true;
    // Going down past the newest prompt restores the draft saved when browsing began.
    if (browsingIndex < history.size())
        r.text = history[browsingIndex];
    else
    {
        r.text = draft;
        browsingIndex = -1;
    }
    box.text = r.text;
    box.caret = r.text.length();
    return r;
}

juce::Rectangle<int> promptHistoryBadgeBounds (juce::Rectangle<int> promptBox)
{
    return { promptBox.getRight() - 50, promptBox.getY() + 3, 44, 14 };
}

//==============================================================================
juce::String runWindowKey (const juce::KeyPress& key, const WindowKeySteps& s)
{
    const auto holds = [] (const std::function<bool()>& test) { return test && test(); };
    const auto run = [] (const std::function<void()>& f) { if (f) f(); };
    const bool escape = key.getKeyCode() == juce::KeyPress::escapeKey;

    if (holds (s.helpShown))
    {
        run (s.closeHelp); // any key closes it, and does nothing else
        return "closeHelp";
    }
    if (escape && holds (s.veilShown))
    {
        run (s.closeVeil);
        return "closeVeil";
    }
    if (s.typing && s.typing (key))
        return "typing";
    // With the prompt focused, "?" has to remain typable.
    if ((key.getTextCharacter() == '?' || key.getKeyCode() == juce::KeyPress::F1Key) && ! holds (s.promptFocused))
    {
        run (s.openHelp);
        return "openHelp";
    }
    if (escape && holds (s.learnArmed))
    {
        run (s.cancelLearn);
        return "cancelLearn";
    }
    if (escape && holds (s.rollShown))
    {
        run (s.backToSong);
        return "backToSong";
    }
    if (escape && holds (s.notesSelected))
    {
        run (s.clearBlock);
        return "clearBlock";
    }
    const auto mods = key.getModifiers();
    if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == 'A' && mods.isCtrlDown()
        && ! mods.isShiftDown() && ! holds (s.rollShown) && ! holds (s.promptFocused))
    {
        run (s.selectAll);
        return "selectAll";
    }
    if (s.walk && s.walk (key))
        return "walk";
    return {};
}

// The callbacks hold references, so studio, actions, veil and promptBox must outlive both the
// steps and the command table's condition. The window actions are tested when a key arrives, so
// they may be set after this call.
void bindServiceSteps (WindowKeySteps& s, studio::Studio& studio, studio::WindowActions& actions, const juce::Component& veil, const juce::Component& promptBox)
{
    s.veilShown = [&veil] { return veil.isVisible(); };
    s.closeVeil = [&actions] { if (actions.closeFaceWindow) actions.closeFaceWindow(); };
    s.promptFocused = [&promptBox] { return promptBox.hasKeyboardFocus (true); };
    studio.commandTable.setConditionTest (studio::CommandCondition::promptUnfocused, [&promptBox] { return ! promptBox.hasKeyboardFocus (true); });
    s.rollShown = [&studio] { return studio.viewState.roll.shown; };
    s.backToSong = [&actions] { if (actions.backToSong) actions.backToSong(); };
    s.walk = [&studio] (const juce::KeyPress& k) { return studio.commandTable.keyPressed (k); };
}
} // namespace mivodaw::commands
