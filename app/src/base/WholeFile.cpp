/*
 * Replaces files in one step: the bytes go into a temporary file in the target's own folder, are
 * synced to disk, and a rename then puts them in the target's place. writeFileWhole does this in
 * one call for data already in memory; WholeFileWriter spreads it over constructor, stream and
 * commit for data that arrives in pieces. Both ask rootWriteRefusal before creating anything, and
 * commit asks again just before its rename. The temporary file sits beside the target because
 * rename(2) cannot cross file systems.
 */
#include "base/WholeFile.h"
#include "base/RootWrites.h"
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw
{
namespace
{
// Makes the rename itself durable (the directory entry), best effort.
void syncDirectory (const juce::File& dir)
{
    const int fd = ::open (dir.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

bool syncFile (const juce::File& file)
{
    // fsync works on the file, not on what one descriptor wrote, so a read-only descriptor opened
    // after the stream was closed is enough.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync (fd) == 0;
    ::close (fd);
    return ok;
}

juce::File hiddenTemporaryFor (const juce::File& target)
{
    const auto dir = target.getParentDirectory();
    // The random part has 64 bits, so a second attempt is rare. After 16 taken names the result is
    // an empty File, which callers must test for.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        auto temp = dir.getChildFile ("." + target.getFileName() + ".tmp-"
                                      + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        if (! temp.exists())
            return temp;
    }
    return {};
}

// rename(2) replaces the target atomically (juce::File::moveFileTo deletes
// the target first, which would open a window with no file at all).
bool renameOver (const juce::File& from, const juce::File& to)
{
    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}
} // namespace

bool writeFileWhole (const juce::File& target, const void* data, std::size_t size, int mode)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;
    if (base::rootWriteRefusal (target).isNotEmpty())
        return false;

    const auto dir = target.getParentDirectory();
    if (! dir.isDirectory())
        return false;

    const auto temp = hiddenTemporaryFor (target);
    if (temp == juce::File())
        return false;

    // The inner scope destroys the stream, which closes the file before its mode is changed and it
    // is renamed.
    bool ok = false;
    {
        juce::FileOutputStream out (temp);
        if (out.openedOk())
        {
            // A size of 0 skips the write, so data may then be null and the target becomes an
            // empty file.
            ok = size == 0 || out.write (data, size);
            out.flush(); // also syncs the data to disk
            ok = ok && out.getStatus().wasOk();
        }
    }

    // Setting the mode before the rename means the target never appears under its name with other
    // permissions. With a negative mode the new file keeps the mode it was created with, not that
    // of the file it replaces.
    if (ok && mode >= 0)
        ok = ::chmod (temp.getFullPathName().toRawUTF8(), (mode_t) mode) == 0;
    ok = ok && renameOver (temp, target);

    if (ok)
        syncDirectory (dir);
    else
        temp.deleteFile();

    return ok;
}

//==============================================================================
namespace base
{
// A constructor has no result to return, so a refusal leaves the stream null and the reason in
// openError. The checks before the temporary name is chosen also leave temporary empty, which
// commit and abandon read as nothing on disk.
WholeFileWriter::WholeFileWriter (juce::File t, TemporaryName naming) : target (std::move (t))
{
    if (target.getFullPathName().isEmpty() || target.isDirectory())
    {
        openError = "no file to write: \"" + target.getFullPathName() + "\"";
        return;
    }
    if (const auto refused = rootWriteRefusal (target); refused.isNotEmpty())
    {
        openError = refused;
        return;
    }

    const auto dir = target.getParentDirectory();
    if (! dir.isDirectory())
    {
        openError = "the folder " + dir.getFullPathName() + " does not exist";
        return;
    }

    temporary = naming == TemporaryName::part ? target.getSiblingFile (target.getFileName() + ".part")
                                              : hiddenTemporaryFor (target);
    if (temporary == juce::File())
    {
        openError = "no free temporary name beside " + target.getFullPathName();
        return;
    }

    // FileOutputStream appends to an existing file, so old content must be gone before the stream
    // opens.
    temporary.deleteFile(); // a ".part" left by an earlier crash
    auto s = std::make_unique<juce::FileOutputStream> (temporary);
    if (! s->openedOk())
    {
        openError = "cannot write " + temporary.getFullPathName() + ": " + s->getStatus().getErrorMessage();
        s.reset();
        temporary.deleteFile();
        return;
    }
    stream = std::move (s);
}

WholeFileWriter::~WholeFileWriter()
{
    if (! finished)
        abandon();
}

juce::Result WholeFileWriter::commit()
{
    if (finished)
        return juce::Result::fail ("already finished: " + target.getFullPathName());
    if (temporary == juce::File())
        return juce::Result::fail (openError);

    bool ok = true;
    // After releaseStream there is no stream to ask here, and success rests on syncFile reopening
    // the file by name.
    if (stream != nullptr)
    {
        stream->flush();
        ok = stream->getStatus().wasOk();
        stream.reset();
    }

    if (! ok || ! syncFile (temporary))
    {
        abandon();
        return juce::Result::fail ("writing " + temporary.getFullPathName() + " failed");
    }

    // A folder swapped for a link while the file was written is not followed.
    if (const auto refused = rootWriteRefusal (target); refused.isNotEmpty())
    {
        abandon();
        return juce::Result::fail (refused);
    }
    if (! renameOver (temporary, target))
    {
        abandon();
        return juce::Result::fail ("cannot replace " + target.getFullPathName());
    }

    // Set only once the rename has worked, so the destructor leaves the new file alone and a
    // second commit fails.
    finished = true;
    syncDirectory (target.getParentDirectory());
    return juce::Result::ok();
}

void WholeFileWriter::abandon()
{
    // Makes a later commit fail and keeps the destructor from repeating the work. The stream is
    // closed before its file is deleted.
    finished = true;
    stream.reset();
    if (temporary != juce::File())
        temporary.deleteFile();
}
} // namespace base
} // namespace mivodaw
