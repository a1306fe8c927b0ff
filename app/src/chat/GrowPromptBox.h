#pragma once
// The talkback: the chat's multi-line prompt box the user types asks into.
// Enter sends (the editor's return-key hook); Shift+Enter starts a new line.
// The window styles it, fills its text-change and return-key hooks, sets
// its placeholder and reads its text height to size the prompt row.
#include <juce_gui_basics/juce_gui_basics.h>

class GrowPromptBox : public juce::TextEditor
{
public:
    GrowPromptBox() : juce::TextEditor (juce::String()) {}
    ~GrowPromptBox() override = default;

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key.getKeyCode() == juce::KeyPress::returnKey && key.getModifiers().isShiftDown())
        {
            insertTextAtCaret ("\n");
            return true;
        }
        return juce::TextEditor::keyPressed (key);
    }

private:
    JUCE_DECLARE_NON_COPYABLE (GrowPromptBox)
};
