#pragma once
// Time-stretching for audio clips that follow the edit's tempo, over the two
// stretch libraries installed with the engine.
//
// Modes (a clip's "stretchMode" property):
//    0  disabled           no stretching (a clip following the tempo then uses the default)
//    3  soundtouchNormal   SoundTouch with its quick seek (cheapest)
//    4  soundtouchBetter   SoundTouch, full seek (good for drums and loops)
//   15  rubberband         Rubber Band, its faster engine (the default; tonal material)
//   16  rubberbandFiner    Rubber Band, its finer engine (best quality, about four times the CPU)
// Any other number means the default.
//
// Threads: initialise() allocates and warms the library up (message or disk
// thread). Everything else runs on the audio thread and allocates nothing:
// the warm-up has grown every internal buffer to its largest size for speeds
// between 1/4 and 4.
//
// Alignment: after reset(), feed getPreferredStartPad() frames of silence,
// then the audio, and drop the first getStartDelay() output frames; the next
// output frame is then the stretched first input frame.
#include <juce_audio_basics/juce_audio_basics.h>
#include <memory>

namespace mivodaw::audio
{
class TimeStretcher
{
public:
    enum Mode
    {
        disabled = 0,
        soundtouchNormal = 3,
        soundtouchBetter = 4,
        rubberband = 15,
        rubberbandFiner = 16,
        defaultMode = rubberband
    };

    // A usable mode for a stored number (unknown and disabled give the default).
    static Mode modeForNumber (int) noexcept;
    static juce::String getNameOfMode (Mode);

    static constexpr double minSpeed = 0.25, maxSpeed = 4.0;

    TimeStretcher();
    ~TimeStretcher();

    // Not real-time: allocates. maxFramesPerCall bounds putFrames and
    // retrieveFrames. False when the library could not be set up.
    bool initialise (Mode, double sampleRate, int numChannels, int maxFramesPerCall);
    bool isInitialised() const noexcept { return impl != nullptr; }
    Mode getMode() const noexcept { return mode; }
    int getNumChannels() const noexcept { return numChannels; }
    int getMaxFramesPerCall() const noexcept { return maxFrames; }

    // Real-time from here on.
    void reset() noexcept;
    // speed: input frames consumed per output frame (clamped to 1/4 .. 4).
    void setSpeed (double speed) noexcept;
    double getSpeed() const noexcept { return currentSpeed; }

    int getPreferredStartPad() const noexcept;
    int getStartDelay() const noexcept;
    // Input frames the stretcher would like next (at least 1, at most maxFramesPerCall).
    int getFramesRequired() const noexcept;
    void putFrames (const float* const* input, int numFrames) noexcept;
    int getFramesAvailable() const noexcept;
    int retrieveFrames (float* const* output, int numFrames) noexcept;

    // Profiling for benchmarks: while on, the time spent inside the stretch
    // libraries is summed over every thread (a clock read per call).
    static void setProfilingEnabled (bool) noexcept;
    static std::int64_t getProfiledNanoseconds() noexcept;
    static void resetProfile() noexcept;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
    Mode mode = disabled;
    int numChannels = 2, maxFrames = 1024;
    double currentSpeed = 1.0;

    JUCE_DECLARE_NON_COPYABLE (TimeStretcher)
};
} // namespace mivodaw::audio
