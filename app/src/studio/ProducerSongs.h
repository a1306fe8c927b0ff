#pragma once
// Songs the producer writes: its take of the open song, the previews it
// streams while it composes, the loop lab's variations. Each is opened only
// through the guarded opener of producer files (a regular file of the songs
// folder, never a link, a pipe or a device) and read by the song reader
// within the song limits (tracks, notes, clips, bytes). A file larger than
// inlineParseBytes is read and parsed on a worker thread and its song handed
// back to the message thread, so a big take never holds a frame.
#include "song/SongFile.h"
#include <functional>
#include <memory>
#include <optional>

namespace mivodaw::studio
{
// A take is a whole song: the song file's own limit. A preview is a glimpse,
// read again at every step the producer streams: one past 16 MB is refused
// (the finished take still lands). A loop variation is a few bars, read
// where it is asked for: 1 MB.
constexpr juce::int64 maxTakeBytes = (juce::int64) maxSongFileBytes;
constexpr juce::int64 maxPreviewBytes = juce::int64 (16) << 20;
constexpr juce::int64 maxLoopBytes = juce::int64 (1) << 20;

// Files up to this size are parsed where they are asked for (a few
// milliseconds); larger ones on a worker.
constexpr juce::int64 inlineParseBytes = juce::int64 (1) << 20;

struct ProducerSong
{
    bool ok = false;
    bool missing = false; // no such file: nothing to say
    bool refused = false; // the opener or a song limit said no (else: not a song)
    Song song;
    juce::String refusal; // why not, naming the file
};

// Reads a producer's song at once (any thread).
ProducerSong readProducerSong (const juce::File& file, const juce::File& folder, juce::int64 maxBytes);

class ProducerSongReader
{
public:
    using Job = std::function<void()>;

    ProducerSongReader();
    ~ProducerSongReader();

    // Message thread. A small file, a missing or a refused one: the result
    // now. A larger one: nothing now; `done` gets the result later on the
    // message thread, unless a newer read started meanwhile (its result
    // wins) or the reader is gone.
    std::optional<ProducerSong> read (const juce::File& file, const juce::File& folder, juce::int64 maxBytes,
                                      std::function<void (ProducerSong)> done);

    // A read on the worker has not come back yet.
    bool reading() const noexcept { return inFlight > 0; }

    // Forgets a read on the worker: its result is dropped.
    void cancel() noexcept { ++generation; }

    std::function<void (Job)> launch; // default: a detached thread
    std::function<void (Job)> post;   // default: the message thread's queue

private:
    std::shared_ptr<int> alive;
    int generation = 0;
    int inFlight = 0;
};
} // namespace mivodaw::studio
