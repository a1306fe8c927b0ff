#pragma once
// Files the program writes are written whole: into a temporary file beside
// the target, synced to disk, which then replaces the target in one rename.
// The target is either the old file or the complete new one, never half of
// it, even when the program dies in the middle.
#include <juce_core/juce_core.h>
#include <cstddef>
#include <memory>

namespace mivodaw
{
// Writes `size` bytes to `target` whole. False when any step fails; the
// target is then untouched and the temporary file removed. A `mode` of 0 or
// more is set on the new file before it replaces the target.
bool writeFileWhole (const juce::File& target, const void* data, std::size_t size, int mode = -1);

namespace base
{
// The same guarantee for a file written in pieces (a render, a recording, a
// converted copy): open, hand the stream to whatever writes the file, then
// commit. Until commit succeeds the target is untouched; a writer destroyed
// without committing removes its temporary file.
//
// Not thread-safe: one thread at a time (a background writer may own it).
class WholeFileWriter
{
public:
    enum class TemporaryName
    {
        hidden, // ".<name>.tmp-<random>" beside the target
        part    // "<name>.part" beside the target (a name other tools may know)
    };

    explicit WholeFileWriter (juce::File target, TemporaryName = TemporaryName::hidden);
    ~WholeFileWriter();

    // Whether the temporary file was created and is open for writing.
    bool openedOk() const noexcept { return stream != nullptr; }

    // Why the file could not be opened (empty when it was).
    const juce::String& getOpenError() const noexcept { return openError; }

    const juce::File& getTarget() const noexcept { return target; }
    const juce::File& getTemporaryFile() const noexcept { return temporary; }

    // The stream to write into, while the writer still holds it.
    juce::FileOutputStream* getStream() const noexcept { return stream.get(); }

    // Hands the stream to a writer that owns and deletes it (an audio format
    // writer); delete that writer before commit so its last bytes are out.
    std::unique_ptr<juce::FileOutputStream> releaseStream() noexcept { return std::move (stream); }

    // Flushes what the writer still holds, syncs the temporary file to disk
    // and renames it over the target. On failure the target is untouched, the
    // temporary file is removed and the result says which step failed.
    juce::Result commit();

    // Removes the temporary file and leaves the target as it was.
    void abandon();

private:
    juce::File target, temporary;
    std::unique_ptr<juce::FileOutputStream> stream;
    juce::String openError;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (WholeFileWriter)
};
} // namespace base
} // namespace mivodaw
