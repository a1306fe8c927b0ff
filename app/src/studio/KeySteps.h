#pragma once
// The window's own key handler's steps as one value the owners fill: the key
// help its open and close, the hand selection its block and select-all, live
// play its MIDI learn, the window what only it has (the veil, the prompt's
// focus, the roll, the command table's walk). commands/KeyPath runs them in
// its fixed order. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mivodaw::studio
{
// Each step reads its state through a test and acts through a function; the
// first step that applies consumes the key. A step left empty never applies.
struct WindowKeySteps
{
    std::function<bool()> helpShown, veilShown, promptFocused, learnArmed, rollShown, notesSelected;
    std::function<void()> closeHelp, closeVeil, openHelp, cancelLearn, backToSong, clearBlock, selectAll;
    std::function<bool (const juce::KeyPress&)> typing; // musical typing takes its keys
    std::function<bool (const juce::KeyPress&)> walk;   // the command table
};
} // namespace mivodaw::studio
