/*
 * Puts ProducerFile::writeRefusal in front of plain file operations. The operation stands last in
 * an && chain, so after a refusal nothing on disk has been touched, and the false returned looks
 * the same as that of a failed operation.
 */
#include "base/RootWrites.h"
#include "base/AppRoot.h"
#include "base/ProducerFile.h"

namespace mivodaw::base
{
juce::String rootWriteRefusal (const juce::File& target, bool folder)
{
    const auto root = appRoot();
    // isAChildOf compares path text and does not count the root as its own child.
    if (root == juce::File() || ! target.isAChildOf (root))
        return {};
    return ProducerFile::writeRefusal (target, root, folder);
}

bool makeFolderInRoot (const juce::File& folder)
{
    return rootWriteRefusal (folder, true).isEmpty() && folder.createDirectory().wasOk();
}

bool moveInRoot (const juce::File& from, const juce::File& to)
{
    return rootWriteRefusal (from).isEmpty() && rootWriteRefusal (to).isEmpty() && from.moveFileTo (to);
}

bool copyInRoot (const juce::File& from, const juce::File& to)
{
    return rootWriteRefusal (to).isEmpty() && from.copyFileTo (to);
}

bool replaceTextInRoot (const juce::File& file, const juce::String& text, bool asUnicode, bool writeBom, const char* lineFeed)
{
    return rootWriteRefusal (file).isEmpty() && file.replaceWithText (text, asUnicode, writeBom, lineFeed);
}
} // namespace mivodaw::base
