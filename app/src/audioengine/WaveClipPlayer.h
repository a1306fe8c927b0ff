#pragma once
// How an audio clip plays (WaveAudioClip.cpp builds the players): the source
// its players share across graph rebuilds (the stream over the file, the
// stretchers and the audio thread's place in them) and the player itself.
//
// A stretched clip plays, in this order of preference:
//  - from its stretch proxy (StretchProxy.h) once that is made and the
//    frames where it plays are loaded: no stretching on the audio thread;
//  - while its proxy is still being made, in live playback, through a
//    preview stretcher in the cheapest mode (SoundTouch with its quick seek,
//    a small share of the other modes' cost), so that a first play of many
//    stretched tracks keeps up on one thread; when the proxy takes over, the
//    preview fades out under it over 10 ms (the two stretchers' waveforms
//    differ) and from then on the output is the proxy's to the bit;
//  - otherwise through the stretcher of its own mode, exactly as the proxy is
//    made (offline renders, clips with no proxy: a tempo ramp, a launched
//    clip, proxies switched off; and a clip that was already playing live
//    when its proxy went stale, which stays live until the new one is made).
#include "ClipPlayer.h"
#include "StretchProxy.h"
#include "TimeStretcher.h"
#include "WaveAudioClip.h"
#include <limits>

namespace mivodaw::audio
{
inline constexpr double stretchPreRollSeconds = 0.25; // a stretcher starts this early
inline constexpr std::int64_t unplacedSample = std::numeric_limits<std::int64_t>::min();

// One stretcher of a clip and where the audio thread is in it.
struct StretchLane
{
    TimeStretcher stretcher;
    std::int64_t primedFor = unplacedSample; // edit sample its next output belongs to
    bool primed = false;
    int discardLeft = 0;
    std::int64_t feedPos = 0; // content frame fed next
};

class WaveClipSource : public juce::ReferenceCountedObject,
                       private BackgroundAudioIO::Client
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<WaveClipSource>;

    struct Key
    {
        BufferedAudioStream::Options stream;
        juce::int64 modified = 0;
        int stretchMode = 0; // 0: not stretched
        int blockSize = 512;

        bool operator== (const Key&) const noexcept;
    };

    WaveClipSource (Engine&, const Key&);
    ~WaveClipSource() override;

    bool isReady() const noexcept
    {
        return stretcherReady.load (std::memory_order_acquire) && stream->isReadyToPlay();
    }

    const Key key;
    BackgroundAudioIO& io;
    const BufferedAudioStream::Ptr stream;
    StretchLane exact;   // the clip's own mode
    StretchLane preview; // the cheapest mode, while the proxy is made (none when the own mode is it)
    const bool hasPreview;
    juce::AudioBuffer<float> content, feed, fadeScratch;
    std::atomic<bool> stretcherReady { false };

    // Audio thread.
    enum class Heard
    {
        nothing,
        exact,
        preview,
        proxy
    };
    std::int64_t nextSample = unplacedSample; // edit sample the last render ended at
    Heard heard = Heard::nothing;             // what played the last block with sound
    int previewFadeLeft = 0, previewFadeLength = 0;

    // The clip's reader of its current stretch proxy (message thread, or an
    // offline render's graph build): kept across graph rebuilds so that the
    // proxy's frames stay loaded where the clip plays.
    StretchProxy::Ptr proxy;
    StretchProxy::Reader::Ptr proxyReader;

private:
    bool serviceBackgroundIO() override;
    bool registered = false;
};

class WaveClipPlayer : public ClipPlayer
{
public:
    struct Description
    {
        float gain = 1.0f;
        double fadeIn = 0.0, fadeOut = 0.0;
        AudioFadeCurve::Type fadeInType = AudioFadeCurve::linear, fadeOutType = AudioFadeCurve::linear;
        std::int64_t offsetFrames = 0;
        bool looping = false;
        std::int64_t loopStart = 0, loopEnd = 0; // content frames
        bool stretched = false;
        double sourceBpm = 0.0;
        bool launched = false;
    };

    WaveClipPlayer (EditItemID, TimeRange, const Description&, WaveClipSource::Ptr, StretchProxy::Ptr, StretchProxy::Reader::Ptr);

    TimeRange getRenderRange() const noexcept override;
    void render (ClipRenderContext& rc) noexcept override { renderAt (rc, time); }
    void renderAt (ClipRenderContext&, TimeRange placement) noexcept override;

private:
    std::int64_t contentFrame (const ClipRenderContext&, std::int64_t cs, std::int64_t e) const noexcept;
    std::int64_t wrap (std::int64_t x) const noexcept;
    std::int64_t readContent (WaveClipSource&, std::int64_t x, int n, juce::AudioBuffer<float>& dest, int destStart, bool wait) noexcept;
    void renderDirect (ClipRenderContext&, WaveClipSource&, std::int64_t cs, std::int64_t a, std::int64_t b) noexcept;
    bool renderFromProxy (ClipRenderContext&, WaveClipSource&, std::int64_t cs, std::int64_t a, std::int64_t b) noexcept;
    bool choosesPreview (const ClipRenderContext&, const WaveClipSource&) const noexcept;
    void fadeOutPreview (ClipRenderContext&, WaveClipSource&, std::int64_t cs, std::int64_t a, std::int64_t b) noexcept;
    double speedAt (const ClipRenderContext&, std::int64_t e) const noexcept;
    void feedStretcher (WaveClipSource&, StretchLane&, int frames, bool wait) noexcept;
    void startPriming (const ClipRenderContext&, WaveClipSource&, StretchLane&, std::int64_t cs, std::int64_t target) noexcept;
    void continuePriming (WaveClipSource&, StretchLane&, juce::AudioBuffer<float>& drop, int budget, bool wait) noexcept;
    void renderStretched (ClipRenderContext&, WaveClipSource&, StretchLane&, juce::AudioBuffer<float>& dest, std::int64_t cs,
                          std::int64_t a, std::int64_t b) noexcept;
    void addToTrack (ClipRenderContext&, WaveClipSource&, std::int64_t cs, std::int64_t ce, std::int64_t a, std::int64_t b) noexcept;

    const Description desc;
    const WaveClipSource::Ptr source;
    const StretchProxy::Ptr proxy;
    const StretchProxy::Reader::Ptr proxyReader;
};
} // namespace mivodaw::audio
