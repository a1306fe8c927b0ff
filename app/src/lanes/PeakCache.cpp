/*
 * Reduces audio files to peak bins on a worker thread and keeps the results by path. peaksFor
 * either returns a stored entry whose stamp still matches or stores a new one and queues decode
 * for it. The result is posted to the message thread, where deliver fills the same shared entry
 * and repaints the components waiting on it. A shared flag, cleared by stop, makes jobs and posted
 * results end early.
 */
#include "lanes/PeakCache.h"
#include "base/AudioReaderGuard.h"
#include "base/Env.h"
#include "lanes/TrackLane.h"
#include <cstdio>

namespace mivodaw::lanes
{
JUCE_IMPLEMENT_SINGLETON (PeakCache)

// Shared with queued jobs and posted deliveries: false once the cache stopped.
struct PeakCache::Alive
{
    std::atomic<bool> on { true };
};

PeakCache::PeakCache() : alive (std::make_shared<Alive>())
{
    formats.registerBasicFormats();
}

PeakCache::~PeakCache()
{
    // The worker uses `formats` and `this`, so it has to end before the members are destroyed.
    stop();
    clearSingletonInstance();
}

void PeakCache::stop()
{
    // Cleared before the wait, so a running decode gives up at its next block and results already
    // posted are ignored.
    alive->on = false;
    pool.removeAllJobs (true, 10000);
}

juce::int64 PeakCache::stampOf (const juce::File& f)
{
    if (! f.existsAsFile())
        return -1;
    // Mixing in the size gives a new stamp to a file that grew or shrank while its modification
    // time stayed the same.
    return f.getLastModificationTime().toMilliseconds() ^ (f.getSize() << 20);
}

PeakCache::Decoded PeakCache::decode (const juce::File& file, juce::AudioFormatManager& formats,
                                      const std::function<bool()>& shouldStop)
{
    Decoded d;
    auto reader = base::openAudioReader (file, formats);
    if (reader == nullptr || reader->lengthInSamples <= 1 || reader->sampleRate <= 0.0)
        return d;
    const juce::int64 total = reader->lengthInSamples;
    d.bins.assign ((size_t) binCount, 0.0f);
    d.lengthSeconds = (double) total / reader->sampleRate;
    juce::AudioBuffer<float> block (1, blockSamples);
    for (juce::int64 pos = 0; pos < total; pos += blockSamples)
    {
        // Drops the bins gathered so far: the empty result has state -1, so partial peaks never
        // pass as finished.
        if (shouldStop && shouldStop())
            return {};
        const int n = (int) juce::jmin ((juce::int64) blockSamples, total - pos);
        // A read past the bytes that are there fills zeros: a file cut short is
        // drawn with the part it holds.
        reader->read (&block, 0, n, pos, true, false);
        const float* x = block.getReadPointer (0);
        for (int i = 0; i < n; ++i)
        {
            // Multiplied before dividing, in 64 bits: with 2048000 samples, sample 3000 lands in
            // bin 3000 * 1024 / 2048000 = 1. With fewer samples than bins some bins stay 0: of 512
            // samples, sample 3 goes to bin 6 and bin 7 gets none.
            const auto bin = (size_t) juce::jmin ((juce::int64) (binCount - 1), (pos + i) * binCount / total);
            d.bins[bin] = juce::jmax (d.bins[bin], std::abs (x[i]));
        }
    }
    d.state = 1;
    return d;
}

std::shared_ptr<Peaks> PeakCache::peaksFor (const juce::File& file, juce::Component* requester)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto stamp = stampOf (file);
    const auto path = file.getFullPathName();
    // A failed entry matches as well, so a file that failed is not tried again until its stamp
    // changes.
    if (auto it = entries.find (path); it != entries.end() && it->second->stamp == stamp)
    {
        if (it->second->state == 0 && requester != nullptr)
            it->second->waiters.emplace_back (requester);
        return it->second;
    }
    auto entry = std::make_shared<Peaks>();
    entry->stamp = stamp;
    // Replaces an outdated entry in the map only; its holders and a decode still under way keep
    // the old one alive through their own pointers.
    entries[path] = entry;
    if (stamp == -1)
    {
        entry->state = -1;
        return entry;
    }
    if (requester != nullptr)
        entry->waiters.emplace_back (requester);
    const bool proof = base::envIsSet ("MIVODAW_SNAP_WAVEPROOF");
    ++inFlight;
    // The job and the posted call own a share of the flag, so they can test it after the cache is
    // gone, before touching `this`.
    auto on = alive;
    pool.addJob ([this, on, entry, file, proof]() mutable {
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
        auto result = decode (file, formats, [job, on] { return ! on->on || (job != nullptr && job->shouldExit()); });
        if (! on->on || (job != nullptr && job->shouldExit()))
            return;
        const bool onMessage = juce::MessageManager::getInstance()->isThisTheMessageThread();
        if (proof)
        {
            std::printf ("[waves] decoded=%s ms=%.1f onMessageThread=%d ok=%d\n", file.getFileName().toRawUTF8(),
                         juce::Time::getMillisecondCounterHiRes() - t0, onMessage ? 1 : 0, result.state == 1 ? 1 : 0);
            std::fflush (stdout);
        }
        juce::MessageManager::callAsync ([this, on, entry, result = std::move (result), file, proof, onMessage]() mutable {
            if (! on->on)
                return;
            // Counted here and not in the job, because the counters are plain ints used on the
            // message thread.
            if (onMessage)
                ++onMessageThread;
            deliver (entry, std::move (result), file, proof);
        });
    });
    return entry;
}

void PeakCache::deliver (const std::shared_ptr<Peaks>& entry, Decoded result, const juce::File& file, bool proof)
{
    --inFlight;
    entry->bins = std::move (result.bins);
    entry->lengthSeconds = result.lengthSeconds;
    entry->state = result.state;
    if (proof)
    {
        std::printf ("[waves] wake=%s wakers=%d state=%d\n", file.getFileName().toRawUTF8(), (int) entry->waiters.size(),
                     entry->state);
        std::fflush (stdout);
    }
    // The entry is complete by now, so a repaint that asks peaksFor again finds it finished and
    // does not wait anew.
    auto waiters = std::move (entry->waiters);
    entry->waiters.clear();
    for (auto& w : waiters)
        if (auto* c = w.getComponent())
        {
            if (auto* lane = dynamic_cast<TrackLane*> (c))
                lane->pictureStale = true;
            c->repaint();
        }
}
} // namespace mivodaw::lanes
