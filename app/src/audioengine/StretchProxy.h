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

    JUCE_DECLARE_NON_COPYABLE (StretchProxy)
};

// The proxies in use, by key. Message thread (or an offline render's graph
// build; a lock keeps the two apart).
class StretchProxyCache
{
public:
    StretchProxyCache (AudioFileManager&, juce::File proxyFolder);
    ~StretchProxyCache();

    // The proxy for these settings (null while proxies are switched off).
    StretchProxy::Ptr get (const StretchProxy::Settings&);
    int getNumProxies() const;
    // Proxies still being made (not failed, not yet ready).
    int getNumPending() const;

    // Switched off, every stretched clip stretches live (for comparisons).
    void setEnabled (bool shouldBeEnabled) { enabled.store (shouldBeEnabled); }
    bool isEnabled() const noexcept { return enabled.load(); }

private:
    AudioFileManager& files;
    const juce::File folder;
    std::atomic<bool> enabled { true };
    mutable std::mutex lock;
    std::map<juce::String, StretchProxy::Ptr> proxies;
};
} // namespace mivodaw::audio
