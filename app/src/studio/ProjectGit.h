#pragma once
// git in a project's root for the panels (their floor has no git of its
// own): the time machine's log, its stats and a past version's file.
#include "agentlink/SongFiles.h"

namespace mivodaw::studio
{
// git -C <root> <args...>: its output when it exits 0, else empty (agentlink/SongFiles.h).
inline juce::String projectGit (const juce::File& root, const juce::StringArray& args) { return runGit (root, args); }
} // namespace mivodaw::studio
