/*
 * Puts two stretch libraries behind one small interface, so that callers can feed and fetch audio
 * without knowing which is in use. initialise() picks the implementation, runs silence through it
 * and leaves it cleared at speed 1; after that the caller sets a speed, puts frames in and
 * retrieves what is available. The outer class limits speeds and frame counts before passing them
 * on, and the implementations rely on those limits. Calls made before initialise() do nothing or
 * return a neutral value. Clearing, feeding and fetching can be timed into one sum shared by all
 * instances.
 */
#include "TimeStretcher.h"
#include <rubberband/RubberBandStretcher.h>
#include <SoundTouch.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>

namespace mivodaw::audio
{
// What a stretch library must offer. Frame counts are per channel, and the audio pointers hold one
// array for each channel.
struct TimeStretcher::Impl
{
    // Virtual because the owner deletes the implementation through a pointer to this base.
    virtual ~Impl() = default;
    virtual void reset() noexcept = 0;
    virtual void setSpeed (double) noexcept = 0;
    virtual int getPreferredStartPad() const noexcept = 0;
    virtual int getStartDelay() const noexcept = 0;
    virtual int getFramesRequired() const noexcept = 0;
    virtual void putFrames (const float* const*, int) noexcept = 0;
    virtual int getFramesAvailable() const noexcept = 0;
    virtual int retrieveFrames (float* const*, int) noexcept = 0;
};

namespace
{
//==============================================================================
struct SoundTouchImpl : public TimeStretcher::Impl
{
    // quickSeek trades search quality for speed. The interleaving buffer gets its full size here,
    // so putFrames and retrieveFrames need not grow it.
    SoundTouchImpl (bool quickSeek, double sampleRate, int channels, int maxFrames)
        : numChannels (channels), interleaved ((size_t) (maxFrames * channels))
    {
        st.setSampleRate ((unsigned int) juce::roundToInt (sampleRate));
        st.setChannels ((unsigned int) channels);
        st.setSetting (SETTING_USE_QUICKSEEK, quickSeek ? 1 : 0);
        st.setSetting (SETTING_USE_AA_FILTER, 1);
        st.setTempo (1.0);
    }

    void reset() noexcept override { st.clear(); }
    void setSpeed (double s) noexcept override { st.setTempo (s); }
    // With both values 0, a caller feeds no silence first and drops no output in these modes.
    int getPreferredStartPad() const noexcept override { return 0; }
    int getStartDelay() const noexcept override { return 0; }

    int getFramesRequired() const noexcept override
    {
        // The library's own figure for the input it works through per step, with a floor of 64
        // frames so that the caller does not feed tiny blocks.
        return juce::jmax (64, const_cast<soundtouch::SoundTouch&> (st).getSetting (SETTING_NOMINAL_INPUT_SEQUENCE));
    }

    void putFrames (const float* const* in, int n) noexcept override
    {
        // SoundTouch takes interleaved samples: in stereo, frame 3 of the right channel goes to
        // index 3 x 2 + 1 = 7. n must not exceed the maxFrames given at construction, which
        // TimeStretcher::putFrames sees to.
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                interleaved[(size_t) (i * numChannels + ch)] = in[ch][i];

        st.putSamples (interleaved.data(), (unsigned int) n);
    }

    int getFramesAvailable() const noexcept override { return (int) st.numSamples(); }

    int retrieveFrames (float* const* out, int n) noexcept override
    {
        // May deliver fewer frames than asked for; only the frames received are written to the
        // output.
        const int got = (int) st.receiveSamples (interleaved.data(), (unsigned int) n);

        for (int i = 0; i < got; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                out[ch][i] = interleaved[(size_t) (i * numChannels + ch)];

        return got;
    }

    soundtouch::SoundTouch st;
    int numChannels;
    // Scratch space used by both directions. Each call is done with it before returning, so
    // nothing is kept here between calls.
    std::vector<float> interleaved;
};

//==============================================================================
struct RubberBandImpl : public TimeStretcher::Impl
{
    // Real-time mode lets the ratio change between process calls, and with threading off the work
    // stays on the calling thread. Processing the channels together keeps the stereo image steady.
    RubberBandImpl (bool finer, double sampleRate, int channels, int maxFrames)
        : rb ((size_t) juce::roundToInt (sampleRate), (size_t) channels,
              RubberBand::RubberBandStretcher::OptionProcessRealTime
                | RubberBand::RubberBandStretcher::OptionThreadingNever
                | RubberBand::RubberBandStretcher::OptionChannelsTogether
                | RubberBand::RubberBandStretcher::OptionTransientsMixed // no phase resets in the range of fundamentals
                | (finer ? RubberBand::RubberBandStretcher::OptionEngineFiner
                         : RubberBand::RubberBandStretcher::OptionEngineFaster),
              1.0, 1.0)
    {
        // Has to come before the first process call; it sets the largest block the library must be
        // ready for.
        rb.setMaxProcessSize ((size_t) maxFrames);
    }

