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

    // A reader. It and its measurer know each other, so either may go first:
    // a client destroyed while attached leaves its measurer, and a measurer
    // destroyed (its edit replaced) lets its clients go, which then read
    // silence until attached again.
    class Client
    {
    public:
        Client() noexcept;
        ~Client();

        // The loudest level since the last read (silenceDb when none), and
        // clears it. Any thread.
        DbTimePair getAndClearAudioLevel (int channel) noexcept;
        float getAndClearLevelDb (int channel) noexcept { return getAndClearAudioLevel (channel).dB; }
        void reset() noexcept;

        // Message thread.
        bool isAttached() const noexcept { return source != nullptr; }
        void detach(); // leaves the measurer it is attached to, if any

    private:
        friend class LevelMeasurer;
        void updateLevel (int channel, float dB, juce::uint32 time) noexcept;

        std::array<std::atomic<float>, maxChannels> levels;
        std::array<std::atomic<juce::uint32>, maxChannels> times;
        LevelMeasurer* source = nullptr; // message thread

        JUCE_DECLARE_NON_COPYABLE (Client)
    };

    explicit LevelMeasurer (std::shared_ptr<RealtimeReclaimer>);
    ~LevelMeasurer();

    // Message thread, as is the measurer's destruction. removeClient
    // returns only when no audio thread can still be writing to that client.
    // A client attached elsewhere leaves that measurer first; one that finds
    // every slot taken stays unattached.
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
