/*
 * Serves frames of one audio file to the audio thread out of memory that the disk thread fills.
 * The disk thread calls serviceBackgroundIO, which opens the file or its resampled copy, loads the
 * heads and then tops up the ring one chunk at a time. read copies from the heads first and the
 * ring second, then stores in wanted the frame it expects next, and fillRing follows that value.
 * The state guards the heads, while the window bounds and the generation guard the ring. The state
 * leaves loading once, for ready or failed, and stays there.
 */
#include "BufferedAudioStream.h"
#include <cmath>
#include <thread>

namespace mivodaw::audio
{
namespace
{
constexpr int fillChunk = 8192;
} // namespace

BufferedAudioStream::BufferedAudioStream (AudioFileManager& fm, const Options& o)
    : files (fm), io (fm.getBackgroundIO()), options (o)
{
    wanted.store (options.heads[0].start);

    // A file at another rate plays from a resampled copy, asked for here (on
    // the message thread) so that the disk thread only has to wait for it.
    const auto info = files.getInfo (options.file);

    if (info.isValid && std::abs (info.sampleRate - options.sampleRate) >= 0.5)
        proxy = files.getProxy (options.file, options.sampleRate, options.quality);

    // Comes last: from here on the disk thread may call serviceBackgroundIO, which uses the proxy
    // and the wanted frame set above.
    io.addClient (this);
}

BufferedAudioStream::~BufferedAudioStream()
{
    // Must run before any member is destroyed, as the disk thread may be inside open or fillRing
    // until this returns.
    io.removeClient (this);
}

juce::String BufferedAudioStream::getError() const
{
    return getState() == State::failed ? error : juce::String();
}

void BufferedAudioStream::fail (const juce::String& message)
{
    // The message is written before the release store, so a thread that sees failed in getError
    // also sees the whole string.
    error = message;
    state.store (State::failed, std::memory_order_release);
}

//==============================================================================
bool BufferedAudioStream::open()
{
    if (! options.file.existsAsFile())
    {
        fail ("audio file not found: " + options.file.getFullPathName());
        return false;
    }

    if (reader == nullptr)
    {
        auto direct = files.createReader (options.file);

        if (direct == nullptr || direct->sampleRate <= 0.0)
        {
            fail ("cannot read the audio file " + options.file.getFullPathName());
            return false;
        }

        // The same half-hertz tolerance as in the constructor, so a file that asked for no proxy
        // there is read directly here.
        if (std::abs (direct->sampleRate - options.sampleRate) < 0.5)
        {
            reader = std::move (direct);
        }
        else
        {
            direct.reset();

            if (proxy == nullptr)
            {
                fail ("the audio file changed while it was being opened: " + options.file.getFullPathName());
                return false;
            }

            // Not a failure: the state stays loading, and a later pass of the disk thread calls
            // open again.
            if (proxy->getState() == AudioProxy::State::pending)
                return false;

            if (proxy->getState() == AudioProxy::State::failed)
            {
                fail (proxy->getError());
                return false;
            }

            reader = files.createReader (proxy->getProxyFile());

            if (reader == nullptr)
            {
                fail ("cannot read the resampled copy of " + options.file.getFullPathName());
                return false;
            }
        }
    }

    const auto len = reader->lengthInSamples;
    const int channels = juce::jlimit (1, 2, (int) reader->numChannels);
    readScratch.setSize (channels, fillChunk);

    // The heads, loaded for good.
    for (size_t i = 0; i < heads.size(); ++i)
    {
        auto r = options.heads[i];
        // Heads are trimmed to the file. With 1000 frames, a head of 300 at 900 becomes 100 at
        // 900, and one starting at 5000 ends up with length 0, which every later search skips.
        r.start = juce::jlimit ((juce::int64) 0, len, r.start);
        r.length = (int) juce::jlimit ((juce::int64) 0, len - r.start, (juce::int64) juce::jmax (0, r.length));
        heads[i] = r;

        if (r.length > 0)
        {
            headBuffers[i].setSize (channels, r.length);
            headBuffers[i].clear();
            reader->read (&headBuffers[i], 0, r.length, r.start, true, channels > 1);
        }
    }

    numChannels.store (channels, std::memory_order_release);
    length.store (len, std::memory_order_release);
    // Stored after the heads, length and channel count, so a thread that sees ready can read them
    // without a lock. They do not change again.
    state.store (State::ready, std::memory_order_release);
    return true;
}

bool BufferedAudioStream::fillRing()
{
    const auto len = length.load (std::memory_order_relaxed);
    auto target = wanted.load (std::memory_order_acquire);

    // Inside a head the ring prepares what comes after it.
    for (auto& h : heads)
        if (h.length > 0 && target >= h.start && target < h.start + h.length)
            target = h.start + h.length;

    // The ring is only needed once playback has started reading.
    if (target >= len || target < 0 || ! consumerActive.load (std::memory_order_acquire))
        return false;

    // The ring holds at least 16384 frames even if ringFrames is smaller, so slots are worked out
    // from its real size. The flag is set only after the buffer is sized, because readRing tests
    // it before touching the ring.
    if (! ringAllocated.load (std::memory_order_acquire))
    {
        ring.setSize (juce::jmax (1, numChannels.load()), juce::jmax (fillChunk * 2, options.ringFrames));
        ring.clear();
        ringAllocated.store (true, std::memory_order_release);
    }

    const int capacity = ring.getNumSamples();
    auto ws = windowStart.load (std::memory_order_relaxed);
    auto we = windowEnd.load (std::memory_order_relaxed);

    // A target equal to the window's end is no jump: the next chunk simply follows on. Otherwise
    // the generation is odd while the two bounds change and has moved on by 2 afterwards, so
    // readRing rejects a copy that overlapped the reset.
    if (target < ws || target > we)
    {
        // Jump: the window starts again at the target.
        const auto g = generation.load (std::memory_order_relaxed);
        generation.store (g + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        windowStart.store (target, std::memory_order_relaxed);
        windowEnd.store (target, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        generation.store (g + 2, std::memory_order_release);
        ws = we = target;
    }
    else if (target > ws)
    {
        // The audio thread has moved on: free the slots behind it before
        // writing over them.
        windowStart.store (target, std::memory_order_seq_cst);
        ws = target;
    }

    // With 65536 slots and a window of 0 to 65536, a target of 10000 frees 10000 slots. The next
    // 8192 frames then go to slots 0 to 8191, whose old frames are already outside the window.
    const int room = capacity - (int) (we - ws);

    // Less than half a chunk of room is left for later, which avoids many tiny file reads.
    if (room < fillChunk / 2 || we >= len)
        return false;

    const int n = (int) juce::jmin ((juce::int64) juce::jmin (room, fillChunk), len - we);
    const int channels = readScratch.getNumChannels();
    readScratch.clear();
    reader->read (&readScratch, 0, n, we, true, channels > 1);

    const int slot = (int) (we % capacity);
    // A chunk may run over the end of the ring: 8192 frames from slot 60000 of 65536 put 5536 at
    // the end and 2656 at slot 0.
    const int first = juce::jmin (n, capacity - slot);

    for (int ch = 0; ch < channels; ++ch)
    {
        ring.copyFrom (ch, slot, readScratch, ch, 0, first);

        if (n > first)
            ring.copyFrom (ch, 0, readScratch, ch, first, n - first);
    }

    // The window grows only after the samples are in place, so a reader that sees the new end
    // finds them there.
    windowEnd.store (we + n, std::memory_order_release);
    return we + n < len && room - n >= fillChunk / 2;
}

bool BufferedAudioStream::serviceBackgroundIO()
{
    switch (getState())
    {
        // A pending proxy makes open answer false, so the disk thread can sleep between tries
        // instead of spinning. Once the file is open, the same call goes on to the ring.
        case State::loading: return open() && fillRing();
        case State::ready:   return fillRing();
        case State::failed:  return false;
    }

    return false;
}

//==============================================================================
void BufferedAudioStream::request (juce::int64 frame) noexcept
{
    wanted.store (frame, std::memory_order_release);
    io.wake();
}

void BufferedAudioStream::prefetch (juce::int64 frame) noexcept
{
    if (! consumerActive.load (std::memory_order_relaxed))
        consumerActive.store (true, std::memory_order_release);

    wanted.store (frame, std::memory_order_release);
    const auto ws = windowStart.load (std::memory_order_relaxed), we = windowEnd.load (std::memory_order_relaxed);

    // Wakes the disk thread only if the frame is outside the window or under half of ringFrames is
    // loaded beyond it, so most calls on a full ring cost a few atomic loads.
    if (frame < ws || frame > we || we - frame < options.ringFrames / 2)
        io.wake();
}

bool BufferedAudioStream::readHeads (juce::int64& cur, juce::int64 end, float* const* dest, int numDest, juce::int64 destOffset) noexcept
{
    for (size_t i = 0; i < heads.size(); ++i)
    {
        const auto& h = heads[i];

        if (h.length > 0 && cur >= h.start && cur < h.start + h.length)
        {
            // Copies from one head at most and moves cur past what it copied; read calls again for
            // the rest. destOffset is the frame that belongs at dest[ch][0].
            const int n = (int) (juce::jmin (end, h.start + h.length) - cur);
            const auto& b = headBuffers[i];

            for (int ch = 0; ch < numDest; ++ch)
                juce::FloatVectorOperations::copy (dest[ch] + (cur - destOffset),
                                                   b.getReadPointer (juce::jmin (ch, b.getNumChannels() - 1), (int) (cur - h.start)), n);

            cur += n;
            return true;
        }
    }

    return false;
}

bool BufferedAudioStream::readRing (juce::int64 start, int num, float* const* dest, int numDest, int destOffset) noexcept
{
    if (! ringAllocated.load (std::memory_order_acquire))
        return false;

    const auto g1 = generation.load (std::memory_order_acquire);

    if ((g1 & 1) != 0)
        return false;

    const auto ws = windowStart.load (std::memory_order_acquire);
    const auto we = windowEnd.load (std::memory_order_acquire);

    // All or nothing: if one frame is missing, nothing is copied.
    if (start < ws || start + num > we)
        return false;

    const int capacity = ring.getNumSamples();
    const int slot = (int) (start % capacity);
    const int first = juce::jmin (num, capacity - slot);
    const int channels = ring.getNumChannels();

    for (int ch = 0; ch < numDest; ++ch)
    {
        const int src = juce::jmin (ch, channels - 1);
        juce::FloatVectorOperations::copy (dest[ch] + destOffset, ring.getReadPointer (src, slot), first);

        if (num > first)
            juce::FloatVectorOperations::copy (dest[ch] + destOffset + first, ring.getReadPointer (src, 0), num - first);
    }

    std::atomic_thread_fence (std::memory_order_acquire);
    // Checked after the copy, since the disk thread may have reused the slots meanwhile. On false
    // the destination can hold wrong samples, so the caller must clear it or read again.
    return generation.load (std::memory_order_relaxed) == g1 && windowStart.load (std::memory_order_relaxed) <= start;
}

bool BufferedAudioStream::read (juce::int64 start, int num, float* const* dest, int numDest, bool wait) noexcept
{
    if (num <= 0)
        return true;

    if (! consumerActive.load (std::memory_order_relaxed))
        consumerActive.store (true, std::memory_order_release);

    auto zero = [&] (juce::int64 from, juce::int64 to)
    {
        if (to > from)
            for (int ch = 0; ch < numDest; ++ch)
                juce::FloatVectorOperations::clear (dest[ch] + (from - start), (int) (to - from));
    };

    if (wait)
    {
        while (getState() == State::loading)
        {
            io.wake();
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    if (getState() != State::ready)
    {
        zero (start, start + num);
        return getState() == State::failed; // a failed stream stays silent
    }

    const auto len = getLength();
    // Reading 512 frames from -100 gives 100 frames of silence and then the file from frame 0. A
    // range wholly outside the file makes inStart equal inEnd, so the loop is skipped and
    // everything is cleared.
    const auto end = start + num;
    // The part of [start, end) inside the file; the rest is silence.
    const auto inStart = juce::jlimit (start, end, (juce::int64) 0);
    const auto inEnd = juce::jlimit (inStart, end, len);

    zero (start, inStart);
    zero (inEnd, end);

    bool complete = true;
    auto cur = inStart;

    while (cur < inEnd)
    {
        if (readHeads (cur, inEnd, dest, numDest, start))
            continue;

        // From the ring, up to the next head (which may hold the rest).
        auto segmentEnd = inEnd;

        // With a head at 5000, a read of 512 frames from 4900 takes 100 from the ring and 412 from
        // the head, so the ring need not hold what the head has.
        for (auto& h : heads)
            if (h.length > 0 && h.start > cur && h.start < segmentEnd)
                segmentEnd = h.start;

        const int n = (int) (segmentEnd - cur);

        if (readRing (cur, n, dest, numDest, (int) (cur - start)))
        {
            cur += n;
            continue;
        }

        if (wait)
        {
            request (cur);
            std::this_thread::sleep_for (std::chrono::microseconds (100));
            continue;
        }

        // Only this segment goes silent; a head after it still plays. The request stands, because
        // wanted is not overwritten below when the read is incomplete.
        zero (cur, segmentEnd);
        request (cur);
        complete = false;
        cur = segmentEnd;
    }

    if (complete)
    {
        // Tells fillRing that the slots behind inEnd can be reused. While playback is still inside
        // a head this also gets the ring started, since an empty window counts as running low.
        wanted.store (inEnd, std::memory_order_release);

        // Wake the disk thread only when the ring runs low.
        const auto we = windowEnd.load (std::memory_order_relaxed);

        if (inEnd < len && we - inEnd < options.ringFrames / 2)
            io.wake();
    }

    return complete;
}
} // namespace mivodaw::audio
