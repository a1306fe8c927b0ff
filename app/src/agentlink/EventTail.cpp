#include "agentlink/EventTail.h"
#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace mivodaw
{
namespace
{
base::ProducerFile openTail (const juce::File& file)
{
    return base::ProducerFile::open (file, file.getParentDirectory(), std::numeric_limits<juce::int64>::max());
}

// The modification time of a status, in nanoseconds.
juce::int64 changeNs (const struct stat& st)
{
    return (juce::int64) st.st_mtim.tv_sec * 1000000000 + (juce::int64) st.st_mtim.tv_nsec;
}
} // namespace

void EventTail::placeAtEnd (const juce::File& eventsFile)
{
    file = eventsFile;
    auto opened = openTail (file);
    offset = opened.isOpen() ? opened.size() : 0;
    followed = opened.identity();
    skipping = false;
    skipped = 0;
    fingerprint.clear();
    seenChangeNs = -1;
    head.clear();
    if (offset > 0)
    {
        std::string last ((size_t) std::min<juce::int64> (offset, (juce::int64) fingerprintBytes), '\0');
        if (opened.readAt (offset - (juce::int64) last.size(), last.data(), (juce::int64) last.size()) == (juce::int64) last.size())
            fingerprint = std::move (last);
        rememberHead (opened);
    }
}

void EventTail::restart()
{
    offset = 0;
    skipping = false;
    skipped = 0;
    fingerprint.clear();
    head.clear();
}

void EventTail::rememberHead (base::ProducerFile& in)
{
    const auto want = (size_t) std::min<juce::int64> (offset, (juce::int64) fingerprintBytes);
    if (head.size() >= want)
        return;
    std::string first (want, '\0');
    if (in.readAt (0, first.data(), (juce::int64) want) == (juce::int64) want)
        head = std::move (first);
}

void EventTail::remember (const char* bytes, size_t count)
{
    if (count >= fingerprintBytes)
    {
        fingerprint.assign (bytes + count - fingerprintBytes, fingerprintBytes);
        return;
    }
    fingerprint.append (bytes, count);
    if (fingerprint.size() > fingerprintBytes)
        fingerprint.erase (0, fingerprint.size() - fingerprintBytes);
}

bool EventTail::stillTheFileRead (base::ProducerFile& in)
{
    if (in.size() < offset)
        return true; // a shorter file is caught as truncated
    const auto holds = [&in] (juce::int64 at, const std::string& bytes)
    {
        if (bytes.empty())
            return true;
        std::string there (bytes.size(), '\0');
        const auto got = in.readAt (at, there.data(), (juce::int64) there.size());
        return got != (juce::int64) there.size() || there == bytes;
    };
    return holds (0, head) && (offset < (juce::int64) fingerprint.size() || holds (offset - (juce::int64) fingerprint.size(), fingerprint));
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
    // The cheap change check of every poll, one status call on the name and
    // no allocation: while nothing is there, or the name still holds the
    // file followed and it is no longer than what has been read, there is
    // nothing to read and nothing is opened.
    struct stat st {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &st) != 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
        {
            if (followed.known())
            {
                restart();
                followed = {};
            }
            return batch;
        }
    }
    else if (S_ISREG (st.st_mode) && ! skipping && followed.known()
             && followed == base::ProducerFile::Identity { st.st_dev, st.st_ino } && (juce::int64) st.st_size == offset
             && changeNs (st) == seenChangeNs)
    {
        return batch;
    }
    const auto changedAt = changeNs (st);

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
    if (size < offset || ! stillTheFileRead (in))
        restart(); // truncated, or cut and written again in place
    seenChangeNs = changedAt;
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
            remember (begin, (size_t) got);
            batch.more = offset < size;
            return batch;
        }
        skipped += nl - begin;
        offset += nl + 1 - begin;
        remember (begin, (size_t) (nl + 1 - begin));
        batch.refusedLineBytes = skipped;
        skipping = false;
        skipped = 0;
        batch.more = offset < size;
        return batch;
    }

    const char* stop = splitLines (begin, end, maxLinesPerCall, batch.lines);
    offset += stop - begin;
    remember (begin, (size_t) (stop - begin));
    rememberHead (in);

    if (batch.lines.empty() && got > maxLineBytes)
    {
        // No line ends within the limit: this one is refused.
        skipping = true;
        skipped = got;
        offset += got;
        remember (begin, (size_t) got);
    }

    batch.more = offset < size;
    return batch;
}
} // namespace mivodaw
