#include "WaveAudioClip.h"
#include "Edit.h"
#include "Engine.h"
#include "StretchProxy.h"
#include "Track.h"
#include <cmath>
#include <thread>

namespace mivodaw::audio
{
namespace
{
const juce::Identifier sourceID ("source"), gainID ("gain"), fadeInID ("fadeIn"), fadeOutID ("fadeOut"),
    fadeInTypeID ("fadeInType"), fadeOutTypeID ("fadeOutType"), autoTempoID ("autoTempo"), autoPitchID ("autoPitch"),
    stretchModeID ("stretchMode"), resamplingQualityID ("resamplingQuality"), loopInfoType ("LOOPINFO"),
    numBeatsID ("numBeats");

constexpr double headSeconds = 0.75;     // loaded for good at each entry point
constexpr double preRollSeconds = 0.25;  // a stretcher starts this early
constexpr std::int64_t unplaced = std::numeric_limits<std::int64_t>::min();
} // namespace

//==============================================================================
AudioFadeCurve::Type AudioFadeCurve::typeForNumber (int n) noexcept
{
    switch (n)
    {
        case convex:  return convex;
        case concave: return concave;
        case sCurve:  return sCurve;
        default:      return linear;
    }
}

float AudioFadeCurve::alphaToGain (float alpha, Type type) noexcept
{
    alpha = juce::jlimit (0.0f, 1.0f, alpha);
    constexpr float halfPi = juce::MathConstants<float>::halfPi;

    switch (type)
    {
        case convex:  return std::sin (alpha * halfPi);
        case concave: return 1.0f - std::cos (alpha * halfPi);
        case sCurve:  return 0.5f - 0.5f * std::cos (alpha * juce::MathConstants<float>::pi);
        case linear:
        default:      return alpha;
    }
}

//==============================================================================
double LoopInfo::getNumBeats() const
{
    return juce::jmax (0.0, (double) clip.getChildWithName (loopInfoType).getProperty (numBeatsID, 0.0));
}

void LoopInfo::setNumBeats (double beats)
{
    auto info = clip.getOrCreateChildWithName (loopInfoType, nullptr);
    info.setProperty (numBeatsID, juce::jmax (0.0, beats), nullptr);
}

double LoopInfo::getBpm (const AudioFileInfo& file) const
{
    const double seconds = file.getLengthInSeconds();
    const double beats = getNumBeats();
    return seconds > 0.0 && beats > 0.0 ? beats * 60.0 / seconds : 0.0;
}

//==============================================================================
// What the players of one clip share across graph rebuilds: the stream that
// reads the file, the stretcher and the audio thread's place in both.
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

        bool operator== (const Key& o) const noexcept
        {
            return stream.file == o.stream.file && stream.sampleRate == o.stream.sampleRate
                && stream.quality == o.stream.quality && modified == o.modified
                && stream.heads[0].start == o.stream.heads[0].start && stream.heads[0].length == o.stream.heads[0].length
                && stream.heads[1].start == o.stream.heads[1].start && stream.heads[1].length == o.stream.heads[1].length
                && stretchMode == o.stretchMode && blockSize == o.blockSize;
        }
    };

    WaveClipSource (Engine& e, const Key& k)
        : key (k), io (e.getBackgroundIO()),
          stream (new BufferedAudioStream (e.getAudioFileManager(), k.stream)),
          content (2, k.blockSize), feed (2, juce::jmax (1024, k.blockSize))
    {
        content.clear();
        feed.clear();

        if (key.stretchMode != 0)
        {
            // The stretcher is set up (and warmed up) on the disk thread.
            registered = true;
            io.addClient (this);
        }
        else
        {
            stretcherReady.store (true);
        }
    }

    ~WaveClipSource() override
    {
        if (registered)
            io.removeClient (this);
    }

    bool isReady() const noexcept
    {
        return stretcherReady.load (std::memory_order_acquire) && stream->isReadyToPlay();
    }

    const Key key;
    BackgroundAudioIO& io;
    const BufferedAudioStream::Ptr stream;
    TimeStretcher stretcher;
    juce::AudioBuffer<float> content, feed;
    std::atomic<bool> stretcherReady { false };

    // Audio thread.
    std::int64_t nextSample = unplaced; // edit sample the last render ended at
    std::int64_t primedFor = unplaced;  // edit sample the stretcher's next output belongs to
    bool primed = false;
    int discardLeft = 0;
    std::int64_t feedPos = 0;           // content frame fed next

