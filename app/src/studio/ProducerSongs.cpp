/*
 * Opens a producer's file and turns its bytes into a song, either on the calling thread or, for a
 * large file, on a worker. Both ways share one routine, so failures are reported alike. The reader
 * opens the file on the message thread and hands just the reading and parsing to the worker, whose
 * result is posted back and checked against a generation counter before delivery.
 */
#include "studio/ProducerSongs.h"
#include "base/ProducerFile.h"
#include "base/Threads.h"
#include <juce_events/juce_events.h>
#include <thread>

namespace mivodaw::studio
{
namespace
{
// The song of an opened file (any thread).
void readOpened (base::ProducerFile& opened, const juce::String& label, ProducerSong& r)
{
    if (! opened.isOpen())
    {
        r.missing = opened.isMissing();
        r.refused = ! r.missing;
        r.refusal = opened.isMissing() ? label + " is missing" : opened.refusal();
        return;
    }
    juce::MemoryBlock bytes;
    if (! opened.readAll (bytes))
    {
        r.refused = true;
        r.refusal = opened.refusal();
        return;
    }
    juce::String why;
    // The song reader sets refused itself, so a failed parse with refused still false means the
    // bytes are not a song.
    r.ok = songFromBytes (bytes.getData(), bytes.getSize(), r.song, label, why, &r.refused);
    if (! r.ok)
        r.refusal = why;
}
} // namespace

ProducerSong readProducerSong (const juce::File& file, const juce::File& folder, juce::int64 maxBytes)
{
    auto opened = base::ProducerFile::open (file, folder, maxBytes);
    ProducerSong r;
    readOpened (opened, base::producerFileLabel (file), r);
    return r;
}

ProducerSongReader::ProducerSongReader() : alive (std::make_shared<int> (0))
{
    launch = [] (Job job) { std::thread (std::move (job)).detach(); };
    post = [] (Job job) { juce::MessageManager::callAsync (std::move (job)); };
}

ProducerSongReader::~ProducerSongReader() = default;

std::optional<ProducerSong> ProducerSongReader::read (const juce::File& file, const juce::File& folder, juce::int64 maxBytes,
                                                      std::function<void (ProducerSong)> done)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    // An inline read bumps this too, so a small file asked for later still displaces a large one
    // in progress.
    ++generation; // whatever was on the worker is stale now
    auto opened = std::make_shared<base::ProducerFile> (base::ProducerFile::open (file, folder, maxBytes));
    const auto label = base::producerFileLabel (file);
    if (! opened->isOpen() || opened->size() <= inlineParseBytes)
    {
        ProducerSong r;
        readOpened (*opened, label, r);
        return r;
    }

    const int gen = generation;
    ++inFlight;
    std::weak_ptr<int> owner = alive;
    // Copied because the worker may outlive the reader and must not reach its members through
    // this.
    auto poster = post;
    launch ([opened, gen, owner, poster, done, label, this]
    {
        // Held by shared pointer because a std::function must be copyable, and copying the job
        // then does not copy the song.
        auto result = std::make_shared<ProducerSong>();
        readOpened (*opened, label, *result);
        poster ([result, gen, owner, done, this]
        {
            // Only the owner's message thread touches the counters; a reader
            // that is gone has let go of `alive`.
            if (owner.expired())
                return;
            // Counted down before the generation check, so superseded and cancelled reads also
            // come off. With two large reads running, the first to be started returns with an old
            // generation, is dropped, and leaves inFlight at 1.
            --inFlight;
            if (gen == generation && done)
                done (std::move (*result));
        });
    });
    return std::nullopt;
}
} // namespace mivodaw::studio
