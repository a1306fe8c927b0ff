#include "agentlink/EventTail.h"
#include <algorithm>
#include <limits>
#include <cstring>

namespace mivodaw
{
namespace
{
base::ProducerFile openTail (const juce::File& file)
{
    return base::ProducerFile::open (file, file.getParentDirectory(), std::numeric_limits<juce::int64>::max());
}
} // namespace

void EventTail::placeAtEnd (const juce::File& eventsFile)
{
    file = eventsFile;
    const auto opened = openTail (file);
    offset = opened.isOpen() ? opened.size() : 0;
    followed = opened.identity();
    skipping = false;
    skipped = 0;
}

void EventTail::restart()
{
    offset = 0;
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
    auto in = openTail (file);
    if (! in.isOpen())
    {
        batch.refusal = in.refusal();
        if (in.isMissing())
        {
            // Gone: whatever appears under the name later is read from its start.
            restart();
            followed = {};
        }
        return batch;
    }

    if (in.identity() != followed)
    {
        if (followed.known())
            restart(); // another file was renamed over the name
        followed = in.identity();
    }
    const auto size = in.size();
    if (size < offset)
        restart(); // truncated
    if (offset >= size)
        return batch;

    const auto want = std::min (size - offset, maxBytesPerCall);
    buffer.resize ((size_t) want);
    const auto got = in.readAt (offset, buffer.data(), want);
    if (got <= 0)
        return batch; // tried again on the next call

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
