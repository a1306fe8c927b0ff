// The producer's songs: a small one is read where it is asked for, a larger
// one on a worker whose song comes back through the message thread; a newer
// read wins over one still on the worker, and a reader that is gone gets
// nothing back.
#include "TestSupport.h"
#include "song/SongFile.h"
#include "studio/ProducerSongs.h"
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
juce::String songText (int notes, double bpm)
{
    std::string s = "{\"bpm\": " + std::to_string (bpm) + ", \"tracks\": [{\"name\": \"Keys\", \"notes\": [";
    for (int i = 0; i < notes; ++i)
        s += (i > 0 ? ",\n" : "") + std::string ("{\"start\": ") + std::to_string (i * 0.25) + ", \"len\": 0.25, \"pitch\": 60, \"vel\": 0.8}";
    return juce::String::fromUTF8 ((s + "]}]}").c_str());
}

// A reader whose worker is a real thread and whose posts wait in a queue
// the test runs, as the message thread would.
struct QueuedReader
{
    ProducerSongReader reader;
    std::vector<std::function<void()>> posted;
    std::mutex lock;
    std::vector<std::thread> workers;
    std::thread::id workerThread;

    QueuedReader()
    {
        reader.launch = [this] (ProducerSongReader::Job job) {
            workers.emplace_back ([this, job = std::move (job)] {
                workerThread = std::this_thread::get_id();
                job();
            });
        };
        reader.post = [this] (ProducerSongReader::Job job) {
            std::lock_guard<std::mutex> g (lock);
            posted.push_back (std::move (job));
        };
    }

    // Waits for the workers, then runs what they posted.
    void deliver()
    {
        for (auto& w : workers)
            w.join();
        workers.clear();
        std::vector<std::function<void()>> jobs;
        {
            std::lock_guard<std::mutex> g (lock);
            jobs.swap (posted);
        }
        for (auto& j : jobs)
            j();
    }
};
} // namespace

TEST (ProducerSongs, SmallAtOnceLargeOnAWorkerAndTheNewestReadWins)
{
    const auto songs = test::makeTempFolder ("producer_songs").getChildFile ("songs");
    songs.createDirectory();
    const auto small = songs.getChildFile ("_prop_small.json");
    small.replaceWithText (songText (4, 101));
    const auto large = songs.getChildFile ("_prop_large.json");
    large.replaceWithText (songText (40000, 131));
    ASSERT_GT (large.getSize(), inlineParseBytes);

    QueuedReader q;
    std::vector<ProducerSong> results;
    const auto keep = [&results] (ProducerSong r) { results.push_back (std::move (r)); };

    // Small: the song now, no worker.
    auto now = q.reader.read (small, songs, maxTakeBytes, keep);
    ASSERT_TRUE (now.has_value());
    EXPECT_TRUE (now->ok);
    EXPECT_EQ (now->song.bpm, 101.0);
    EXPECT_TRUE (q.workers.empty());

    // Large: read on the worker, handed back through the queue.
    EXPECT_FALSE (q.reader.read (large, songs, maxTakeBytes, keep).has_value());
    EXPECT_TRUE (q.reader.reading());
    q.deliver();
    EXPECT_NE (q.workerThread, std::this_thread::get_id());
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].ok);
    EXPECT_EQ (results[0].song.tracks[0].notes.size(), 40000u);
    EXPECT_FALSE (q.reader.reading());

    // Two large reads in a row: only the newer comes back.
    results.clear();
    const auto newer = songs.getChildFile ("_prop_newer.json");
    newer.replaceWithText (songText (40000, 97));
    EXPECT_FALSE (q.reader.read (large, songs, maxTakeBytes, keep).has_value());
    EXPECT_FALSE (q.reader.read (newer, songs, maxTakeBytes, keep).has_value());
    q.deliver();
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].song.bpm, 97.0);

    // A large file over the preview's limit is refused at once, on this thread.
    auto refused = q.reader.read (large, songs, large.getSize() - 1, keep);
    ASSERT_TRUE (refused.has_value());
    EXPECT_TRUE (refused->refused);
    EXPECT_TRUE (refused->refusal.startsWith ("songs/_prop_large.json is ")) << refused->refusal;

    // A reader that is gone gets nothing back.
    results.clear();
    auto gone = std::make_unique<QueuedReader>();
    EXPECT_FALSE (gone->reader.read (large, songs, maxTakeBytes, keep).has_value());
    for (auto& w : gone->workers)
        w.join();
    gone->workers.clear();
    std::vector<std::function<void()>> leftover;
    leftover.swap (gone->posted);
    gone.reset();
    for (auto& j : leftover)
        j();
    EXPECT_TRUE (results.empty());
}