private:
    bool serviceBackgroundIO() override
    {
        if (! stretcherReady.load())
        {
            stretcher.initialise (TimeStretcher::modeForNumber (key.stretchMode), key.stream.sampleRate, 2, feed.getNumSamples());
            stretcherReady.store (true, std::memory_order_release);
        }

        return false;
    }

    bool registered = false;

public:
    // The clip's reader of its current stretch proxy (message thread, or an
    // offline render's graph build): kept across graph rebuilds so that the
    // proxy's frames stay loaded where the clip plays.
    StretchProxy::Ptr proxy;
    StretchProxy::Reader::Ptr proxyReader;
};

//==============================================================================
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

    WaveClipPlayer (EditItemID id, TimeRange range, const Description& d, WaveClipSource::Ptr s,
                    StretchProxy::Ptr p, StretchProxy::Reader::Ptr r)
        : ClipPlayer (id, range), desc (d), source (std::move (s)), proxy (std::move (p)), proxyReader (std::move (r))
    {
    }

    TimeRange getRenderRange() const noexcept override
    {
        if (desc.launched)
            return { -1.0e12, 1.0e12 };

        return desc.stretched ? TimeRange (time.start - preRollSeconds, time.end) : time;
    }

    void render (ClipRenderContext& rc) noexcept override { renderAt (rc, time); }

    void renderAt (ClipRenderContext& rc, TimeRange placement) noexcept override
    {
        auto& src = *source;
        const double sr = rc.sampleRate;
        const std::int64_t s0 = rc.startSample, s1 = rc.startSample + rc.numSamples;
        const std::int64_t cs = timeToSample (placement.start, sr);
        const std::int64_t ce = placement.end > 1.0e11 ? std::numeric_limits<std::int64_t>::max() / 4
                                                        : timeToSample (placement.end, sr);

        const bool jumped = ! rc.contiguous || src.nextSample != s0;
        src.nextSample = s1;

        if (jumped)
            src.primedFor = unplaced;

        if (! src.isReady())
        {
            if (! rc.rendering)
                return; // still loading: silence

            while (! src.isReady())
            {
                src.io.wake();
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        }

        const std::int64_t a = juce::jmax (s0, cs), b = juce::jmin (s1, ce);

        if (desc.stretched)
        {
            if (! renderFromProxy (rc, src, cs, a, b))
                renderStretched (rc, src, cs, a, b);
        }
        else if (a < b)
            renderDirect (rc, src, cs, a, b);

        if (a < b)
            addToTrack (rc, src, cs, ce, a, b);
    }

private:
    // The content frame at an edit sample, before loop wrapping.
    std::int64_t contentFrame (const ClipRenderContext& rc, std::int64_t cs, std::int64_t e) const noexcept
    {
        if (! desc.stretched)
            return desc.offsetFrames + (e - cs);

        const auto& t = *rc.tempo;
        const double quarters = t.toQuarterNotes ((double) e / rc.sampleRate) - t.toQuarterNotes ((double) cs / rc.sampleRate);
        return desc.offsetFrames + (std::int64_t) std::floor (quarters * 60.0 / desc.sourceBpm * rc.sampleRate + 0.5);
    }

    std::int64_t wrap (std::int64_t x) const noexcept
    {
        if (desc.looping && x >= desc.loopEnd)
            return desc.loopStart + (x - desc.loopEnd) % (desc.loopEnd - desc.loopStart);

        return x;
    }

    // Reads n content frames from x on (following the loop) into the buffer.
    std::int64_t readContent (WaveClipSource& src, std::int64_t x, int n, juce::AudioBuffer<float>& dest, int destStart, bool wait) noexcept
    {
        int done = 0;

        while (done < n)
        {
            x = wrap (x);
            int len = n - done;

            if (desc.looping && x < desc.loopEnd)
                len = (int) juce::jmin ((std::int64_t) len, desc.loopEnd - x);

            float* ptrs[2] = { dest.getWritePointer (0, destStart + done), dest.getWritePointer (1, destStart + done) };
            src.stream->read (x, len, ptrs, 2, wait);
            x += len;
            done += len;
        }

        return wrap (x);
    }

    void renderDirect (ClipRenderContext& rc, WaveClipSource& src, std::int64_t cs, std::int64_t a, std::int64_t b) noexcept
    {
        readContent (src, wrap (contentFrame (rc, cs, a)), (int) (b - a), src.content, (int) (a - rc.startSample), rc.rendering);
    }

    // Plays [a, b) from the clip's stretch proxy when it is ready, holds the
    // samples and the tempo is still the one it was made for. Otherwise (and
    // when its frames are not loaded yet) the live stretcher plays, priming
    // itself where it picks up.
    bool renderFromProxy (ClipRenderContext& rc, WaveClipSource& src, std::int64_t cs, std::int64_t a, std::int64_t b) noexcept
    {
        if (proxyReader == nullptr)
            return false;

        if (! proxyReader->isReadyToPlay())
            return false;

        auto& stream = proxyReader->getStream();

        const auto s0 = rc.startSample, s1 = s0 + rc.numSamples;

        const double speed = speedAt (rc, (juce::jmax (a, s0) + juce::jmin (b, s1)) / 2);

        if (juce::jlimit (TimeStretcher::minSpeed, TimeStretcher::maxSpeed, speed) != proxy->getSettings().speed)
            return false; // the tempo moved: live until the graph brings a new proxy

        if (a >= b)
            return true; // ahead of the start: nothing to prime

        const int destStart = (int) (a - s0);
        float* out[2] = { src.content.getWritePointer (0, destStart), src.content.getWritePointer (1, destStart) };

        if (! stream.read (a - cs, (int) (b - a), out, 2, rc.rendering))
            return false;

        // The live stretcher did not follow. While playing live, keep the
        // source loaded where it would pick up (a render waits instead).
        src.primedFor = unplaced;

        if (! rc.rendering)
            src.stream->prefetch (wrap (contentFrame (rc, cs, b)));

        return true;
    }

    double speedAt (const ClipRenderContext& rc, std::int64_t e) const noexcept
    {
        const auto& t = *rc.tempo;
        return t.getBpmAtBeat (t.toBeats ((double) e / rc.sampleRate)) / desc.sourceBpm;
    }

    void feedStretcher (WaveClipSource& src, int frames, bool wait) noexcept
    {
        frames = juce::jlimit (1, src.feed.getNumSamples(), frames);
        src.feedPos = readContent (src, src.feedPos, frames, src.feed, 0, wait);
        src.stretcher.putFrames (src.feed.getArrayOfReadPointers(), frames);
    }

    void startPriming (const ClipRenderContext& rc, WaveClipSource& src, std::int64_t cs, std::int64_t target) noexcept
    {
        auto& st = src.stretcher;
        st.reset();
        st.setSpeed (speedAt (rc, target));
        src.feedPos = wrap (contentFrame (rc, cs, target));
        src.feed.clear();

        for (int pad = st.getPreferredStartPad(); pad > 0;)
        {
            const int k = juce::jmin (pad, src.feed.getNumSamples());
            st.putFrames (src.feed.getArrayOfReadPointers(), k);
            pad -= k;
        }

        src.discardLeft = st.getStartDelay();
        src.primedFor = target;
        src.primed = src.discardLeft <= 0;
    }

    // Feeds the stretcher until its start delay has been dropped, spending at
    // most budget input frames (budget < 0: no limit).
    void continuePriming (WaveClipSource& src, int budget, bool wait) noexcept
    {
        auto& st = src.stretcher;

        for (int guard = 0; src.discardLeft > 0 && guard < 4096; ++guard)
        {
            if (const int avail = st.getFramesAvailable(); avail > 0)
            {
                const int k = juce::jmin (avail, src.discardLeft, src.feed.getNumSamples());
                juce::AudioBuffer<float>& scratch = src.content; // dropped frames
                st.retrieveFrames (scratch.getArrayOfWritePointers(), juce::jmin (k, scratch.getNumSamples()));
                src.discardLeft -= juce::jmin (k, scratch.getNumSamples());
                continue;
            }

            if (budget == 0)
                break;

            const int k = st.getFramesRequired();
            feedStretcher (src, k, wait);

            if (budget > 0)
                budget = juce::jmax (0, budget - k);
        }

        src.primed = src.discardLeft <= 0;
    }

    void renderStretched (ClipRenderContext& rc, WaveClipSource& src, std::int64_t cs, std::int64_t a, std::int64_t b) noexcept
    {
        const std::int64_t s0 = rc.startSample, s1 = s0 + rc.numSamples;
        const auto preRoll = timeToSample (preRollSeconds, rc.sampleRate);

        // Ahead of the start: prime the stretcher a little each block.
        if (s0 < cs && s1 > cs - preRoll)
        {
            if (src.primedFor != cs)
                startPriming (rc, src, cs, cs);

            if (! src.primed)
                continuePriming (src, 2 * src.feed.getNumSamples(), rc.rendering);
        }

        if (a >= b)
            return;

        // Started late (a seek, a loop wrap, a launch): prime here and now.
        if (src.primedFor != a)
            startPriming (rc, src, cs, a);

        if (! src.primed)
            continuePriming (src, -1, rc.rendering);

        auto& st = src.stretcher;
        st.setSpeed (speedAt (rc, (a + b) / 2)); // the tempo in the middle of the block (ramps)

        const int need = (int) (b - a);
        const int destStart = (int) (a - s0);
        int produced = 0;

        for (int guard = 0; produced < need && guard < 4096; ++guard)
        {
            if (const int avail = st.getFramesAvailable(); avail > 0)
            {
                const int k = juce::jmin (avail, need - produced, st.getMaxFramesPerCall());
                float* out[2] = { src.content.getWritePointer (0, destStart + produced), src.content.getWritePointer (1, destStart + produced) };
                produced += st.retrieveFrames (out, k);
            }
            else
            {
                feedStretcher (src, st.getFramesRequired(), rc.rendering);
            }
        }

        if (produced < need)
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::clear (src.content.getWritePointer (ch, destStart + produced), need - produced);

        src.primedFor = b;
    }

    void addToTrack (ClipRenderContext& rc, WaveClipSource& src, std::int64_t cs, std::int64_t ce, std::int64_t a, std::int64_t b) noexcept
    {
        auto& dest = *rc.audio;
        const double sr = rc.sampleRate;
        const auto fadeIn = timeToSample (desc.fadeIn, sr);
        const auto fadeOut = ce < std::numeric_limits<std::int64_t>::max() / 8 ? timeToSample (desc.fadeOut, sr) : 0;
        const int offset = (int) (a - rc.startSample);
        const int n = (int) (b - a);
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

                if (fadeIn > 0 && e < cs + fadeIn)
                    g *= AudioFadeCurve::alphaToGain ((float) ((double) (e - cs) / (double) fadeIn), desc.fadeInType);

                if (fadeOut > 0 && e >= ce - fadeOut)
                    g *= AudioFadeCurve::alphaToGain ((float) ((double) (ce - e) / (double) fadeOut), desc.fadeOutType);

                d[i] += s[i] * g;
            }
        }
    }

    const Description desc;
    const WaveClipSource::Ptr source;
    const StretchProxy::Ptr proxy;
    const StretchProxy::Reader::Ptr proxyReader;
};

