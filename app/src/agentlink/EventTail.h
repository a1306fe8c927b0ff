#pragma once
// Reads the whole lines appended to an events file since the last call,
// within a budget per call so that a runaway writer cannot freeze the
// window: at most `maxBytesPerCall` bytes and `maxLinesPerCall` lines; the
// rest waits for later calls. A line longer than `maxLineBytes` is skipped
// (across as many calls as it takes) and reported once with its length. A
// line still being written (no "\n" yet) is left for a later call; a file
// that became shorter, or another file renamed over the name (its device and
// inode differ), is read again from its start. The file is opened through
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

private:
    void restart();

    base::ProducerFile::Identity followed; // the file the offset belongs to
    bool skipping = false;     // inside a line over the limit
    juce::int64 skipped = 0;   // its bytes so far
    std::vector<char> buffer;
};
} // namespace mivodaw
