#pragma once
// Stretch proxies: the time-stretched output of an audio clip whose stretch
// does not change while it plays (the tempo is constant over the clip),
// rendered once on the disk thread into a file in the proxy folder and then
// played like any file, with no stretching on the audio thread.
//
// The render drives the stretcher exactly as live playback does from the
// clip's start (the same start padding, priming, speed and feed sizes), so
// the proxy holds the same samples live stretching would produce. Proxies
// are cached by source file, stretch settings and tempo (the speed): in
// memory while anything uses them, and on disk for later runs.
//
// The disk thread makes one proxy at a time, in the order the playhead
// reaches their clips (a clip under the playhead first, then the clips ahead
// of it, nearest first, then the ones behind it), and each goes online the
// moment it is complete. The folder's stretched copies are kept under a size
// (2 GB, or MIVODAW_STRETCH_CACHE_MB megabytes): when a new one takes it past
// that, the least recently used copies that no clip holds are deleted.
#include "BufferedAudioStream.h"
#include "TimeStretcher.h"

namespace mivodaw::audio
{
class StretchProxy : public juce::ReferenceCountedObject,
                     private BackgroundAudioIO::Client
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<StretchProxy>;

    // Everything the stretched output depends on.
    struct Settings
    {
        juce::File source;
        juce::int64 modified = 0;
        double sampleRate = 44100.0;
        ResamplingQuality quality = ResamplingQuality::sincMedium;
        int stretchMode = TimeStretcher::defaultMode;
        int feedFrames = 1024;  // input frames per call (the live source's feed buffer)
        int blockFrames = 512;  // the graph's block size (the live priming's scratch)
        double speed = 1.0;     // input frames per output frame
        juce::int64 offsetFrames = 0;
        bool looping = false;
        juce::int64 loopStart = 0, loopEnd = 0; // content frames
        juce::int64 length = 0;                 // output frames: the clip's length

        juce::String toKey() const;
    };

    enum class State { pending, ready, failed };

    // Message thread (or an offline render's graph build).
    StretchProxy (AudioFileManager&, const Settings&, const juce::File& proxyFile);
    ~StretchProxy() override;

    const Settings& getSettings() const noexcept { return settings; }
    const juce::File& getProxyFile() const noexcept { return proxyFile; }

    // Any thread. Ready: the file is complete and getStream() plays it.
    State getState() const noexcept { return state.load (std::memory_order_acquire); }

    // Where in the edit (seconds) clips play from it, and how far the
    // playhead is from the nearest (0 inside one, the clips behind it last).
    // The cache's lock holds both.
    void noteHeardAt (double startSeconds, double endSeconds);
    double distanceFrom (double playheadSeconds) const;

    juce::String getError() const;

    // One clip's way into the proxy: its own stream over the finished file
    // (frame 0 = the clip's start), so that clips sharing a proxy at
    // different places each read where they are.
    class Reader : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Reader>;

        // Audio thread: the proxy is ready and its start is loaded.
        bool isReadyToPlay() const noexcept
        {
            auto* s = stream.load (std::memory_order_acquire);
            return s != nullptr && s->isReadyToPlay();
        }

        // Audio thread, once ready.
        BufferedAudioStream& getStream() const noexcept { return *stream.load (std::memory_order_acquire); }

    private:
        friend class StretchProxy;
        BufferedAudioStream::Ptr holder;
        std::atomic<BufferedAudioStream*> stream { nullptr };
    };

    // Message thread (or an offline render's graph build): a reader for one
    // clip; its stream opens when the proxy is ready.
    Reader::Ptr createReader();
    bool isReadyToPlay() const noexcept { return getState() == State::ready; }

private:
    bool serviceBackgroundIO() override;
    bool start();
    bool renderSlice();
    void finish (bool ok, const juce::String& error);
    bool openExisting();
    void openReader (Reader&);

    struct Job;

    AudioFileManager& files;
    BackgroundAudioIO& io;
    const Settings settings;
    const juce::File proxyFile;
    AudioProxy::Ptr resampled; // the source at the playback rate, when its rate differs
    std::unique_ptr<Job> job;
    std::atomic<State> state { State::pending };
    juce::String error;
    std::mutex readerLock;
    juce::ReferenceCountedArray<Reader> readers; // the disk thread opens them when the proxy is done
    bool registered = false;
    std::vector<std::pair<double, double>> heardAt; // (start, end) seconds, newest last

    JUCE_DECLARE_NON_COPYABLE (StretchProxy)
};

// The proxies in use, by key. Message thread (or an offline render's graph
// build; a lock keeps the two apart).
class StretchProxyCache
{
public:
    StretchProxyCache (AudioFileManager&, juce::File proxyFolder);
    ~StretchProxyCache();

    // The proxy for these settings (null while proxies are switched off),
    // for a clip heard from startSeconds to endSeconds of its edit.
    StretchProxy::Ptr get (const StretchProxy::Settings&, double startSeconds = 0.0, double endSeconds = 0.0);
    int getNumProxies() const;
    // Proxies still being made (not failed, not yet ready).
    int getNumPending() const;

    // Real-time safe: where the playhead of the playing edit is (seconds).
    void notePlayhead (double seconds) noexcept { playhead.store (seconds, std::memory_order_relaxed); }
    // The disk thread: whether this proxy is the one to make now.
    bool isNextToMake (const StretchProxy*) const;

    // The most bytes of stretched copies the folder keeps (0: no limit).
    void setSizeLimit (juce::int64 bytes);
    juce::int64 getSizeLimit() const noexcept { return sizeLimit.load(); }
    // Deletes the least recently used copies no clip holds until the folder
    // is within the limit; answers the bytes it holds then. Any thread but a
    // real-time one (the disk thread after each copy it makes).
    juce::int64 keepWithinLimit();

    // Switched off, every stretched clip stretches live (for comparisons).
    void setEnabled (bool shouldBeEnabled) { enabled.store (shouldBeEnabled); }
    bool isEnabled() const noexcept { return enabled.load(); }

    // Held, the disk thread makes no proxy (one it has begun waits where it
    // is): a first play that never gets its proxies, for tests and benchmarks.
    void holdMaking (bool shouldHold) { held.store (shouldHold); }

private:
    AudioFileManager& files;
    const juce::File folder;
    std::atomic<bool> enabled { true }, held { false };
    std::atomic<double> playhead { 0.0 };
    std::atomic<juce::int64> sizeLimit;
    mutable std::mutex lock;
    std::map<juce::String, StretchProxy::Ptr> proxies;
};
} // namespace mivodaw::audio
