/*
 * Plays one audio clip into a track block by block, reading it directly, through a stretch proxy,
 * or through a live stretcher. Each render clips the block to the clip's placement as [a, b) in
 * edit samples, fills the source's content buffer at the same offsets as in the block, then mixes
 * that into the track with gain and fades. The playback position lives in the shared
 * WaveClipSource and not in the player, so a new player given the same source carries on where the
 * old one stopped. A stretcher must be primed for the exact sample its next output belongs to; any
 * mismatch makes it start over.
 */
#include "WaveClipPlayer.h"
#include "Engine.h"
#include <cmath>
#include <thread>

namespace mivodaw::audio
{
namespace
{
constexpr TimeStretcher::Mode previewMode = TimeStretcher::soundtouchNormal;
constexpr double previewFadeSeconds = 0.01;
} // namespace

//==============================================================================
bool WaveClipSource::Key::operator== (const Key& o) const noexcept
{
    // The block size is part of the identity because the content, feed and fade buffers are sized
    // from it: a source made for smaller blocks would be overrun by larger ones.
    return stream.file == o.stream.file && stream.sampleRate == o.stream.sampleRate && stream.quality == o.stream.quality
        && modified == o.modified && stream.heads[0].start == o.stream.heads[0].start
        && stream.heads[0].length == o.stream.heads[0].length && stream.heads[1].start == o.stream.heads[1].start
        && stream.heads[1].length == o.stream.heads[1].length && stretchMode == o.stretchMode && blockSize == o.blockSize;
}

// The feed buffer holds at least 1024 frames however small the blocks are, and its size is also
// the block size the stretchers are initialised with. The fade scratch has no samples when there
// is no preview to fade out.
WaveClipSource::WaveClipSource (Engine& e, const Key& k)
    : key (k), io (e.getBackgroundIO()), stream (new BufferedAudioStream (e.getAudioFileManager(), k.stream)),
      hasPreview (k.stretchMode != 0 && TimeStretcher::modeForNumber (k.stretchMode) != previewMode),
      content (2, k.blockSize), feed (2, juce::jmax (1024, k.blockSize)), fadeScratch (2, hasPreview ? k.blockSize : 0)
{
    // A new AudioBuffer's samples are not initialised, so all three are zeroed here.
    content.clear();
    feed.clear();
    fadeScratch.clear();

    if (key.stretchMode != 0)
    {
        // The stretchers are set up (and warmed up) on the disk thread.
        registered = true;
        io.addClient (this);
    }
    else
    {
        // With no stretcher to set up, readiness depends on the stream alone.
        stretcherReady.store (true);
    }
}

WaveClipSource::~WaveClipSource()
{
    // The destructor body runs before the members are destroyed, so the source leaves the disk
    // thread's client list while its stretchers still exist.
    if (registered)
        io.removeClient (this);
}

bool WaveClipSource::serviceBackgroundIO()
{
    // The flag makes this a one-time job: later service calls must not initialise a stretcher the
    // audio thread may already be using.
    if (! stretcherReady.load())
    {
        exact.stretcher.initialise (TimeStretcher::modeForNumber (key.stretchMode), key.stream.sampleRate, 2, feed.getNumSamples());

        if (hasPreview)
            preview.stretcher.initialise (previewMode, key.stream.sampleRate, 2, feed.getNumSamples());

        // Stored last, with release order: it pairs with the acquire load in isReady(), so an
        // audio thread that sees true also sees both stretchers fully initialised.
        stretcherReady.store (true, std::memory_order_release);
    }

    return false;
}

//==============================================================================
WaveClipPlayer::WaveClipPlayer (EditItemID id, TimeRange range, const Description& d, WaveClipSource::Ptr s,
                                StretchProxy::Ptr p, StretchProxy::Reader::Ptr r)
    : ClipPlayer (id, range), desc (d), source (std::move (s)), proxy (std::move (p)), proxyReader (std::move (r))
{
}

TimeRange WaveClipPlayer::getRenderRange() const noexcept
{
    // A launched clip's own range does not say where it sounds; the placement handed to renderAt()
    // does. The range is therefore practically unbounded in both directions.
    if (desc.launched)
        return { -1.0e12, 1.0e12 };

    // The earlier start gets the player called before the clip sounds, which is when
    // renderStretched() primes in small portions.
    return desc.stretched ? TimeRange (time.start - stretchPreRollSeconds, time.end) : time;
}

void WaveClipPlayer::renderAt (ClipRenderContext& rc, TimeRange placement) noexcept
{
    auto& src = *source;
    const double sr = rc.sampleRate;
    const std::int64_t s0 = rc.startSample, s1 = rc.startSample + rc.numSamples;
    const std::int64_t cs = timeToSample (placement.start, sr);
    // An end beyond 1e11 seconds counts as endless. A quarter of the integer range leaves headroom
    // for arithmetic on it, and addToTrack() recognises so large an end and leaves out the
    // fade-out.
    const std::int64_t ce = placement.end > 1.0e11 ? std::numeric_limits<std::int64_t>::max() / 4 : timeToSample (placement.end, sr);

    // Updated before any early return, so blocks that stay silent while loading still count as
    // contiguous.
    const bool jumped = ! rc.contiguous || src.nextSample != s0;
    src.nextSample = s1;

    if (jumped)
    {
        // Neither stretcher's internal state fits the new position. Unplacing both forces a fresh
        // priming, and forgetting what was heard allows the preview to be chosen again and
        // prevents a fade from audio that belongs elsewhere.
        src.exact.primedFor = unplacedSample;
        src.preview.primedFor = unplacedSample;
        src.heard = WaveClipSource::Heard::nothing;
        src.previewFadeLeft = 0;
    }

    if (! src.isReady())
    {
        if (! rc.rendering)
            return; // still loading: silence

        // Blocking is acceptable only because this is an offline render, which must not lose audio
        // to loading. Live playback has already returned above.
        while (! src.isReady())
        {
            src.io.wake();
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    // When a >= b nothing of the clip sounds in this block. The stretched path still runs then,
    // since the block may lie in the pre-roll.
    const std::int64_t a = juce::jmax (s0, cs), b = juce::jmin (s1, ce);

    if (desc.stretched)
    {
        auto now = WaveClipSource::Heard::proxy;

        if (! renderFromProxy (rc, src, cs, a, b))
        {
            const bool previewing = choosesPreview (rc, src);
            renderStretched (rc, src, previewing ? src.preview : src.exact, src.content, cs, a, b);
            now = previewing ? WaveClipSource::Heard::preview : WaveClipSource::Heard::exact;
        }

        if (a < b)
        {
            // Only a switch away from the preview starts a fade. At 48000 Hz it lasts 480 samples,
            // and the minimum of 1 keeps the later division by the length valid.
            if (src.heard == WaveClipSource::Heard::preview && now != WaveClipSource::Heard::preview)
                src.previewFadeLeft = src.previewFadeLength = juce::jmax (1, (int) std::lround (previewFadeSeconds * sr));

            src.heard = now;
            fadeOutPreview (rc, src, cs, a, b);
        }
    }
    else if (a < b)
        renderDirect (rc, src, cs, a, b);

    if (a < b)
        addToTrack (rc, src, cs, ce, a, b);
}

// The content frame at an edit sample, before loop wrapping.
std::int64_t WaveClipPlayer::contentFrame (const ClipRenderContext& rc, std::int64_t cs, std::int64_t e) const noexcept
{
    if (! desc.stretched)
        return desc.offsetFrames + (e - cs);

    const auto& t = *rc.tempo;
    // The distance is measured in quarter notes through the tempo map, so it stays right across
    // tempo changes. Two quarters at a sourceBpm of 120 and 48000 Hz are 2 * 60 / 120 * 48000 =
    // 48000 content frames, whatever the edit's tempo.
    const double quarters = t.toQuarterNotes ((double) e / rc.sampleRate) - t.toQuarterNotes ((double) cs / rc.sampleRate);
    return desc.offsetFrames + (std::int64_t) std::floor (quarters * 60.0 / desc.sourceBpm * rc.sampleRate + 0.5);
}

std::int64_t WaveClipPlayer::wrap (std::int64_t x) const noexcept
{
    // Frames before loopStart are left alone, so a lead-in plays once. With a loop from 1000 to
    // 5000, 5000 becomes 1000 and 9500 becomes 1000 + 4500 % 4000 = 1500. Looping requires loopEnd
    // > loopStart, since the length is the divisor.
    if (desc.looping && x >= desc.loopEnd)
        return desc.loopStart + (x - desc.loopEnd) % (desc.loopEnd - desc.loopStart);

    return x;
}

// Reads n content frames from x on (following the loop) into the buffer.
std::int64_t WaveClipPlayer::readContent (WaveClipSource& src, std::int64_t x, int n, juce::AudioBuffer<float>& dest,
                                          int destStart, bool wait) noexcept
{
    int done = 0;

    while (done < n)
    {
        x = wrap (x);
        int len = n - done;

        // Each read stops at the loop's end. With a loop from 1000 to 5000, 512 frames from 4900
        // are read as 100 up to 5000 and 412 from 1000, and 1412 is returned as the next position.
        if (desc.looping && x < desc.loopEnd)
            len = (int) juce::jmin ((std::int64_t) len, desc.loopEnd - x);

        float* ptrs[2] = { dest.getWritePointer (0, destStart + done), dest.getWritePointer (1, destStart + done) };
        src.stream->read (x, len, ptrs, 2, wait);
        x += len;
        done += len;
    }

    return wrap (x);
}

void WaveClipPlayer::renderDirect (ClipRenderContext& rc, WaveClipSource& src, std::int64_t cs, std::int64_t a, std::int64_t b) noexcept
{
    readContent (src, wrap (contentFrame (rc, cs, a)), (int) (b - a), src.content, (int) (a - rc.startSample), rc.rendering);
}

// Plays [a, b) from the clip's stretch proxy when it is ready, holds the
// samples and the tempo is still the one it was made for. Otherwise (and
// when its frames are not loaded yet) a live stretcher plays, priming itself
// where it picks up.
bool WaveClipPlayer::renderFromProxy (ClipRenderContext& rc, WaveClipSource& src, std::int64_t cs, std::int64_t a, std::int64_t b) noexcept
{
    if (proxyReader == nullptr)
        return false;

    if (! proxyReader->isReadyToPlay())
        return false;

    auto& stream = proxyReader->getStream();

    const auto s0 = rc.startSample, s1 = s0 + rc.numSamples;

    const double speed = speedAt (rc, (juce::jmax (a, s0) + juce::jmin (b, s1)) / 2);

    // The clamp matches the range a stretcher can play. The comparison is exact on purpose of
    // equality: even a small tempo difference would make the proxy's frames drift from the edit's
    // timeline.
    if (juce::jlimit (TimeStretcher::minSpeed, TimeStretcher::maxSpeed, speed) != proxy->getSettings().speed)
        return false; // the tempo moved: live until the graph brings a new proxy

    if (a >= b)
        return true; // ahead of the start: nothing to prime

    const int destStart = (int) (a - s0);
    float* out[2] = { src.content.getWritePointer (0, destStart), src.content.getWritePointer (1, destStart) };

    // The proxy is indexed from the clip's start, so its frame 0 belongs to cs and neither the
    // content offset nor the loop is applied here.
    if (! stream.read (a - cs, (int) (b - a), out, 2, rc.rendering))
        return false;

    // The live stretcher did not follow. While playing live, keep the
    // source loaded where it would pick up (a render waits instead).
    src.exact.primedFor = unplacedSample;

    if (! rc.rendering)
        src.stream->prefetch (wrap (contentFrame (rc, cs, b)));

    return true;
}

// Live playback of a clip whose proxy is being made: the preview stretcher,
// from the clip's start (or a jump) until the proxy takes over, also while
// the proxy's frames where the clip plays are still being loaded. A clip
// already playing through its own stretcher stays with it.
bool WaveClipPlayer::choosesPreview (const ClipRenderContext& rc, const WaveClipSource& src) const noexcept
{
    // Staying with the exact stretcher once it has been heard avoids an audible change of mode in
    // the middle of playing. A jump resets this.
    if (rc.rendering || ! src.hasPreview || proxy == nullptr || src.heard == WaveClipSource::Heard::exact)
        return false;

    const auto state = proxy->getState();
    return state == StretchProxy::State::pending
        || (state == StretchProxy::State::ready && src.heard == WaveClipSource::Heard::preview);
}

// After the preview handed over: its own continuation fades out under the
// new output over previewFadeSeconds.
void WaveClipPlayer::fadeOutPreview (ClipRenderContext& rc, WaveClipSource& src, std::int64_t cs, std::int64_t a, std::int64_t b) noexcept
{
    if (src.previewFadeLeft <= 0)
        return;

    // A fade longer than the block continues in the next ones: 480 samples in blocks of 128 take
    // 128, 128, 128 and 96.
    const int k = (int) juce::jmin ((std::int64_t) src.previewFadeLeft, b - a);
    // Rendered into its own buffer, because content already holds the new output for the same
    // samples. The preview's lane still stands at a, so its waveform continues without priming.
    renderStretched (rc, src, src.preview, src.fadeScratch, cs, a, a + k);
    const int from = (int) (a - rc.startSample);
    const int done = src.previewFadeLength - src.previewFadeLeft;

    for (int ch = 0; ch < 2; ++ch)
    {
        auto* d = src.content.getWritePointer (ch, from);
        const auto* p = src.fadeScratch.getReadPointer (ch, from);

        for (int i = 0; i < k; ++i)
        {
            // The new output's weight rises from 1/480 to exactly 1 over a 480-sample fade, and
            // the two weights add up to 1 at each sample.
            const float w = (float) (done + i + 1) / (float) src.previewFadeLength;
            d[i] = d[i] * w + p[i] * (1.0f - w);
        }
    }

    src.previewFadeLeft -= k;

    if (src.previewFadeLeft == 0)
        src.preview.primedFor = unplacedSample;
}

double WaveClipPlayer::speedAt (const ClipRenderContext& rc, std::int64_t e) const noexcept
{
    const auto& t = *rc.tempo;
    // An edit tempo of 150 over a sourceBpm of 120 gives a speed of 1.25.
    return t.getBpmAtBeat (t.toBeats ((double) e / rc.sampleRate)) / desc.sourceBpm;
}

void WaveClipPlayer::feedStretcher (WaveClipSource& src, StretchLane& lane, int frames, bool wait) noexcept
{
    // At least one frame is fed even if none is asked for, so the loops that call this make
    // progress; the upper limit is what the feed buffer holds.
    frames = juce::jlimit (1, src.feed.getNumSamples(), frames);
    lane.feedPos = readContent (src, lane.feedPos, frames, src.feed, 0, wait);
    lane.stretcher.putFrames (src.feed.getArrayOfReadPointers(), frames);
}

void WaveClipPlayer::startPriming (const ClipRenderContext& rc, WaveClipSource& src, StretchLane& lane, std::int64_t cs,
                                   std::int64_t target) noexcept
{
    auto& st = lane.stretcher;
    st.reset();
    st.setSpeed (speedAt (rc, target));
    lane.feedPos = wrap (contentFrame (rc, cs, target));
    src.feed.clear();

    // Silence goes in first, in portions the feed buffer can hold. Real content follows from
    // feedPos, and the output up to the start delay is dropped by continuePriming(), so that the
    // first frame kept belongs to target.
    for (int pad = st.getPreferredStartPad(); pad > 0;)
    {
        const int k = juce::jmin (pad, src.feed.getNumSamples());
        st.putFrames (src.feed.getArrayOfReadPointers(), k);
        pad -= k;
    }

    lane.discardLeft = st.getStartDelay();
    lane.primedFor = target;
    lane.primed = lane.discardLeft <= 0;
}

// Feeds the stretcher until its start delay has been dropped (into drop),
// spending at most budget input frames (budget < 0: no limit).
void WaveClipPlayer::continuePriming (WaveClipSource& src, StretchLane& lane, juce::AudioBuffer<float>& drop, int budget,
                                      bool wait) noexcept
{
    auto& st = lane.stretcher;

    // The guard bounds the passes, so a stretcher that yields nothing cannot hold the audio thread
    // forever.
    for (int guard = 0; lane.discardLeft > 0 && guard < 4096; ++guard)
    {
        if (const int avail = st.getFramesAvailable(); avail > 0)
        {
            const int k = juce::jmin (avail, lane.discardLeft, src.feed.getNumSamples());
            st.retrieveFrames (drop.getArrayOfWritePointers(), juce::jmin (k, drop.getNumSamples()));
            lane.discardLeft -= juce::jmin (k, drop.getNumSamples());
            continue;
        }

        // Output already available is drained before this check, so a spent budget stops only
        // further feeding. A negative budget never reaches zero.
        if (budget == 0)
            break;

        const int k = st.getFramesRequired();
        feedStretcher (src, lane, k, wait);

        if (budget > 0)
            budget = juce::jmax (0, budget - k);
    }

    lane.primed = lane.discardLeft <= 0;
}

void WaveClipPlayer::renderStretched (ClipRenderContext& rc, WaveClipSource& src, StretchLane& lane, juce::AudioBuffer<float>& dest,
                                      std::int64_t cs, std::int64_t a, std::int64_t b) noexcept
{
    const std::int64_t s0 = rc.startSample, s1 = s0 + rc.numSamples;
    const auto preRoll = timeToSample (stretchPreRollSeconds, rc.sampleRate);

    // Ahead of the start: prime the stretcher a little each block.
    if (s0 < cs && s1 > cs - preRoll)
    {
        // Only the first pre-roll block restarts the stretcher; the following ones find primedFor
        // at cs and carry on. At 48000 Hz the pre-roll is 12000 samples.
        if (lane.primedFor != cs)
            startPriming (rc, src, lane, cs, cs);

        // The limit spreads the cost over the pre-roll: with a feed buffer of 1024 frames, about
        // 2048 input frames a block. What is still missing at the start is finished without a
        // limit below.
        if (! lane.primed)
            continuePriming (src, lane, dest, 2 * src.feed.getNumSamples(), rc.rendering);
    }

    if (a >= b)
        return;

    // Started late (a seek, a loop wrap, a launch): prime here and now.
    if (lane.primedFor != a)
        startPriming (rc, src, lane, cs, a);

    if (! lane.primed)
        continuePriming (src, lane, dest, -1, rc.rendering);

    auto& st = lane.stretcher;
    st.setSpeed (speedAt (rc, (a + b) / 2)); // the tempo in the middle of the block (ramps)

    const int need = (int) (b - a);
    const int destStart = (int) (a - s0);
    int produced = 0;

    for (int guard = 0; produced < need && guard < 4096; ++guard)
    {
        if (const int avail = st.getFramesAvailable(); avail > 0)
        {
            const int k = juce::jmin (avail, need - produced, st.getMaxFramesPerCall());
            float* out[2] = { dest.getWritePointer (0, destStart + produced), dest.getWritePointer (1, destStart + produced) };
            produced += st.retrieveFrames (out, k);
        }
        else
        {
            feedStretcher (src, lane, st.getFramesRequired(), rc.rendering);
        }
    }

    // Without this, samples left in the buffer by an earlier block would be mixed into the track.
    if (produced < need)
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::clear (dest.getWritePointer (ch, destStart + produced), need - produced);

    // The next contiguous block begins at b, finds its lane already placed there and skips
    // priming.
    lane.primedFor = b;
}

void WaveClipPlayer::addToTrack (ClipRenderContext& rc, WaveClipSource& src, std::int64_t cs, std::int64_t ce, std::int64_t a,
                                 std::int64_t b) noexcept
{
    auto& dest = *rc.audio;
    const double sr = rc.sampleRate;
    const auto fadeIn = timeToSample (desc.fadeIn, sr);
    const auto fadeOut = ce < std::numeric_limits<std::int64_t>::max() / 8 ? timeToSample (desc.fadeOut, sr) : 0;
    const int offset = (int) (a - rc.startSample);
    const int n = (int) (b - a);
    // Most blocks touch neither fade and take the vectorised constant-gain path; one sample inside
    // a fade sends the whole block through the loop below.
    const bool fading = (fadeIn > 0 && a < cs + fadeIn) || (fadeOut > 0 && b > ce - fadeOut);

    for (int ch = 0; ch < juce::jmin (2, dest.getNumChannels()); ++ch)
    {
        auto* d = dest.getWritePointer (ch, offset);
        const auto* s = src.content.getReadPointer (ch, offset);

        if (! fading)
        {
            juce::FloatVectorOperations::addWithMultiply (d, s, desc.gain, n);
            continue;
        }

        for (int i = 0; i < n; ++i)
        {
            const auto e = a + i;
            float g = desc.gain;

            // Over a fade of 4 samples, the fade-in's alpha runs 0, 0.25, 0.5, 0.75 and the
            // fade-out's 1, 0.75, 0.5, 0.25. Where the two overlap, both gains multiply.
            if (fadeIn > 0 && e < cs + fadeIn)
                g *= AudioFadeCurve::alphaToGain ((float) ((double) (e - cs) / (double) fadeIn), desc.fadeInType);

            if (fadeOut > 0 && e >= ce - fadeOut)
                g *= AudioFadeCurve::alphaToGain ((float) ((double) (ce - e) / (double) fadeOut), desc.fadeOutType);

            d[i] += s[i] * g;
        }
    }
}
} // namespace mivodaw::audio