    void reset() noexcept override { rb.reset(); }
    // The library wants output length over input length, the inverse of speed: at speed 2 the
    // ratio is 0.5.
    void setSpeed (double s) noexcept override { rb.setTimeRatio (1.0 / s); }
    int getPreferredStartPad() const noexcept override { return (int) rb.getPreferredStartPad(); }
    int getStartDelay() const noexcept override { return (int) rb.getStartDelay(); }
    // The library can ask for 0 frames while it still has output waiting; at least 1 keeps a
    // feeding loop moving.
    int getFramesRequired() const noexcept override { return juce::jmax (1, (int) rb.getSamplesRequired()); }
    // The false says that more input follows, so the stream is not ended here; reset() starts a
    // new one.
    void putFrames (const float* const* in, int n) noexcept override { rb.process (in, (size_t) n, false); }
    // available() can return -1 once a stream has finished, which callers would misread as a
    // count.
    int getFramesAvailable() const noexcept override { return juce::jmax (0, rb.available()); }
    int retrieveFrames (float* const* out, int n) noexcept override { return (int) rb.retrieve (out, (size_t) n); }

    RubberBand::RubberBandStretcher rb;
};
} // namespace

//==============================================================================
namespace
{
// Shared by all stretchers on all threads. Two threads that each spend 1 ms add up to 2 ms, so the
// sum can exceed the elapsed time.
std::atomic<bool> profiling { false };
std::atomic<std::int64_t> profiledNanoseconds { 0 };

// Adds the lifetime of a scope to the sum.
struct ScopedProfile
{
    // The flag is read once and kept, so switching profiling during a call cannot make the
    // destructor use a start time that was not taken. Relaxed order is enough, as no other data
    // depends on it.
    ScopedProfile() noexcept : on (profiling.load (std::memory_order_relaxed))
    {
        if (on)
            start = std::chrono::steady_clock::now();
    }

    ~ScopedProfile()
    {
        if (on)
            profiledNanoseconds.fetch_add (std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - start).count(),
                                           std::memory_order_relaxed);
    }

