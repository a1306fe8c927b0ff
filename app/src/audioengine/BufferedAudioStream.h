#pragma once
// Reading an audio file for playback without touching the file on the audio
// thread.
//
// A stream serves frames of one file at the playback sample rate (reading a
// resampled proxy when the file's rate differs). The disk thread keeps:
//  - up to two head regions loaded for good (the places where playback enters
//    the file: the clip's start and its loop start), so that a clip starts, and
//    a loop wraps, on its exact sample with nothing to wait for;
//  - a ring buffer that it keeps filled ahead of where the audio thread reads
//    (allocated on the disk thread the first time playback goes past a head).
// Every buffer is allocated off the audio thread; reading copies from them.
//
// The audio thread reads with read(): frames that are not loaded yet (after a
// seek into the middle of a long file, for a few milliseconds) come back as
// silence and the reader jumps there. An offline render passes wait = true
// and blocks until the frames are there, so renders never drop anything.
#include "AudioFile.h"
#include <array>

namespace mivodaw::audio
{
class BufferedAudioStream : public juce::ReferenceCountedObject,
                            private BackgroundAudioIO::Client
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BufferedAudioStream>;

    struct Region
    {
        juce::int64 start = 0; // frames at the playback rate
        int length = 0;
    };

    struct Options
    {
        juce::File file;
        double sampleRate = 44100.0; // the playback rate frames are counted in
        ResamplingQuality quality = ResamplingQuality::sincMedium;
        std::array<Region, 2> heads {};
        int ringFrames = 1 << 16;
    };

    enum class State { loading, ready, failed };

    BufferedAudioStream (AudioFileManager&, const Options&);
    ~BufferedAudioStream() override;

    const Options& getOptions() const noexcept { return options; }

    // Any thread.
    State getState() const noexcept { return state.load (std::memory_order_acquire); }
    bool isReadyToPlay() const noexcept { return getState() != State::loading; }
    juce::String getError() const; // once failed
    juce::int64 getLength() const noexcept { return length.load (std::memory_order_acquire); }
    int getNumChannels() const noexcept { return numChannels.load (std::memory_order_acquire); }

    // Audio thread. Writes frames [start, start + num) of the file into the
    // destination channels (a mono file fills every channel); frames outside
    // the file are silence. Answers false when some frames were not loaded
    // (they are silence). With wait, blocks until they are (offline only).
    bool read (juce::int64 start, int num, float* const* dest, int numDestChannels, bool wait) noexcept;

    // Audio thread: playback reads elsewhere for now (a proxy of the same
    // content) but may come back here at frame; keeps the frames from there
    // on loaded. Never blocks.
    void prefetch (juce::int64 frame) noexcept;

private:
    bool serviceBackgroundIO() override;
    bool open();
    bool fillRing();
    void fail (const juce::String&);

    bool readHeads (juce::int64& cur, juce::int64 end, float* const* dest, int numDest, juce::int64 destOffset) noexcept;
    bool readRing (juce::int64 start, int num, float* const* dest, int numDest, int destOffset) noexcept;
    void request (juce::int64 frame) noexcept;

    AudioFileManager& files;
    BackgroundAudioIO& io;
    const Options options;

    std::atomic<State> state { State::loading };
    juce::String error;
    std::atomic<juce::int64> length { 0 };
    std::atomic<int> numChannels { 0 };

    // Disk thread only.
    AudioProxy::Ptr proxy;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> readScratch;

    // Heads: written by the disk thread before the state becomes ready.
    std::array<juce::AudioBuffer<float>, 2> headBuffers;
    std::array<Region, 2> heads {};

    // Ring: frames [windowStart, windowEnd) are valid; frame f lives in slot
    // f mod ringFrames. Jumps make the generation odd while they reset.
    juce::AudioBuffer<float> ring;
    std::atomic<bool> ringAllocated { false };
    std::atomic<std::uint32_t> generation { 0 };
    std::atomic<juce::int64> windowStart { 0 }, windowEnd { 0 };

    // Where the audio thread will read next, and whether it has read at all.
    std::atomic<juce::int64> wanted { 0 };
    std::atomic<bool> consumerActive { false };

    JUCE_DECLARE_NON_COPYABLE (BufferedAudioStream)
};
} // namespace mivodaw::audio
