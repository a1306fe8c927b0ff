#pragma once
// The program's one way to the system clipboard. The chat's copy commands and
// the block clipboard go through it, so tests run without a display by putting
// a plain string behind it. Message thread only.
#include <juce_core/juce_core.h>

namespace mivodaw::studio
{
class Clipboard
{
public:
    // Copies the text to the clipboard.
    void copy (const juce::String& text);

    // The clipboard's current text (empty when it holds none).
    juce::String text() const;

    // Puts a plain string behind the clipboard (tests); copy and text read and
    // write that string until restoreSystem is called.
    void useStringForTesting();
    void restoreSystem();

private:
    juce::String testText;
    bool testing = false;
};

// The program's clipboard.
Clipboard& clipboard();
} // namespace mivodaw::studio
