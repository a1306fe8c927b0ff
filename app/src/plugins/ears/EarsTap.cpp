/*
 * Carries the master audio from the audio thread to a background thread that measures it, logs it
 * and can save it as a WAV file. pushBlock writes interleaved stereo to a ring, and each cycle of
 * the consumer drains that ring into a 60 second room log and into measureEars. Only the consumer
 * touches the room log while it runs, so deinitialise stops the thread before it drains the
 * remainder itself. Dump requests cross over through a lock and a flag, and their outcome comes
 * back in dumpStatus.
 */
#include "EarsTap.h"
#include "base/RootWrites.h"
#include "base/Threads.h"
#include "base/Env.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <cstdio>

namespace mivodaw::plugins
{
// Reads leading digits and ignores what follows, so " 250ms" gives 250. A negative number or a
// text without digits gives 0, and "99999" is limited to 20000.
int parseEarsStall (const juce::String& text)
{
    const auto t = text.trimStart();
    int i = 0;
    if (t[0] == '-' || t[0] == '+')
        ++i;
    long long v = 0;
    bool any = false;
    for (; i < t.length() && juce::CharacterFunctions::isDigit (t[i]); ++i)
    {
        any = true;
        // Capped at each digit, so even a very long number cannot overflow before the final limit
        // is applied.
        v = std::min<long long> (v * 10 + (t[i] - '0'), 1000000);
    }
    if (! any)
        return 0;
    if (t[0] == '-')
        v = -v;
    return static_cast<int> (juce::jlimit<long long> (0, 20000, v));
}

EarsTap::EarsTap() : juce::Thread ("mivodaw-ears"), ringData (static_cast<size_t> (ringCapacity), 0.0f)
{
    statsSource = [] { return EarsDeviceStats {}; };
}

EarsTap::~EarsTap() { stopThread (20000); }

void EarsTap::setStatsSource (std::function<EarsDeviceStats()> source)
{
    // An empty function is replaced by one returning default stats, because runCycle calls
    // statsSource without testing it.
    statsSource = source ? std::move (source) : [] { return EarsDeviceStats {}; };
}

void EarsTap::initialise (double rate, bool startConsumer)
{
    sampleRate.store (rate);
    // A thread stopped by force may have left the room log and the ring half updated, so both
    // start afresh. With roomRate at 0 the next append sees a new rate and allocates the log
    // again.
    if (consumerKilled)
    {
        consumerKilled = false;
        roomLog.clear();
        roomLog.shrink_to_fit();
        roomWriteIndex = 0;
        roomRate = 0.0;
        roomValid.store (0);
        ringFifo.reset();
    }
    if (base::envIsSet ("MIVODAW_EARS_STALL_MS"))
        stallMs = parseEarsStall (juce::String::fromUTF8 (base::envValue ("MIVODAW_EARS_STALL_MS").c_str()));
    debug = base::envIsSet ("MIVODAW_EARS_DEBUG");
    lineLog.setFile (resolveEarsFolder (projectRoot).getChildFile ("ears.jsonl"));

    // The settings above come first, so a newly started consumer finds its log file and stall time
    // in place.
    if (startConsumer && ! isThreadRunning())
        startThread (juce::Thread::Priority::background);
    if (debug)
        std::fprintf (stderr, "[ears] tap up fs=%.0f ring=%d -> %s\n", rate, ringCapacity,
                      lineLog.getFile().getFullPathName().toRawUTF8());
}

void EarsTap::deinitialise()
{
    // A false result means the thread did not end in time and was killed. Its data is then left
    // alone until initialise resets it.
    if (! stopThread (20000))
    {
        consumerKilled = true;
        if (debug)
            std::fprintf (stderr, "[ears] consumer killed by force at deinitialise - fold skipped\n");
        return;
    }
    // With the consumer gone, this thread may read the ring. What was pushed since the last cycle
    // goes into the room log, so a dump below includes the very end.
    std::vector<float> rest;
    drainRing (rest);
    const double rate = sampleRate.load();
    if (rate > 0.0 && ! rest.empty())
        appendToRoomLog (rest.data(), rest.size(), rate);
    if (base::envIsSet ("MIVODAW_ROOMLOG_DUMP") && roomValid.load() > 0)
        dumpRoomLog (juce::File (juce::String::fromUTF8 (base::envValue ("MIVODAW_ROOMLOG_DUMP").c_str())), 60.0);
}

void EarsTap::requestDump (const juce::File& file, double seconds)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    {
        const juce::ScopedLock lock (dumpLock);
        dumpFile = file;
        dumpSeconds = seconds;
    }
    // The status is set before the flag. The other way round, a quick consumer could store its
    // result and then have it overwritten by 1.
    dumpStatus.store (1);
    dumpRequested.store (true);
    // Ends the consumer's wait early, so the dump need not sit out the rest of the 100 ms.
    notify();
}

