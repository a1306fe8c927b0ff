/*
 * Sends copy and text to the system clipboard or, while the testing flag is set, to a string
 * member.
 */
#include "Clipboard.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace mivodaw::studio
{
void Clipboard::copy (const juce::String& text)
{
    if (testing)
        testText = text;
    else
        juce::SystemClipboard::copyTextToClipboard (text);
}

juce::String Clipboard::text() const
{
    if (testing)
        return testText;
    return juce::SystemClipboard::getTextFromClipboard();
}

void Clipboard::useStringForTesting()
{
    testing = true;
    testText = {};
}

void Clipboard::restoreSystem()
{
    testing = false;
    // Emptied here as in useStringForTesting, so one test's text cannot turn up in the next.
    testText = {};
}

Clipboard& clipboard()
{
    static Clipboard instance;
    return instance;
}
} // namespace mivodaw::studio
