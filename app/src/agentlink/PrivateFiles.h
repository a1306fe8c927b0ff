#pragma once
// Files only their owner may read: the user's own API key and the agent's
// login script. Each is created new (never through a name someone else
// could have planted or linked), with its mode set explicitly so the umask
// cannot widen it, written, synced and closed. The reasons in a failed
// result name the step and the system's error, never the file's content.
#include <juce_core/juce_core.h>
#include <string>
#include <sys/types.h>

namespace mivodaw
{
// Creates `target`, which must not exist yet, with `mode`, and writes `bytes`.
// Writes every byte to an open descriptor, going on after an interrupted or
// short write; false when the descriptor refuses more (a full disk).
bool writeAllBytes (int fd, const std::string& bytes);

juce::Result writeNewPrivateFile (const juce::File& target, const std::string& bytes, mode_t mode);

// Writes `bytes` into a new file of unpredictable name beside `target` (as
// above), then renames it over `target`.
juce::Result replaceWithPrivateFile (const juce::File& target, const std::string& bytes, mode_t mode);

// Creates the folder (and missing parents) with mode 0700 when it is missing.
juce::Result makePrivateFolder (const juce::File& folder);

// A name no other user can guess: prefix + 32 hex digits + suffix.
juce::String unpredictableName (const juce::String& prefix, const juce::String& suffix);
} // namespace mivodaw
