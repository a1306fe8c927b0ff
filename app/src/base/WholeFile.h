#pragma once
#include <juce_core/juce_core.h>
#include <cstddef>

namespace mivodaw
{
// Writes `size` bytes to `target` whole: into a hidden temporary file beside it,
// flushed to disk, which then replaces the target in one rename. The target is
// either the old file or the complete new one, never half of it. False when any
// step fails; the target is then untouched and the temporary file removed.
bool writeFileWhole (const juce::File& target, const void* data, std::size_t size);
} // namespace mivodaw