// Whether the tempo is one constant value over [t0, t1] (seconds).
static bool tempoIsConstant (const TempoTable& table, double t0, double t1) noexcept
{
    const auto& sections = table.sections;
    const TempoTable::Section* first = nullptr;

    for (size_t i = 0; i < sections.size(); ++i)
    {
        const double start = sections[i].startTime;
        const double end = i + 1 < sections.size() ? sections[i + 1].startTime : 1.0e300;

        if (end <= t0 || start > t1)
            continue;

        if (sections[i].bpmPerBeat != 0.0)
            return false;

        if (first == nullptr)
            first = &sections[i];
        else if (sections[i].bpm != first->bpm || sections[i].denominator != first->denominator)
            return false;
    }

    return first != nullptr;
}

//==============================================================================
AudioClipBase::AudioClipBase (ClipOwner& owner, juce::ValueTree s) : Clip (owner, s) {}
AudioClipBase::~AudioClipBase() = default;

juce::File AudioClipBase::getOriginalFile() const
{
    const auto path = state.getProperty (sourceID).toString();
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void AudioClipBase::setOriginalFile (const juce::File& f) { state.setProperty (sourceID, f.getFullPathName(), nullptr); }
AudioFile AudioClipBase::getAudioFile() const { return AudioFile (edit.engine, getOriginalFile()); }
double AudioClipBase::getSourceLength() const { return getAudioFile().getLength(); }

void AudioClipBase::setGainDB (float dB) { state.setProperty (gainID, juce::jlimit (-100.0f, 24.0f, dB), nullptr); }
float AudioClipBase::getGainDB() const { return (float) state.getProperty (gainID, 0.0f); }
float AudioClipBase::getGain() const { return juce::Decibels::decibelsToGain (getGainDB(), -100.0f); }

void AudioClipBase::setFadeIn (double s) { state.setProperty (fadeInID, juce::jmax (0.0, s), nullptr); }
void AudioClipBase::setFadeOut (double s) { state.setProperty (fadeOutID, juce::jmax (0.0, s), nullptr); }
double AudioClipBase::getFadeIn() const { return juce::jmin ((double) state.getProperty (fadeInID, 0.0), getPosition().getLength()); }
double AudioClipBase::getFadeOut() const { return juce::jmin ((double) state.getProperty (fadeOutID, 0.0), getPosition().getLength()); }
void AudioClipBase::setFadeInType (AudioFadeCurve::Type t) { state.setProperty (fadeInTypeID, (int) t, nullptr); }
void AudioClipBase::setFadeOutType (AudioFadeCurve::Type t) { state.setProperty (fadeOutTypeID, (int) t, nullptr); }
AudioFadeCurve::Type AudioClipBase::getFadeInType() const { return AudioFadeCurve::typeForNumber (state.getProperty (fadeInTypeID, 1)); }
AudioFadeCurve::Type AudioClipBase::getFadeOutType() const { return AudioFadeCurve::typeForNumber (state.getProperty (fadeOutTypeID, 1)); }

void AudioClipBase::setAutoTempo (bool b) { state.setProperty (autoTempoID, b, nullptr); }
bool AudioClipBase::getAutoTempo() const { return state.getProperty (autoTempoID, false); }
void AudioClipBase::setAutoPitch (bool b) { state.setProperty (autoPitchID, b, nullptr); }
bool AudioClipBase::getAutoPitch() const { return state.getProperty (autoPitchID, false); }
void AudioClipBase::setTimeStretchMode (TimeStretcher::Mode m) { state.setProperty (stretchModeID, (int) m, nullptr); }
TimeStretcher::Mode AudioClipBase::getTimeStretchMode() const { return (TimeStretcher::Mode) (int) state.getProperty (stretchModeID, 0); }

void AudioClipBase::setResamplingQuality (ResamplingQuality q)
{
    state.setProperty (resamplingQualityID, juce::jlimit (0, 3, (int) q), nullptr);
}

ResamplingQuality AudioClipBase::getResamplingQuality() const
{
    return (ResamplingQuality) juce::jlimit (0, 3, (int) state.getProperty (resamplingQualityID, (int) ResamplingQuality::sincMedium));
}

bool AudioClipBase::isStretched() const
{
    return getAutoTempo() && getLoopInfo().getBpm (getAudioFile().getInfo()) > 0.0;
}

juce::String AudioClipBase::getError() const
{
    const auto file = getOriginalFile();

    if (! file.existsAsFile())
        return "audio file not found: " + (file == juce::File() ? state.getProperty (sourceID).toString() : file.getFullPathName());

    if (! getAudioFile().isValid())
        return "cannot read the audio file " + file.getFullPathName();

    if (liveSource != nullptr)
        return liveSource->stream->getError();

    return {};
}

bool AudioClipBase::isReadyToPlay() const
{
    return liveSource == nullptr || liveSource->isReady();
}

std::unique_ptr<ClipPlayer> AudioClipBase::createPlayer (const ClipPlayerBuildInfo& info)
{
    const auto file = getOriginalFile();
    const auto fileInfo = getAudioFile().getInfo();
    const double sr = info.sampleRate;
    const auto pos = getPosition();
    const bool launched = getClipSlot() != nullptr;

    WaveClipPlayer::Description d;
    d.gain = getGain();
    d.fadeIn = getFadeIn();
    d.fadeOut = getFadeOut();
    d.fadeInType = getFadeInType();
    d.fadeOutType = getFadeOutType();
    d.offsetFrames = timeToSample (pos.getOffset(), sr);
    d.launched = launched;

    const double sourceBpm = getAutoTempo() ? getLoopInfo().getBpm (fileInfo) : 0.0;
    d.stretched = sourceBpm > 0.0;
    d.sourceBpm = sourceBpm;

    if (isLooping())
    {
        // Content beats: quarter notes at the source tempo, or at the edit's
        // tempo where the clip starts when it plays at its own speed.
        const double bpm = d.stretched ? sourceBpm : edit.tempoSequence.getBpmAt (pos.getStart());
        const auto loop = getLoopRangeBeats();
        d.loopStart = timeToSample (loop.getStart() * 60.0 / bpm, sr);
        d.loopEnd = timeToSample (loop.getEnd() * 60.0 / bpm, sr);
        d.looping = d.loopEnd > d.loopStart;
    }

    WaveClipSource::Key key;
    key.stream.file = file;
    key.stream.sampleRate = sr;
    key.stream.quality = getResamplingQuality();
    key.modified = file.getLastModificationTime().toMilliseconds();
    key.stretchMode = d.stretched ? (int) TimeStretcher::modeForNumber ((int) getTimeStretchMode()) : 0;
    key.blockSize = info.blockSize;

    const int headFrames = (int) std::ceil (headSeconds * sr * (d.stretched ? 2.0 : 1.0));
    auto entry = d.offsetFrames;

    if (d.looping && entry >= d.loopEnd)
        entry = d.loopStart + (entry - d.loopEnd) % (d.loopEnd - d.loopStart);

    key.stream.heads[0] = { entry, headFrames };

    if (d.looping && (d.loopStart < entry || d.loopStart >= entry + headFrames))
        key.stream.heads[1] = { d.loopStart, (int) juce::jmin ((std::int64_t) headFrames, d.loopEnd - d.loopStart) };

    WaveClipSource::Ptr source;

    // Renders use the live source too when it fits (the live context is
    // suspended meanwhile, and re-primes after the jump when it resumes).
    if (liveSource != nullptr && liveSource->key == key)
        source = liveSource;
    else
        source = new WaveClipSource (edit.engine, key);

    if (! info.rendering)
        liveSource = source;

    // A clip whose stretch stays the same plays from a proxy once it is made.
    StretchProxy::Ptr proxy;
    const auto& tempo = edit.tempoSequence.getTable();

    if (d.stretched && ! launched && tempoIsConstant (tempo, pos.getStart() - preRollSeconds, pos.getEnd()))
    {
        StretchProxy::Settings ps;
        ps.source = file;
        ps.modified = key.modified;
        ps.sampleRate = sr;
        ps.quality = key.stream.quality;
        ps.stretchMode = key.stretchMode;
        ps.feedFrames = source->feed.getNumSamples();
        ps.blockFrames = source->content.getNumSamples();
        ps.speed = juce::jlimit (TimeStretcher::minSpeed, TimeStretcher::maxSpeed,
                                 tempo.getBpmAtBeat (tempo.toBeats (pos.getStart())) / sourceBpm);
        ps.offsetFrames = d.offsetFrames;
        ps.looping = d.looping;
        ps.loopStart = d.loopStart;
        ps.loopEnd = d.loopEnd;
        ps.length = timeToSample (pos.getEnd(), sr) - timeToSample (pos.getStart(), sr);

        if (ps.length > 0)
            proxy = edit.engine.getAudioFileManager().getStretchProxies().get (ps, pos.getStart(), pos.getEnd());
    }

    StretchProxy::Reader::Ptr reader;

    if (proxy != nullptr)
    {
        if (source->proxy != proxy || source->proxyReader == nullptr)
        {
            source->proxy = proxy;
            source->proxyReader = proxy->createReader();
        }

        reader = source->proxyReader;
    }

    return std::make_unique<WaveClipPlayer> (itemID, pos.time, d, source, std::move (proxy), std::move (reader));
}

//==============================================================================
WaveAudioClip::WaveAudioClip (ClipOwner& owner, juce::ValueTree s) : AudioClipBase (owner, s) {}
WaveAudioClip::~WaveAudioClip() { notifyListenersOfDeletion(); }

WaveAudioClip::Ptr ClipOwner::insertWaveClip (const juce::String& name, const juce::File& file, ClipPosition position,
                                              bool deleteExistingClips)
{
    if (deleteExistingClips)
    {
        if (auto* track = getClipOwnerTrack(); track != nullptr && getClipOwnerSlot() == nullptr)
        {
            juce::Array<Clip*> toRemove;

            for (auto* c : track->getClips())
                if (c->getPosition().time.overlaps (position.time))
                    toRemove.add (c);

            for (auto* c : toRemove)
                c->removeFromParent();
        }
    }

    auto s = makeClipState ("AUDIOCLIP", name, position.time, position.offset);
    s.setProperty (sourceID, file.getFullPathName(), nullptr);
    WaveAudioClip::Ptr clip = new WaveAudioClip (*this, s);

    if (addClip (clip) == nullptr)
        return {};

    return clip;
}
} // namespace mivodaw::audio
