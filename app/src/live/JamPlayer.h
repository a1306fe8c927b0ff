#pragma once
// The live jam's band player. The jam tool renders the band one phrase at a
// time into audio files; the player queues the decoded phrases and plays them
// back to back, sample-accurately: each phrase starts on the exact sample
// where the previous one's nominal length ends, whatever the device's block
// size. A file longer than its nominal length (a reverb or release tail) rings
// on under the next phrase instead of delaying it. A punch is a late answer:
// a second file that takes over the rest of a queued or playing phrase from a
// point inside it, entered with a short crossfade. A soft knee keeps the band
// under full scale.
//
// The player feeds the device itself through its own source player and a
// resampler registered with the engine's device manager, beside the song's
// graph. The message thread decodes before it takes the spin lock and holds
// it only for pointer and integer updates; the audio thread tries the lock
// once and renders silence when it is busy. The audio thread never frees a
// buffer: the message thread keeps a reference to every buffer it handed over
// and lets go of one only once the render holds it no more.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <atomic>
#include <memory>
#include <vector>

namespace mivodaw
{
class JamPlayer : public juce::AudioSource
{
public:
    using Buffer = std::shared_ptr<juce::AudioBuffer<float>>;

    struct Slot
    {
        Buffer buffer;  // the whole decoded file, 2 channels
        int length = 0; // the phrase's nominal length in samples, at most the buffer's
    };

    // What the strip reads: the phrase playing, the samples of it rendered and
    // every phrase's nominal length.
    struct Playhead
    {
        int current = 0;
        int position = 0;
        std::vector<int> lengths;
    };

    static constexpr int crossfadeSamples = 768;
    static constexpr double longestPhraseSeconds = 120.0;

    explicit JamPlayer (juce::AudioDeviceManager* deviceManager);
    ~JamPlayer() override;

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    // Message thread. Queues the phrase in the file (at most `seconds` of it
    // when above 0); the first phrase attaches the player to the device.
    // False, queue unchanged, when the file cannot be read, is empty or lasts
    // longer than two minutes.
    bool loadFile (const juce::File& file, double seconds);
    // Message thread. The file becomes the punch for phrase `phrase` from
    // `fraction` of its length on. False when it cannot be read, the phrase
    // does not exist, is over, or its punch point passed more than 100 ms ago.
    bool loadPhrase (int phrase, const juce::File& file, double fraction, double seconds);
    // Message thread. Detaches and empties the player; the next phrase loaded
    // attaches it again and plays from its first sample.
    void stop();
    // Message thread. Ending the jam: every phrase after the one playing goes,
    // with a punch waiting for one of them.
    void trimAfterCurrent();
    Playhead playhead();
    // Message thread. Lets go of buffers the render holds no more.
    void collect();

    bool offline = false;
    std::atomic<float> gain { 1.0f };
    std::atomic<bool> finished { false };
    std::atomic<bool> attached { false };

    // Guards the queue and the render's place. The message thread holds it
    // for a few updates; the render only tries it.
    juce::SpinLock lock;

    double getFileRate() const { return fileRate; }
    double getDeviceRate() const { return deviceRate; }

private:
    // A decoded file: the buffer and its nominal length; null when unusable.
    struct Decoded
    {
        Buffer buffer;
        int length = 0;
        double rate = 0.0;
    };
    Decoded decode (const juce::File& file, double seconds);
    void attach();
    void keep (const Buffer& b);
    void clearPunchLocked();

    // Render steps, under the lock on the audio thread.
    void copyFrom (const juce::AudioSourceChannelInfo& info, const juce::AudioBuffer<float>& src, int srcStart, int dst,
                   int k) const;
    void addFrom (const juce::AudioSourceChannelInfo& info, const juce::AudioBuffer<float>& src, int srcStart, int dst,
                  int k) const;
    void mixTail (const juce::AudioSourceChannelInfo& info, int dst, int k);
    int renderPunch (const juce::AudioSourceChannelInfo& info, const Slot& s, int done, int remaining);

    juce::AudioDeviceManager* deviceManager = nullptr;
    juce::AudioFormatManager formatManager;
    juce::AudioSourcePlayer sourcePlayer;
    std::unique_ptr<juce::ResamplingAudioSource> resampler;

    std::vector<Slot> slots;
    Buffer punch;
    Buffer tail;
    int tailPos = 0;
    int punchPhrase = -1;
    int punchOffset = 0;
    int punchPos = -1;
    int punchLength = 0;
    int crossfadeLeft = 0;
    int current = 0;
    int position = 0;

    double fileRate = 44100.0;
    double deviceRate = 44100.0;
    std::vector<Buffer> kept; // message thread only: every buffer handed to the render

    JUCE_DECLARE_NON_COPYABLE (JamPlayer)
};
} // namespace mivodaw
