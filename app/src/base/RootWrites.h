#pragma once
// The write side of the one opener of project files. Other programs write
// into the project root too (the producer writes into songs/), so a folder
// or a file there may have been swapped for a symbolic link. A write into the
// root goes through a link only while the link stays inside the root: a link
// on the way that leads out of it, or to nothing that is there (the write
// would make its target wherever it points), is refused before anything is
// written, said once on the activity transcript ("[files] refused: ...")
// by ProducerFile::writeRefusal. What lies outside the root (the user's
// config, temporary folders, a song kept outside any project) is not
// fenced. The whole-file writers (writeFileWhole, WholeFileWriter) ask the
// same fence; the calls below are the plain file operations with it. Any
// thread.
#include <juce_core/juce_core.h>

namespace mivodaw::base
{
// Why a write to `target` (with `folder`, a folder to make or write into) is
// refused: empty when it may go ahead, and always for a target outside the
// project root (appRoot()).
juce::String rootWriteRefusal (const juce::File& target, bool folder = false);

// juce::File::createDirectory behind the fence: false when refused or not made.
bool makeFolderInRoot (const juce::File& folder);

// moveFileTo behind the fence (both ends: a file is neither moved out of a
// folder linked out of the root nor into one).
bool moveInRoot (const juce::File& from, const juce::File& to);

// copyFileTo behind the fence (the copy's end; the source is only read).
bool copyInRoot (const juce::File& from, const juce::File& to);

// replaceWithText behind the fence.
bool replaceTextInRoot (const juce::File& file, const juce::String& text, bool asUnicode = false, bool writeBom = false,
                        const char* lineFeed = nullptr);
} // namespace mivodaw::base
