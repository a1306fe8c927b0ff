#pragma once
// A file auditioned on the audio device beside the engine (reference records,
// samples, presets, a round's clips): a transport over the open file, a tap
// that keeps each channel's last peak for the meters, and the device callback
// that plays them. Created by the first audition; replaced or destroyed only
// through PreviewPlayerDeleter, whose order keeps the audio thread off
// everything it frees: the callback leaves the device first, then the
// transport lets go of the file, then the file is closed, then the rest goes.
// Message thread, except the tap's audio callback (no locks, no allocation).
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace mivodaw::studio
{
class PreviewPlayer
{
public:
    // The audio source around the transport that holds each of the first two
    // channels' peak, falling 12 dB per second of audio (0 at creation;
    // nominal rate 44.1 kHz until prepared). A mono block leaves the right
    // peak as it was. No allocation, no lock: one exchange per peak a block.
    class PeakTap : public juce::AudioSource
    {
    public:
        explicit PeakTap (juce::AudioSource& inner) : source (inner) {}
        void prepareToPlay (int samplesPerBlock, double sampleRate) override;
        void releaseResources() override
        {
            running = false;
            source.releaseResources();
            peaks[0].exchange (0.0f);
            peaks[1].exchange (0.0f);
        }
        void getNextAudioBlock (const juce::AudioSourceChannelInfo&) override;

        std::array<std::atomic<float>, 2> peaks { 0.0f, 0.0f };
        double rate = 44100.0;
        bool running = false; // a device pulls it (between prepare and release)

    private:
        juce::AudioSource& source;
    };

    // Where the player's device callback goes: the engine's device manager
    // outside tests.
    using CallbackHook = std::function<void (juce::AudioIODeviceCallback*)>;
    PreviewPlayer (CallbackHook addCallback, CallbackHook removeCallback);
    static std::function<void (juce::AudioIODeviceCallback*)> adder (juce::AudioDeviceManager&);
    static std::function<void (juce::AudioIODeviceCallback*)> remover (juce::AudioDeviceManager&);

    // Stops, then opens the file through the guarded opener and plays it from
    // the start, looping or once, at a level in dB (-100 and below: silent);
    // false (nothing playing, the previous file stopped) for a file that does
    // not open. The file is read ahead on the player's own thread, so the
    // device callback never waits on the disk.
    bool play (const juce::File& file, bool loop, double gainDb);
    static constexpr int readAheadSamples = 32768;
    // Stops where it is. The transport's own stop waits for the device to
    // play out its block; with no device pulling it, it is stopped at once.
    void stop();
    bool isPlaying() const { return transport.isPlaying(); }

    void setGainDb (double dB);            // -100 dB and below: silent
    double fraction() const;               // position / length, 0 for none
    void seek (double fraction);           // clamped into the file
    std::pair<float, float> levels() const { return { peakTap.peaks[0].load(), peakTap.peaks[1].load() }; }

    // The teardown's steps 1 to 3 (the deleter's); reachable for tests.
    void releaseDevice();

    const CallbackHook addCallback, removeCallback;
    juce::AudioFormatManager formats;
    juce::TimeSliceThread readAhead { "preview read-ahead" };
    juce::AudioTransportSource transport;
    PeakTap peakTap { transport };
    juce::AudioSourcePlayer sourcePlayer;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;

private:
    bool attached = false;
    JUCE_DECLARE_NON_COPYABLE (PreviewPlayer)
};

struct PreviewPlayerDeleter
{
    void operator() (PreviewPlayer*) const;
};
using PreviewPlayerPtr = std::unique_ptr<PreviewPlayer, PreviewPlayerDeleter>;
} // namespace mivodaw::studio
