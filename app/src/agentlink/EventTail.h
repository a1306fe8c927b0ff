#pragma once
// Reads the whole lines appended to an events file since the last call,
// within a budget per call so that a runaway writer cannot freeze the
// window: at most `maxBytesPerCall` bytes and `maxLinesPerCall` lines; the
// rest waits for later calls. A line longer than `maxLineBytes` is skipped
// (across as many calls as it takes) and reported once with its length. A
// line still being written (no "\n" yet) is left for a later call; a file
// that became shorter, another file renamed over the name (its device and
// inode differ), or a file cut and written again in place (the bytes before
// the offset are no longer the ones read there) is read again from its
// start, so a rewrite loses no whole line. The file is opened through
// the producer-file opener: a link, a pipe or a device under its name is
// refused (the batch says why) and nothing is read. Message thread.
#include "base/ProducerFile.h"
#include <juce_core/juce_core.h>
#include <string>
#include <vector>

namespace mivodaw
{
class EventTail
{
public:
    static constexpr juce::int64 maxLineBytes = juce::int64 (1) << 20;
    static constexpr juce::int64 maxBytesPerCall = maxLineBytes + 1; // a 1 MiB line with its "\n"
    static constexpr int maxLinesPerCall = 2000;

    juce::File file;
    juce::int64 offset = 0;

    // Points the tail at the file, at its current end (events written before
    // this are never read).
    void placeAtEnd (const juce::File& eventsFile);

    struct Batch
    {
        std::vector<std::string> lines;      // whole lines, without their "\r\n", "\n" or "\r"
        juce::int64 refusedLineBytes = -1;   // >= 0: a line of this many bytes was skipped
        bool more = false;                   // the budget ended before the file did
        juce::String refusal;                // the file itself was refused (a link, a pipe, ...)
    };

    // The next whole lines. The offset moves past every line handed out.
    Batch read();

    // How many of the file's first bytes and of the bytes before the offset
    // are remembered, to tell the file read so far from one cut and written
    // again in place.
    static constexpr size_t fingerprintBytes = 64;

private:
    void restart();
    // The bytes just consumed, for the fingerprint.
    void remember (const char* bytes, size_t count);
    // Whether the file still holds the remembered bytes: its first ones and
    // those just before the offset.
    bool stillTheFileRead (base::ProducerFile& in);
    // The file's first bytes, up to the offset.
    void rememberHead (base::ProducerFile& in);

    base::ProducerFile::Identity followed; // the file the offset belongs to
    std::string fingerprint;   // the last bytes before the offset, as read
    std::string head;          // the file's first bytes (at most the offset's worth), as read
    juce::int64 seenChangeNs = -1; // the file's modification time when it was last read
    bool skipping = false;     // inside a line over the limit
    juce::int64 skipped = 0;   // its bytes so far
    std::vector<char> buffer;
};
} // namespace mivodaw
