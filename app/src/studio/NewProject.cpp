/*
 * Writes the bytes to a hidden, randomly named sibling, then gives them the target name, so a
 * half-written file never appears under that name.
 */
#include "studio/NewProject.h"
#include "base/WholeFile.h"
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace mivodaw::studio
{
bool writeNewFile (const juce::File& target, const void* data, std::size_t size, juce::String& why)
{
    if (target.exists())
    {
        why = target.getFileName() + " exists already";
        return false;
    }
    // A sibling shares the target's folder, which a hard link or a plain rename needs, as neither
    // crosses file systems.
    const auto temporary = target.getSiblingFile ("." + target.getFileName() + ".new-"
                                                  + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    if (! writeFileWhole (temporary, data, size))
    {
        why = ! target.getParentDirectory().isDirectory() ? "its folder is missing" : "its folder is not writable";
        return false;
    }
    // A hard link lands only on a free name; where the file system has no
    // links, a rename after one more look.
    const auto from = temporary.getFullPathName().toStdString(), to = target.getFullPathName().toStdString();
    bool placed = ::link (from.c_str(), to.c_str()) == 0;
    // errno is saved at once, since the calls that follow may overwrite it.
    const int linkError = placed ? 0 : errno;
    if (! placed && linkError != EEXIST && ! target.exists())
        placed = std::rename (from.c_str(), to.c_str()) == 0;
    // After a link this drops only the second name and the target keeps the data; after a rename
    // nothing is left under it.
    temporary.deleteFile();
    if (! placed)
        why = linkError == EEXIST ? target.getFileName() + " exists already" : "it could not be put in place";
    return placed;
}
} // namespace mivodaw::studio
