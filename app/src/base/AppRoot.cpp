/*
 * Settles the project folder from the environment, or else by a search whose result is kept for
 * the life of the process. The search tries the build folder first and then walks up from the
 * executable.
 */
#include "base/AppRoot.h"
#include "base/Env.h"
#include <cstdlib>
#include <mutex>

#ifndef MIVODAW_BUILD_ROOT
 #define MIVODAW_BUILD_ROOT ""
#endif

namespace mivodaw
{
namespace
{
bool holdsMarker (const juce::File& folder)
{
    return folder.getChildFile ("agent").getChildFile ("sidecar.py").existsAsFile();
}
} // namespace

juce::File buildTimeRootFallback()
{
    const juce::String path (MIVODAW_BUILD_ROOT);
    // juce::File expects an absolute path, so anything else gives way to the working folder.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return juce::File::getCurrentWorkingDirectory();
    return juce::File (path);
}

juce::File findProjectRoot (const juce::File& start, const juce::File& fallback)
{
    if (fallback != juce::File() && holdsMarker (fallback))
        return fallback;

    auto folder = start;
    for (int checked = 0; checked < 8 && folder != juce::File(); ++checked)
    {
        const auto parent = folder.getParentDirectory();
        // The root is its own parent. From /opt/app/bin the walk checks /opt/app/bin, /opt/app and
        // /opt, then stops at /.
        if (parent == folder) // the file-system root ends the walk unchecked
            break;
        if (holdsMarker (folder))
            return folder;
        folder = parent;
    }
    return fallback;
}

juce::File appRoot()
{
    if (base::envHasText ("MIVODAW_ROOT"))
        // A relative name is taken against the working folder rather than
        // producing an invalid file.
        return juce::File::getCurrentWorkingDirectory().getChildFile (base::envText ("MIVODAW_ROOT"));

    static juce::File cached;
    static std::once_flag once;
    // Threads that arrive together wait for one search, after which cached is only read.
    std::call_once (once, []
    {
        const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        cached = findProjectRoot (exe.getParentDirectory(), buildTimeRootFallback());
    });
    return cached;
}
} // namespace mivodaw