    bool on;
    std::chrono::steady_clock::time_point start;
};
} // namespace

// Switching on does not clear the sum; resetProfile() does.
void TimeStretcher::setProfilingEnabled (bool b) noexcept { profiling.store (b); }
std::int64_t TimeStretcher::getProfiledNanoseconds() noexcept { return profiledNanoseconds.load(); }
void TimeStretcher::resetProfile() noexcept { profiledNanoseconds.store (0); }

TimeStretcher::Mode TimeStretcher::modeForNumber (int m) noexcept
{
    // Only the four real modes pass through. 0 (disabled) and a number such as 7 both give
    // rubberband, so the result is never disabled.
    switch (m)
    {
        case soundtouchNormal: return soundtouchNormal;
        case soundtouchBetter: return soundtouchBetter;
        case rubberband:       return rubberband;
        case rubberbandFiner:  return rubberbandFiner;
        default:               return defaultMode;
    }
}

juce::String TimeStretcher::getNameOfMode (Mode m)
{
    switch (m)
    {
        case disabled:         return "Disabled";
        case soundtouchNormal: return "SoundTouch Normal";
        case soundtouchBetter: return "SoundTouch Better";
        case rubberband:       return "Rubber Band";
        case rubberbandFiner:  return "Rubber Band Finer";
        // Gives an empty string for a value outside the enum. defaultMode has no case of its own
        // because it equals rubberband.
        default:               return {};
    }
}

// Defined here because Impl is incomplete in the header, and the unique_ptr needs the full type to
// delete it.
TimeStretcher::TimeStretcher() = default;
TimeStretcher::~TimeStretcher() = default;

bool TimeStretcher::initialise (Mode m, double sampleRate, int channels, int maxFramesPerCall)
{
    // The old implementation goes first, so calling this again starts afresh with the new
    // settings.
    impl.reset();
    mode = modeForNumber ((int) m);
    // Limits are applied before the implementation is built, since its buffers are sized from
    // them. getMaxFramesPerCall() can thus return more than was asked for: 32 becomes 64.
    numChannels = juce::jlimit (1, 2, channels);
    maxFrames = juce::jmax (64, maxFramesPerCall);

    if (mode == soundtouchNormal || mode == soundtouchBetter)
        impl = std::make_unique<SoundTouchImpl> (mode == soundtouchNormal, sampleRate, numChannels, maxFrames);
    else
        impl = std::make_unique<RubberBandImpl> (mode == rubberbandFiner, sampleRate, numChannels, maxFrames);

    // Warm up: run silence through at the slowest and fastest speeds so that
    // every internal buffer reaches its largest size before real-time use
    // (fewer passes than these leave allocations for later speed changes).
    juce::AudioBuffer<float> in (numChannels, maxFrames), out (numChannels, maxFrames);
    // AudioBuffer does not zero its memory, so the silence has to be written. The output buffer is
    // only written to.
    in.clear();

    for (double speed : { minSpeed, 0.5, 1.0, 2.0, maxSpeed, 1.0 })
    {
        impl->reset();
        impl->setSpeed (speed);

        for (int pass = 0; pass < 12; ++pass)
        {
            const int n = juce::jmin (maxFrames, impl->getFramesRequired());
            impl->putFrames (in.getArrayOfReadPointers(), n);

            // Drains all output after each pass, so that it does not pile up from one pass to the
            // next.
            while (impl->getFramesAvailable() > 0)
                impl->retrieveFrames (out.getArrayOfWritePointers(), juce::jmin (maxFrames, impl->getFramesAvailable()));
        }
    }

    // Removes what is left of the silence. The loop called the implementation directly, so
    // currentSpeed is set by hand to match it.
    impl->reset();
    impl->setSpeed (1.0);
    currentSpeed = 1.0;
    return true;
}

void TimeStretcher::reset() noexcept
{
    if (impl != nullptr)
    {
        const ScopedProfile profile;
        // Drops buffered audio but leaves currentSpeed alone. Both libraries keep their speed
        // through a reset, so the comparison in setSpeed still holds.
        impl->reset();
    }
}

void TimeStretcher::setSpeed (double speed) noexcept
{
    speed = juce::jlimit (minSpeed, maxSpeed, speed);

    // An unchanged speed is skipped, so this can be called for every block. Before initialise()
    // the value is not remembered, and initialise() goes back to 1, so set the speed after it.
    if (impl != nullptr && speed != currentSpeed)
    {
        currentSpeed = speed;
        impl->setSpeed (speed);
    }
}

int TimeStretcher::getPreferredStartPad() const noexcept { return impl != nullptr ? impl->getPreferredStartPad() : 0; }
int TimeStretcher::getStartDelay() const noexcept { return impl != nullptr ? impl->getStartDelay() : 0; }

int TimeStretcher::getFramesRequired() const noexcept
{
    // If the library wants 3000 frames and maxFrames is 1024, this gives 1024 and the caller feeds
    // it over several rounds.
    return impl != nullptr ? juce::jlimit (1, maxFrames, impl->getFramesRequired()) : maxFrames;
}

void TimeStretcher::putFrames (const float* const* input, int numFrames) noexcept
{
    if (impl != nullptr && numFrames > 0)
    {
        const ScopedProfile profile;
        // Frames beyond maxFrames are not taken and no count is returned, so a caller must split
        // longer input itself.
        impl->putFrames (input, juce::jmin (numFrames, maxFrames));
    }
}

int TimeStretcher::getFramesAvailable() const noexcept { return impl != nullptr ? impl->getFramesAvailable() : 0; }

int TimeStretcher::retrieveFrames (float* const* output, int numFrames) noexcept
{
    if (impl == nullptr)
        return 0;

    const ScopedProfile profile;
    // Returns the frames actually written, which can be fewer than requested. A request above
    // maxFrames is cut to it, so a caller should loop on the returned count.
    return impl->retrieveFrames (output, juce::jmin (numFrames, maxFrames));
}
} // namespace mivodaw::audio
