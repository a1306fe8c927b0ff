#include "agentlink/EventTail.h"
#include <algorithm>
#include <cstring>

namespace mivodaw
{
void EventTail::placeAtEnd (const juce::File& eventsFile)
{
    file = eventsFile;
    offset = file.getSize();
    skipping = false;
    skipped = 0;
}

namespace
{
// Splits [begin, end) into the lines that end in "\n" (a "\r" before it
// is dropped; a lone "\r" inside also ends a line). Stops once maxLines lines
// are out; answers where it stopped.
const char* splitLines (const char* begin, const char* end, int maxLines, std::vector<std::string>& out)
{
    const char* p = begin;
    while (p < end && (int) out.size() < maxLines)
    {
        const auto* nl = static_cast<const char*> (std::memchr (p, '\n', (size_t) (end - p)));
        if (nl == nullptr)
            break;

        const char* lineEnd = (nl > p && nl[-1] == '\r') ? nl - 1 : nl;
        for (const char* q = p;;)
        {
            const auto* cr = static_cast<const char*> (std::memchr (q, '\r', (size_t) (lineEnd - q)));
            out.emplace_back (q, cr != nullptr ? cr : lineEnd);
            if (cr == nullptr)
                break;
            q = cr + 1;
        }
        p = nl + 1;
    }
    return p;
}
} // namespace

EventTail::Batch EventTail::read()
{
    Batch batch;
    const auto size = file.getSize();
    if (size < offset)
    {
        offset = 0; // truncated or replaced
        skipping = false;
        skipped = 0;
    }
    if (offset >= size)
        return batch;

    juce::FileInputStream in (file);
    if (! in.openedOk() || ! in.setPosition (offset))
        return batch; // tried again on the next call

    const auto want = std::min (size - offset, maxBytesPerCall);
    buffer.resize ((size_t) want);
    const auto got = in.read (buffer.data(), (int) want);
    if (got <= 0)
        return batch;

    const char* begin = buffer.data();
    const char* end = begin + got;

    if (skipping)
    {
        const auto* nl = static_cast<const char*> (std::memchr (begin, '\n', (size_t) got));
        if (nl == nullptr)
        {
            skipped += got;
            offset += got;
            batch.more = offset < size;
            return batch;
        }
        skipped += nl - begin;
        offset += nl + 1 - begin;
        batch.refusedLineBytes = skipped;
        skipping = false;
        skipped = 0;
        batch.more = offset < size;
        return batch;
    }

    const char* stop = splitLines (begin, end, maxLinesPerCall, batch.lines);
    offset += stop - begin;

    if (batch.lines.empty() && got > maxLineBytes)
    {
        // No line ends within the limit: this one is refused.
        skipping = true;
        skipped = got;
        offset += got;
    }

    batch.more = offset < size;
    return batch;
}
} // namespace mivodaw
