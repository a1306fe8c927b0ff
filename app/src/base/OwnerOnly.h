#pragma once
// Folders and files that only their owner may read: the agent exchange
// folder holds what the user asks the producer, in clear, and the program's
// crash and profile dumps. Whoever creates such a folder first creates it
// 0700 (never the default 0755 that the umask leaves), files the program
// writes into it are 0600, and a folder found with wider modes is narrowed.
// Any thread.
#include <juce_core/juce_core.h>

namespace mivodaw::base
{
constexpr int ownerOnlyFolderMode = 0700;
constexpr int ownerOnlyFileMode = 0600;

// Creates the folder (its missing parents with the usual modes) as 0700.
// A folder that exists is left as it is. False when it cannot be made.
bool makeOwnerOnlyFolder (const juce::File& folder);

// makeOwnerOnlyFolder, and a folder that exists with any group or other
// permission is narrowed to 0700. Answers the one line that says so
// ("... was open to other users (0755) - now 0700"), or why it could not be
// narrowed; empty when nothing needed saying.
juce::String narrowToOwner (const juce::File& folder);

// Sets an existing file (not a link's target) to 0600; false when it is
// missing or cannot be changed.
bool makeOwnerOnlyFile (const juce::File& file);

// The permission bits of a path (mode & 07777), not following a link; -1
// when it does not exist.
int permissionBits (const juce::File& file);
} // namespace mivodaw::base
