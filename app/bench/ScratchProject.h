#pragma once
// A scratch project root for the benchmarks that open the studio or the
// window: emptied, with an agent folder, a placeholder stand-in and a songs
// folder; the root, HOME and the exchange folder point inside it.
#include "base/Env.h"
#include <juce_core/juce_core.h>

namespace mivodaw::bench
{
// The window as the benchmarks open it: the null device, no stand-in
// producer, no real-time priority, no box health monitor and no rate
// following.
inline void quietWindowSwitches()
{
    for (const char* name : { "MIVODAW_NULL_AUDIO", "MIVODAW_NO_SIDECAR" })
        base::envSet (name, "1");
    for (const char* name : { "MIVODAW_RT", "MIVODAW_BOX", "MIVODAW_RATE" })
        base::envSet (name, "0");
}

inline juce::File makeScratchProject (const char* folderName)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (folderName);
    root.deleteRecursively();
    root.getChildFile ("agent").createDirectory();
    root.getChildFile ("agent/sidecar.py").create();
    root.getChildFile ("songs").createDirectory();
    base::envSet ("MIVODAW_ROOT", root.getFullPathName());
    base::envSet ("HOME", root.getChildFile ("home").getFullPathName());
    base::envSet ("MIVODAW_IPC", root.getChildFile ("agent/ipc").getFullPathName());
    return root;
}
} // namespace mivodaw::bench
