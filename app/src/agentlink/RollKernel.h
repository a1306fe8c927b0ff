#pragma once
// Note operations computed by an outside kernel (tools/roll_kernel.py): the
// song is staged in a new private file, the kernel gets it with the track,
// a parameter and the note indices, and its answer's new starts and
// velocities are written into the song's notes. Runs on the message thread
// and blocks it at most 8000 ms; the kernel's output is drained while it
// runs, so a talkative kernel is never mistaken for a hung one.
#include "song/Song.h"
#include <juce_core/juce_core.h>
#include <functional>
#include <vector>

namespace mivodaw
{
struct RollKernelResult
{
    int changed = -1;        // notes changed, -1 when nothing was done
    juce::String status;     // the status line, empty when unchanged
};

// Creates a new file (never an existing one or a link) named
// "<random>roll_kernel.json" in `folder`, mode 0600, holding the text.
// An empty file when that fails.
juce::File stageKernelSong (const juce::File& folder, const juce::String& text);

// `pushUndo` is called once before the first note changes.
RollKernelResult runRollKernel (const juce::File& projectRoot, Song& song, const juce::String& kernel, int trackIndex,
                                const std::vector<int>& noteIndices, const juce::String& parameter,
                                const std::function<void()>& pushUndo, int waitMs = 8000,
                                const juce::File& stagingFolder = juce::File::getSpecialLocation (juce::File::tempDirectory));
} // namespace mivodaw
