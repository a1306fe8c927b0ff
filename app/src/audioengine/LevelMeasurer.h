#pragma once
// Peak level measurement for meters. The audio thread measures each block;
// any number of clients (lane meters, the master needle) read per channel the
// loudest level since their last read, and reading clears it.
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <atomic>
#include <memory>

namespace mivodaw::audio
{
class RealtimeReclaimer;

class LevelMeasurer
{
public:
    static constexpr int maxChannels = 8;
    static constexpr int maxClients = 32;
    static constexpr float silenceDb = -100.0f;

    struct DbTimePair
    {
        juce::uint32 time = 0; // millisecond counter of the measurement
        float dB = silenceDb;
    };

    // A reader. Lives as long as its owner wants; remove it from the measurer
    // before destroying it.
    class Client
    {
    public:
        Client() noexcept;

        // The loudest level since the last read (silenceDb when none), and
        // clears it. Any thread.
        DbTimePair getAndClearAudioLevel (int channel) noexcept;
        float getAndClearLevelDb (int channel) noexcept { return getAndClearAudioLevel (channel).dB; }
        void reset() noexcept;

    private:
        friend class LevelMeasurer;
        void updateLevel (int channel, float dB, juce::uint32 time) noexcept;

        std::array<std::atomic<float>, maxChannels> levels;
        std::array<std::atomic<juce::uint32>, maxChannels> times;
    };

    explicit LevelMeasurer (std::shared_ptr<RealtimeReclaimer>);
    ~LevelMeasurer();

    // Message thread. removeClient returns only when no audio thread can
    // still be writing to that client.
    void addClient (Client&);
    void removeClient (Client&);
    int getNumClients() const noexcept;

    // Audio thread.
    void processBuffer (const juce::AudioBuffer<float>&, int startSample, int numSamples) noexcept;

private:
    std::array<std::atomic<Client*>, maxClients> clients;
    std::shared_ptr<RealtimeReclaimer> reclaimer;

    JUCE_DECLARE_NON_COPYABLE (LevelMeasurer)
};
} // namespace mivodaw::audio