void EarsTap::pushBlock (const juce::AudioBuffer<float>& buffer, int start, int n, bool isPlaying, double seconds,
                         double beats) noexcept
{
    if (n <= 0 || buffer.getNumChannels() < 1)
        return;
    playing.store (isPlaying, std::memory_order_relaxed);
    editSeconds.store (seconds, std::memory_order_relaxed);
    editBeats.store (beats, std::memory_order_relaxed);

    int start1, size1, start2, size2;
    ringFifo.prepareToWrite (2 * n, start1, size1, start2, size2);
    // When the ring is short of space only whole frames that fit are stored and the rest of the
    // block is dropped. With room for 100 floats and n = 64, 50 frames go in and 14 are lost, but
    // left and right stay paired.
    const int frames = (size1 + size2) / 2;
    if (frames < 1)
    {
        ringFifo.finishedWrite (0);
        return;
    }
    const float* left = buffer.getReadPointer (0, start);
    const float* right = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0, start);
    int pos = start1, left1 = size1;
    for (int j = 0; j < frames; ++j)
    {
        for (int side = 0; side < 2; ++side)
        {
            // The free space may be in two parts, at the end and at the start of the ring. The
            // check is made per float, so a frame may straddle the two.
            if (left1 == 0)
            {
                pos = start2;
                left1 = size2;
            }
            ringData[static_cast<size_t> (pos++)] = side == 0 ? left[j] : right[j];
            --left1;
        }
    }
    // Makes the floats visible to the consumer, so it comes after they are all written.
    ringFifo.finishedWrite (2 * frames);
    // A second position, for readNewest, which does not take anything from the fifo. The remainder
    // turns a position just past the end into 0.
    writeHead.store (pos % ringCapacity, std::memory_order_release);
}

void EarsTap::readNewest (float* out, int floats) const noexcept
{
    floats = juce::jlimit (0, ringCapacity, floats);
    const int head = writeHead.load (std::memory_order_acquire);
    // Adding the capacity keeps the index from going negative: with head 2 and 6 floats wanted,
    // the first index is ringCapacity - 4. Slots not written yet read as 0.
    for (int i = 0; i < floats; ++i)
        out[i] = ringData[static_cast<size_t> ((head - floats + i + ringCapacity) % ringCapacity)];
}

void EarsTap::drainRing (std::vector<float>& into)
{
    into.clear();
    int start1, size1, start2, size2;
    ringFifo.prepareToRead (ringFifo.getNumReady(), start1, size1, start2, size2);
    // The ready data may wrap, so the part up to the end of the ring is copied before the part
    // from its start. The second size is 0 when there is no wrap.
    into.insert (into.end(), ringData.begin() + start1, ringData.begin() + start1 + size1);
    into.insert (into.end(), ringData.begin() + start2, ringData.begin() + start2 + size2);
    ringFifo.finishedRead (size1 + size2);
}

void EarsTap::appendToRoomLog (const float* data, size_t count, double rate)
{
    // Audio of two rates cannot share one log, so a change drops the old content. At 48000 Hz the
    // log holds 2 * 60 * 48000 = 5760000 floats.
    if (rate != roomRate)
    {
        roomRate = rate;
        roomLog.assign (2 * static_cast<size_t> (std::floor (60.0 * rate)), 0.0f);
        roomWriteIndex = 0;
        roomValid.store (0);
    }
    if (roomLog.empty())
        return;
    for (size_t i = 0; i < count; ++i)
    {
        roomLog[roomWriteIndex] = data[i];
        roomWriteIndex = (roomWriteIndex + 1) % roomLog.size();
    }
    // Counts the floats that hold real audio, up to the size of the log. A dump uses it to leave
    // out the part never written.
    roomValid.store (std::min<std::int64_t> (static_cast<std::int64_t> (roomLog.size()),
                                             roomValid.load() + static_cast<std::int64_t> (count)));
}

void EarsTap::run()
{
    // Reserves a full ring's worth, so the drains in each cycle do not have to allocate again.
    scratch.reserve (static_cast<size_t> (ringCapacity));
    // A new EarsBands has rate 0, so the first cycle with a known rate prepares the filters.
    bands = EarsBands();
    lastSilentMs = 0;
    debugCount = 0;
    while (! threadShouldExit())
    {
        wait (100);
        if (stallMs >= 1)
            juce::Thread::sleep (stallMs);
        if (threadShouldExit())
            break;
        runCycle (juce::Time::currentTimeMillis());
    }
}

