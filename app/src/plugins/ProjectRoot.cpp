/*
 * Climbs from a folder towards the file-system root looking for a marker script, with an
 * environment override checked first.
 */
#include "ProjectRoot.h"
#include <cstdlib>

namespace mivodaw::plugins
{
juce::File findRootAbove (const juce::File& startFolder)
{
    auto folder = startFolder;
    // Looks in the start folder and at most seven parents.
    for (int i = 0; i < 8 && folder != juce::File(); ++i)
    {
        if (folder.getChildFile ("agent").getChildFile ("sidecar.py").existsAsFile())
            return folder;
        const auto parent = folder.getParentDirectory();
        // The topmost folder is its own parent, so an unchanged folder ends the climb.
        if (parent == folder)
            break;
        folder = parent;
    }
    return {};
}

juce::File projectRoot()
{
    if (const char* env = std::getenv ("MIVODAW_ROOT"); env != nullptr && *env != 0)
        return juce::File (juce::String::fromUTF8 (env));

    // Searched once per process, whereas the variable above is read on each call.
    static const juce::File found = []
    {
        const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        auto root = findRootAbove (exe.getParentDirectory());
        return root != juce::File() ? root : juce::File::getCurrentWorkingDirectory();
    }();
    return found;
}
} // namespace mivodaw::plugins
