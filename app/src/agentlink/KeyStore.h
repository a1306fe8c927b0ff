#pragma once
// The user's own API key for the agent: agent/.byok under the project root,
// its whole content the trimmed key, readable and writable by its owner only
// whatever the umask. The key passes from the dialog to that file and
// nowhere else: no log line, status line, request, argument list or
// environment carries it. The agent reads the file when it starts, so a
// save or a removal that succeeded restarts it; one that failed says so and
// restarts nothing. Message thread.
#include <juce_core/juce_core.h>

namespace mivodaw
{
juce::File keyFile (const juce::File& projectRoot);

// What closing the key dialog does: the activity line (empty: none) and
// whether the agent restarts. `result` 1 is Save; anything else changes nothing.
struct KeyDialogOutcome
{
    juce::String logLine;
    bool restartAgent = false;
};
KeyDialogOutcome applyKeyDialog (const juce::File& projectRoot, int result, const juce::String& typedKey);

// The dialog's texts.
inline const char* keyDialogTitle = "Agent API key (BYOK)";
inline const char* keyDialogMessage = "Paste your Anthropic API key. Stored ONLY in agent/.byok on this machine;\n"
                                      "the agent uses it for its API calls. Leave empty and Save to remove.";
} // namespace mivodaw