void EarsTap::runCycle (juce::int64 nowMs)
{
    const double rate = sampleRate.load();
    // The filters are rebuilt only when the rate changes, since prepare also clears the state that
    // joins one cycle to the next.
    if (rate != bands.getRate() && rate > 0.0)
        bands.prepare (rate);

    // Drained even when the rate is still unknown, so the ring does not fill up. The audio then
    // skips the room log.
    drainRing (scratch);
    if (rate > 0.0 && ! scratch.empty())
        appendToRoomLog (scratch.data(), scratch.size(), rate);

    // exchange takes the request and clears it in one step, so a request made during the dump is
    // kept for the next cycle. Coming after the drain, the dump includes the newest audio.
    if (dumpRequested.exchange (false))
    {
        juce::File file;
        double seconds;
        {
            const juce::ScopedLock lock (dumpLock);
            file = dumpFile;
            seconds = dumpSeconds;
        }
        dumpRoomLog (file, seconds);
    }

    const auto stats = statsSource();
    const double wall = static_cast<double> (nowMs) / 1000.0;
    // Fewer than two stereo frames count as no audio. Such cycles write a line at most once a
    // second, with default levels and playing set to false.
    if (scratch.size() < 4)
    {
        if (nowMs - lastSilentMs < 1000)
            return;
        lineLog.append (formatEarsLine (wall, editBeats.load(), editSeconds.load(), false, EarsLevels {}, stats.xruns, stats.cpu));
        lastSilentMs = nowMs;
        return;
    }

    const auto levels = measureEars (scratch.data(), static_cast<int> (scratch.size() / 2), bands);
    const bool isPlaying = playing.load();
    lineLog.append (formatEarsLine (wall, editBeats.load(), editSeconds.load(), isPlaying, levels, stats.xruns, stats.cpu));
    // Prints after every tenth measured cycle. Cycles without audio return earlier and do not
    // count.
    if (debug && ++debugCount >= 10)
    {
        debugCount = 0;
        std::fprintf (stderr, "[ears] beat=%.1f rms=%.1f peak=%.1f bands=%.0f/%.0f/%.0f/%.0f playing=%d\n", editBeats.load(),
                      (levels.rmsDb[0] + levels.rmsDb[1]) / 2.0, std::max (levels.peakDb[0], levels.peakDb[1]),
                      levels.bandsDb[0], levels.bandsDb[1], levels.bandsDb[2], levels.bandsDb[3], isPlaying ? 1 : 0);
    }
}

// Runs on the consumer thread, or in deinitialise once that thread has ended, so the room log
// needs no lock.
void EarsTap::dumpRoomLog (const juce::File& file, double seconds)
{
    const auto size = static_cast<std::int64_t> (roomLog.size());
    const std::int64_t available = std::min (roomValid.load(), size);
    // The length is held between 1 and 60 seconds, so 0.2 becomes 1 and 90 becomes 60. Two floats
    // make a frame.
    const std::int64_t wanted = 2 * static_cast<std::int64_t> (std::floor (juce::jlimit (1.0, 60.0, seconds) * roomRate));
    // Clearing the lowest bit keeps the count even, so the copy starts on a left sample.
    const std::int64_t n = std::min (available, wanted) & ~static_cast<std::int64_t> (1);
    const int frames = static_cast<int> (n / 2);
    bool ok = false;
    // A takes folder linked out of the project root is not written through.
    if (n > 3 && roomRate > 0.0 && base::makeFolderInRoot (file.getParentDirectory()) && base::rootWriteRefusal (file).isEmpty())
    {
        juce::AudioBuffer<float> buffer (2, frames);
        // Steps back n floats from the write position. With size 5760000, n 960000 and a write
        // index of 100000, reading starts at 4900000 and wraps to 0 on the way.
        std::int64_t pos = (static_cast<std::int64_t> (roomWriteIndex) + size - n) % size;
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < 2; ++c)
            {
                buffer.setSample (c, f, roomLog[static_cast<size_t> (pos)]);
                pos = (pos + 1) % size;
            }
        // A FileOutputStream on an existing file continues at its end, so an earlier dump has to
        // be removed first.
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file, 32768);
        if (stream->openedOk())
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), roomRate, 2, 24, {}, 0));
            // Without a writer the stream still belongs to the unique_ptr, which closes it.
            if (writer != nullptr)
            {
                stream.release(); // the writer owns the stream now
                ok = writer->writeFromAudioSampleBuffer (buffer, 0, frames);
                // Destroying the writer completes the WAV header and closes the file, so it must
                // happen before the status reports success.
                writer.reset();
            }
        }
    }
    // 2 means the file was written. 3 covers every other outcome, including an empty room log and
    // a refused folder.
    dumpStatus.store (ok ? 2 : 3);
    if (debug)
        std::fprintf (stderr, "[ears] room log dump %s: %d frames @ %.0f -> %s\n", ok ? "ok" : "FAILED", frames, roomRate,
                      file.getFullPathName().toRawUTF8());
}
} // namespace mivodaw::plugins
