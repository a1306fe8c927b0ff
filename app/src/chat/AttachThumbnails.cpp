/*
 * Runs one background worker that turns files into thumbnails and hands results back to the
 * message thread. A lookup that misses queues the file and wakes the worker, which decodes without
 * holding the lock and then posts the result; on arrival the key leaves the queued map and the
 * result enters the finished one. The mutex guards the job list, the running flag and the counter,
 * while both maps belong to the message thread.
 */
#include "chat/AttachThumbnails.h"
#include "base/ImageOpener.h"
#include "base/Threads.h"

// Held by shared_ptr so that a posted result can find out through a weak pointer whether it still
// exists; self is weak because a strong one would keep the object alive forever.
struct AttachThumbnails::Shared : juce::Thread
{
    explicit Shared (std::function<juce::Image (const juce::Image&)> make) : juce::Thread ("attach-thumbs"), makeThumbnail (std::move (make)) {}

    struct Job
    {
        juce::String key;
        juce::File file;
    };

    void run() override
    {
        while (! threadShouldExit())
        {
            Job job;
            {
                std::lock_guard<std::mutex> lock (mutex);
                if (! jobs.empty())
                {
                    job = std::move (jobs.front());
                    jobs.pop_front();
                    running = true;
                }
            }
            // An empty key means no job was taken: keyOf() always puts separators in a key.
            if (job.key.isEmpty())
            {
                // The event stays signalled until a wait consumes it, so a job queued just before
                // this line still wakes the worker.
                wake.wait (-1);
                continue;
            }

            Result result;
            const auto image = mivodaw::base::openImage (job.file, &result.refusal);
            if (image.isValid())
                result.thumbnail = makeThumbnail (image);
            {
                std::lock_guard<std::mutex> lock (mutex);
                running = false;
            }
            juce::MessageManager::callAsync ([weak = std::weak_ptr<Shared> (self), job, result]
            {
                if (auto s = weak.lock(); s != nullptr && s->owner != nullptr)
                    s->owner->deliver (job.key, job.file, result);
            });
        }
    }

    std::function<juce::Image (const juce::Image&)> makeThumbnail;
    std::mutex mutex;
    std::deque<Job> jobs;
    bool running = false;
    int started = 0;
    juce::WaitableEvent wake;
    std::weak_ptr<Shared> self;
    AttachThumbnails* owner = nullptr; // message thread only; null once the cache is gone
};

AttachThumbnails::AttachThumbnails (std::function<juce::Image (const juce::Image&)> makeThumbnail)
    : shared (std::make_shared<Shared> (std::move (makeThumbnail)))
{
    shared->self = shared;
    shared->owner = this;
}

AttachThumbnails::~AttachThumbnails()
{
    // Cleared first, so a result already posted finds no owner and is dropped. The exit flag must
    // precede the signal, or the worker could wake, miss it and sleep again.
    shared->owner = nullptr;
    shared->signalThreadShouldExit();
    shared->wake.signal();
    shared->stopThread (30000); // a decode cannot be cut short; the opener keeps it to 40 megapixels
}

juce::String AttachThumbnails::keyOf (const juce::File& f)
{
    return f.getFullPathName() + "|" + juce::String (f.getSize()) + "|" + juce::String (f.getLastModificationTime().toMilliseconds());
}

const AttachThumbnails::Result* AttachThumbnails::find (const juce::File& file)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto key = keyOf (file);
    if (const auto it = done.find (key); it != done.end())
        return &it->second;
    if (queued.count (key) == 0)
    {
        queued[key] = file;
        {
            std::lock_guard<std::mutex> lock (shared->mutex);
            shared->jobs.push_back ({ key, file });
            ++shared->started;
        }
        if (! shared->isThreadRunning())
            shared->startThread (juce::Thread::Priority::background);
        shared->wake.signal();
    }
    return nullptr;
}

void AttachThumbnails::deliver (const juce::String& key, const juce::File& file, Result result)
{
    queued.erase (key);
    const auto refusal = result.refusal;
    // The order is by arrival, not by use: result 257 drops the first. A pointer from find() to a
    // dropped entry dangles, so take what you need at once.
    if (done.count (key) == 0)
        doneOrder.push_back (key);
    done[key] = std::move (result);
    while (doneOrder.size() > kept)
    {
        done.erase (doneOrder.front());
        doneOrder.pop_front();
    }
    if (refusal.isNotEmpty() && onRefused)
        onRefused (file, refusal);
    if (onReady)
        onReady();
}

bool AttachThumbnails::busy() const
{
    std::lock_guard<std::mutex> lock (shared->mutex);
    return ! queued.empty() || ! shared->jobs.empty() || shared->running;
}

int AttachThumbnails::decodes() const
{
    std::lock_guard<std::mutex> lock (shared->mutex);
    return shared->started;
}
